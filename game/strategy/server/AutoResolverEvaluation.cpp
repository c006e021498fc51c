// The resolver's sides, ships and weapon groups, evaluated from the strategy
// model and the game definitions, and the sides' tactical reports.
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolver.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The weapon class tree's ids the resolution asks about.
constexpr int32_t kClassHeavyBeam = 5;
constexpr int32_t kClassBurster = 19;

// Compares without regard to case and wants the whole name: the loop stops at the shorter string's
// end, and the last test passes only when both ended there, so "swarm" does not match "SwarmHive".
// The cast to unsigned char keeps tolower defined for negative chars.
bool NameIs(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

// The bank's values as the design gives them: the banks of a point-defence
// section are point defence.
ResolveBankData BankDataOf(const ShipDesign* design, const DesignWeapon& bank)
{
    // Both values start at 1, which WeaponClassBits reads as an intercepting bank; setting the
    // second to 0 makes it point defence instead. The text is looked for anywhere in the section
    // name, with its case.
    ResolveBankData data;
    const SectionDictionary::Section* section = design->GetSection(bank.m_Slot);
    if (section && section->m_Name.find("PointDefence") != std::string::npos)
        data.m_Second = 0.0f;
    return data;
}

// Null while no game definitions are loaded. AddHivePlasma then passes a null weapon on and
// EvaluateWeapon refuses it, so a hive is marked but gets no plasma.
const WeaponDictionary* LoadedWeapons()
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    return definitions ? definitions->GetWeaponDictionary() : nullptr;
}

// The damage of a payload's shot: its own damage, or its range table's
// point-blank band for bolts and torpedoes.
float PayloadDamage(const Payload* payload)
{
    switch (payload->GetKind()) {
    case PAYLOAD_BEAM:
        return static_cast<const BeamPayload*>(payload)->m_Damage;
    case PAYLOAD_CHAINLIGHTNING:
        return static_cast<const ChainLightningPayload*>(payload)->m_Damage;
    case PAYLOAD_BOLT:
        return static_cast<const BoltPayload*>(payload)->m_Ranges.m_Bands[RangeTable::POINT_BLANK].m_Damage;
    case PAYLOAD_MINE:
        return static_cast<const MinePayload*>(payload)->m_Damage;
    case PAYLOAD_MISSILE:
        return static_cast<const MissilePayload*>(payload)->m_Damage;
    case PAYLOAD_TORPEDO:
        return static_cast<const TorpedoPayload*>(payload)
            ->m_Ranges.m_Bands[RangeTable::POINT_BLANK]
            .m_Damage;
    case PAYLOAD_RIDER:
        return static_cast<const RiderPayload*>(payload)->m_Damage;
    case PAYLOAD_GRAPPLE:
        return static_cast<const GrapplePayload*>(payload)->m_Damage;
    default:
        return 0.0f;
    }
}

float GuidedHitPoints(const Payload* payload)
{
    switch (payload->GetKind()) {
    case PAYLOAD_MINE:
    case PAYLOAD_MISSILE:
    case PAYLOAD_TORPEDO:
        return static_cast<const GuidedPayload*>(payload)->m_Health;
    default:
        return FLT_MAX;
    }
}

// The section a rider launches, for the species.
float RiderHitPoints(const RiderPayload* payload, const StrategyPlayer* player, float fallback)
{
    // The health comes from the section file resolved for the player's species, so the same rider
    // weapon can have different hit points on two sides. With no player, no definitions, no file
    // name or no such section the caller's value stands.
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const SectionDictionary* sections = definitions ? definitions->GetSectionDictionary() : nullptr;
    if (!player || !sections || payload->m_SectionFile.empty())
        return fallback;
    std::string path;
    SpeciesSectionPath(path, payload->m_SectionFile.c_str(), player->m_Species);
    const SectionDictionary::Section* section = sections->FindSection(path);
    return section ? section->m_Health : fallback;
}

} // namespace

// Combines two independent parts: bits for the bank, which need bank data, and bits for the
// payload kind. A missile in an ordinary design bank gets RWC_INTERCEPT and RWC_MISSILE together,
// while the same weapon with a null bank gets RWC_MISSILE alone.
uint32_t WeaponClassBits(const Weapon* weapon, const ResolveBankData* bank)
{
    if (!weapon)
        return 0;
    uint32_t bits = 0;
    if (bank) {
        if (bank->m_Second == 0.0f)
            bits |= RWC_POINT_DEFENCE;
        else if (bank->m_First == 1.0f)
            bits |= RWC_INTERCEPT;
    }
    const int32_t kind = weapon->m_pPayload ? weapon->m_pPayload->GetKind() : PAYLOAD_NONE;
    switch (kind) {
    case PAYLOAD_BEAM:
    case PAYLOAD_CHAINLIGHTNING:
    case PAYLOAD_BOLT:
    case PAYLOAD_GRAPPLE:
        bits |= RWC_DIRECT;
        break;
    case PAYLOAD_MINE:
        bits |= RWC_MINE;
        break;
    case PAYLOAD_MISSILE:
        bits |= RWC_MISSILE;
        break;
    case PAYLOAD_TORPEDO:
        bits |= RWC_TORPEDO;
        break;
    case PAYLOAD_RIDER:
        switch (weapon->m_TurretClass) {
        case TURRET_MISSILERIDER:
            // The rider masks written as numbers hold more than one bit each and share 0x200, so a
            // test for a single bit can match several rider types.
            bits |= 0x240;
            break;
        case TURRET_NODEMISSILERIDER:
            bits |= 0x600;
            break;
        case TURRET_ASSAULTSHUTTLERIDER:
        case TURRET_PRISONERSHUTTLERIDER:
            bits |= 0x220;
            break;
        case TURRET_BOARDINGPOD:
            bits |= 0xA00;
            break;
        default:
            bits |= RWC_RIDER;
            break;
        }
        break;
    case PAYLOAD_SIEGE:
        bits |= RWC_SIEGE;
        break;
    case PAYLOAD_WRAITH:
        bits |= 0x220;
        break;
    case PAYLOAD_NODECANNON:
        bits |= RWC_NODE_CANNON;
        break;
    default:
        break;
    }
    return bits;
}

// Makes one side for each encounter entry that has a player and is not passive, in encounter
// order, and evaluates the ships of its fleets. Leaving entries out shifts the numbering, so
// reports and relation levels are fetched with the encounter index i, while records carry the side
// index owner.
void AutoResolver::BuildParticipants()
{
    m_Participants.clear();
    const TurnEncounter& encounter = *m_pEncounter;
    // Ships stay put in their lists once made: lines point at them.
    m_Participants.reserve(encounter.m_Participants.size());
    std::vector<DesignEvaluation> evaluated;
    for (int32_t i = 0; i < encounter.GetParticipantCount(); ++i) {
        const TurnEncounter::Participant& entry = encounter.m_Participants[static_cast<size_t>(i)];
        if (entry.m_State == TurnEncounter::kPassiveState || !entry.m_pPlayer)
            continue;
        StrategyPlayer* player = entry.m_pPlayer;
        ResolveParticipant side;
        side.m_pPlayer = player;
        // One bit per player index, wrapped at 32: index 3 gives 8, and index 35 would give the
        // same bit.
        side.m_OwnBit = 1u << (static_cast<uint32_t>(player->GetPlayerIndex()) & 31u);
        side.m_pReport = m_pResult->GetParticipantStats(i);
        side.m_RelationLevel = RelationLevel(i);
        // A side is its own friend. Non-aggression partners are added and, when the player stands
        // at level 4, the encounter's other players at that level; BuildEnemyPairs later pairs the
        // sides missing from this mask.
        side.m_FriendMask = side.m_OwnBit | player->m_Team.m_NonAggressionMask | AlliedLevelMask(player);
        if (player->m_Team.m_AllianceId != -1)
            side.m_FriendMask |= player->m_Team.m_AllianceMask;
        // Taken before the push, so it equals the index the side is about to get. The side must be
        // in the list before its ships are evaluated, because PlayerOf(owner) looks there for the
        // species and techs.
        const int32_t owner = static_cast<int32_t>(m_Participants.size());
        m_Participants.push_back(std::move(side));
        ResolveParticipant& added = m_Participants.back();
        size_t shipCount = 0;
        for (const StarFleet* fleet : entry.m_Fleets)
            if (fleet)
                shipCount += fleet->m_Ships.size();
        added.m_Ships.reserve(shipCount);
        for (const StarFleet* fleet : entry.m_Fleets) {
            if (!fleet)
                continue;
            for (const auto& ship : fleet->m_Ships) {
                ResolveShip record;
                if (EvaluateShipWith(evaluated, record, owner, ship.get()))
                    added.m_Ships.push_back(std::move(record));
            }
        }
    }
}

bool AutoResolver::EvaluateShipWith(std::vector<DesignEvaluation>& evaluated, ResolveShip& record,
                                    int32_t owner, StarShip* ship)
{
    const ShipDesign* design = ship ? ship->m_pDesign : nullptr;
    if (!design)
        return false;
    // A side's ships mostly share a few designs: the first one's evaluation
    // serves the rest, each keeping its own id and its own draw of the aim.
    const auto found = std::find_if(evaluated.begin(), evaluated.end(), [&](const DesignEvaluation& entry) {
        return entry.m_pDesign == design && entry.m_Owner == owner;
    });
    if (found == evaluated.end()) {
        if (!EvaluateDesign(record, owner, design))
            return false;
        // Stored before ApplyShipState, so the shared copy holds the design's values and nothing
        // of this ship's health, rank or lost banks.
        evaluated.push_back({design, owner, record});
    } else {
        const int32_t id = record.m_Id;
        record = found->m_Record;
        record.m_Id = id;
        // EvaluateDesign makes one such draw too, so the source moves on by one per ship whether
        // or not the design was already evaluated. Dropping the draw would shift the results of
        // those that follow.
        record.m_AimSection = static_cast<int32_t>(m_Random.GetGenerator().NextBelow(2));
    }
    ApplyShipState(record, ship);
    return true;
}

// Both ends must stand at level 4: the player's own level is checked first, then each listed
// player's. Player indexes 1 and 3 at level 4 give 2 | 8, that is 10, with the player's own bit
// included. Without a decision list the mask is 0.
uint32_t AutoResolver::AlliedLevelMask(const StrategyPlayer* player) const
{
    const int32_t index = EncounterIndexOf(player);
    if (!m_pDecisions || index < 0 || RelationLevel(index) != 4)
        return 0;
    uint32_t mask = 0;
    for (int32_t i = 0; i < m_pEncounter->GetParticipantCount(); ++i) {
        const StrategyPlayer* other = m_pEncounter->m_Participants[static_cast<size_t>(i)].m_pPlayer;
        if (other && RelationLevel(i) == 4)
            mask |= 1u << (static_cast<uint32_t>(other->GetPlayerIndex()) & 31u);
    }
    return mask;
}

bool AutoResolver::EvaluateShip(ResolveShip& record, int32_t owner, StarShip* ship)
{
    if (!ship || !EvaluateDesign(record, owner, ship->m_pDesign))
        return false;
    ApplyShipState(record, ship);
    return true;
}

void AutoResolver::ApplyShipState(ResolveShip& record, StarShip* ship)
{
    if (ship->GetRank() > 12 || ship->HasFlags(0x40))
        record.m_Flags |= ResolveShip::FLAG_CENTRE;
    record.m_Health = ship->m_Health;
    record.m_pShip = ship;
    if (ship->m_bDeployed)
        record.m_Flags &= static_cast<uint8_t>(~ResolveShip::FLAG_MAY_ATTACK_PLANET);
    // Banks destroyed in earlier battles are out of action.
    if (ship->m_MountHealth.size() == ship->m_pDesign->m_Weapons.size())
        for (ResolveWeapon& group : record.m_Weapons) {
            // The bank index is the place in the design's weapon list, not in the record's. If
            // bank 1 of three has no weapon, the record's second group has bank index 2 and must
            // read that mount. The size test before the loop makes sure both lists count the same
            // banks.
            const int32_t m = group.m_BankIndex;
            if (m >= 0 && m < static_cast<int32_t>(ship->m_MountHealth.size()) &&
                ship->m_MountHealth[static_cast<size_t>(m)].m_Current <= kResolveNearlyZero) {
                group.m_Count = 0;
                group.m_State |= ResolveWeapon::STATE_DISABLED;
            }
        }
}

bool AutoResolver::EvaluateDesign(ResolveShip& record, int32_t owner, const ShipDesign* design)
{
    if (!design)
        return false;
    record.m_Owner = owner;
    record.m_Class = design->GetShipClass();
    record.m_DesignHealth = design->GetMaxHealth();
    record.m_Health = design->GetMaxHealth();
    record.m_AimSection = static_cast<int32_t>(m_Random.GetGenerator().NextBelow(2));
    record.m_TechLow = design->m_TechMask.m_Low;
    record.m_TechHigh = design->m_TechMask.m_High;
    record.m_Weapons.reserve(design->m_Weapons.size());
    for (size_t n = 0; n < design->m_Weapons.size(); ++n) {
        const DesignWeapon& bank = design->m_Weapons[n];
        if (!bank.m_pWeapon)
            continue;
        const ResolveBankData data = BankDataOf(design, bank);
        const uint32_t bits = WeaponClassBits(bank.m_pWeapon, &data);
        // The tests go from the top: a point-defence beam, which has both bits, counts 2 and not
        // 1; a missile bank counts 2, and the rest 1.
        const int32_t count = (bits & RWC_POINT_DEFENCE) ? 2
                              : (bits & RWC_DIRECT)      ? 1
                              : (bits & RWC_MISSILE)     ? 2
                                                         : 1;
        ResolveWeapon group;
        if (!EvaluateWeapon(group, owner, bank.m_pWeapon, &data, count))
            continue;
        group.m_BankIndex = static_cast<int32_t>(n);
        // Slot 0, 1 or 2 becomes the bit 1, 2 or 4. Banks with other slots keep the flags they
        // had.
        if (bank.m_Slot >= 0 && bank.m_Slot <= 2)
            group.m_BankFlags |= 1u << bank.m_Slot;
        record.m_WeaponClassBits |= group.m_ClassBits;
        record.m_Weapons.push_back(group);
    }
    AddHivePlasma(record, owner, design);
    if (CombatTechVars::HasShieldTech(record.m_TechLow, record.m_TechHigh)) {
        const float shield =
            CombatTechVars::GetShieldHealth(record.m_TechLow, record.m_TechHigh, record.m_Class);
        // A shield tech with a health of 0 is given FLT_MAX, so it counts as a shield without
        // limit and not as an empty one.
        record.m_ShieldCapacity = shield == 0.0f ? FLT_MAX : shield;
    }
    const SectionDictionary::Section* first = design->GetSection(0);
    if (first && (first->m_Flags & 0x1))
        for (ResolveWeapon& group : record.m_Weapons)
            group.m_BankFlags |= 7u;
    return true;
}

// Bonuses are added to 1 and not multiplied with each other: with 0.2 for warheads and 0.3 for
// mines, a weapon that has both gets 1.5. The bullet bonus is kept from weapons with warhead
// scaling, so those two never meet. A side without a player gets 1.
float AutoResolver::WeaponTechMultiplier(int32_t owner, const Weapon* weapon) const
{
    const StrategyPlayer* player = PlayerOf(owner);
    if (!weapon || !player)
        return 1.0f;
    const CombatTechMask& techs = player->m_CombatTechs;
    float multiplier = 1.0f;
    if (weapon->IsDerivedFrom(WEAPONCLASS_BULLET) && !weapon->HasWarheadScaling())
        multiplier += CombatTechVars::GetNeutroniumDamageMod(techs.m_Low);
    if (weapon->HasWarheadScaling())
        multiplier += CombatTechVars::GetWarheadDamageMod(techs.m_Low);
    if (weapon->IsScaledNukeMine())
        multiplier += CombatTechVars::GetMineWarheadDamageMod(techs.m_Low);
    return multiplier;
}

// Builds the group in three steps: the class bits decide whether it counts at all, the payload
// kind sets its basic values, and the shared steps at the end apply plague, burster, planet and
// volley factors. Returns false for a null weapon, a count below 1 or no class bits, with the
// record already reset.
bool AutoResolver::EvaluateWeapon(ResolveWeapon& record, int32_t owner, const Weapon* weapon,
                                  const ResolveBankData* bank, int32_t count)
{
    record = ResolveWeapon();
    if (!weapon || count < 1)
        return false;
    record.m_ClassBits = WeaponClassBits(weapon, bank);
    if (record.m_ClassBits == 0)
        return false;
    record.m_Count = count;
    record.m_pDefinition = weapon;
    record.m_Owner = owner;
    const Payload* payload = weapon->m_pPayload.get();
    // Only bits from the bank can have got a weapon without a payload this far; it stays a group
    // with the record's default values.
    if (!payload)
        return true;
    const StrategyPlayer* player = PlayerOf(owner);
    // Used by bolts, mines and missiles only; the other kinds leave their damage without the tech
    // bonuses.
    const float m = WeaponTechMultiplier(owner, weapon);
    bool ownPlanetDamage = false;
    switch (payload->GetKind()) {
    case PAYLOAD_CHAINLIGHTNING:
        record.m_Damage = PayloadDamage(payload);
        record.m_Range = weapon->m_Range;
        break;
    case PAYLOAD_BOLT: {
        const auto* bolt = static_cast<const BoltPayload*>(payload);
        record.m_Damage = PayloadDamage(payload) * m;
        // A deviation of 2 gives 0.9 - 0.1 = 0.8, so a wider scatter at point-blank range lowers
        // the accuracy.
        record.m_Accuracy = 0.9f - 0.05f * bolt->m_Ranges.m_Bands[RangeTable::POINT_BLANK].m_Deviation;
        record.m_Range = weapon->m_Range;
        break;
    }
    case PAYLOAD_MINE:
        record.m_Damage = PayloadDamage(payload) * m;
        record.m_HitPoints = GuidedHitPoints(payload);
        record.m_Accuracy = 0.3f;
        record.m_Range = 200.0f;
        break;
    case PAYLOAD_MISSILE:
        record.m_Damage = PayloadDamage(payload) * m;
        record.m_HitPoints = GuidedHitPoints(payload);
        break;
    case PAYLOAD_TORPEDO:
        record.m_Damage = PayloadDamage(payload);
        record.m_HitPoints = GuidedHitPoints(payload);
        record.m_Range = weapon->m_Range;
        break;
    case PAYLOAD_RIDER: {
        const auto* rider = static_cast<const RiderPayload*>(payload);
        record.m_Damage = rider->m_Damage;
        record.m_HitPoints = RiderHitPoints(rider, player, record.m_HitPoints);
        record.m_Ammunition = 1;
        switch (weapon->m_TurretClass) {
        case TURRET_MISSILERIDER: {
            record.m_Range = 500.0f;
            record.m_Accuracy = 0.5f;
            const Tech* tech = weapon->GetRequiredTech();
            record.m_Plague = tech ? PlagueTypeFromTech(tech->GetName().c_str()) : -1;
            break;
        }
        case TURRET_NODEMISSILERIDER:
        case TURRET_BOARDINGPOD:
            record.m_Range = 1500.0f;
            record.m_Accuracy = 0.8f;
            break;
        case TURRET_ASSAULTSHUTTLERIDER:
        case TURRET_PRISONERSHUTTLERIDER:
            record.m_Range = 500.0f;
            record.m_Accuracy = 0.5f;
            // Rates are turned into totals for one strafe: a capture rate of 200 with a duration
            // of 5 gives 1000. Infrastructure is also scaled by 0.01, so a rate of 4 over the same
            // duration gives 0.2.
            record.m_Capture = rider->m_CapturePopulationRate * rider->m_StrafeDuration;
            record.m_PopulationDamage = rider->m_DamagePopulationRate * rider->m_StrafeDuration;
            record.m_InfrastructureDamage =
                rider->m_DamageInfrastructureRate * rider->m_StrafeDuration * 0.01f;
            record.m_EnvironmentDamage = 0.0f;
            ownPlanetDamage = true;
            break;
        default:
            break;
        }
        break;
    }
    case PAYLOAD_GRAPPLE:
        // Ammunition is the number of whole recharges in 240: a recharge time of 50 gives 4.8, cut
        // to 4 shots, and one above 240 leaves none.
        record.m_HitPoints = FLT_MAX;
        // A grapple that never needs recharging never runs out.
        if (weapon->m_RechargeTime > 0.0f)
            record.m_Ammunition = static_cast<int32_t>(240.0f / weapon->m_RechargeTime);
        break;
    case PAYLOAD_SIEGE:
        break;
    case PAYLOAD_WRAITH: {
        record.m_Accuracy = 0.5f;
        record.m_Range = 500.0f;
        record.m_Ammunition = 1;
        record.m_Capture = 50000.0f;
        record.m_InfrastructureDamage = 0.024f;
        ownPlanetDamage = true;
        // The flag is kept apart from the pointer so that a missing section is also looked for
        // only once; the null pointer then leaves the default hit points. The pointer refers to
        // the section's own field, so the dictionary must stay loaded while the resolver works.
        if (!m_bWraithLookedUp) {
            const GameDefinitions* definitions = GameDefinitions::GetCurrent();
            const SectionDictionary* sections = definitions ? definitions->GetSectionDictionary() : nullptr;
            if (const SectionDictionary::Section* wraith =
                    sections ? sections->FindSectionByName("DEWraith", SPECIES_VARU) : nullptr)
                m_pWraithHealth = &wraith->m_Health;
            m_bWraithLookedUp = true;
        }
        if (m_pWraithHealth)
            record.m_HitPoints = *m_pWraithHealth;
        break;
    }
    case PAYLOAD_NODECANNON:
        record.m_Accuracy = 1.0f;
        record.m_Range = weapon->m_Range;
        record.m_Ammunition = 2;
        record.m_Count = 1;
        break;
    default: // beams and anything the list does not name
        // Beam damage is a rate held for the volley's duration: 20 over 1.5 gives 30.
        record.m_Damage = PayloadDamage(payload) * weapon->m_VolleyDuration;
        record.m_Accuracy = weapon->IsDerivedFrom(kClassHeavyBeam) ? 0.5f : 0.9f;
        record.m_Range = weapon->m_Range;
        break;
    }
    if ((record.m_ClassBits & RWC_LANDING) && player && player->m_Species == SPECIES_VARU &&
        !player->m_bRebelAI)
        record.m_Plague = PLAGUE_VARU;
    // Applied before the volleys, so a damage of 10 in 3 volleys becomes 10 * 16 * 3 = 480. The
    // planet damages do not get the 16.
    if (weapon->IsDerivedFrom(kClassBurster))
        record.m_Damage *= 16.0f;
    if (!ownPlanetDamage) {
        record.m_PopulationDamage = 2.5f * payload->m_DamagePopulation;
        record.m_InfrastructureDamage = 2.5f * payload->m_DamageInfrastructure;
        record.m_EnvironmentDamage = 2.5f * payload->m_DamageTerraforming;
    }
    const auto volleys = static_cast<float>(weapon->m_BurstVolleys);
    record.m_Damage *= volleys;
    record.m_PopulationDamage *= volleys;
    record.m_InfrastructureDamage *= volleys;
    record.m_EnvironmentDamage *= volleys;
    return true;
}

// Gives a ship with a hive section up to 30 plasma groups besides its design's banks. Each is a
// group of one weapon, and its bank index is left at the default because no design bank stands
// behind it.
void AutoResolver::AddHivePlasma(ResolveShip& record, int32_t owner, const ShipDesign* design)
{
    bool hive = false;
    for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
        if (const SectionDictionary::Section* section = design->GetSection(slot))
            hive = hive || NameIs(section->m_Name, "_SwarmHive");
    if (!hive)
        return;
    record.m_Flags |= ResolveShip::FLAG_SWARM_HIVE;
    const WeaponDictionary* weapons = LoadedWeapons();
    const Weapon* plasma = weapons ? WeaponList::FindByName(weapons->GetWeapons(), "can_plasma") : nullptr;
    for (int32_t i = 0; i < 30; ++i) {
        ResolveWeapon group;
        // Null bank data adds no intercept or point-defence bit, so the group has only the
        // payload's bits.
        if (!EvaluateWeapon(group, owner, plasma, nullptr, 1))
            continue;
        group.m_BankFlags |= 0x1;
        // Halves what EvaluateWeapon gave, so 0.9 would become 0.45.
        group.m_Accuracy *= 0.5f;
        record.m_WeaponClassBits |= group.m_ClassBits;
        record.m_Weapons.push_back(group);
    }
}
