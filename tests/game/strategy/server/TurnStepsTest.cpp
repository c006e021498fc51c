#include "ShipActionWorld.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/AIAgenda.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using servertest::ShipActionWorld;

// An agenda that writes down the phases it was advanced with and finishes
// after its second step.
class RecordingAgenda : public AIAgenda {
public:
    explicit RecordingAgenda(std::vector<int32_t>& phases) : m_Phases(phases) {}
    void Advance(int32_t phase) override { m_Phases.push_back(phase); }
    bool IsFinished() const override { return m_Phases.size() >= 2; }

private:
    std::vector<int32_t>& m_Phases;
};

// One whole turn on the real server: the driver's own small steps each run in
// their place.
TEST(TurnSteps, OneTurnRunsTheDriversOwnStepsInTheirPlaces)
{
    ShipActionWorld world(2, 2);
    StrategyServer& server = world.m_Server;
    ServerSystem& home = world.System(0);
    home.SetOwner(&world.Player(0));
    home.SetMinedRecently(&world.Player(0), true);
    home.SetRefinedRecently(&world.Player(1), true);
    home.SetCloakedShips(&world.Player(1), true);

    // A repair ship in a fleet on automatic refuel, its stock half used, away
    // from the home system's yards (a repair there refreshes its abilities).
    ShipDesign* repairer = world.MakeDesign(SECTIONFLAG_REPAIR);
    repairer->m_Summary.m_RepairCapacity = 8.0f;
    StarFleet* refuelling = world.AddFleet(0, 1);
    refuelling->SetFlags(StarFleet::FLAG_AUTO_REFUEL, true);
    StarShip* topped = world.AddShip(refuelling, repairer);
    topped->m_RepairCapacity = 4.0f;
    // The same ship in a fleet not on automatic refuel keeps its stock.
    StarShip* left = world.AddShip(world.AddFleet(0, 1), repairer);
    left->m_RepairCapacity = 4.0f;
    // A fleet the encounters marked leaves its owner's visit mark.
    StarFleet* marked = world.AddFleet(1, 1);
    marked->SetFlags(StarFleet::FLAG_MONITOR, true);
    world.System(1).SetVisited(&world.Player(1), false);

    std::vector<int32_t> phases;
    world.Player(1).m_pAgenda = std::make_unique<RecordingAgenda>(phases);

    server.BeginTurn();
    EXPECT_FALSE(home.MinedRecently(&world.Player(0)));
    EXPECT_FALSE(home.HasCloakedShips(&world.Player(1)));

    server.ProcessTurn(1.0f);
    EXPECT_FLOAT_EQ(topped->m_RepairCapacity, 8.0f);
    EXPECT_FLOAT_EQ(left->m_RepairCapacity, 4.0f);
    EXPECT_EQ(phases, std::vector<int32_t>{AIAgenda::PHASE_TURN});
    EXPECT_NE(world.Player(1).m_pAgenda, nullptr);

    server.ApplyEncounterResults({});
    EXPECT_EQ(phases, (std::vector<int32_t>{AIAgenda::PHASE_TURN, AIAgenda::PHASE_AFTER_ENCOUNTERS}));
    EXPECT_EQ(world.Player(1).m_pAgenda, nullptr) << "a finished agenda is dropped";
    // The owner's debt limits follow its income.
    ASSERT_NE(home.GetIncome(), 0);
    EXPECT_EQ(world.Player(0).m_FirstSavingsLimit,
              static_cast<int32_t>(std::trunc(home.GetIncome() * -6.666666401757145)));

    server.EndTurnCleanup();
    EXPECT_TRUE(world.System(1).HasVisited(&world.Player(1)));
}

} // namespace
