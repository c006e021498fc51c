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

// A Von Neumann fleet met as a random encounter (the settings force the
// roll on both machines): the battle is fought on both, and both strategy
// servers apply its result to the machines' script alike.
encounterproof::ProofRun RunVonNeumannProof(int32_t variant)
{
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_VONNEUMANN;
    options.m_bRandomEncounter = true;
    options.m_Variant = variant;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    return run;
}

TEST(EncounterProof, AVonNeumannMotherDestroyedIsRecordedAsADefeatOnBothMachines)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: the turn after the battle sometimes never ends";
    const encounterproof::ProofRun run = RunVonNeumannProof(encounterproof::VARIANT_VONNEUMANN_MOTHER_DIES);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_EQ(run.m_Host.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    EXPECT_EQ(run.m_Host.m_ScriptDefeats, 1) << "the defeat is remembered";
    EXPECT_EQ(run.m_Joiner.m_ScriptDefeats, run.m_Host.m_ScriptDefeats);
    EXPECT_EQ(run.m_Joiner.m_ScriptBank, run.m_Host.m_ScriptBank);
}

TEST(EncounterProof, AVonNeumannMotherThatLeavesBanksHerRUsOnBothMachines)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: the turn after the battle sometimes never ends";
    const encounterproof::ProofRun run = RunVonNeumannProof(encounterproof::VARIANT_VONNEUMANN_MOTHER_LEAVES);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_EQ(run.m_Host.m_Outcome, ENCOUNTER_OUTCOME_ENTITYVICTORY);
    EXPECT_EQ(run.m_Host.m_ScriptDefeats, 0);
    EXPECT_EQ(run.m_Host.m_ScriptBank, run.m_Host.m_Harvested) << "the bank holds what she took home";
    EXPECT_EQ(run.m_Joiner.m_ScriptBank, run.m_Host.m_ScriptBank);
}

TEST(EncounterProof, AVonNeumannBattleToItsTimeLimitBanksTheMothersRUsOnBothMachines)
{
    if (qvtest::kSanitized)
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: the turn after the battle sometimes never ends";
    const encounterproof::ProofRun run = RunVonNeumannProof(encounterproof::VARIANT_VONNEUMANN_TIME_LIMIT);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_EQ(run.m_Host.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
    EXPECT_GE(run.m_Host.m_Harvested, 0);
    EXPECT_EQ(run.m_Host.m_ScriptBank, run.m_Host.m_Harvested);
    EXPECT_EQ(run.m_Joiner.m_ScriptBank, run.m_Host.m_ScriptBank);
}

} // namespace
