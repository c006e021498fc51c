// Building a ship: from a script's creation keys or a launch record to
// sections, guns, weapon banks and options.
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/render/Model.h"
#include "game/combat/entities/DamageEffectManager.h"
#include "game/combat/entities/DamageEffectTables.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/PlayerNumbers.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Order matches the section indexes used below: 0 mission, 1 command, 2 engine. ParseCreationKeys
// repeats this order in its own key tables, so the lists must change together.
const char* const kSectionTypeNames[3] = {"Mission", "Command", "Engine"};

const char* SectionTypeName(size_t index)
{
    // A record may carry more than three sections; the extra ones are logged as "?" instead of
    // reading past the table.
    return index < 3 ? kSectionTypeNames[index] : "?";
}

// Makes index valid without ever shrinking the list, so entries already filled keep their
// contents. Index 2 on an empty record gives three entries, the first two left at their defaults.
// Growing can move the entries, which is why callers take a reference only after this call.
void GrowSections(ShipLaunchParams& record, size_t index)
{
    if (record.m_Sections.size() <= index)
        record.m_Sections.resize(index + 1);
}

// The value is the name's position in the table, compared without regard to case: "Warp" gives 1
// and "farcast" gives 5. Reordering the table would change the stored values.
int32_t TransportFromName(const char* name)
{
    static const char* const kNames[6] = {"stl", "warp", "stutter", "node", "teleport", "farcast"};
    for (int32_t i = 0; i < 6; ++i) {
        if (strcasecmp(name, kNames[i]) == 0)
            return i;
    }
    // One past the last known name stands for a name that is not in the table.
    return 6;
}

} // namespace

// A weapon that cannot be found is logged and the entry stays as it was, so a bad name does not
// stop the rest of the block from being parsed.
void ShipBase::AddScriptedWeapon(const char* file, ShipSectionEntry& entry)
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    const Weapon* weapon = weapons && file ? weapons->CreateRequestedWeapon(file) : nullptr;
    if (!weapon) {
        LogPrint(2, "Ship: Couldn't find scripted weapon file %s\n", file ? file : "");
        return;
    }
    // The record keeps the weapon's number, not the pointer. Repeated keys append, so the numbers
    // stay in the order of the script's keys.
    entry.m_BankWeaponIds.push_back(weapon->m_Number);
}

// Reads entries up to the close of the current block into the record, while position and rotation
// collect in a local waypoint that is handed over at the end. A reader failure returns its status
// at once: keys already read stay applied, but the section requests and the waypoint steps are not
// reached.
int ShipBase::ParseCreationKeys(ScriptReader& reader, EntityBase& entity, ShipLaunchParams& record,
                                int32_t sectionCount)
{
    auto* ship = dynamic_cast<ShipBase*>(&entity);
    auto* physical = dynamic_cast<PhysicalEntity*>(&entity);
    // 1.
    CombatWaypoint waypoint;
    // Starting from the ship's present waypoint lets a block that has only "pos" or only "rot"
    // keep the other half.
    if (ship && ship->IsShip())
        waypoint = ship->m_Waypoint;
    // 2.
    record.m_Sections.resize(static_cast<size_t>(std::max(sectionCount, 0)));
    // 3.
    ScriptEntry entry;
    int status = SCRIPT_OK;
    for (;;) {
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            break;
        // A nested block is passed over whole, so its keys are not taken for the ship's and its
        // closing entry does not end this loop.
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            status = reader.SkipBlock(1);
            if (status != SCRIPT_OK)
                return status;
            continue;
        }
        const char* key = entry.m_Key;
        const char* value = entry.m_Value;
        int32_t index = 0;
        if (strcasecmp(key, "player") == 0) {
            // The record's owner changes only when the text parses; otherwise the earlier index
            // stands.
            int32_t player = 0;
            if (ParsePlayerNumber(player, value))
                record.m_CombatPlayerIndex = player;
        } else if (strcasecmp(key, "species") == 0) {
            SpeciesFromNameLogged(record.m_Species, value);
        } else if (strcasecmp(key, "option") == 0) {
            // The mask is added to the sections present at this moment. An entry that a later key
            // grows does not receive it, so the order of keys matters.
            const CombatTechMask mask = CombatTechVars::FindByName(value);
            for (ShipSectionEntry& section : record.m_Sections)
                section.m_CombatTechMask |= mask;
        } else if (strncasecmp(key, "option_", 7) == 0 || strncasecmp(key, "weapon_", 7) == 0) {
            // Both prefixes are seven characters long, so key + 7 is the part name for either of
            // them, and its position in this table is the section index: "weapon_engine" gives 2.
            static const char* const kParts[3] = {"mission", "command", "engine"};
            int32_t part = -1;
            for (int32_t i = 0; i < 3; ++i) {
                if (strcasecmp(key + 7, kParts[i]) == 0)
                    part = i;
            }
            if (part < 0)
                continue;
            GrowSections(record, static_cast<size_t>(part));
            ShipSectionEntry& section = record.m_Sections[static_cast<size_t>(part)];
            // Only the two prefixes tested above reach this line, so the first letter is enough to
            // tell an option from a weapon.
            if (key[0] == 'o' || key[0] == 'O')
                section.m_CombatTechMask |= CombatTechVars::FindByName(value);
            else
                AddScriptedWeapon(value, section);
        } else if (strcasecmp(key, "deploy_gate") == 0) {
            ParseBool(value, record.m_bDeployed);
        } else if (strcasecmp(key, "pos") == 0) {
            Vec3 position;
            // All three numbers must be read before anything is changed; "10 20" leaves the
            // waypoint, the body and the actor where they were.
            if (std::sscanf(value, "%f %f %f", &position.x, &position.y, &position.z) == 3) {
                waypoint.Position = position;
                if (physical)
                    physical->GetRigidBody().m_ActiveConfig.m_Centroid = position;
                if (auto* actor = dynamic_cast<Actor*>(&entity))
                    actor->SetPosition(position);
            }
        } else if (strcasecmp(key, "rot") == 0) {
            float angles[3] = {0.0f, 0.0f, 0.0f};
            if (std::sscanf(value, "%f %f %f", &angles[0], &angles[1], &angles[2]) == 3) {
                // Scripts give angles in degrees while the matrix helper is passed radians: 90
                // becomes about 1.5708.
                constexpr float kDegrees = 0.017453292f;
                Mat3 m;
                Mat3FromEuler(m, angles[0] * kDegrees, angles[1] * kDegrees, angles[2] * kDegrees);
                Quat q;
                QuatFromMat3(q, m);
                waypoint.Orientation = q;
                if (physical)
                    physical->GetRigidBody().m_ActiveConfig.m_Orientation = q;
            }
        } else if (SectionIndexFromKey(index, key)) {
            // SectionIndexFromKey has filled index by now; the list may still be shorter than
            // that, for instance when sectionCount was 0.
            GrowSections(record, static_cast<size_t>(index));
            record.m_Sections[static_cast<size_t>(index)].m_SectionPath = value;
        } else if (strncasecmp(key + std::strlen(key) - std::min<size_t>(std::strlen(key), 10), "_decaldefs",
                               10) == 0) {
            // The test above compares the key's last ten characters, capped at its length so that
            // a short key is not read from before its start. Only these three full names store a
            // label; another key with the same ending is dropped.
            static const char* const kDecalKeys[3] = {"mission_decaldefs", "command_decaldefs",
                                                      "engine_decaldefs"};
            for (size_t i = 0; i < 3; ++i) {
                if (strcasecmp(key, kDecalKeys[i]) == 0) {
                    GrowSections(record, i);
                    record.m_Sections[i].m_Label = value;
                }
            }
        } else if (strcasecmp(key, "arriving") == 0) {
            ParseBool(value, record.m_bArriving);
        } else if (strcasecmp(key, "transport") == 0) {
            record.m_Transport = TransportFromName(value);
        }
    }
    // 4.
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    // Requested after the loop because the species key may follow the section keys, and the
    // request needs the final species.
    if (SectionDictionary* sections = definitions ? definitions->GetSectionDictionary() : nullptr) {
        for (const ShipSectionEntry& section : record.m_Sections) {
            if (!section.m_SectionPath.empty())
                sections->CreateRequestedSection(section.m_SectionPath, record.m_Species);
        }
    }
    // 5.
    if (ship && ship->IsShip()) {
        // The current and the pending waypoint get the same value, so no older pending order
        // survives the block.
        ship->m_ShipFlags |= SHIPFLAG_NEW_ORDER;
        ship->m_Waypoint = waypoint;
        ship->m_nav.SetFlag(ShipMovement::FLAG_TRACK_ALL_STOP, false);
        ship->m_PendingWaypoint = waypoint;
        ship->m_nav.SetFlag(ShipMovement::FLAG_PENDING_TRACKS_SHIP, false);
    } else if (ship) {
        ship->m_nav.SetOrder(waypoint, ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN);
    }
    return SCRIPT_OK;
}

// Rebuilds the ship from the record in a fixed order: later steps read what earlier ones set, such
// as section health before prisoner capacity and turrets before weapons. Joints must point to
// jointCount entries. False comes back only when the damage effects cannot be created; the
// sections and weapons are already in place then, but the last step has not run.
bool ShipBase::Load(const ShipLaunchParams& record, const SectionJoint* joints, int32_t jointCount)
{
    // May be null, so each use below is guarded and has a fallback, such as design index 0.
    GameCombatSim* battle = GetBattle();
    // 1.
    LogPrint(4, "[%08x] Precache ShipBase (%s):\n", GetID(), record.m_DesignName.c_str());
    for (size_t i = 0; i < record.m_Sections.size(); ++i)
        LogPrint(4, "  [%s] %s\n", SectionTypeName(i), record.m_Sections[i].m_SectionPath.c_str());
    // 2.
    m_SpawnValues[0] = record.m_ShipId;
    m_StrategyId = record.m_ShipId;
    m_SpawnValues[1] = record.m_EncounterId;
    m_JumpRating = record.m_JumpRating;
    m_SpawnRole = record.m_SpawnRole;
    m_DesignIndex = battle ? battle->GetDesignIndex(record) : 0;
    m_DesignId = record.m_DesignId;
    m_DesignName = record.m_DesignName;
    m_bDeployedGate = record.m_bDeployed;
    m_bStartedAsDeployedGate = m_bDeployedGate;
    m_bArriving = record.m_bArriving;
    // 3. An owner outside the battle's players would index the seen flags
    // and the relations out of range: the ship keeps its owner.
    const int32_t players = battle ? battle->GetPlayerCount() : kMaxPlayers;
    // The smaller of the two limits applies. In a battle of two players an index of 2 is refused,
    // and so is a negative one; loading then goes on with the old owner.
    if (record.m_CombatPlayerIndex < 0 || record.m_CombatPlayerIndex >= std::min(players, kMaxPlayers))
        LogPrint(2, "ShipBase::Load: player out of range\n");
    else if (battle)
        Actor::SetPlayer(record.m_CombatPlayerIndex);
    else
        SetPlayerIndex(record.m_CombatPlayerIndex);
    // 4.
    m_Species = record.m_Species;
    // 5.
    DestroyTurrets();
    m_pWeapons.reset();
    m_ActiveThrusters.clear();
    // m_TurretMounts points into the sections' gun banks, so the turrets are taken down before the
    // sections they refer to are cleared.
    m_Sections.clear();
    m_Sections.resize(record.m_Sections.size());
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    SectionDictionary* dictionary = definitions ? definitions->GetSectionDictionary() : nullptr;
    for (size_t i = 0; i < record.m_Sections.size(); ++i) {
        // The index and the back pointer are set even when the dictionary has no such section. The
        // slot then stays without a definition, which is why the loops below test GetDefinition
        // first.
        m_Sections[i].m_SectionIndex = static_cast<int32_t>(i);
        m_Sections[i].m_pShip = this;
        const SectionDictionary::Section* definition =
            dictionary ? dictionary->GetSection(record.m_Sections[i].m_SectionPath) : nullptr;
        if (definition)
            m_Sections[i].Init(definition, record.m_Sections[i], *this, static_cast<int32_t>(i));
    }
    // 6.
    if (record.m_Health.GetTotal() != 0.0f) {
        // Reached only when the record's health total is not zero. A total of zero counts as no
        // health given, and the sections keep what Init left them.
        for (size_t i = 0; i < m_Sections.size() && i < 3; ++i)
            m_Sections[i].SetHealth(record.m_Health.Get(static_cast<int32_t>(i)));
    }
    SetHealth(GetTotalSectionHealth());
    // 7.
    m_PrisonerHold = record.m_Prisoners;
    // Only living sections add room, so this sum has to follow the health step.
    int32_t capacity = 0;
    for (const ShipSectionInstance& section : m_Sections) {
        if (section.GetDefinition() && section.IsAlive())
            capacity += section.GetDefinition()->m_PrisonerCapacity;
    }
    m_PrisonerHold.SetCapacity(capacity);
    // 8. A first section the dictionary lacks leaves the class unset.
    m_ShipClass = kClassNone;
    m_bNodeMissile = false;
    if (!m_Sections.empty() && m_Sections[0].GetDefinition()) {
        m_ShipClass = m_Sections[0].GetDefinition()->m_ShipClass;
        m_bNodeMissile = (m_Sections[0].GetDefinition()->m_Behaviour & SECTIONBEHAVIOUR_NODEMISSILE) != 0;
    }
    // 9.
    m_NumCrew = 0;
    // Unlike the prisoner capacity, the crew sum counts sections whether or not they are alive.
    for (const ShipSectionInstance& section : m_Sections) {
        if (section.GetDefinition())
            m_NumCrew += section.GetDefinition()->m_Crew;
    }
    m_bHasCrew = m_NumCrew > 0;
    // Only the crewed bit is set or cleared; the other boarding flags pass through unchanged.
    m_BoardingFlags = m_bHasCrew ? (m_BoardingFlags | kCrewedFlag) : (m_BoardingFlags & ~kCrewedFlag);
    UpdateCommandRating();
    // 10.
    for (const ShipSectionInstance& section : m_Sections) {
        // One section of this type is enough for the whole ship. Without one, m_ViewDistance keeps
        // the value it had before.
        if (section.GetDefinition() && section.GetDefinition()->m_LodType == 1)
            m_ViewDistance = SHIP_LARGE_VIEWDIST_MOD * SHIP_MAX_VIEWDIST;
    }
    // 11.
    UpdateForceLimits();
    // 12.
    m_SectionJoints.assign(joints, joints + std::max(jointCount, 0));
    AlignSectionJoints();
    // 13.
    BankArray banks;
    // Position in this list is the turret index across the whole ship. An empty list means that no
    // turret health was given.
    std::vector<float> turretHealth;
    for (const auto& pair : record.m_ValuePairs)
        turretHealth.push_back(pair.first);
    // Fills both banks and m_Turrets, which the ShipWeapons constructor takes next.
    SetupTurrets(banks, turretHealth);
    // 14.
    m_pWeapons = std::make_unique<ShipWeapons>(*this, banks, m_Turrets);
    // 15.
    UpdateAllCTFOptions();
    AttachSectionFrames();
    StartSectionAnimations();
    UpdateShield();
    // The body's mass and turning inertia come from the sections now hung.
    UpdateMass();
    // 16.
    if (battle && GetPlayerIndex() == battle->GetLocalPlayerIndex())
        ApplyWeaponGroups(record.GetWeaponGroups());
    // 17.
    m_BanksWithTargets = m_pWeapons->GetBankSet();
    m_BanksCanSetTarget = BankMask();
    m_BanksCanHoldFire = BankMask();
    // Drops the counts of an earlier load, because the loop below only ever raises them.
    for (int s = 0; s < kSectionCount; ++s)
        SetBankCount(s, 0);
    for (const WeaponBank& bank : m_pWeapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (bank.m_SectionIndex < kSectionCount && bank.m_BankIndex < kMaxBanksPerSection &&
            GetBankCount(bank.m_SectionIndex) <= bank.m_BankIndex) {
            // The ship panels count the banks of each section.
            std::vector<bool> held(m_BankHoldFire[bank.m_SectionIndex]);
            // Hold-fire states and weapon kinds are copied out before the resize and written back
            // after it, so raising the count does not lose those of lower banks. A bank with index
            // 2 arriving at a count of 1 raises it to 3.
            std::vector<int32_t> kinds(m_BankWeaponKind[bank.m_SectionIndex]);
            SetBankCount(bank.m_SectionIndex, bank.m_BankIndex + 1);
            std::copy(held.begin(), held.end(), m_BankHoldFire[bank.m_SectionIndex].begin());
            std::copy(kinds.begin(), kinds.end(), m_BankWeaponKind[bank.m_SectionIndex].begin());
        }
        // Done for banks without a weapon too, which get the kind -1.
        SetBankWeaponKind(bank.m_SectionIndex, bank.m_BankIndex, weapon ? weapon->m_TurretClass : -1);
        // A weapon that is not controllable enters neither mask, whatever its other flags say.
        if (!weapon || !(weapon->m_FireControl2 & FC2_CONTROLLABLE))
            continue;
        if (weapon->m_FireControl2 & FC2_HOLDSFIRE)
            m_BanksCanHoldFire.Set(bank.m_SectionIndex, bank.m_BankIndex);
        // Any one of the three flags is enough.
        if (weapon->m_FireControl & (FC_REQUIRES_LOS | FC_REQUIRES_INRANGE | FC_MANUAL_TARGET))
            m_BanksCanSetTarget.Set(bank.m_SectionIndex, bank.m_BankIndex);
    }
    // 18. Without the damage effect tables (a tool or test that never
    // loaded them) the ship simply shows no hull damage.
    SafeRelease(m_pDamageEffects);
    CombatSim* world = GetWorld();
    // The tables, a world and enough total health are all needed. A ship below the threshold goes
    // without a manager, and that is no failure.
    if (world && GetDamageEffectTables() && GetTotalSectionHealth() >= SHIP_MIN_HEALTH_FOR_DAMAGEFX) {
        if (!CreateDamageEffectManager(m_ShipClass, &world->GetRandom(), world, &m_pDamageEffects)) {
            LogPrint(2, "ShipBase::Load: no damage effects for class %i\n", m_ShipClass);
            return false;
        }
    }
    // 19. Every scene object of the sections is drawn out to the view distance.
    for (ShipSectionInstance& section : m_Sections) {
        for (SceneObject* object : section.GetModelInstances())
            object->m_DrawDistance = m_ViewDistance;
    }
    RefreshRootFrame();
    return true;
}

bool ShipBase::Spawn(const ShipLaunchParams& record)
{
    const bool loaded = Load(record, kDefaultJoints, 2);
    // Load copies the deployed state early, so it is valid here even if Load returned false.
    SetAcceptsMoveOrders(!m_bDeployedGate);
    return loaded;
}

// Works in two passes over the same sections and banks: the first counts mounts to size the
// arrays, the second fills them by a running index. Both must walk in the same order.
void ShipBase::SetupTurrets(BankArray& banks, const std::vector<float>& turretHealth)
{
    // 1.
    banks.m_Count = 0;
    DestroyTurrets();
    // 2.
    size_t total = 0;
    for (const ShipSectionInstance& section : m_Sections) {
        for (const SectionGunBank& bank : section.m_GunBanks)
            total += bank.m_Mounts.size();
    }
    // Mounts without a weapon keep their null entries, so readers of m_Turrets must test for null.
    m_TurretMounts.assign(total, nullptr);
    m_Turrets.assign(total, nullptr);
    // 3.
    if (!turretHealth.empty())
        LogPrint(3, "Turrets are not at full health.\n");
    // 4. The turret index moves on for every mount, armed or not, so later
    // turrets keep their part codes.
    const int32_t species = !m_Sections.empty() && m_Sections[0].GetDefinition()
                                ? m_Sections[0].GetDefinition()->m_Species
                                : m_Species;
    // t runs over the mounts and bankNumber over the banks of the whole ship, while b below starts
    // again at 0 in each section.
    int32_t t = 0;
    int32_t bankNumber = 0;
    for (ShipSectionInstance& section : m_Sections) {
        for (size_t b = 0; b < section.m_GunBanks.size(); ++b) {
            // Stopping here leaves the guns made so far in place and the remaining turret entries
            // null.
            if (banks.m_Count >= BankArray::kMaxBanks) {
                LogPrint(2, " [%i] Ship weapons edict bank array is full.\n", BankArray::kMaxBanks);
                return;
            }
            SectionGunBank& bank = section.m_GunBanks[b];
            BankBuildRecord& entry = banks.m_Entries[banks.m_Count++];
            entry.m_MountCount = static_cast<int32_t>(bank.m_Mounts.size());
            // First turret and mount count describe a continuous run. With banks of 2 and 3 mounts
            // the runs start at 0 and 2, and t ends at 5.
            entry.m_FirstTurret = t;
            entry.m_Section = section.GetSectionIndex();
            entry.m_Bank = static_cast<int32_t>(b);
            for (MountRecord& mount : bank.m_Mounts) {
                if (bank.m_pWeapon) {
                    // Stays null when the record gives no value for this turret. With three values
                    // for five mounts, turrets 3 and 4 get null and a log line.
                    const float* health = nullptr;
                    if (static_cast<size_t>(t) < turretHealth.size())
                        health = &turretHealth[static_cast<size_t>(t)];
                    else if (!turretHealth.empty())
                        LogPrint(3, "Turret health not specified for ship mount (%i).\n", t);
                    std::unique_ptr<Gun> gun =
                        Gun::Create(bank.m_pWeapon, &mount, species, section.GetSectionIndex(), bankNumber,
                                    this, GetPlayerIndex(), kTurretPartBase + t, health,
                                    section.GetDefinition() ? section.GetDefinition()->m_LodType : 0);
                    // This is an address inside the section's bank, so the mount list must not be
                    // resized while the turret arrays are in use.
                    m_TurretMounts[static_cast<size_t>(t)] = &mount;
                    // The unique_ptr gives up the gun here; from now on m_Turrets holds it as a
                    // raw pointer.
                    m_Turrets[static_cast<size_t>(t)] = gun.release();
                }
                ++t;
            }
            ++bankNumber;
        }
    }
}
