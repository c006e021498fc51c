// The resolver's frame: the steps of a run in their fixed order and what they
// write into the result record.
#include "game/strategy/server/AutoResolver.h"

#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterRules.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include <bit>
#include <map>

namespace {

// Every third eligible ship is possessed, counted over the whole program.
int32_t s_PossessionCounter = 0;

bool HasKind(uint32_t mask, int32_t kind)
{
    return (mask & (1u << kind)) != 0;
}

} // namespace

// The seed's draw is made here, so the shared source moves on by one draw per resolver even when
// Run returns at once for a missing encounter or result.
AutoResolver::AutoResolver(RandomSource& random, const TurnEncounter* encounter,
                           const CombatParticipantList* decisions, CombatResultRecord* result)
    : m_Random(random), m_pEncounter(encounter), m_pDecisions(decisions), m_pResult(result),
      m_Seed(random.GetGenerator().NextUInt32())
{
}

// Falls back in two stages: an index outside the encounter gives 2, which Run does not count as
// holding back, and without a decision list the entry's state alone picks the default.
int32_t AutoResolver::RelationLevel(int32_t encounterIndex) const
{
    if (!m_pEncounter || encounterIndex < 0 || encounterIndex >= m_pEncounter->GetParticipantCount())
        return 2;
    const TurnEncounter::Participant& entry =
        m_pEncounter->m_Participants[static_cast<size_t>(encounterIndex)];
    if (!m_pDecisions)
        return CombatParticipantList::DefaultDecision(entry.m_State);
    return m_pDecisions->GetDecision(m_pEncounter->m_ID, encounterIndex, entry.m_State);
}

// The index counts the resolver's sides, not the encounter's entries. BuildParticipants leaves out
// passive and playerless entries, so with entry 1 of three passive, side 1 is encounter entry 2.
// Null for a side without a player or an index out of range.
const StrategyPlayer* AutoResolver::PlayerOf(int32_t participant) const
{
    if (participant < 0 || participant >= static_cast<int32_t>(m_Participants.size()))
        return nullptr;
    return m_Participants[static_cast<size_t>(participant)].m_pPlayer;
}

int32_t AutoResolver::EncounterIndexOf(const StrategyPlayer* player) const
{
    if (!m_pEncounter || !player)
        return -1;
    for (int32_t i = 0; i < m_pEncounter->GetParticipantCount(); ++i)
        if (m_pEncounter->m_Participants[static_cast<size_t>(i)].m_pPlayer == player)
            return i;
    return -1;
}

void AutoResolver::Run()
{
    // 1.
    if (!m_pEncounter || !m_pResult)
        return;
    const TurnEncounter& encounter = *m_pEncounter;
    const uint32_t kinds = encounter.m_KindMask;

    // 2.
    *m_pResult = CombatResultRecord();
    m_pResult->m_Descriptor.m_bAutomatic = true;

    // 3. Peace: every listed player holds back, unless a monster encounter
    // leaves the server's own player out.
    bool peaceful = encounter.GetParticipantCount() >= 2;
    // The scan ends at the first level other than 0, 1 or 4: levels 0, 1 and 4 stay peaceful,
    // while 0, 2 and 1 stop at the second entry.
    for (int32_t i = 0; i < encounter.GetParticipantCount() && peaceful; ++i) {
        const int32_t level = RelationLevel(i);
        peaceful = level == 0 || level == 1 || level == 4;
    }
    if (peaceful && kinds != 0 && encounter.m_pServer &&
        EncounterIndexOf(encounter.m_pServer->GetLocalPlayer()) < 0)
        peaceful = false;
    // Peace only skips the firing in step 10. Sides, monsters, reports and ship outcomes are still
    // worked out, so the later steps fill the record either way.
    m_pResult->m_bFlagB = peaceful;

    // 4.
    m_pResult->m_ParticipantStats.assign(static_cast<size_t>(encounter.GetParticipantCount()),
                                         CombatParticipantStats());

    // 5.
    ResolveShip::ResetIdCounter();
    // Needs the statistics of step 4 in place, since each side takes its report from them by
    // encounter index.
    BuildParticipants();

    // 6.
    BuildPlanet();

    // 7.
    AddVonNeumann();
    AddBerserker();
    AddGasClouds();
    AddLocusts();
    AddSwarmBrood();
    AddPirates();

    // 8.
    ComputeSuperiorityBonus();
    FillPlayerReports();

    // 9.
    BuildPhases(m_Phases);
    // Runs after the monsters are added, because a side that joined later would have no pair.
    BuildEnemyPairs();

    // 10.
    if (!peaceful) {
        if (!m_EnemyPairs.empty() && !m_Phases.empty()) {
            for (ResolvePhase& phase : m_Phases)
                RunPhase(phase);
            // The last phase is repeated five times when DeployedStalemate says so, or when the
            // planet has an owner and some side that does not count that owner as a friend has all
            // its enemies out. With 8 phases that makes 13 runs.
            bool again = DeployedStalemate();
            if (!again && m_pPlanet && m_pPlanet->m_Owner >= 0) {
                const ResolveParticipant& owner = m_Participants[static_cast<size_t>(m_pPlanet->m_Owner)];
                for (int32_t q = 0; q < static_cast<int32_t>(m_Participants.size()) && !again; ++q)
                    if ((m_Participants[static_cast<size_t>(q)].m_FriendMask & owner.m_OwnBit) == 0 &&
                        AllEnemiesOut(q))
                        again = true;
            }
            if (again)
                for (int32_t i = 0; i < 5; ++i)
                    RunPhase(m_Phases.back());
        } else if (!HasKind(kinds, ENCOUNTER_GASCLOUD) && !HasKind(kinds, ENCOUNTER_METEOR) &&
                   !HasKind(kinds, ENCOUNTER_VONNEUMANN) && !HasKind(kinds, ENCOUNTER_PIRATE)) {
            LogWarningLevel(2, "Simulating combat for only one player.\n");
        }
    }

    // 11.
    HazardLosses(ENCOUNTER_CROWSNEST);
    HazardLosses(ENCOUNTER_GRAVTRAP);
    ResolveMeteors();
    ReportBerserker();
    ReportVonNeumann();
    ReportLocustNest();
    ReportSwarmQueen();
    ReportPirates();
    ReportCrowDefenders();

    // 12.
    SettleLandedTroops();

    // 13. The kinds the steps above leave out.
    for (int32_t kind : {ENCOUNTER_STANDARD, ENCOUNTER_SWARM, ENCOUNTER_DERELICT, ENCOUNTER_MONITOR,
                         ENCOUNTER_SYSTEMKILLER, ENCOUNTER_PUPPETMASTER, ENCOUNTER_SLAVERSREFUEL,
                         ENCOUNTER_GASCLOUD, ENCOUNTER_CROWSNEST, ENCOUNTER_GRAVTRAP})
        ReportEncounterKind(kind);

    // 14.
    KnockOutCounts();

    // 15.
    ShipOutcomes();

    // 16.
    WritePlanetOutcome();

    // 17.
    CopyStatistics();

    // 18.
    for (const ResolveParticipant& side : m_Participants)
        for (const ResolveShip& ship : side.m_Ships)
            if ((ship.m_Flags & ResolveShip::FLAG_ENGAGED) && ship.m_pShip)
                m_pResult->m_IdList4.push_back(static_cast<int32_t>(ship.m_pShip->GetID()));

    // 19.
    m_pPlanet.reset();
    // The enemy pairs are indices into the side list, so both are emptied together, and only after
    // steps 11 to 18 have read the sides. m_Statistics keeps its sums, so a second Run on the same
    // object would add to them.
    m_Participants.clear();
    m_EnemyPairs.clear();
    m_Phases.clear();
}

// Starts from every side having no enemy and takes the mark away as soon as a pair is found, so a
// side with nobody to fight keeps it.
void AutoResolver::BuildEnemyPairs()
{
    m_EnemyPairs.clear();
    for (ResolveParticipant& side : m_Participants)
        side.m_Flags |= ResolveParticipant::FLAG_NO_ENEMY;
    const int32_t count = static_cast<int32_t>(m_Participants.size());
    for (int32_t q = 0; q < count; ++q)
        for (int32_t v = 0; v < count; ++v) {
            if (q == v)
                continue;
            ResolveParticipant& first = m_Participants[static_cast<size_t>(q)];
            ResolveParticipant& second = m_Participants[static_cast<size_t>(v)];
            // Friendship is read from the first side's mask only, but the loops visit both orders,
            // so it is enough that one of the two does not count the other as a friend.
            if (first.m_FriendMask & second.m_OwnBit)
                continue;
            first.m_Flags &= static_cast<uint8_t>(~ResolveParticipant::FLAG_NO_ENEMY);
            second.m_Flags &= static_cast<uint8_t>(~ResolveParticipant::FLAG_NO_ENEMY);
            // Held once, in list order.
            const std::pair<int32_t, int32_t> pair(std::min(q, v), std::max(q, v));
            // Sides 0 and 2 are met as (0, 2) and again as (2, 0); both turn into (0, 2) and the
            // second is found here.
            if (std::find(m_EnemyPairs.begin(), m_EnemyPairs.end(), pair) == m_EnemyPairs.end())
                m_EnemyPairs.push_back(pair);
        }
}

// Adds a side's knocked-out ships to each report that exists about that side, so with three
// players who all report on each other one lost ship is counted in two reports.
void AutoResolver::KnockOutCounts()
{
    const int32_t count = static_cast<int32_t>(m_Participants.size());
    for (int32_t q = 0; q < count; ++q) {
        if (!m_Participants[static_cast<size_t>(q)].m_pReport)
            continue;
        for (int32_t w = 0; w < count; ++w) {
            TacticalReport* report = ReportAbout(q, w);
            if (!report)
                continue;
            // Only classes 0 to 2 are counted. Ships that ShipOutcomes lists as removed count here
            // as well as the destroyed ones.
            for (const ResolveShip& ship : m_Participants[static_cast<size_t>(w)].m_Ships)
                if (ship.IsOut() && ship.m_Class >= 0 && ship.m_Class < 3)
                    AddShipLost(*report, ship.m_Class);
        }
    }
}

void AutoResolver::ShipOutcomes()
{
    const bool puppets = HasKind(m_pEncounter->m_KindMask, ENCOUNTER_PUPPETMASTER);
    for (const ResolveParticipant& side : m_Participants)
        for (const ResolveShip& ship : side.m_Ships) {
            if (!ship.m_pShip)
                continue;
            const auto id = static_cast<int32_t>(ship.m_pShip->GetID());
            const bool eligible = PuppetMasterCanPossess(ship.m_pShip);
            // The counter moves only for eligible ships in a puppet master encounter and carries
            // over between resolutions. Starting from 0, if five are counted in one battle, the
            // third is possessed, and so is the first of the next battle, as number six.
            if (puppets && eligible && ++s_PossessionCounter % 3 == 0) {
                IntPairRecord possessed;
                possessed.m_A = id;
                m_pResult->m_Pairs.push_back(possessed);
                // Skips the remaining lists, so a possessed ship is reported neither as destroyed
                // nor as damaged, even when it was knocked out.
                continue;
            }
            if (!ship.IsOut()) {
                ShipDamageState state;
                PrisonerRecord prisoners;
                BuildShipResult(ship, state, prisoners);
                if (state.m_ShipId != 0)
                    m_pResult->m_DamageStates.push_back(std::move(state));
                if (prisoners.m_Key != 0)
                    m_pResult->m_ShipPrisoners.push_back(std::move(prisoners));
            } else if (ship.m_State & ResolveShip::STATE_REMOVED) {
                m_pResult->m_IdList3.push_back(id);
            } else {
                m_pResult->m_IdList1.push_back(id);
            }
        }
}

void AutoResolver::CopyStatistics()
{
    // One entry per side of the encounter, with the damage of its designs.
    CombatDescriptor& battle = m_pResult->m_Descriptor;
    const std::map<int32_t, CombatDesignDamage>& designs = m_Statistics.GetDesigns();
    // Walks the encounter's entries rather than the sides, so passive and playerless ones, which
    // were given no side, still get an entry, with player id 0 where there is no player.
    for (const TurnEncounter::Participant& entry : m_pEncounter->m_Participants) {
        CombatPlayerStatus status;
        status.m_PlayerId = entry.m_pPlayer ? static_cast<int32_t>(entry.m_pPlayer->GetID()) : 0;
        status.m_Status = CombatPlayerStatus::STATUS_ENGAGED;
        for (const ResolveParticipant& side : m_Participants) {
            // Monster sides have no player either, so without the first test a playerless entry
            // would match them and take over their designs.
            if (!entry.m_pPlayer || side.m_pPlayer != entry.m_pPlayer)
                continue;
            for (const ResolveShip& ship : side.m_Ships) {
                const ShipDesign* design = ship.m_pShip ? ship.m_pShip->m_pDesign : nullptr;
                const auto found =
                    design ? designs.find(static_cast<int32_t>(design->GetID())) : designs.end();
                // The totals are already summed per design, so they are copied for the first ship
                // of a design only; further ships of it find the entry and move on.
                if (found == designs.end() || status.FindDesign(design))
                    continue;
                CombatDesignStats* stats = status.AddDesign(design);
                stats->m_DamageTaken = found->second.m_DamageTaken;
                stats->m_ShipDamage = found->second.m_ShipDamage;
                stats->m_PopulationDamage = found->second.m_PopulationDamage;
                stats->m_InfrastructureDamage = found->second.m_InfrastructureDamage;
                stats->m_ClimateDamage = found->second.m_ClimateDamage;
            }
        }
        battle.m_Players.push_back(std::move(status));
    }
    for (const auto& [id, weapon] : m_Statistics.GetWeapons()) {
        CombatWeaponStats stats;
        stats.m_Weapon = weapon.m_Weapon;
        stats.m_ShipDamage = weapon.m_ShipDamage;
        stats.m_PopulationDamage = weapon.m_PopulationDamage;
        stats.m_InfrastructureDamage = weapon.m_InfrastructureDamage;
        stats.m_ClimateDamage = weapon.m_ClimateDamage;
        battle.m_Weapons.push_back(std::move(stats));
    }
}
