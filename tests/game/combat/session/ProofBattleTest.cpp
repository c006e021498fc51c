// Two hundred ships, a hundred each of two hostile players, fielded from the
// start by the ship blocks of the battle's environment script; the six
// designs together carry every payload kind. The host (the battle server and
// its own client, player 1) runs in the test's process, the second machine
// (player 2) in a forked one joined over ENet on 127.0.0.1; sync checks run
// every frame. Each machine orders its own side through the command stream:
// fleet stance Aggressive, then every ship attacks an enemy. The battle runs
// to its end (elimination, with a 900 s limit behind it) and both machines
// must end it alike. The same ships then meet as strategy ships in one
// encounter that the automatic resolution settles.
#include "BattleTestSupport.h"
#include "ForkedMachine.h"
#include "ProofBattleScript.h"
#include "game/strategy/server/ShipActionWorld.h"

#include "ChildProcess.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkService.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/DefencePlatform.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerAI.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/InfiltrationSquad.h"
#include "game/combat/session/Squad.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProofBattleRig.h"

namespace proofbattle {

using battletest::LogCapture;
using qvtest::WaitUntil;

// The strategy side of the same ships: each battle design as a ship design
// of the same sections and bank weapons, a fleet a player, one encounter.
class ProofStrategy {
public:
    ProofStrategy() : m_World(2, 1) {}

    ShipDesign* Design(const ProofDesign& proof)
    {
        const GameDefinitions* definitions = GameDefinitions::GetCurrent();
        SectionDictionary* sections = definitions->GetSectionDictionary();
        ShipDesign* design = m_World.MakeDesign(0, 0);
        design->m_id = m_World.m_Server.NextObjectID();
        const char* const paths[3] = {proof.m_Section, kCommandSection, kEngineSection};
        float health[3] = {0.0f, 0.0f, 0.0f};
        for (int32_t slot = 0; slot < 3; ++slot) {
            const SectionDictionary::Section* section = sections->FindSection(paths[slot]);
            if (!section)
                return nullptr;
            design->m_pSections[slot] = section;
            health[slot] = section->m_Health;
            for (size_t bank = 0; bank < section->m_Banks.size(); ++bank) {
                const Weapon* weapon =
                    definitions->GetWeaponDictionary()->FindWeapon(section->m_Banks[bank].m_Weapon);
                if (weapon)
                    design->m_Weapons.push_back({slot, static_cast<int32_t>(bank), weapon});
            }
        }
        design->m_MaxHealth = TripleSum(health[0], health[1], health[2]);
        return design;
    }

    bool Build(int32_t shipsPerSide)
    {
        m_Encounter.m_ID = 77;
        for (int32_t side = 0; side < 2; ++side) {
            ShipDesign* designs[3];
            for (int32_t d = 0; d < 3; ++d) {
                designs[d] = Design(kDesigns[side][d]);
                if (!designs[d])
                    return false;
            }
            StarFleet* fleet = m_World.AddFleet(side, -1);
            for (int32_t i = 0; i < shipsPerSide; ++i) {
                StarShip* ship = m_World.AddShip(fleet, designs[i % 3]);
                ship->m_CommandQuota = 12;
                ship->m_Health = ship->m_pDesign->GetMaxHealth();
                m_ShipIds.insert(static_cast<int32_t>(ship->GetID()));
            }
            TurnEncounter::Participant participant;
            participant.m_pPlayer = &m_World.Player(side);
            participant.m_Fleets.push_back(fleet);
            m_Encounter.m_Participants.push_back(participant);
        }
        return true;
    }

    servertest::ShipActionWorld m_World;
    TurnEncounter m_Encounter;
    CombatParticipantList m_Decisions;
    CombatResultRecord m_Result;
    std::set<int32_t> m_ShipIds;
};

TEST(ProofBattle, TwoHundredShipsFightToTheEndAlikeOnTwoMachinesAndTheResolverSettlesTheSameShips)
{
    qvtest::ScopedTempDir dir;
    std::unique_ptr<GameDefinitions> definitions = LoadProofWorld(0.0f);
    ASSERT_NE(definitions, nullptr);
    g_Mode = ProofMode::kFight;
    // The second machine exists before any network thread does.
    battletest::ForkedMachine second = battletest::StartForkedMachine(RunSecondMachine);
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    ProofLinks links;
    SetCombatSessionLinks(&links);
    ShowOnFailure shown;
    std::string& logged = shown.m_Text;
    EndReport hostReport;
    EndReport childReport;
    int32_t checks = 0;
    int32_t frames = 0;
    std::vector<int32_t> fieldedPerPlayer(2, 0);
    std::set<int32_t> payloadKinds;
    {
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, logged};
        ProofHost host;
        GameCombatSim* battle = host.Launch(ProofLaunch(), second.m_ToChild);
        ASSERT_NE(battle, nullptr);

        // Every ship of the script is on the field from the start, with its
        // design's weapons.
        for (ShipBase* ship : battle->GetFieldShips()) {
            if (ship->GetPlayerIndex() >= 0 && ship->GetPlayerIndex() < 2)
                ++fieldedPerPlayer[static_cast<size_t>(ship->GetPlayerIndex())];
            for (int32_t s = 0; s < ship->GetSectionCount(); ++s)
                if (ShipSectionInstance* section = ship->GetSection(s))
                    for (const SectionGunBank& bank : section->m_GunBanks)
                        if (const Weapon* weapon = bank.m_pWeapon)
                            payloadKinds.insert(weapon->m_PayloadKind);
        }
        OrderAttack(host.m_Own, *battle, 0);

        ASSERT_TRUE(WaitUntil([&] { return Decided(host.m_Own); }, [&] { host.Step(); }, kBattleSeconds))
            << "frames " << host.m_Own.GetFramesExecuted() << ", battle time " << battle->GetTime();
        EXPECT_TRUE(host.ReadSecondReport(second, childReport));
        hostReport = ReportOf(host.m_Own, host.m_Watch);
        checks = host.m_Server.m_Checks;
        frames = host.m_Own.GetFramesExecuted();
        EXPECT_TRUE(host.ReleaseSecond(second));
        host.Shutdown();
    }
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);

    EXPECT_EQ(fieldedPerPlayer[0], kShipsPerSide);
    EXPECT_EQ(fieldedPerPlayer[1], kShipsPerSide);
    for (int32_t kind = PAYLOAD_BEAM; kind < PAYLOAD_NONE; ++kind)
        EXPECT_TRUE(payloadKinds.count(kind)) << "payload kind " << kind;
    // Each machine's own stance order ran on both.
    for (const EndReport* report : {&hostReport, &childReport}) {
        EXPECT_EQ(report->m_FleetStance[0], STANCE_AGGRESSIVE);
        EXPECT_EQ(report->m_FleetStance[1], STANCE_AGGRESSIVE);
    }
    // Both machines ran in step to the same end.
    EXPECT_EQ(hostReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(childReport.m_SyncErrorFrame, -1);
    EXPECT_GE(checks, 2 * (frames - 100)) << "checks of both machines for all but the last frames";
    EXPECT_EQ(logged.find("sync error"), std::string::npos) << logged.substr(0, 2000);
    EXPECT_GT(hostReport.m_EndTime, 0.0f);
    EXPECT_FLOAT_EQ(hostReport.m_EndTime, childReport.m_EndTime);
    EXPECT_LE(hostReport.m_EndTime, 901.0f);
    EXPECT_NE(hostReport.m_ResultFlags & BattleCondition::STATE_MET, 0);
    EXPECT_EQ(hostReport.m_ResultFlags, childReport.m_ResultFlags);
    for (int32_t p = 0; p < 2; ++p) {
        EXPECT_EQ(hostReport.m_Winner[p], childReport.m_Winner[p]) << p;
        EXPECT_EQ(hostReport.m_Strength[p], childReport.m_Strength[p]) << p;
    }
    // Elimination ends it, or the time limit behind it.
    const bool eliminated = hostReport.m_Winner[0] + hostReport.m_Winner[1] == 1 &&
                            hostReport.m_Strength[hostReport.m_Winner[0] ? 1 : 0] == 0;
    EXPECT_TRUE(eliminated || hostReport.m_EndTime >= 899.0f)
        << "end at " << hostReport.m_EndTime << " s, strengths " << hostReport.m_Strength[0] << " and "
        << hostReport.m_Strength[1];
    // Each machine shows its own player's side of the same end.
    std::string victory;
    std::string defeat;
    ASSERT_TRUE(StringTable::Find(victory, "COMBAT_VICTORY"));
    ASSERT_TRUE(StringTable::Find(defeat, "COMBAT_DEFEAT"));
    if (eliminated) {
        EXPECT_EQ(std::string(hostReport.m_Text), hostReport.m_Winner[0] ? victory : defeat);
        EXPECT_EQ(std::string(childReport.m_Text), childReport.m_Winner[1] ? victory : defeat);
    } else {
        EXPECT_EQ(std::string(hostReport.m_Text), std::string(childReport.m_Text));
    }

    // The same ships as strategy ships, settled by the automatic resolution.
    ProofStrategy strategy;
    ASSERT_TRUE(strategy.Build(kShipsPerSide));
    RandomSource random(20261218);
    ASSERT_TRUE(
        AutoResolverHandle(random, strategy.m_Encounter, strategy.m_Decisions, strategy.m_Result).Run(40));
    const CombatResultRecord& result = strategy.m_Result;
    EXPECT_FALSE(result.m_IdList1.empty() && result.m_DamageStates.empty()) << "nothing destroyed or damaged";
    for (int32_t id : result.m_IdList1)
        EXPECT_TRUE(strategy.m_ShipIds.count(id)) << id;
    for (const ShipDamageState& damaged : result.m_DamageStates)
        EXPECT_TRUE(strategy.m_ShipIds.count(damaged.m_ShipId)) << damaged.m_ShipId;
    EXPECT_FALSE(result.m_IdList4.empty()) << "ships engaged";
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

// The same two hundred ships under computer control, at a populated planet
// of no one's: both players rally, release their hold fire by species and
// sort every ship into squads. The computer players' state is part of each
// frame's sync checksum, so equal checks every frame mean both machines made
// the same squads from the same ships at the same moments.
TEST(ProofBattle, TwoComputerPlayersRallyReleaseHoldFireAndFormTheSameSquadsOnTwoMachines)
{
    qvtest::ScopedTempDir dir;
    std::unique_ptr<GameDefinitions> definitions = LoadProofWorld(kComputerFleetOffsetY);
    ASSERT_NE(definitions, nullptr);
    g_Mode = ProofMode::kComputerPlayers;
    battletest::ForkedMachine second = battletest::StartForkedMachine(RunSecondMachine);
    g_Mode = ProofMode::kFight;
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    ProofLinks links;
    SetCombatSessionLinks(&links);
    ShowOnFailure shown;
    EndReport childReport;
    {
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, shown.m_Text};
        ProofHost host;
        GameCombatSim* battle = host.Launch(ProofComputerLaunch(), second.m_ToChild);
        ASSERT_NE(battle, nullptr);
        ASSERT_NE(battle->GetCombatPlanet(), nullptr);
        bool rallied[2] = {false, false};
        float heldUntil[2] = {-1.0f, -1.0f};
        // When each player's ships first fired; -1 while they have not.
        float firstFired[2] = {-1.0f, -1.0f};
        auto step = [&] {
            host.Step();
            for (int32_t p = 0; p < 2; ++p) {
                const CombatPlayer* player = battle->GetPlayer(p);
                const CombatPlayerAI* ai = player ? player->GetAI() : nullptr;
                if (ai && ai->IsStarted() && Vec3Length(ai->GetRallyOffset1()) > 0.0f)
                    rallied[p] = true;
                if (player && player->m_bHoldFire)
                    heldUntil[p] = battle->GetTime();
                if (player && player->m_bHasFired && firstFired[p] < 0.0f)
                    firstFired[p] = battle->GetTime();
            }
        };
        ASSERT_TRUE(WaitUntil([&] { return RanFixedTime(host.m_Own); }, step, kBattleSeconds))
            << "battle time " << battle->GetTime();
        EXPECT_TRUE(rallied[0] && rallied[1]);
        for (int32_t p = 0; p < 2; ++p) {
            const CombatPlayer* player = battle->GetPlayer(p);
            const CombatPlayerAI* ai = player->GetAI();
            ASSERT_NE(ai, nullptr) << p;
            EXPECT_TRUE(ai->IsStarted()) << p;
            ASSERT_NE(ai->GetOpenFire(), nullptr) << p;
            // Every live ship of the player is in exactly one squad.
            int32_t live = 0;
            for (ShipBase* ship : player->m_Ships) {
                auto* own = dynamic_cast<Ship*>(ship);
                if (!own)
                    continue;
                ++live;
                int32_t holding = 0;
                for (const auto& squad : ai->GetSquads())
                    holding += squad->HasShip(own) ? 1 : 0;
                EXPECT_EQ(holding, 1) << "player " << p << " ship " << own->GetID();
                EXPECT_NE(own->GetSquad(), nullptr);
            }
            EXPECT_GT(live, 0) << p;
        }
        // Both sides end their hold fire by their species' rules, each at the
        // first think after its release moment: the Roru (no release drawn)
        // once the Human side has fired, the Human side at its drawn time or
        // once the Roru side has fired, whichever comes first. (No shipped
        // weapon says "fc_holdsfire", so no bank holds, and the AI's siege
        // shots fire through hold fire anyway: the first shots come within
        // seconds.)
        const CombatPlayer* human = battle->GetPlayer(0);
        const CombatPlayer* roru = battle->GetPlayer(1);
        const OpenFireDecision* humanRule = human->GetAI()->GetOpenFire();
        EXPECT_FALSE(roru->GetAI()->GetOpenFire()->release);
        ASSERT_GE(firstFired[0], 0.0f) << "the Human side fired";
        ASSERT_GE(firstFired[1], 0.0f) << "the Roru side fired";
        EXPECT_FALSE(roru->m_bHoldFire);
        EXPECT_FALSE(human->m_bHoldFire);
        EXPECT_GE(heldUntil[1], firstFired[0] - 1.0f);
        EXPECT_LE(heldUntil[1], firstFired[0] + 1.1f);
        float humanRelease = firstFired[1];
        if (humanRule->release) {
            EXPECT_GE(humanRule->time, 30.0f);
            EXPECT_LT(humanRule->time, 240.0f);
            humanRelease = std::min(humanRelease, humanRule->time);
        }
        EXPECT_GE(heldUntil[0], humanRelease - 1.0f);
        EXPECT_LE(heldUntil[0], humanRelease + 1.1f);
        EXPECT_TRUE(host.ReadSecondReport(second, childReport));
        EXPECT_EQ(ReportOf(host.m_Own, host.m_Watch).m_SyncErrorFrame, -1);
        EXPECT_GE(host.m_Server.m_Checks, 2 * (host.m_Own.GetFramesExecuted() - 100));
        EXPECT_TRUE(host.ReleaseSecond(second));
        host.Shutdown();
    }
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);
    EXPECT_EQ(childReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(shown.m_Text.find("sync error"), std::string::npos) << shown.m_Text.substr(0, 2000);
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

// The proof battle at the second player's planet with the battlefield
// around it: twelve platforms of three classes on their orbit, the asteroid
// belt, the moon and three node points. Both machines order their sides as
// in the fight and stay in step every frame while the platforms circle,
// the rocks drift and the fleets close.
TEST(ProofBattle, TheBattlefieldAroundAPlanetStaysInStepOnTwoMachines)
{
    qvtest::ScopedTempDir dir;
    std::unique_ptr<GameDefinitions> definitions = LoadProofWorld(kComputerFleetOffsetY);
    ASSERT_NE(definitions, nullptr);
    g_Mode = ProofMode::kBattlefield;
    battletest::ForkedMachine second = battletest::StartForkedMachine(RunSecondMachine);
    g_Mode = ProofMode::kFight;
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    ProofLinks links;
    SetCombatSessionLinks(&links);
    ShowOnFailure shown;
    EndReport childReport;
    {
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, shown.m_Text};
        ProofHost host;
        GameCombatSim* battle = host.Launch(ProofBattlefieldLaunch(), second.m_ToChild);
        ASSERT_NE(battle, nullptr);
        ASSERT_NE(battle->GetCombatPlanet(), nullptr);
        OrderAttack(host.m_Own, *battle, 0);
        ASSERT_TRUE(WaitUntil([&] { return RanFixedTime(host.m_Own); }, [&] { host.Step(); }, kBattleSeconds))
            << "battle time " << battle->GetTime();
        std::vector<DefencePlatform*> platforms;
        for (DefencePlatform* platform : DefencePlatform::GetPlatforms()) {
            if (platform->GetWorld() == battle)
                platforms.push_back(platform);
        }
        EXPECT_EQ(platforms.size(), static_cast<size_t>(kBattlefieldPlatforms));
        for (const DefencePlatform* platform : platforms) {
            EXPECT_EQ(platform->GetPlayerIndex(), 1);
            EXPECT_NE(platform->GetOrbit(), nullptr);
        }
        EXPECT_EQ(battle->GetNodePoints().size(), 3u);
        EXPECT_NE(Moon::GetMoon(), nullptr);
        int32_t asteroids = 0;
        for (EntityBase* entity : battle->GetSpawned())
            asteroids += dynamic_cast<Asteroid*>(entity) ? 1 : 0;
        EXPECT_GT(asteroids, 0);
        EXPECT_TRUE(host.ReadSecondReport(second, childReport));
        EXPECT_EQ(ReportOf(host.m_Own, host.m_Watch).m_SyncErrorFrame, -1);
        EXPECT_GE(host.m_Server.m_Checks, 2 * (host.m_Own.GetFramesExecuted() - 100));
        EXPECT_TRUE(host.ReleaseSecond(second));
        host.Shutdown();
    }
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);
    EXPECT_EQ(childReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(shown.m_Text.find("sync error"), std::string::npos) << shown.m_Text.substr(0, 2000);
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

// Two computer players of thirty ships each at a planet both may attack,
// one side's strikers carrying riders: they sort their ships into squads
// (the attacker's first into its infiltration squad until it is seen), and
// the squads pick targets, move in formation, regroup when spread out, and
// fight it out until one side is gone, all in step on two machines.
TEST(ProofBattle, TwoComputerPlayersFightInSquadsToAnEliminationInStepOnTwoMachines)
{
    qvtest::ScopedTempDir dir;
    std::unique_ptr<GameDefinitions> definitions = LoadProofWorld(kComputerFleetOffsetY, true);
    ASSERT_NE(definitions, nullptr);
    g_Mode = ProofMode::kSquads;
    battletest::ForkedMachine second = battletest::StartForkedMachine(RunSecondMachine);
    g_Mode = ProofMode::kFight;
    ASSERT_GT(second.m_Pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    ProofLinks links;
    SetCombatSessionLinks(&links);
    ShowOnFailure shown;
    EndReport hostReport;
    EndReport childReport;
    std::set<int32_t> kinds[2];
    bool infiltrated = false;
    bool targeted = false;
    bool moved = false;
    bool regrouped = false;
    int32_t fielded[2] = {0, 0};
    bool carriers = false;
    {
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, shown.m_Text};
        ProofHost host;
        GameCombatSim* battle = host.Launch(ProofSquadLaunch(), second.m_ToChild);
        ASSERT_NE(battle, nullptr);
        ASSERT_NE(battle->GetCombatPlanet(), nullptr);
        for (ShipBase* ship : battle->GetFieldShips()) {
            if (ship->GetPlayerIndex() >= 0 && ship->GetPlayerIndex() < 2)
                ++fielded[ship->GetPlayerIndex()];
            // Carriers: rider banks fit for the planet assault.
            carriers = carriers || (ship->GetPlayerIndex() == 1 && CanBombardPlanets(*ship));
        }
        auto step = [&] {
            host.Step();
            for (int32_t p = 0; p < 2; ++p) {
                const CombatPlayer* player = battle->GetPlayer(p);
                const CombatPlayerAI* ai = player ? player->GetAI() : nullptr;
                if (!ai)
                    continue;
                for (const std::unique_ptr<Squad>& squad : ai->GetSquads()) {
                    kinds[p].insert(squad->GetKind());
                    infiltrated = infiltrated || dynamic_cast<const InfiltrationSquad*>(squad.get());
                    if (squad->GetChooser().GetCurrent() == 1)
                        regrouped = true;
                    for (const Ship* member : squad->GetMembers()) {
                        const Vec3 at = member->GetRigidBody().m_ActiveConfig.m_Centroid;
                        const Vec3& to = member->m_Waypoint.Position;
                        moved = moved || std::hypot(to.x - at.x, to.y - at.y) > 1000.0f;
                        if (const ShipWeapons* weapons = member->GetWeapons())
                            for (const WeaponBank& bank : weapons->GetBanks())
                                targeted = targeted || bank.m_Target.HasTarget();
                    }
                }
            }
        };
        ASSERT_TRUE(WaitUntil([&] { return Decided(host.m_Own); }, step, kBattleSeconds))
            << "frames " << host.m_Own.GetFramesExecuted() << ", battle time " << battle->GetTime();
        EXPECT_TRUE(host.ReadSecondReport(second, childReport));
        hostReport = ReportOf(host.m_Own, host.m_Watch);
        EXPECT_GE(host.m_Server.m_Checks, 2 * (host.m_Own.GetFramesExecuted() - 100));
        EXPECT_TRUE(host.ReleaseSecond(second));
        host.Shutdown();
    }
    SetCombatSessionLinks(nullptr);
    CombatNetClock::Set(nullptr, 0);
    battletest::EndForkedMachine(second);
    signal(SIGPIPE, previousSigpipe);

    EXPECT_EQ(fielded[0], kSquadShipsPerSide);
    EXPECT_EQ(fielded[1], kSquadShipsPerSide);
    EXPECT_TRUE(carriers) << "the second side's strikers carry riders";
    // Battle and planet assault squads on both sides; the attacker began
    // with its infiltration squad.
    for (int32_t p = 0; p < 2; ++p) {
        EXPECT_TRUE(kinds[p].count(Squad::KIND_BATTLE) || kinds[p].count(Squad::KIND_PLANET_ASSAULT)) << p;
    }
    EXPECT_TRUE(kinds[0].count(Squad::KIND_BATTLE) + kinds[1].count(Squad::KIND_BATTLE) > 0);
    EXPECT_TRUE(kinds[0].count(Squad::KIND_PLANET_ASSAULT) + kinds[1].count(Squad::KIND_PLANET_ASSAULT) > 0);
    EXPECT_TRUE(infiltrated);
    EXPECT_TRUE(targeted);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(regrouped);
    // In step to the same end: elimination before the time limit.
    EXPECT_EQ(hostReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(childReport.m_SyncErrorFrame, -1);
    EXPECT_EQ(shown.m_Text.find("sync error"), std::string::npos) << shown.m_Text.substr(0, 2000);
    EXPECT_FLOAT_EQ(hostReport.m_EndTime, childReport.m_EndTime);
    EXPECT_GT(hostReport.m_EndTime, 0.0f);
    EXPECT_LT(hostReport.m_EndTime, kSquadTimeLimit);
    EXPECT_EQ(hostReport.m_Winner[0] + hostReport.m_Winner[1], 1);
    EXPECT_EQ(hostReport.m_Strength[hostReport.m_Winner[0] ? 1 : 0], 0);
    for (int32_t p = 0; p < 2; ++p)
        EXPECT_EQ(hostReport.m_Winner[p], childReport.m_Winner[p]) << p;
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

} // namespace proofbattle
