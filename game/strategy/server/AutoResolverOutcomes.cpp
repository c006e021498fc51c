// What an automatic resolution settles after the fight: the losses to the
// hazards, the meteors' strike on the planet, and each encounter kind's
// outcome record with the bonuses it pays.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RandomSource.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/EncounterRules.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveSideCounts.h"
#include "game/strategy/server/AutoResolver.h"

#include <algorithm>

namespace {

const char kAsteroidTable[] = "Models/Asteroids/Asteroids.txt";

// The section type the hazards tell ships apart by: the design's engine
// section's, else its mission section's; 0 without a ship.
int32_t SectionTypeOf(const StarShip* ship)
{
    const ShipDesign* design = ship ? ship->m_pDesign : nullptr;
    if (!design)
        return 0;
    // Slot 2 is asked first and slot 0 only when it is empty. With neither present the type is 0,
    // which HazardLosses treats like any type other than 1 or 2.
    const SectionDictionary::Section* section = design->GetSection(2);
    if (!section)
        section = design->GetSection(0);
    return section ? section->m_SectionType : 0;
}

// An empty list counts as all out, so callers must rule that out first or an encounter with no
// ships would pass for a defeat.
bool AllOut(const std::vector<ResolveShip*>& ships)
{
    return std::all_of(ships.begin(), ships.end(), [](const ResolveShip* ship) { return ship->IsOut(); });
}

// An enemy here is a side whose friend mask lacks the given bit. Sides without a report are passed
// over, having nowhere to keep the bonus.
void SetResearchBonusOfEnemies(std::vector<ResolveParticipant>& participants, uint32_t ownBit, float bonus)
{
    for (ResolveParticipant& side : participants)
        if ((side.m_FriendMask & ownBit) == 0 && side.m_pReport)
            side.m_pReport->SetResearchBonus(bonus, 1);
}

} // namespace

// Puts every ship of every side to a single draw, whether or not it stands in a line. For the
// crow's nest, deployed ships are spared and use up no random number.
void AutoResolver::HazardLosses(int32_t kind)
{
    if (!HasEncounterKind(kind))
        return;
    for (ResolveParticipant& side : m_Participants)
        for (ResolveShip& ship : side.m_Ships) {
            if (kind == ENCOUNTER_CROWSNEST && ship.IsDeployed())
                continue;
            const int32_t type = SectionTypeOf(ship.m_pShip);
            // This is the chance to come through, not to be lost: one in ten for type 1, one in
            // four for type 2 and one in twenty for the rest.
            const float chance = type == 1 ? 0.1f : type == 2 ? 0.25f : 0.05f;
            const uint32_t draw = m_Random.GetGenerator().NextUInt32();
            // The factor is 2^-32 and scales the draw to a fraction below 1. For type 2, a draw of
            // 1073741823 falls just under 0.25 and the ship lives; 1073741824 gives exactly 0.25
            // and it is lost.
            if (!(static_cast<double>(draw) * 2.3283064365386963e-10 < chance))
                ship.Destroy();
        }
}

// Sends a shower at an owned planet, lets every defender try to stop each meteor, and books the
// damage of those that get through. The numbers come from m_Seed and not from m_Random, so the
// shower does not disturb the generator the other encounters share.
void AutoResolver::ResolveMeteors()
{
    if (!HasEncounterKind(ENCOUNTER_METEOR) || !m_pPlanet || m_pPlanet->m_Owner < 0)
        return;
    ResolvePlanet& planet = *m_pPlanet;
    // 1.
    const ResolveParticipant& owner = m_Participants[static_cast<size_t>(planet.m_Owner)];
    const int32_t a = CountArmedLineShips(owner, RWC_MISSILE);
    // Armed ships are split so that none is counted twice: of seven armed with three carrying
    // missiles, a is 3 and b is 4, and MeteorCount is given 7.
    const int32_t b = CountArmedLineShips(owner, kAnyWeaponClass) - a;
    const int32_t d = CountPlatforms(owner);
    // The planet defends itself with one try per 100 million people and never fewer than one, so
    // 550 million give 5 and a small colony still has 1.
    const int32_t f = std::max(static_cast<int32_t>(planet.m_Population * 1e-8f), 1);
    // 2.
    AsteroidEdictDB table;
    table.Load(kAsteroidTable);
    const int32_t n = MeteorCount(a + b, d);
    std::vector<const AsteroidKind*> meteors;
    // The list holds pointers and not copies, so the table is kept in scope until the last meteor
    // is dealt with.
    GenerateMeteors(meteors, n, m_Seed, &table);
    // 3. and 4.
    const struct {
        int32_t m_Count;
        float m_Chance;
    } defences[] = {{d, 0.05f}, {b, 0.05f}, {a, 0.1f}, {f, 0.02f}};
    int32_t survivors = 0;
    bool destroyed = false;
    for (const AsteroidKind* meteor : meteors) {
        bool stopped = false;
        for (const auto& defence : defences)
            for (int32_t i = 0; i < defence.m_Count; ++i)
                stopped = RandomFloat(m_Seed) <= defence.m_Chance || stopped;
        if (stopped)
            continue;
        ++survivors;
        // Damage adds to what the planet has already suffered in this resolution, so a few meteors
        // can finish a colony that was badly hit before.
        planet.m_PopulationDamage += meteor->m_PopulationDamage;
        planet.m_InfrastructureDamage += meteor->m_InfrastructureDamage * 0.01f;
        // Every meteor that lands enriches the planet, even after the colony has died.
        planet.m_Resources += g_BlasteroidsHitPlanetResBonus;
        // The flag makes the extra bonus fall due once, at the first meteor that finds the damage
        // equal to the population or above it.
        if (!destroyed && planet.m_PopulationDamage >= planet.m_Population) {
            planet.m_Resources += g_BlasteroidsDestroyedPlanetResBonus;
            destroyed = true;
        }
    }
    // 5.
    if (EncounterResult* record = AddEncounterResult(*m_pResult, ENCOUNTER_METEOR))
        record->m_Outcome = destroyed        ? ENCOUNTER_OUTCOME_ENTITYVICTORY
                            : survivors == 0 ? ENCOUNTER_OUTCOME_ENTITYDEFEAT
                                             : ENCOUNTER_OUTCOME_UNRESOLVED;
    // 6.
    const auto* system = dynamic_cast<const StarSystem*>(m_pEncounter->m_pSystem);
    LogDebug("\n");
    // The name is left blank when the encounter's place is not a StarSystem.
    LogDebug("AutoResolve: Meteor encounter at %s:\n", system ? system->m_Name.c_str() : "");
    LogDebug("AutoResolve:   Ships with missiles: %d\n", a);
    LogDebug("AutoResolve:   Ships with no missiles: %d\n", b);
    LogDebug("AutoResolve:   Defence platforms: %d\n", d);
    LogDebug("AutoResolve:   Destroyed %d of %d meteors.\n", n - survivors, n);
    // These are the planet's running totals, including damage from before the meteors.
    LogDebug("AutoResolve:   %f pop dmg, %f infra dmg.\n", planet.m_PopulationDamage,
             planet.m_InfrastructureDamage);
    LogDebug("\n");
}

// Judges by sides and not by ships: each side with a flagged berserker counts once, by the first
// such ship it holds. The entity is defeated only if that ship is out on every such side.
void AutoResolver::ReportBerserker()
{
    if (!HasEncounterKind(ENCOUNTER_BERSERKER))
        return;
    int32_t sides = 0;
    int32_t fallen = 0;
    int32_t first = -1;
    for (size_t p = 0; p < m_Participants.size(); ++p)
        for (const ResolveShip& ship : m_Participants[p].m_Ships)
            if (ship.m_Flags & ResolveShip::FLAG_BERSERKER) {
                ++sides;
                fallen += ship.IsOut() ? 1 : 0;
                if (first < 0)
                    first = static_cast<int32_t>(p);
                break;
            }
    if (sides == 0)
        return;
    ResolvePlanet* planet = m_pPlanet.get();
    // Unopposed, the sterilizers finish what they began.
    if (AllEnemiesOut(first) && planet && planet->m_Owner >= 0 && !planet->IsDestroyed())
        planet->m_PopulationDamage = planet->m_Population;
    if (EncounterResult* record = AddEncounterResult(*m_pResult, ENCOUNTER_BERSERKER))
        record->m_Outcome = fallen == sides ? ENCOUNTER_OUTCOME_ENTITYDEFEAT
                            : planet && (planet->m_Owner < 0 || planet->IsDestroyed())
                                ? ENCOUNTER_OUTCOME_ENTITYVICTORY
                                : ENCOUNTER_OUTCOME_UNRESOLVED;
}

// Finds the machines by their side flag, tops up the harvest if nobody is left to stop the mother,
// and then records the result. Without a mother in the side no record is made at all.
void AutoResolver::ReportVonNeumann()
{
    auto found =
        std::find_if(m_Participants.begin(), m_Participants.end(), [](const ResolveParticipant& side) {
            return (side.m_Flags & ResolveParticipant::FLAG_VON_NEUMANN) != 0;
        });
    if (found == m_Participants.end())
        return;
    const int32_t v = static_cast<int32_t>(found - m_Participants.begin());
    ResolveParticipant& machines = *found;
    auto mother = std::find_if(machines.m_Ships.begin(), machines.m_Ships.end(), [](const ResolveShip& ship) {
        return (ship.m_Flags & ResolveShip::FLAG_KEPT_DAMAGE) != 0;
    });
    if (mother == machines.m_Ships.end())
        return;
    const bool motherOut = mother->IsOut();
    // Unopposed, the mother takes the rest from the planet's resources.
    const int32_t shortfall = machines.m_HarvestTarget - machines.m_Harvested;
    if (!motherOut && shortfall > 0 && AllEnemiesOut(v) && m_pPlanet) {
        const int32_t wanted =
            EncounterShare(shortfall, g_VNeumannNumRUsPerPlanetRU, "VNEUMANN_NUM_RUS_PER_PLANETRU");
        // The planet gives no more than it has, so its resources are not driven below zero by the
        // mother's demand.
        const int32_t taken = std::min(m_pPlanet->m_Resources, wanted);
        m_pPlanet->m_Resources -= taken;
        // A demand met in full credits the exact shortfall, so converting between units cannot
        // leave the target missed by a remainder. Otherwise only the yield counts: at a rate of
        // 10, three resources taken add 30.
        machines.m_Harvested += taken == wanted ? shortfall : taken * g_VNeumannNumRUsPerPlanetRU;
    }
    EncounterResult* record = AddEncounterResult(*m_pResult, ENCOUNTER_VONNEUMANN);
    if (!record)
        return;
    record->m_Harvested = machines.m_Harvested;
    // A lost mother means defeat even if the target was met before she fell, and then the
    // machines' enemies gain the research bonus. The harvest is recorded either way.
    if (motherOut) {
        record->m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
        SetResearchBonusOfEnemies(m_Participants, machines.m_OwnBit, g_VNeumannSalvageResearchBonus);
    } else {
        record->m_Outcome = machines.m_Harvested >= machines.m_HarvestTarget ? ENCOUNTER_OUTCOME_ENTITYVICTORY
                                                                             : ENCOUNTER_OUTCOME_UNRESOLVED;
    }
}

void AutoResolver::ReportLocustNest()
{
    if (!HasEncounterKind(ENCOUNTER_LOCUST))
        return;
    std::vector<ResolveShip*> nests;
    CollectEncounterShips(ENCOUNTER_LOCUST, nests);
    const bool defeated = !nests.empty() && AllOut(nests);
    // The reward goes to the planet's resources and grows with the number of nests: three dead
    // nests pay three times the bonus. One surviving nest withholds all of it.
    if (defeated && m_pPlanet)
        m_pPlanet->m_Resources += static_cast<int32_t>(nests.size()) * g_LocustNestDeathResourceBonus;
    if (EncounterResult* record = AddEncounterResult(*m_pResult, ENCOUNTER_LOCUST))
        record->m_Outcome = defeated ? ENCOUNTER_OUTCOME_ENTITYDEFEAT : ENCOUNTER_OUTCOME_UNRESOLVED;
}

void AutoResolver::ReportSwarmQueen()
{
    if (!HasEncounterKind(ENCOUNTER_SWARMQUEEN))
        return;
    std::vector<ResolveShip*> queens;
    CollectEncounterShips(ENCOUNTER_SWARMQUEEN, queens);
    const bool defeated = !queens.empty() && AllOut(queens);
    // Every queen must be out before the savings bonus is paid, and it is drawn once however many
    // there were. The random number is used only in that case.
    if (defeated)
        AwardSavingsBonus(
            m_Participants, m_Participants[static_cast<size_t>(queens[0]->m_Owner)],
            m_Random.IntInRangeTriangular(g_SwarmQueenMinSavingsBonus, g_SwarmQueenMaxSavingsBonus));
    if (EncounterResult* record = AddEncounterResult(*m_pResult, ENCOUNTER_SWARMQUEEN))
        record->m_Outcome = defeated ? ENCOUNTER_OUTCOME_ENTITYDEFEAT : ENCOUNTER_OUTCOME_UNRESOLVED;
}

// The side flag, set when AddPirates makes the side, stands in for a test of the encounter kind.
void AutoResolver::ReportPirates()
{
    auto found =
        std::find_if(m_Participants.begin(), m_Participants.end(), [](const ResolveParticipant& side) {
            return (side.m_Flags & ResolveParticipant::FLAG_PIRATE) != 0;
        });
    if (found == m_Participants.end())
        return;
    const int32_t r = static_cast<int32_t>(found - m_Participants.begin());
    const int32_t knockedOut = CountPirateLosses(m_Participants, *found);
    if (EncounterResult* record = AddEncounterResult(*m_pResult, ENCOUNTER_PIRATE))
        record->m_Outcome = knockedOut == static_cast<int32_t>(found->m_Ships.size())
                                ? ENCOUNTER_OUTCOME_ENTITYDEFEAT
                            : AllEnemiesOut(r) ? ENCOUNTER_OUTCOME_ENTITYVICTORY
                                               : ENCOUNTER_OUTCOME_UNRESOLVED;
}

void AutoResolver::ReportCrowDefenders()
{
    std::vector<ResolveShip*> defenders;
    CollectEncounterShips(ENCOUNTER_CROWDEFENDERS, defenders);
    if (defenders.empty())
        return;
    if (EncounterResult* record = AddEncounterResult(*m_pResult, ENCOUNTER_CROWDEFENDERS))
        record->m_Outcome = AllEnemiesOut(defenders[0]->m_Owner) ? ENCOUNTER_OUTCOME_ENTITYVICTORY
                            : AllOut(defenders)                  ? ENCOUNTER_OUTCOME_ENTITYDEFEAT
                                                                 : ENCOUNTER_OUTCOME_UNRESOLVED;
}

// Handles the kinds that need no side of their own. The first ship found speaks for the whole
// encounter, and the outcome stays unresolved unless a case below changes it.
void AutoResolver::ReportEncounterKind(int32_t kind)
{
    if (!HasEncounterKind(kind))
        return;
    std::vector<ResolveShip*> ships;
    CollectEncounterShips(kind, ships);
    if (ships.empty())
        return;
    EncounterResult* record = AddEncounterResult(*m_pResult, kind);
    if (!record)
        return;
    const ResolveShip& s = *ships[0];
    const ResolveParticipant& owner = m_Participants[static_cast<size_t>(s.m_Owner)];
    record->m_Outcome = ENCOUNTER_OUTCOME_UNRESOLVED;
    switch (kind) {
    case ENCOUNTER_SWARM: {
        const bool hive = (s.m_Flags & ResolveShip::FLAG_SWARM_HIVE) != 0;
        record->m_NotAHive = hive ? 0 : 1;
        if (!s.IsOut())
            break;
        // A dead hive may rise again as a silicoid mother, and then pays nothing.
        const GameDefinitions* definitions = GameDefinitions::GetCurrent();
        const SectionDictionary* sections = definitions ? definitions->GetSectionDictionary() : nullptr;
        const SectionDictionary::Section* mother = nullptr;
        // The order of the tests matters: only a dead hive uses up a random number, and the
        // section is looked up only if the even chance succeeds. If the dictionary or section is
        // missing, the hive stays dead and pays.
        if (hive && RandomChanceU32(m_Random, 0.5f) && sections &&
            (mother = sections->FindSectionByName("_SilicoidMother", SPECIES_NPC)) != nullptr) {
            record->m_NotAHive = 1;
            // The risen mother starts at her section's full health, and the outcome is left
            // unresolved so that the encounter does not count as beaten.
            record->m_Health.Set(0, mother->m_Health);
        } else {
            record->m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
            AwardSavingsBonus(m_Participants, owner,
                              m_Random.IntInRangeTriangular(g_SwarmMinSavingsBonus, g_SwarmMaxSavingsBonus));
        }
        break;
    }
    case ENCOUNTER_DERELICT:
        if (s.IsOut()) {
            record->m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
            // A bonus of zero or less is not written, so the reports keep whatever research bonus
            // they already hold.
            if (g_DerelictDestroyedResearchBonus > 0.0f)
                SetResearchBonusOfEnemies(m_Participants, owner.m_OwnBit, g_DerelictDestroyedResearchBonus);
        }
        break;
    case ENCOUNTER_MONITOR:
    case ENCOUNTER_PUPPETMASTER:
        if (s.IsOut())
            record->m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
        break;
    case ENCOUNTER_SYSTEMKILLER:
        // A killer that survives wins by that alone, whatever became of its enemies, provided the
        // encounter has a system.
        if (s.IsOut())
            record->m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
        else if (m_pEncounter->m_pSystem)
            record->m_Outcome = ENCOUNTER_OUTCOME_ENTITYVICTORY;
        break;
    default: // SlaversRefuel and the rest stay undecided
        break;
    }
}
