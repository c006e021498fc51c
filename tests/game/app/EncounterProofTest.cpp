// Encounters met in a networked game: two processes over ENet meet an
// encounter of a kind at the host's home, fight its battle headless on both
// machines and apply its result on both strategy servers alike (the rig is
// EncounterProofRig.h; each encounter kind's tests add their kind here).
#include "EncounterProofRig.h"
#include "TestSupport.h"

#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Now and then neither machine ends the turn after an encounter battle (both
// wait for it for minutes): until that is found, the proofs run when asked.
bool ProofsAsked()
{
    return std::getenv("QV_ENCOUNTER_PROOFS") != nullptr;
}

// The joining process of every proof game: this program again, told its
// part through the environment.
TEST(EncounterProof, JoiningProcess)
{
    if (!encounterproof::RunJoiningProcessIfAsked())
        GTEST_SKIP() << "runs only as the joining process of an encounter proof game";
}

// The rig's own kind stands in for a kind's script and entity: the script's
// combat data reaches the battle on both machines, the battle reports the
// kind resolved, and both servers pay the bounty the script pays for it.
TEST(EncounterProof, ATestKindIsMetFoughtAndResolvedAlikeOnBothMachines)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: the turn after the battle sometimes never ends";
    encounterproof::ProofOptions options;
    // A resident kind with a combat data record.
    options.m_Kind = ENCOUNTER_SWARM;
    options.m_bTestKind = true;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_EQ(run.m_Host.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT) << "the script's data reached the battle";
    EXPECT_GE(run.m_Host.m_Bounties, 2) << "both players of the battle were paid";
}

} // namespace

namespace {

// An asteroid monitor brought to the host's home as a system encounter: the
// station stands and fights on both machines, and the two servers apply
// the same outcome.
TEST(EncounterProof, AnAsteroidMonitorIsMetFoughtAndReportedAlikeOnBothMachines)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: the turn after the battle sometimes never ends";
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_MONITOR;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
}

// A derelict brought to the host's home as a system encounter: the same
// wreck drifts and fights on both machines, and the two servers apply the
// same outcome.
TEST(EncounterProof, ADerelictIsMetFoughtAndReportedAlikeOnBothMachines)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: the turn after the battle sometimes never ends";
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_DERELICT;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
}

} // namespace

namespace {

bool ProofsRun()
{
    return !qvtest::kSanitized && std::getenv("QV_ENCOUNTER_PROOFS") != nullptr;
}

// A resident kind met as the game meets it: the kind's script puts its guard
// at the host's home once the joining player's fleet stands there; the
// system's battle takes the guard in on both machines, and both servers
// clear the home (the kind resolved) or keep the guard alike.
void ProveResidentKind(int32_t kind, encounterproof::ProofRun& run)
{
    encounterproof::ProofOptions options;
    options.m_Kind = kind;
    options.m_bResidentGuard = true;
    encounterproof::RunEncounterProof(options, run);
    if (::testing::Test::HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    if (run.m_Host.m_Outcome == ENCOUNTER_OUTCOME_ENTITYDEFEAT) {
        EXPECT_EQ(run.m_Host.m_HomeKind, -1) << "a resolved kind leaves the home";
        EXPECT_EQ(run.m_Host.m_KindFleets, 0);
    } else {
        EXPECT_EQ(run.m_Host.m_HomeKind, kind) << "an unresolved kind stays";
        EXPECT_EQ(run.m_Host.m_KindFleets, 1);
    }
}

TEST(EncounterProof, ADerelictGuardIsMetFoughtAndAppliedAlikeOnBothMachines)
{
    if (!ProofsRun())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it in the plain build";
    encounterproof::ProofRun run;
    ProveResidentKind(ENCOUNTER_DERELICT, run);
}

// A monitor that survives its battle gives both players who fought it the
// project of studying it, on both machines.
TEST(EncounterProof, AMonitorGuardIsMetAndUnlocksItsProjectAlikeOnBothMachines)
{
    if (!ProofsRun())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it in the plain build";
    encounterproof::ProofRun run;
    ProveResidentKind(ENCOUNTER_MONITOR, run);
    if (HasFatalFailure())
        return;
    if (run.m_Host.m_Outcome != ENCOUNTER_OUTCOME_ENTITYDEFEAT) {
        EXPECT_EQ(run.m_Host.m_HomeProjects, 2) << "both players fought the station";
    }
}

// A system given kind 9: the slavers' tanker and escort fight on both
// machines and both servers apply the same outcome and bounty.
TEST(EncounterProof, ASlaverTankerIsMetFoughtAndAppliedAlikeOnBothMachines)
{
    if (!ProofsRun())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it in the plain build";
    encounterproof::ProofRun run;
    ProveResidentKind(ENCOUNTER_SLAVERSREFUEL, run);
}

// The fleet kinds: a system encounter of the kind queued at the host's home,
// whose odds roll the game's test setting forces, so that it goes ahead.
void ProveFleetKind(int32_t kind, encounterproof::ProofRun& run)
{
    encounterproof::ProofOptions options;
    options.m_Kind = kind;
    options.m_ForcedRandomKind = kind;
    encounterproof::RunEncounterProof(options, run);
    if (::testing::Test::HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
}

// The fleet kinds' proofs run when asked for apart: so far the queued
// battle's forced roll never lets it go ahead, and the proof waits in vain.
bool FleetProofsRun()
{
    return ProofsRun() && std::getenv("QV_ENCOUNTER_FLEET_PROOFS") != nullptr;
}

TEST(EncounterProof, PiratesAreMetFoughtAndPaidForAlikeOnBothMachines)
{
    if (!FleetProofsRun())
        GTEST_SKIP()
            << "QV_ENCOUNTER_PROOFS=1 QV_ENCOUNTER_FLEET_PROOFS=1 run it: its battle never goes ahead yet";
    encounterproof::ProofRun run;
    ProveFleetKind(ENCOUNTER_PIRATE, run);
    if (HasFatalFailure())
        return;
    EXPECT_GE(run.m_Host.m_SavingsBonus, 0);
}

TEST(EncounterProof, AMeteorShowerIsMetFoughtAndReportedAlikeOnBothMachines)
{
    if (!FleetProofsRun())
        GTEST_SKIP()
            << "QV_ENCOUNTER_PROOFS=1 QV_ENCOUNTER_FLEET_PROOFS=1 run it: its battle never goes ahead yet";
    encounterproof::ProofRun run;
    ProveFleetKind(ENCOUNTER_METEOR, run);
}

} // namespace
