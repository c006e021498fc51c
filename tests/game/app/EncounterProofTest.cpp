// Encounters met in a networked game: two processes over ENet meet an
// encounter of a kind at the host's home, fight its battle headless on both
// machines and apply its result on both strategy servers alike (the rig is
// EncounterProofRig.h; each encounter kind's tests add their kind here).
#include "EncounterProofRig.h"
#include "TestSupport.h"

#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"

#include <gtest/gtest.h>

namespace {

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

// A battle whose result leaves the host's player eliminated ends the game of
// two players on both machines: no turn follows, and both settle at the end
// with the same result applied.
TEST(EncounterProof, ABattleThatEndsTheGameEndsItAlikeOnBothMachines)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_SWARM;
    options.m_bTestKind = true;
    options.m_bEndsGame = true;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_TRUE(run.m_bGameOver) << "the host's player fell and the joining player won";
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
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_DERELICT;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
}

} // namespace
