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

// Two whole games over the network: the plain build only. Every proof takes
// half a minute to a few minutes and they take turns on a machine, so the
// suite runs one battle of each family of kinds; QV_ENCOUNTER_PROOFS=1 runs
// the other ways those battles go as well.
bool ProofsRun()
{
    return !qvtest::kSanitized;
}

bool ProofsAsked()
{
    return ProofsRun() && std::getenv("QV_ENCOUNTER_PROOFS") != nullptr;
}

// The battle time limit of the kinds whose battles keep both machines busy
// (a swarm's brood, a locust nest's five hundred locusts): a minute of battle
// time instead of the game's four.
constexpr float kBusyBattleSeconds = 60.0f;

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
    EXPECT_EQ(run.m_Host.m_ReportShown, 1) << "the battle's report opened with the player among the allies";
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

namespace {

// A swarm queen met in flight at the host's home: she comes in through the
// reserves with her brood on both machines, and the two servers apply the
// same outcome. Her brood keeps both machines busy: the battle is cut to a
// minute.
TEST(EncounterProof, ASwarmQueenIsMetFoughtAndReportedAlikeOnBothMachines)
{
    if (!ProofsRun())
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_SWARMQUEEN;
    options.m_BattleTimeLimit = kBusyBattleSeconds;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(run.m_bKindInBattle);
    encounterproof::ExpectMachinesAgree(run);
}

// A locust nest met at the host's home: its locusts launch, hunt and ram
// alike on both machines, and the two servers apply the same outcome. Five
// hundred locusts make a long battle: it is cut to a minute. Building the
// nest's locusts takes both machines a while on a busy machine.
TEST(EncounterProof, ALocustNestIsMetFoughtAndReportedAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: loading its five hundred locusts takes a while";
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_LOCUST;
    options.m_BattleTimeLimit = kBusyBattleSeconds;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(run.m_bKindInBattle);
    encounterproof::ExpectMachinesAgree(run);
}

} // namespace

namespace {

// A resident kind met as the game meets it: the kind's script puts its guard
// at the host's home once the joining player's fleet stands there; the
// system's battle takes the guard in on both machines, and both servers
// clear the home (the kind resolved) or keep the guard alike.
void ProveResidentKind(int32_t kind, encounterproof::ProofRun& run, float battleTimeLimit = 0.0f)
{
    encounterproof::ProofOptions options;
    options.m_Kind = kind;
    options.m_bResidentGuard = true;
    options.m_BattleTimeLimit = battleTimeLimit;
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
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    encounterproof::ProofRun run;
    ProveResidentKind(ENCOUNTER_DERELICT, run);
}

// A swarm that infests the host's home: the hive hides in the owned system,
// the players' battle there takes it in on both machines, and both servers
// apply its stage alike: the hive deleted, fallen back to its larva or
// standing (the kind and its fleet stay).
TEST(EncounterProof, ASwarmHiveIsMetFoughtAndAppliedAlikeOnBothMachines)
{
    if (!ProofsRun())
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    encounterproof::ProofRun run;
    ProveResidentKind(ENCOUNTER_SWARM, run, kBusyBattleSeconds);
}

// A monitor that survives its battle gives both players who fought it the
// project of studying it, on both machines.
TEST(EncounterProof, AMonitorGuardIsMetAndUnlocksItsProjectAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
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
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    encounterproof::ProofRun run;
    ProveResidentKind(ENCOUNTER_SLAVERSREFUEL, run);
}

// The fleet kinds: a system encounter of the kind queued at the host's home,
// whose odds roll the game's test setting forces, so that it goes ahead.
void ProveFleetKind(int32_t kind, encounterproof::ProofRun& run)
{
    encounterproof::ProofOptions options;
    options.m_Kind = kind;
    options.m_bRandomEncounter = true;
    encounterproof::RunEncounterProof(options, run);
    if (::testing::Test::HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
}

TEST(EncounterProof, PiratesAreMetFoughtAndPaidForAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
    encounterproof::ProofRun run;
    ProveFleetKind(ENCOUNTER_PIRATE, run);
    if (HasFatalFailure())
        return;
    EXPECT_GE(run.m_Host.m_SavingsBonus, 0);
}

TEST(EncounterProof, AMeteorShowerIsMetFoughtAndReportedAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
    encounterproof::ProofRun run;
    ProveFleetKind(ENCOUNTER_METEOR, run);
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
    if (!ProofsRun())
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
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
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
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
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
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

namespace {

// The machines' revenge: once the joining player's fleet stands at the
// host's home, the rig gives the Von Neumann script a defeat there and the
// RUs for a Berserker; the script sends it itself, and its battle is fought
// on both machines.
encounterproof::ProofRun RunBerserkerProof(int32_t variant)
{
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_BERSERKER;
    options.m_Variant = variant;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    return run;
}

TEST(EncounterProof, ABerserkerDestroyedIsRecordedAsAnotherDefeatOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: the revenge comes some turns into the game";
    const encounterproof::ProofRun run = RunBerserkerProof(encounterproof::VARIANT_BERSERKER_DESTROYED);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_EQ(run.m_Host.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    EXPECT_EQ(run.m_Host.m_ScriptDefeats, 1) << "the home is still to be avenged";
    EXPECT_EQ(run.m_Host.m_ScriptDefeatTimes, 2) << "the first defeat and the Berserker's";
    EXPECT_EQ(run.m_Host.m_ScriptBank, 0) << "the Berserker was paid for";
    EXPECT_EQ(run.m_Joiner.m_ScriptDefeats, run.m_Host.m_ScriptDefeats);
    EXPECT_EQ(run.m_Joiner.m_ScriptDefeatTimes, run.m_Host.m_ScriptDefeatTimes);
    EXPECT_EQ(run.m_Joiner.m_ScriptBank, run.m_Host.m_ScriptBank);
}

TEST(EncounterProof, ABerserkerThatDepopulatesThePlanetEndsTheRevengeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
    const encounterproof::ProofRun run = RunBerserkerProof(encounterproof::VARIANT_BERSERKER_STERILISES);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_EQ(run.m_Host.m_Outcome, ENCOUNTER_OUTCOME_ENTITYVICTORY);
    EXPECT_EQ(run.m_Host.m_ScriptDefeats, 0) << "the revenge is over";
    EXPECT_EQ(run.m_Joiner.m_ScriptDefeats, run.m_Host.m_ScriptDefeats);
    EXPECT_EQ(run.m_Joiner.m_ScriptBank, run.m_Host.m_ScriptBank);
}

// A system killer brought to the host's home: its ship comes in through the
// reserves, waits before the planet and times its beam alike on both
// machines in the battle fixed at 240 s, and the two servers apply the same
// outcome (its fleet is not at the home, so the system is spared).
TEST(EncounterProof, ASystemKillerIsMetFoughtToItsBeamAndReportedAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: its battle lasts its fixed 240 s";
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_SYSTEMKILLER;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_NE(run.m_Host.m_Outcome, -1);
}

// A puppet master brought to the host's home: its beam seizes the players'
// ships alike on both machines, the result lists the same ships on both and
// both servers apply it alike.
TEST(EncounterProof, APuppetMasterIsMetSeizesShipsAndIsReportedAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_PUPPETMASTER;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_GE(run.m_Host.m_Controlled, 0) << "the kind's record came back";
}

// The traps' battles brought to the host's home: a crow's nest whose crows
// hunt and tow on both machines, and a gravity trap that rings the fleets
// with rocks and holds them; each runs to its 120 seconds, and both servers
// apply the same unresolved outcome (the traps carry no outcome record).
void ProveTrapKind(int32_t kind)
{
    encounterproof::ProofOptions options;
    options.m_Kind = kind;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (::testing::Test::HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_EQ(run.m_Host.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
}

TEST(EncounterProof, ACrowsNestIsFoughtToItsTimeAlikeOnBothMachines)
{
    if (!ProofsRun())
        GTEST_SKIP() << "two whole games over the network run in the plain build only";
    ProveTrapKind(ENCOUNTER_CROWSNEST);
}

TEST(EncounterProof, AGravityTrapIsFoughtToItsTimeAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
    ProveTrapKind(ENCOUNTER_GRAVTRAP);
}

// Gas clouds met as a random encounter (the settings force the roll on both
// machines): the clouds hunt the crews alike on both, and both servers apply
// the same outcome.
TEST(EncounterProof, GasCloudsAreMetFoughtAndAppliedAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
    encounterproof::ProofRun run;
    ProveFleetKind(ENCOUNTER_GASCLOUD, run);
}

} // namespace

namespace {

// The roaming monsters met as the game meets them: the kind's script starts
// its monster before the first turn on both machines and sends it along its
// path to the host's home, where the home's battle meets the monster's own
// fleet and its result goes back to the script on both servers.
encounterproof::ProofRun RunRoamingProof(int32_t kind)
{
    encounterproof::ProofOptions options;
    options.m_Kind = kind;
    options.m_Variant = encounterproof::VARIANT_ROAMING_ON_PATH;
    // A galaxy large enough for the monsters' scripts to start them.
    options.m_Systems = 60;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    return run;
}

// A beaten killer leaves the home standing; one that lives on destroys the
// home it stands in. Both machines agree either way.
TEST(EncounterProof, ASystemKillerOnItsPathDestroysOrSparesTheHomeAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: its battle lasts its fixed 240 s";
    const encounterproof::ProofRun run = RunRoamingProof(ENCOUNTER_SYSTEMKILLER);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_NE(run.m_Host.m_HomeDestroyed, -1);
    if (run.m_Host.m_Outcome == ENCOUNTER_OUTCOME_ENTITYDEFEAT) {
        EXPECT_EQ(run.m_Host.m_HomeDestroyed, 0) << "a beaten killer spares the home";
    } else {
        EXPECT_EQ(run.m_Host.m_HomeDestroyed, 1) << "a killer that lives on destroys the home";
    }
}

// The master's seized ships join its fleet on both servers.
TEST(EncounterProof, APuppetMasterOnItsPathTakesTheShipsItSeizesIntoItsFleetAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it";
    const encounterproof::ProofRun run = RunRoamingProof(ENCOUNTER_PUPPETMASTER);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    if (run.m_Host.m_MonsterShips >= 1) {
        EXPECT_EQ(run.m_Host.m_MonsterShips, 1 + run.m_Host.m_Controlled) << "the master and its puppets";
    }
}

} // namespace

namespace {

// The crow defenders met the game's own way: both players' warships gather
// at the host's home and head together for the defended system nearest it,
// the "crowdefs" script intercepts them there on both machines alike with a
// fleet of cloaked defenders, the battle is fought on both, and both servers
// take the defenders away and leave the system undefended when an intruder
// came through.
TEST(EncounterProof, CrowDefendersInterceptAnIntruderAlikeOnBothMachines)
{
    if (!ProofsAsked())
        GTEST_SKIP() << "QV_ENCOUNTER_PROOFS=1 runs it: the warships fly some turns to the crows";
    encounterproof::ProofOptions options;
    options.m_Kind = ENCOUNTER_CROWDEFENDERS;
    options.m_bCrowHome = true;
    // The crows keep a home only in a galaxy of CROWDEFENDERS_MIN_SYSTEMS.
    options.m_Systems = 24;
    options.m_BattleTimeLimit = kBusyBattleSeconds;
    encounterproof::ProofRun run;
    encounterproof::RunEncounterProof(options, run);
    if (HasFatalFailure())
        return;
    encounterproof::ExpectMachinesAgree(run);
    EXPECT_EQ(run.m_Host.m_CrowFleets, 0) << "the defenders vanish after the battle";
    // Intruders that live through the battle leave the system undefended;
    // when the defenders destroyed them all, it stays defended.
    if (run.m_Host.m_Outcome == ENCOUNTER_OUTCOME_ENTITYVICTORY) {
        EXPECT_EQ(run.m_Host.m_BattleSystemDefended, 1) << "no intruder came through";
    } else {
        EXPECT_EQ(run.m_Host.m_BattleSystemDefended, 0) << "a system intruded into is defended no more";
    }
}

} // namespace
