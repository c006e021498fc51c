// The squads' proof battle, run with the battle's munitions (riders,
// missiles, torpedoes and the rest fly as in the game): two computer players
// of thirty ships each at the first side's planet, the second side's
// strikers carrying riders docked on their runways that its planet assault
// sends at the planet, in step on two machines to an elimination.
#include "game/combat/munitions/RiderBase.h"
#include "game/combat/session/ProofBattleRig.h"

#include <cmath>
#include <set>

namespace proofbattle {

// Two computer players of thirty ships each at the first one's planet, the
// other's strikers carrying riders: they sort their ships into squads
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
    int32_t loadedCarriers = 0;
    std::set<uint32_t> dockedRiders;
    std::set<uint32_t> launchedRiders;
    {
        LogCapture log(2);
        struct KeepText {
            LogCapture& m_Log;
            std::string& m_Text;
            ~KeepText() { m_Text = m_Log.Text(); }
        } keep{log, shown.m_Text};
        ProofHost host;
        // The planet is the first side's, so that the second side's planet
        // assault closes on an enemy's planet and sends its riders at it.
        CombatLaunchParams launch = ProofSquadLaunch();
        CombatPlanetFigures figures;
        figures.m_Population = 500000000.0f;
        launch.m_Players[0].m_bHasPlanet = true;
        launch.SetPlanet(0, "Proving Rock", figures, 0);
        GameCombatSim* battle = host.Launch(launch, second.m_ToChild);
        ASSERT_NE(battle, nullptr);
        ASSERT_NE(battle->GetCombatPlanet(), nullptr);
        for (ShipBase* ship : battle->GetFieldShips()) {
            // The docked riders are on the field with their carriers but are
            // not among the side's ships.
            if (ship->GetPlayerIndex() >= 0 && ship->GetPlayerIndex() < 2 &&
                !dynamic_cast<const RiderBase*>(ship))
                ++fielded[ship->GetPlayerIndex()];
            // Carriers: rider banks fit for the planet assault.
            carriers = carriers || (ship->GetPlayerIndex() == 1 && CanBombardPlanets(*ship));
            // ... whose riders sit docked from the start.
            if (ship->GetPlayerIndex() == 1 && HasLoadedRiderBanks(*ship))
                ++loadedCarriers;
        }
        auto step = [&] {
            host.Step();
            // Riders in play on their carriers' runways: they share the
            // carriers' bodies while the carriers fly in formation.
            for (EntityBase* entity : battle->GetSpawned()) {
                const auto* rider = dynamic_cast<const RiderBase*>(entity);
                if (rider && rider->GetPlayerIndex() == 1 && rider->IsDocked())
                    dockedRiders.insert(rider->GetID());
                if (rider && rider->GetPlayerIndex() == 1 && rider->IsLaunched())
                    launchedRiders.insert(rider->GetID());
            }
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
    // Every striker (a third of the side) begins with its two riders docked.
    EXPECT_EQ(loadedCarriers, kSquadShipsPerSide / 3);
    EXPECT_FALSE(dockedRiders.empty());
    // The planet assault sends them off when its carriers close on the planet.
    EXPECT_FALSE(launchedRiders.empty());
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
