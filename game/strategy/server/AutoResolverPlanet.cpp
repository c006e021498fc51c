// The battle's planet: its fire at the owner's enemies, the hits it takes,
// the troops landed on it, and what is left of it and of the surviving ships
// at the end.
#include "engine/core/RandomSource.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolver.h"

#include <algorithm>
#include <bit>

namespace {

// Limits the aim points that PlanetFire collects, not its volleys; with more volleys than points
// the list is gone through again.
constexpr int32_t kMaxPlanetTargets = 10;

// One aim point of PlanetFire. The position is kept beside the ship so that, once the ship is out,
// later volleys can go to whoever stands there then.
struct PlanetTarget {
    int32_t m_Participant = -1;
    int32_t m_Position = 0;
    ResolveShip* m_pEntry = nullptr;
};

} // namespace

// Makes m_pPlanet only when the encounter is at a star system; the other planet methods test the
// pointer before they use it. The owner index is set only if the system's owner takes part in the
// battle, and PlanetFire does nothing while it is negative.
void AutoResolver::BuildPlanet()
{
    const auto* system = dynamic_cast<const StarSystem*>(m_pEncounter->m_pSystem);
    if (!system)
        return;
    m_pPlanet = std::make_unique<ResolvePlanet>();
    m_pPlanet->m_Population = static_cast<float>(system->GetPopulation());
    m_pPlanet->m_Resources = system->m_Resources;
    for (size_t i = 0; i < m_Participants.size(); ++i)
        if (system->GetOwner() && m_Participants[i].m_pPlayer == system->GetOwner())
            m_pPlanet->m_Owner = static_cast<int32_t>(i);
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    const Weapon* missile = weapons ? WeaponList::FindByName(weapons->GetWeapons(), "mis_planet") : nullptr;
    EvaluateWeapon(m_pPlanet->m_Weapon, m_pPlanet->m_Owner, missile, nullptr, 10);
}

// CanTarget has to be asked before the rest, because the lines after it read through t and use its
// owner as an index.
bool AutoResolver::PlanetCanTarget(const ResolveShip* t) const
{
    if (!m_pPlanet || m_pPlanet->m_Owner < 0 || !CanTarget(t, nullptr))
        return false;
    const ResolveParticipant& owner = m_Participants[static_cast<size_t>(m_pPlanet->m_Owner)];
    const ResolveParticipant& side = m_Participants[static_cast<size_t>(t->m_Owner)];
    // A deployed ship of an enemy is a target only while that side's line has fewer than two
    // entries.
    if (t->IsDeployed() && (owner.m_FriendMask & side.m_OwnBit) == 0)
        return side.m_Line.Size() < 2;
    return true;
}

// Collects up to ten aim points, then deals the volleys out to them in turn. A volley is spent
// whether it hits, misses, is stopped or finds an empty place.
void AutoResolver::PlanetFire(ResolvePhase& phase)
{
    if (!m_pPlanet || m_pPlanet->m_Owner < 0 || !m_pPlanet->m_Weapon.m_pDefinition)
        return;
    // 1. One volley per hundred million left.
    const float left = std::max(m_pPlanet->m_Population - m_pPlanet->m_PopulationDamage, 0.0f);
    if (left <= 0.0f)
        return;
    // The fraction is dropped, but a planet with anyone left has at least one volley: 250 million
    // give 2, 40 million give 1.
    int32_t volleys = std::max(static_cast<int32_t>(left * 1e-8f), 1);

    // 2. The enemies' flank ends first, working inward; the centres when no
    // flank offers a target.
    const ResolveParticipant& owner = m_Participants[static_cast<size_t>(m_pPlanet->m_Owner)];
    std::vector<int32_t> enemies;
    for (size_t l = 0; l < m_Participants.size(); ++l) {
        const ResolveParticipant& side = m_Participants[l];
        if ((owner.m_FriendMask & side.m_OwnBit) == 0 &&
            !(side.m_Flags & ResolveParticipant::FLAG_VON_NEUMANN))
            enemies.push_back(static_cast<int32_t>(l));
    }
    std::vector<PlanetTarget> targets;
    auto offer = [&](int32_t l, int32_t position, ResolveShip* entry) {
        if (targets.size() < kMaxPlanetTargets && PlanetCanTarget(entry)) {
            targets.push_back({l, position, entry});
            return true;
        }
        return false;
    };
    bool centreMode = false;
    for (int32_t k = 0;; ++k) {
        bool added = false;
        for (int32_t l : enemies) {
            const ResolveLine& line = m_Participants[static_cast<size_t>(l)].m_Line;
            // Round k looks k places in from both ends. A line from -2 to 3 offers -2 and 3, then
            // -1 and 2, then 0 and 1; after that high is below low and the line is used up.
            const int32_t low = -line.NegativeSize() + k;
            const int32_t high = line.PositiveSize() - k;
            if (high < low)
                continue;
            auto entryAt = [&line](int32_t position) {
                if (position == 0 && !line.m_Centre.empty()) {
                    ResolveShip* centre = line.m_Centre.front();
                    if ((centre->m_Flags & ResolveShip::FLAG_CENTRE) && centre->m_Class == 2)
                        return centre;
                }
                return line.At(position, false);
            };
            // The call stands left of the || so that it is made even when added is already true.
            added = offer(l, low, entryAt(low)) || added;
            if (high != low)
                added = offer(l, high, entryAt(high)) || added;
        }
        if (targets.size() >= kMaxPlanetTargets || (!added && !targets.empty()))
            break;
        if (!added) {
            centreMode = true;
            break;
        }
    }
    // Nothing in this loop changes the lines, so the same ship can be listed again and again until
    // the ten places are full.
    while (centreMode && targets.size() < kMaxPlanetTargets) {
        bool added = false;
        for (int32_t l : enemies)
            added = offer(l, 0, m_Participants[static_cast<size_t>(l)].m_Line.Nearest(0, true)) || added;
        if (!added)
            break;
    }
    if (targets.empty())
        return;

    // 3.
    ResolveWeapon& weapon = m_pPlanet->m_Weapon;
    // The step also runs on continue, so no volley is fired twice at a miss: 5 volleys at 3
    // targets go to 0, 1, 2, 0, 1.
    for (size_t r = 0; volleys > 0; r = (r + 1) % targets.size(), --volleys) {
        PlanetTarget& target = targets[r];
        ResolveParticipant& side = m_Participants[static_cast<size_t>(target.m_Participant)];
        ResolveShip* entry = target.m_pEntry;
        // An earlier volley may have put the chosen ship out; the one now at its position takes
        // the fire instead.
        if (!entry || entry->IsOut())
            entry = side.m_Line.At(target.m_Position, false);
        // This comes before the draw, so an empty place costs a volley but no random number.
        if (!entry)
            continue;
        const float draw = static_cast<float>(m_Random.GetGenerator().NextUInt32()) * 2.3283064e-10f;
        if (draw > weapon.m_Accuracy)
            continue;
        // What is stopped comes off the weapon's hit points and the rest goes to ApplyHit: of 50
        // with 20 stopped, 30 strike.
        const float stopped = Intercept(phase, side.m_Line, target.m_Position, weapon);
        if (stopped >= weapon.m_HitPoints)
            continue;
        ApplyHit(*entry, nullptr, m_pPlanet->m_Owner, weapon, weapon.m_HitPoints - stopped);
        if (entry->IsOut()) {
            side.m_Line.Compact();
            Deploy(phase, target.m_Participant);
        }
    }
}

// Books one hit in the battle totals, the reports, the statistics and the planet's damage sums.
// The sums are not capped at what the planet has, so readers clamp at zero as PlanetFire and
// WritePlanetOutcome do. A landing keeps the address of w in m_LandedTroops, so the weapon group
// must stay in place until TakePrisoners is done with it.
void AutoResolver::HitPlanet(const ResolveShip& shooter, const ResolveWeapon& w)
{
    ResolvePlanet* planet = m_pPlanet.get();
    // 1.
    if (!planet || (w.m_ClassBits & RWC_MINE))
        return;
    const StrategyPlayer* owner = PlayerOf(planet->m_Owner);
    // 2.
    float captured = 0.0f;
    if (!(owner && owner->m_bRebelAI))
        captured =
            std::clamp(w.m_Capture, 0.0f, std::max(planet->m_Population - planet->m_PopulationDamage, 0.0f));
    m_CapturedPopulation += static_cast<int32_t>(captured);
    // 3.
    float loss = captured + w.m_PopulationDamage * planet->m_DamageFactor;
    float infrastructure = w.m_InfrastructureDamage;
    if (owner) {
        // The factor is applied to the captured people as well, but m_CapturedPopulation above has
        // counted them without it.
        const float factor = SpeciesInfo::GetPlanetDamageFactor(owner->m_Species);
        loss *= factor;
        infrastructure *= factor;
    }
    // 4.
    ReportPlanetHit(shooter.m_Owner, planet->m_Owner, loss, infrastructure, w.m_EnvironmentDamage);
    // 5.
    if (shooter.m_pShip && shooter.m_pShip->m_pDesign)
        m_Statistics.AddPlanetDamage(static_cast<int32_t>(shooter.m_pShip->m_pDesign->GetID()), loss,
                                     infrastructure, w.m_EnvironmentDamage);
    if (w.m_pDefinition)
        m_Statistics.AddWeaponPlanetDamage(w.m_pDefinition->m_Number, loss, infrastructure,
                                           w.m_EnvironmentDamage);
    // 6.
    const int32_t index = EncounterIndexOf(PlayerOf(shooter.m_Owner));
    if (w.m_Plague != -1 && index >= 0)
        planet->m_PlagueHits.AddHit(index, w.m_Plague);
    // 7.
    planet->m_PopulationDamage += loss;
    planet->m_InfrastructureDamage += infrastructure;
    planet->m_EnvironmentDamage += w.m_EnvironmentDamage;
    // 8. Every hit but a beam's leaves the planet softer.
    if (!w.m_pDefinition || !w.m_pDefinition->m_pPayload ||
        w.m_pDefinition->m_pPayload->GetKind() != PAYLOAD_BEAM)
        planet->m_DamageFactor += 0.015f;
    // 9.
    if (w.m_ClassBits & RWC_LANDING)
        planet->m_LandedTroops.push_back({&w, captured});
}

// Thins out the landed troops. One stays on a draw of 0 to 25, which is 26 chances in 100, or on
// any draw if all enemies of its owner are out.
void AutoResolver::SettleLandedTroops()
{
    if (!m_pPlanet)
        return;
    std::vector<ResolvePlanet::LandedTroop>& troops = m_pPlanet->m_LandedTroops;
    // Walking from the back keeps the indexes still to be visited valid after an erase. It also
    // decides which troop gets which random number.
    for (size_t i = troops.size(); i-- > 0;) {
        const int32_t owner = troops[i].m_pGroup->m_Owner;
        if (owner < 0)
            continue;
        // Drawn before AllEnemiesOut is asked, so the number of draws does not depend on the
        // answer.
        const uint32_t r = m_Random.GetGenerator().NextBelow(100);
        if (r > 25 && !AllEnemiesOut(owner))
            troops.erase(troops.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AutoResolver::WritePlanetOutcome()
{
    const auto* system = dynamic_cast<const StarSystem*>(m_pEncounter->m_pSystem);
    if (!system || !m_pPlanet)
        return;
    const float population =
        std::max(static_cast<float>(system->GetPopulation()) - m_pPlanet->m_PopulationDamage, 0.0f);
    const float infrastructure =
        std::max(system->GetInfrastructure() - m_pPlanet->m_InfrastructureDamage, 0.0f);
    const StrategyPlayer* owner = system->GetOwner();
    // The damage moves suitability away from the owner's ideal. With an ideal of 500 and damage of
    // 20, 400 becomes 380 and 600 becomes 620; without an owner it is added.
    const float sign = owner && system->m_Suitability < owner->m_IdealSuitability ? -1.0f : 1.0f;
    const float environment = system->m_Suitability + sign * m_pPlanet->m_EnvironmentDamage;
    m_pResult->m_bHasPlanet = true;
    // The first three slots hold the bits of a float, so 1.0 is stored as 1065353216 and a reader
    // has to cast the bits back. The fourth is a plain integer.
    m_pResult->m_PlanetState[0] = std::bit_cast<int32_t>(population);
    m_pResult->m_PlanetState[1] = std::bit_cast<int32_t>(infrastructure);
    m_pResult->m_PlanetState[2] = std::bit_cast<int32_t>(environment);
    m_pResult->m_PlanetState[3] = std::max(m_pPlanet->m_Resources, 0);
    m_pResult->m_PlagueHits = m_pPlanet->m_PlagueHits;
}

// Works out a ship's state after the battle in R and its prisoners in P. A call can use up landed
// troops through TakePrisoners, so a second call for the same ship may give a different answer.
void AutoResolver::BuildShipResult(const ResolveShip& entry, ShipDamageState& R, PrisonerRecord& P)
{
    // 1.
    R = ShipDamageState();
    P = PrisonerRecord();
    // 2.
    const StarShip* ship = entry.m_pShip;
    if (!ship)
        return;
    // 3.
    TripleSum health = entry.m_Health;
    bool healthChanged = false;
    // Damage of 1 or less in total is ignored. Above that each section takes its own share and
    // stops at zero: 100 health with 130 damage ends at 0.
    if (entry.m_Damage.GetTotal() > 1.0f) {
        healthChanged = true;
        for (int32_t s = 0; s < TripleSum::kSectionCount; ++s)
            health.Set(s, std::min(entry.m_DesignHealth.Get(s),
                                   std::max(entry.m_Health.Get(s) - entry.m_Damage.Get(s), 0.0f)));
    }
    // 4. The ship's bank list, else one full entry per bank of its design.
    std::vector<MountHealth> banks = ship->m_MountHealth;
    const ShipDesign* design = ship->m_pDesign;
    if (banks.empty() && design)
        for (size_t j = 0; j < design->m_Weapons.size(); ++j) {
            const float h = ResolveBankData().m_MaxHealth;
            banks.push_back({h, h});
        }
    bool banksChanged = false;
    // 5. Banks on a lost section are lost with it.
    if (design)
        for (size_t j = 0; j < design->m_Weapons.size() && j < banks.size(); ++j) {
            const int32_t slot = design->m_Weapons[j].m_Slot;
            if (slot < 0 || slot >= TripleSum::kSectionCount)
                continue;
            if (health.Get(slot) <= 0.0f && banks[j].m_Current != 0.0f) {
                banks[j].m_Current = 0.0f;
                banksChanged = true;
            }
        }
    // 6. Shuttle banks that fired come back only with prisoners.
    for (size_t j = 0; j < entry.m_Weapons.size(); ++j) {
        const ResolveWeapon& group = entry.m_Weapons[j];
        if (!(group.m_ClassBits & RWC_RIDER) || group.m_TotalShots <= 0)
            continue;
        // The health test comes first, so a bank already lost with its section does not use up a
        // landed troop.
        if (j < banks.size() && banks[j].m_Current > 0.0f && !TakePrisoners(entry, group, P)) {
            banks[j].m_Current = 0.0f;
            banksChanged = true;
        }
    }
    // 7.
    if (!banksChanged)
        banks = ship->m_MountHealth;
    // 8.
    if (healthChanged || banksChanged) {
        // Health and banks are written together even if only one changed; with no change R stays
        // as it was reset.
        R.m_ShipId = static_cast<int32_t>(ship->GetID());
        R.m_Health = health;
        R.m_Mounts = std::move(banks);
    }
}

// Finds a landed troop for this weapon group and uses it up. True means that a troop was found,
// not that prisoners were taken: a landing that captured nobody also keeps its bank.
bool AutoResolver::TakePrisoners(const ResolveShip& entry, const ResolveWeapon& w, PrisonerRecord& P)
{
    // 1.
    P = PrisonerRecord();
    if (!m_pPlanet)
        return false;
    // 2.
    std::vector<ResolvePlanet::LandedTroop>& troops = m_pPlanet->m_LandedTroops;
    auto found = std::find_if(troops.begin(), troops.end(), [&w](const ResolvePlanet::LandedTroop& troop) {
        // The match is by weapon and side, not by ship, so a ship may claim a troop that another
        // ship of its side landed.
        return troop.m_pGroup->m_pDefinition == w.m_pDefinition && troop.m_pGroup->m_Owner == w.m_Owner;
    });
    if (found == troops.end())
        return false;
    // 3.
    const StrategyPlayer* owner = PlayerOf(m_pPlanet->m_Owner);
    const StarShip* ship = entry.m_pShip;
    if (found->m_Captured > 0.0f && owner && ship && ship->m_pOwner &&
        SpeciesInfo::Get(ship->m_pOwner->m_Species).HasTraitBit(owner->m_Species)) {
        P.m_Key = static_cast<int32_t>(ship->GetID());
        P.m_Prisoners = ship->m_PrisonerHold;
        const int32_t room = std::max(P.m_Prisoners.GetCapacity() - P.m_Prisoners.GetTotal(), 0);
        // With a capacity of 100 and 80 aboard, 50.7 captured people give min(20, 50), so 20 are
        // taken.
        const int32_t taken = std::min(room, static_cast<int32_t>(found->m_Captured));
        P.m_Prisoners.SetSpeciesCount(owner->m_Species,
                                      P.m_Prisoners.GetSpeciesCount(owner->m_Species) + taken);
    }
    // 4.
    troops.erase(found);
    return true;
}
