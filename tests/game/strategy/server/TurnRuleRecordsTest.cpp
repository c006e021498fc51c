// What the turn rules keep and hand on beyond their events: the plague
// sources the system plague step records (and the saved game keeps), the
// research aid a giver's real budget pays for, and the texts of the rules'
// events.
#include "ShipActionWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/TextFileStream.h"
#include "game/defs/PlagueTypes.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

bool SameSources(const std::vector<PlagueSource>& a, const std::vector<PlagueSource>& b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const PlagueSource& x, const PlagueSource& y) {
            return x.m_SystemID == y.m_SystemID && x.m_PlayerID == y.m_PlayerID && x.m_Type == y.m_Type;
        });
}

class PlagueSources : public ::testing::Test {
protected:
    PlagueSources()
    {
        m_World.Player(2).AddImmunities(1u << PLAGUE_RETRO); // immune to the retro plague
        for (int32_t s = 0; s < 3; ++s)
            m_World.System(s).SetOwner(&m_World.Player(s == 2 ? 2 : 0));
    }
    StrategyServer& Server() { return m_World.m_Server; }

    ShipActionWorld m_World{3, 4};
};

TEST_F(PlagueSources, TheSystemPlagueStepRecordsWhoseShipsBroughtEachPlague)
{
    // The owner's own infected ship comes home: its owner brought the plague.
    StarFleet* carriers = m_World.AddFleet(0, 3, "Carriers");
    m_World.AddShip(carriers, m_World.MakeDesign(0))->m_Plague = PLAGUE_NANO;
    Server().OnFleetEntersSystem(carriers, &m_World.System(0));
    // Player 1's weapons strike system 1 twice, then player 2's as well.
    ASSERT_TRUE(m_World.System(1).InfectPlague(PLAGUE_BASIC, &m_World.Player(1), 3.0f));
    ASSERT_TRUE(m_World.System(1).InfectPlague(PLAGUE_BASIC, &m_World.Player(1), 2.0f));
    ASSERT_TRUE(m_World.System(1).InfectPlague(PLAGUE_BEAST, &m_World.Player(2), 2.0f));
    // An outbreak without a source, and a strike the owner is immune to, name nobody.
    ASSERT_TRUE(m_World.System(0).InfectPlague(PLAGUE_RETRO, nullptr, 1.0f));
    EXPECT_FALSE(m_World.System(2).InfectPlague(PLAGUE_RETRO, &m_World.Player(1), 4.0f));

    const std::vector<PlagueSource>& sources = Server().m_PlagueSources;
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].m_SystemID, m_World.System(0).GetID());
    EXPECT_EQ(sources[0].m_PlayerID, m_World.Player(0).GetID());
    EXPECT_EQ(sources[0].m_Type, PLAGUE_NANO);
    EXPECT_EQ(sources[1].m_SystemID, m_World.System(1).GetID());
    EXPECT_EQ(sources[1].m_PlayerID, 0u) << "two players' ships: no single source";
    EXPECT_EQ(sources[1].m_Type, PLAGUE_BASIC);
}

// The game state's text form (the saved game's "Sim" object).
class PlagueSourcesSaved : public PlagueSources {
protected:
    void SetUp() override { FileSystem::Initialise({m_Dir.Path().string()}); }
    void TearDown() override { FileSystem::Shutdown(); }

    std::string SaveText()
    {
        const std::string path = (m_Dir.Path() / "State.txt").string();
        TextFileStream out;
        EXPECT_TRUE(out.OpenWrite(path.c_str()));
        Server().SaveGameState(out);
        EXPECT_TRUE(out.Close());
        return qvtest::ReadFile(path);
    }
    static bool LoadText(StrategyServer& server, const std::string& text)
    {
        TextFileStream in;
        return in.OpenReadBuffer(text.data(), text.size()) && server.LoadGameState(in) && !in.HasFailed();
    }
    // The text with its first line that starts with the label (past its
    // indent) given the value instead.
    static std::string Edit(const std::string& text, const std::string& label, const std::string& value)
    {
        std::istringstream in(text);
        std::string result;
        bool done = false;
        for (std::string line; std::getline(in, line);) {
            const size_t indent = std::min(line.find_first_not_of('\t'), line.size());
            if (!done && line.compare(indent, label.size() + 1, label + " ") == 0) {
                line = line.substr(0, indent) + label + " " + value;
                done = true;
            }
            result += line + "\n";
        }
        return result;
    }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(PlagueSourcesSaved, TheListIsSavedWithTheGameAndOlderGamesLoadWithout)
{
    m_World.System(1).InfectPlague(PLAGUE_BASIC, &m_World.Player(1), 3.0f);
    m_World.System(0).InfectPlague(PLAGUE_NANO, &m_World.Player(2), 1.0f);
    m_World.System(0).InfectPlague(PLAGUE_NANO, &m_World.Player(1), 1.0f);
    ASSERT_EQ(Server().m_PlagueSources.size(), 2u);
    const std::string text = SaveText();
    ASSERT_NE(text.find("PlgSrcs"), std::string::npos);

    StrategyServer loaded(1);
    ASSERT_TRUE(LoadText(loaded, text));
    EXPECT_TRUE(SameSources(loaded.m_PlagueSources, Server().m_PlagueSources));

    // A game saved before the list was kept: the list is the last object.
    const std::string older = text.substr(0, text.find("PlgSrcs"));
    ASSERT_LT(older.size(), text.size());
    StrategyServer fromOlder(1);
    ASSERT_TRUE(LoadText(fromOlder, older));
    EXPECT_TRUE(fromOlder.m_PlagueSources.empty());
    EXPECT_EQ(fromOlder.GetSystemCount(), 4);
}

TEST_F(PlagueSourcesSaved, AForgedEntryFailsTheLoadWithALogLine)
{
    m_World.System(1).InfectPlague(PLAGUE_BASIC, &m_World.Player(1), 3.0f);
    const std::string text = SaveText();
    const std::string player = std::to_string(static_cast<int32_t>(m_World.Player(0).GetID()));
    const std::string system = std::to_string(static_cast<int32_t>(m_World.System(1).GetID()));
    // More entries than systems: the list's count, unlabelled, opens it.
    std::string tooMany = text;
    const size_t count = tooMany.find("\t\t 1\n", tooMany.find("PlgSrcs"));
    ASSERT_NE(count, std::string::npos);
    tooMany.replace(count, 5, "\t\t 9\n");
    const std::string cases[] = {
        Edit(text, "PSrcSys", player), // a player's id for the system
        Edit(text, "PSrcPly", system), // a system's id for the player
        tooMany,
    };
    for (const std::string& forged : cases) {
        ASSERT_NE(forged, text);
        qvtest::CaptureFd err(2);
        StrategyServer server(1);
        EXPECT_FALSE(LoadText(server, forged));
        EXPECT_NE(err.Text().find("LoadGameState"), std::string::npos) << err.Text();
    }
}

// The gift steps stand among the turn's protected rule steps.
struct GiftSteps : StrategyServer {
    using StrategyServer::DeliverGifts;
    using StrategyServer::QueueRecurringAid;
};

TEST(ResearchAid, TwoSeventyPercentSettingsGiveHalfTheGiversRealResearchEach)
{
    ShipActionWorld world(3, 1);
    StrategyPlayer& giver = world.Player(0);
    world.System(0).SetOwner(&giver);
    giver.SetSavings(20000000); // its interest outweighs the bare colony's upkeep
    giver.m_ResearchRate = 0.5f;
    for (int32_t receiver : {1, 2}) {
        AidRecord aid;
        aid.m_RecipientId = static_cast<int32_t>(world.Player(receiver).GetID());
        aid.m_ResearchShare = 70;
        aid.m_ResearchTurns = 4;
        giver.SetAid(aid);
    }
    PlayerBudget budget;
    giver.ComputeBudget(budget, false);
    ASSERT_GT(budget.m_ResearchPoints, 1) << "the giver's colony and savings pay for research";
    const int32_t half = budget.m_ResearchPoints / 2;

    StrategyServer& server = world.m_Server;
    (server.*(&GiftSteps::QueueRecurringAid))();
    ASSERT_EQ(server.m_PendingGifts.size(), 2u);
    for (const auto& gift : server.m_PendingGifts) {
        EXPECT_EQ(gift.m_Research, half);
        EXPECT_EQ(gift.m_Savings, 0);
    }
    EXPECT_EQ(giver.m_TurnResearchAdjustment, -2 * half);
    AidRecord left;
    giver.GetAidRecord(&world.Player(1), left);
    EXPECT_EQ(left.m_ResearchTurns, 3);
    EXPECT_EQ(left.m_ResearchShare, 70) << "the setting itself is not scaled";

    server.ResetTurnRecords();
    (server.*(&GiftSteps::DeliverGifts))();
    for (int32_t receiver : {1, 2}) {
        EXPECT_EQ(world.Player(receiver).m_TurnResearchAdjustment, half);
        const TurnReportEventRecord* record = server.GetTurnRecord(receiver);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_SpeechCues[1], std::set<int32_t>{39});
    }
}

// Every text of the turn rules' events is there and takes as many strings as
// the rules pass.
TEST(TurnRuleTexts, TextsTakeTheArgumentsTheRulesPass)
{
    servertest::LoadEnglishTexts();
    const std::pair<const char*, size_t> labels[] = {
        {"EVENTSUM_FLEET_FARCAST_SUCCESS", 1},
        {"EVENTSUM_FLEET_FARCAST_FAILED", 1},
        {"EVENTMSG_FLEET_FARCAST_SUCCESS_SYSTEM", 2},
        {"EVENTMSG_FLEET_FARCAST_SUCCESS_GENERIC", 2},
        {"EVENTMSG_FLEET_FARCAST_FAILED_SYSTEM", 3},
        {"EVENTMSG_FLEET_FARCAST_FAILED_GENERIC", 3},
        {"EVENTSUM_PLAGUE_SPREAD", 2},
        {"EVENTMSG_PLAGUE_SPREAD", 3},
        {"EVENTSUM_VARUINFEST_SPREAD", 2},
        {"EVENTMSG_VARUINFEST_SPREAD", 3},
        {"EVENTSUM_AUTOSUPPORT_FAILED", 0},
        {"EVENTMSG_AUTOSUPPORT_FAILED", 0},
        {"EVENTSUM_AID", 1},
        {"EVENTMSG_AID_MONEY", 2},
        {"EVENTMSG_AID_RESEARCH", 1},
        {"EVENTSUM_LOSTINNODESPACE_ENGINES_1SHIP", 0},
        {"EVENTSUM_LOSTINNODESPACE_ENGINES_NSHIPS", 0},
        {"EVENTSUM_LOSTINNODESPACE_ENGINES_1FLEET", 0},
        {"EVENTSUM_LOSTINNODESPACE_NOBORE_1FLEET", 0},
        {"EVENTMSG_LOSTINNODESPACE_ENGINES_1SHIP", 1},
        {"EVENTMSG_LOSTINNODESPACE_ENGINES_NSHIPS", 2},
        {"EVENTMSG_LOSTINNODESPACE_NOBORE_1SHIP", 1},
        {"EVENTMSG_LOSTINNODESPACE_NOBORE_NSHIPS", 2},
        {"EVENTSUM_NEW_NODEPATH_UNSTABLE_TOOMANY", 0},
        {"EVENTMSG_NEW_NODEPATH_UNSTABLE_TOOMANY", 3},
        {"EVENTSUM_COLONY_ESTABLISHED", 1},
        {"EVENTMSG_COLONY_ESTABLISHED", 1},
        {"EVENTSUM_COLONY_NEWSETTLERS", 1},
        {"EVENTMSG_COLONY_NEWSETTLERS", 1},
    };
    for (const auto& [label, count] : labels) {
        const std::string text = Text(label);
        EXPECT_FALSE(text.empty()) << label;
        // Every "%" of these texts is a "%s".
        size_t percents = 0;
        size_t strings = 0;
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
            ++percents;
            if (text.compare(at, 2, "%s") == 0)
                ++strings;
        }
        EXPECT_EQ(percents, strings) << label << ": " << text;
        EXPECT_EQ(strings, count) << label << ": " << text;
    }
}

} // namespace
