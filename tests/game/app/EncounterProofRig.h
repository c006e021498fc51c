#pragma once
// The encounter proof game: two copies of the game, each a real Application
// in a process of its own, host and joining player over ENet on 127.0.0.1.
// The joining player's fleets reach the host's home; there the kind's
// script (wrapped by the rig, so that every kind is met the same way) adds
// its kind to the system's battle. Both machines fight the battle headless
// through their combat server and client at the highest time compression
// until its time is up, the battle's result goes back to the host and from
// there to every strategy server, and the kind's script hears it (event 8)
// on each. Both then play into the next turn, unless the battle's result
// ended the game: a battle at the host's home may leave the host's player
// defeated (no colony, and no fleet or no savings), and with it eliminated
// the joining player has won.
// The host then compares what the two machines saw: the same turn,
// the same strategy checksum, no battle or strategy sync error, the kind's
// report in the result and the same outcome.
//
// An encounter kind's tests call RunEncounterProof with the kind: its own
// battle entity and script play their part. With `m_bTestKind` the rig's own
// stand in for both: the script fills the kind's combat data (a kind that has
// a data record) and pays every participant a bounty when the battle reports
// the kind resolved; the entity resolves the kind when that data reached it.
//
// A fleet kind (GasCloud, Meteor, VonNeumann, Pirate) in a battle's mask
// makes it a random encounter, which the host's odds roll may drop; the
// rig's game has no encounter rate, so such a kind is dropped every time
// unless `m_bRandomEncounter` asks for it: both machines then play with the
// game's test setting that forces random encounters of the kind
// (ForceRandomEncounter), and the host's roll lets the battle go ahead.
//
// A resident kind (Derelict, Monitor, SlaversRefuel) is met as the game
// meets it with `m_bResidentGuard`: once the joining player's fleet stands
// at the host's home, the kind's own script puts its guard fleet there
// (SystemEncounterScript::SpawnGuard, which gives the home the kind), and
// the system's battle takes the guard in. The swarm infests the home
// instead (SwarmScript::InfestSystem): its hive hides there, an owned
// system, until a fleet coming or going reveals it.
//
// The joining process is this test program again, running the test
// EncounterProof.JoiningProcess (EncounterProofTest.cpp), which reads its
// part from the environment.
#include <cstdint>
#include <string>

namespace encounterproof {

// What the proof asks for.
struct ProofOptions {
    int32_t m_Kind = 0;
    bool m_bTestKind = false;
    // A kind whose script is not there yet to fill its combat data (the
    // swarm's stage) gets this value from the rig instead, on the host that
    // assembles the battle.
    bool m_bHandsCombatData = false;
    int32_t m_CombatDataValue = 0;
    // The kind's script places its guard at the home instead of a queued
    // encounter.
    bool m_bResidentGuard = false;
    // The kind is a fleet's (a random encounter, which the odds roll may
    // drop): both machines' settings force the roll for the kind
    // (ForceRandomEncounter) until the first battle of the kind has reported.
    bool m_bRandomEncounter = false;
    // A way a kind's battle is to go, set up alike on both machines before
    // the game starts (ProofVariant).
    int32_t m_Variant = 0;
    // The kind's result eliminates the host's player on both machines as it
    // is applied: the joining player is left alone and the game ends.
    bool m_bEndsGame = false;
    // The game's battle time limit in seconds of battle time (0 keeps the
    // game's own): a kind whose battle is busy ends it sooner this way,
    // its rules unchanged.
    float m_BattleTimeLimit = 0.0f;
    // The crow defenders met the game's own way: before the first turn
    // every machine places the crows' home (which the game's encounter rate
    // of 0 would not) and takes the scan-range capability (which the crows
    // let pass, and which every command section of the content carries) off
    // each player's cheapest destroyer design; each player builds one, both
    // gather at the host's home and fly together to the defended system
    // nearest it, where they are intercepted; nothing is queued. The galaxy
    // then has m_Systems systems.
    bool m_bCrowHome = false;
    int32_t m_Systems = 16;
};

// The variants of a Von Neumann battle: the mother arrives inside the planet
// and dies there; she builds a second mother at once and both leave; or the
// battle runs to its time limit.
enum ProofVariant : int32_t {
    VARIANT_NONE = 0,
    VARIANT_VONNEUMANN_MOTHER_DIES = 1,
    VARIANT_VONNEUMANN_MOTHER_LEAVES = 2,
    VARIANT_VONNEUMANN_TIME_LIMIT = 3,
    // The Berserker (the machines' revenge, m_Kind ENCOUNTER_BERSERKER): the
    // Von Neumann script itself sends it once the rig has given it a defeat
    // at the host's home and the RUs for it; the Berserker is destroyed
    // early in its battle, or its pyramids' beams depopulate the planet.
    VARIANT_BERSERKER_DESTROYED = 4,
    VARIANT_BERSERKER_STERILISES = 5,
    // A roaming monster (SystemKiller, PuppetMaster) started by its own
    // script before the first turn, its path set to the host's home and its
    // fleet fast enough to stand there at the next turn's start: the home's
    // battle meets the monster's fleet itself.
    VARIANT_ROAMING_ON_PATH = 6,
};

// The combat data value the test kind's script hands its battle, and the
// bounty its script pays for a resolved encounter.
constexpr int32_t kTestKindData = 4217;
constexpr int32_t kTestKindBounty = 1000;

// What one machine saw.
struct MachineReport {
    int32_t m_Turn = -2;
    uint32_t m_Checksum = 0;
    int32_t m_BattlesLoaded = 0;
    // The first frame with a battle or strategy sync error; -1 for none.
    int32_t m_BattleSyncError = -1;
    int32_t m_SyncErrorFrame = -1;
    // Event 8 for a battle of the kind: how often, the kind's outcome and
    // its Von Neumann value (VonNeumann alone carries one) as the result
    // carried them, the kind's reports.
    int32_t m_ResultsHeard = 0;
    int32_t m_Outcome = -1;
    int32_t m_Harvested = -1;
    int32_t m_KindReports = 0;
    // The bounties the test kind's script paid.
    int32_t m_Bounties = 0;
    // After the battle's result: the home's resident kind, the fleets of the
    // kind there, the players' projects aimed at the home, and the savings
    // bonus the result paid all participants.
    int32_t m_HomeKind = -2;
    int32_t m_KindFleets = -1;
    int32_t m_HomeProjects = -1;
    int32_t m_SavingsBonus = -1;
    // The Von Neumann script after the result: its defeat records and bank.
    int32_t m_ScriptDefeats = -1;
    int32_t m_ScriptBank = -1;
    // The times the machines were defeated, over all its records.
    int32_t m_ScriptDefeatTimes = -1;
    // The ships the kind's record says the monster took over (PuppetMaster).
    int32_t m_Controlled = -1;
    // A roaming monster's side after the result: whether the host's home is
    // destroyed (1) and the ships in the monster's fleet (-1 without one).
    int32_t m_HomeDestroyed = -1;
    int32_t m_MonsterShips = -2;
    // The main screen's combat report after the result: 1 when it shows a
    // battle with the local player's own record under the allies, 0 when it
    // shows none, -1 without a main screen.
    int32_t m_ReportShown = -1;
    // The system of the kind's battle after its result: whether the crow
    // defenders still guard it (1), and the crow defender fleets left in the
    // whole galaxy (-1 without the crows' script).
    int32_t m_BattleSystemDefended = -1;
    int32_t m_CrowFleets = -1;

    std::string Format() const;
    bool Parse(const std::string& text);
};

struct ProofRun {
    // The kind proved.
    int32_t m_Kind = 0;
    MachineReport m_Host;
    MachineReport m_Joiner;
    // The host's battle held an encounter entity of the kind.
    bool m_bKindInBattle = false;
    // The host's game was over when it settled.
    bool m_bGameOver = false;
};

// Runs the proof game on the host's side, with the joining process beside
// it; fails the running test (gtest) when the game never gets there. The
// caller compares the reports; ExpectMachinesAgree does the common part.
void RunEncounterProof(const ProofOptions& options, ProofRun& out);
void ExpectMachinesAgree(const ProofRun& run);

// The joining process's part; does nothing (false) outside one.
bool RunJoiningProcessIfAsked();

} // namespace encounterproof
