// The AI's colony and project maintenance: the share and overharvest rules
// on colony figures, the freighters of a colony's trade sector, the project
// starts, and both colony passes as the AI's turn runs them over the
// generated galaxy.
#include "game/ai/AIColonyMaintenance.h"
#include "AIDesignTestRig.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>

namespace {

using aitest::AIDesignRig;

// Runs a table of colony figures through the two rule functions directly, with no game behind
// them. The trade share is computed first and handed to AIColonyOutputFor, the same split the turn
// test at the end of this suite relies on.
TEST(AIColonyRules, SharesAndOverharvestFollowTheColonysFigures)
{
    struct Case {
        const char* m_What;
        AIColonyFigures m_Figures; // hazard, infrastructure, resources, orders, freighters, production
        bool m_BuildPass;
        bool m_TradeReady;
        AIColonyOutput m_Expected; // trade, construction, infrastructure, terraforming, overharvest
    };
    // Three freighters at production 10000 give 0.45; seven at that ratio would give 1.05, yet 0.9
    // is expected, so construction keeps a tenth. The last two rows each change one figure of the
    // "overharvest" row: resources of 4000 or infrastructure of 20 is enough to turn overharvest
    // off, so both conditions must hold and those two values already fall outside.
    const Case cases[] = {
        {"developed, second pass", {0.0f, 100.0f, 100, 0, 0, 5000}, false, false, {0, 1, 0, 0, 0}},
        {"developed, build pass", {0.0f, 100.0f, 100, 0, 0, 5000}, true, false, {0, 5, 0, 0, 0}},
        {"build orders", {0.0f, 100.0f, 100, 2, 0, 5000}, false, false, {0, 5, 0, 0, 0}},
        {"growing and hostile", {2.0f, 60.0f, 100, 0, 0, 5000}, false, false, {0, 0, 5, 1, 0}},
        {"3 freighters", {0.0f, 100.0f, 100, 0, 3, 10000}, false, true, {0.45f, 0.55f, 0, 0, 0}},
        {"7 freighters", {0.0f, 100.0f, 100, 0, 7, 10000}, false, true, {0.9f, 0.1f, 0, 0, 0}},
        {"too little production", {0.0f, 100.0f, 100, 0, 1, 1400}, false, true, {0, 1, 0, 0, 0}},
        {"no production", {0.0f, 100.0f, 100, 0, 2, 0}, false, true, {0, 1, 0, 0, 0}},
        {"overharvest", {0.0f, 10.0f, 5000, 0, 0, 100}, false, false, {0, 0, 5, 0, 1}},
        {"resources 4000", {0.0f, 10.0f, 4000, 0, 0, 100}, false, false, {0, 0, 5, 0, 0}},
        {"infrastructure 20", {0.0f, 20.0f, 5000, 0, 0, 100}, false, false, {0, 0, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        const float share =
            c.m_TradeReady ? AITradeShareFor(c.m_Figures.m_Freighters, c.m_Figures.m_Production) : 0.0f;
        const AIColonyOutput out = AIColonyOutputFor(c.m_Figures, c.m_BuildPass, c.m_TradeReady, share);
        EXPECT_NEAR(out.m_Trade, c.m_Expected.m_Trade, 1e-6f) << c.m_What;
        EXPECT_NEAR(out.m_Construction, c.m_Expected.m_Construction, 1e-6f) << c.m_What;
        EXPECT_EQ(out.m_Infrastructure, c.m_Expected.m_Infrastructure) << c.m_What;
        EXPECT_EQ(out.m_Terraforming, c.m_Expected.m_Terraforming) << c.m_What;
        EXPECT_EQ(out.m_Overharvest, c.m_Expected.m_Overharvest) << c.m_What;
    }
    // No freighters, or a negative count, must give exactly zero, hence EXPECT_EQ here and not a
    // tolerance.
    EXPECT_EQ(AITradeShareFor(0, 10000), 0.0f);
    EXPECT_EQ(AITradeShareFor(-2, 10000), 0.0f);
}

class AIColonies : public AIDesignRig {
protected:
    void SetUp() override
    {
        AIDesignRig::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a half-built game.
        if (HasFatalFailure())
            return;
        Varu().SetOrdersClosed(false);
        Player().m_Status = 0;
        // Takes the first system the AI's player owns; the !m_pHome condition ends the loop once
        // one is found.
        for (int32_t i = 0; i < Varu().GetSystemCount() && !m_pHome; ++i)
            if (Varu().GetStarSystem(i)->GetOwner() == &Player())
                m_pHome = Varu().GetStarSystem(i);
        ASSERT_NE(m_pHome, nullptr);
    }
    StarSystem* m_pHome = nullptr;
    // Ships are created from raw design pointers, so a test hands its designs over to this vector
    // to keep them alive after its own locals are gone.
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
};

TEST_F(AIColonies, FreightersInTheColonysSectorCountAndOnlyThose)
{
    TradeSectorList* list = Varu().GetTradeSectorList();
    ASSERT_NE(list, nullptr);
    TradeSector* sector = list->GetSectorOfSystem(m_pHome);
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(AIColonyFreighters(*AI(), *m_pHome), 0);
    auto freighter = std::make_unique<ShipDesign>();
    freighter->m_AbilityFlags = SECTIONFLAG_FREIGHTER;
    auto warship = std::make_unique<ShipDesign>();
    StarFleet* fleet = Varu().CreateFleet(Varu().NextObjectID(), &Player(), sector->GetPosition(), "Trade");
    sector->AddFleet(fleet);
    // Two ships share the freighter design and one is a warship, so the expected count of 2 shows
    // that ships are counted, not designs, and that the warship is left out.
    for (ShipDesign* design : {freighter.get(), freighter.get(), warship.get()})
        fleet->AddShip(
            std::unique_ptr<StarShip>(Varu().CreateShip(Varu().NextObjectID(), &Player(), design)));
    EXPECT_EQ(AIColonyFreighters(*AI(), *m_pHome), 2);
    // Without the trade tech no colony trades, freighters or not.
    EXPECT_FALSE(AIColonyTradeReady(*AI(), *m_pHome));
    sector->RemoveFleet(fleet);
    // Moving a unique_ptr does not move the design itself, so the pointers the ships were given
    // stay valid.
    m_Designs.push_back(std::move(freighter));
    m_Designs.push_back(std::move(warship));
}

TEST_F(AIColonies, EveryProjectNotStartedGetsAStartOrderUnlessThePolicyIsZero)
{
    auto* player = dynamic_cast<ClientPlayer*>(&Player());
    ASSERT_NE(player, nullptr);
    player->m_ProjectViews.clear();
    // The ID is taken after the push, when the size is already 1, 2 and 3, so the projects become
    // 71, 72 and 73. Only 72 is under investigation, which leaves 71 and 73 to be started, in that
    // order.
    for (int32_t status : {0, static_cast<int32_t>(SpecialProjectInfo::STATUS_INVESTIGATING), 0}) {
        player->m_ProjectViews.push_back(std::make_unique<SpecialProjectInfo>());
        player->m_ProjectViews.back()->m_ID = 70 + static_cast<int32_t>(player->m_ProjectViews.size());
        player->m_ProjectViews.back()->m_Status = status;
    }
    // The zero policy has to be tried first: no start orders exist yet, so an empty list proves
    // that none was given.
    player->m_Policy = 0;
    AIStartProjects(*AI());
    EXPECT_TRUE(Varu().GetOrders().m_StartProjects.empty());
    player->m_Policy = 1;
    AIStartProjects(*AI());
    const std::list<int32_t> started(Varu().GetOrders().m_StartProjects.begin(),
                                     Varu().GetOrders().m_StartProjects.end());
    EXPECT_EQ(started, (std::list<int32_t>{71, 73}));
}

TEST_F(AIColonies, TheAIsTurnSetsEveryColonysSharesAsItsRulesSay)
{
    PopScriptClient(); // the turn pushes its own client
    Varu().SetCurrentTurn(3);
    const ValueEventRecord none;
    AI()->OnClientEvent(SEAITurn, &none);
    Varu().HandleEvent(SETurnStart, &none);
    // After the second pass: each colony's shares in proportion to the rule's.
    PushScriptClient(&Varu());
    int32_t colonies = 0;
    for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
        StarSystem* colony = Varu().GetStarSystem(i);
        if (colony->GetOwner() != &Player())
            continue;
        ++colonies;
        const AIColonyFigures figures = AIReadColonyFigures(*AI(), *colony);
        const bool ready = AIColonyTradeReady(*AI(), *colony);
        const AIColonyOutput want =
            AIColonyOutputFor(figures, false, ready, ready ? AIColonyTradeShare(*AI(), *colony) : 0.0f);
        const PlayerRates& have = colony->m_OutputRates;
        // The rule's numbers are weights, not fractions, so both sides are divided by their sums.
        // Weights of 0, 0, 5 and 1 mean 5/6 infrastructure and 1/6 terraforming. Trade has no
        // check of its own: when the other three fractions agree, the fourth must too.
        const float wantSum =
            want.m_Trade + want.m_Construction + want.m_Infrastructure + want.m_Terraforming;
        const float haveSum =
            have.m_Trade + have.m_ShipConstruction + have.m_Infrastructure + have.m_Terraforming;
        ASSERT_GT(haveSum, 0.0f);
        EXPECT_NEAR(have.m_ShipConstruction / haveSum, want.m_Construction / wantSum, 1e-4f)
            << colony->m_Name;
        EXPECT_NEAR(have.m_Infrastructure / haveSum, want.m_Infrastructure / wantSum, 1e-4f)
            << colony->m_Name;
        EXPECT_NEAR(have.m_Terraforming / haveSum, want.m_Terraforming / wantSum, 1e-4f) << colony->m_Name;
        // Overharvest is not part of that sum. The rule's value is a fraction of the player's
        // maximum, so a wanted 1 means exactly m_MaxOverharvest.
        EXPECT_NEAR(have.m_OverHarvest, want.m_Overharvest * Player().m_MaxOverharvest, 1e-6f)
            << colony->m_Name;
    }
    // Without this the test would pass even if the player owned no colony and the loop checked
    // nothing.
    EXPECT_GT(colonies, 0);
}

} // namespace
