// The client family's orders over a real game: a strategy server with a Human
// and a Varu player, a client for each fed by the server, and a game script
// state. Orders go into the client's order record; chat and treaty messages
// leave through the client's send callback, which the test keeps.
#include "engine/core/Log.h"
#include "engine/core/ScriptState.h"
#include "engine/net/NetMessage.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApi.h"
#include "game/script/ScriptClientOrders.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

// What left through the send callback, in a form the test can read.
struct SentMessage {
    // The type's name as text, set for each message kept. A message that Keep does not unpack,
    // such as SNMEndTurn, has only this, and its other fields stay at their defaults.
    std::string m_Type;
    int32_t m_A = 0; // chat: channel; invite: invitee; reply: invitation; leave pact: other
    int32_t m_B = 0; // chat: target; invite: kind; reply: answer
    bool m_bFlag = false;
    std::string m_Text;
};

// Each test talks to client 0 in two ways: Lua chunks through Run, and direct reads of the
// client's order record and view to see what the chunk did. Both sides look at the same objects,
// so a change made by a script shows in C++ without another step.
class ScriptOrders : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp at once. GoogleTest then skips the test body but still
    // runs TearDown, so the steps there also have to cope with a fixture that was only partly
    // built.
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        modeltest::RegisterStrategyMessagesOnce();
        ScriptClientStack::Clear();
        // Comes before m_State is created below. TearDown takes the game's state setup away again
        // with SetGameStateSetup(nullptr), so that later tests in the process start without it.
        InstallGameScriptApi();
        // The console level is shared by the whole process. It is saved here and put back in
        // TearDown, so silencing this fixture does not silence the tests after it.
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        m_pServer = std::make_unique<StrategyServer>(3);
        ASSERT_TRUE(m_pServer->InitGame(clienttest::HumanAndVaruSetup(2), nullptr));
        clienttest::JoinClients(*m_pServer, m_Clients);
        ASSERT_TRUE(m_State.CreateSandboxed());
        StrategyClient& client = Client();
        // The shield that the test hulls carry built in.
        const MasterTechTree* master = GameDefinitions::GetCurrent()->GetMasterTechTree();
        client.GetLocalPlayer()->GetTechTree()->AcquireTech(master->FindTech("SLD_MkOne"), true, true);
        // From here on, what the client sends ends up in m_Sent. The lambda holds this, which
        // works because the client is itself a member of the fixture.
        client.SetSendCallback([this](NetMessage& message) { Keep(message); });
        // The served game waits for the first turn's orders: open them.
        client.GetLocalPlayer()->m_Status = 0;
        client.SetOrdersClosed(false);
        // The client on top of this stack is the one the cl_ functions act for, so it is pushed
        // last, when its tech, callback and order state are ready.
        PushScriptClient(&client);
    }
    // Undoes SetUp from the script side inwards: first the client is taken off the stack, then the
    // API's states are cleared while the Lua state is still open, then the state is closed. The
    // server and clients go later, with the fixture's members.
    void TearDown() override
    {
        PopScriptClient();
        APIContext::ClearStates();
        m_State.Close();
        ScriptState::SetGameStateSetup(nullptr);
        ScriptClientStack::Clear();
        SetConsoleVerbosity(m_Verbosity);
    }

    // The client whose orders and view the tests check. C++ counts from 0 and Lua from 1, so
    // GetPlayer(1) here is the player that a chunk gets with cl_GetPlayer(2).
    StrategyClient& Client() { return *m_Clients[0]; }

    // Copies out the few values the tests compare, so nothing points into the message after the
    // callback returns. NetMessageAs gives null for a message of another type, so at most one
    // branch fills the fields. Entries stay in the order of sending, which the treaty test relies
    // on when it reads them by index.
    void Keep(NetMessage& message)
    {
        SentMessage sent;
        sent.m_Type = message.GetType().m_pName;
        if (const auto* chat = NetMessageAs<SNMChat>(&message)) {
            sent.m_A = chat->m_Channel;
            sent.m_B = chat->m_TargetId;
            sent.m_Text = chat->m_Text;
        } else if (const auto* invite = NetMessageAs<SNMAllianceInvite>(&message)) {
            sent.m_A = invite->m_InviteeId;
            sent.m_B = invite->m_Kind;
        } else if (const auto* reply = NetMessageAs<SNMAllianceReply>(&message)) {
            sent.m_A = reply->m_InvitationId;
            sent.m_B = reply->m_Answer;
            sent.m_bFlag = reply->m_bConfirmed;
        } else if (const auto* leave = NetMessageAs<SNMLeaveNonAggression>(&message)) {
            sent.m_A = leave->m_OtherId;
        }
        m_Sent.push_back(sent);
    }

    // Runs the chunk; its first result as text, or "error: <message>".
    std::string Run(const std::string& chunk)
    {
        // All chunks of a test run in the same Lua state, so a global set by one, such as ship or
        // order, can be used by the next. A local is gone when its chunk ends.
        lua_State* state = m_State.Get();
        const int top = lua_gettop(state);
        std::string result;
        // A chunk that fails to load is not called, and either failure leaves its message on top
        // of the stack. The call asks for exactly one result, so a chunk without a return yields
        // nil and reads "nil". lua_tostring gives null for a boolean, which std::string cannot
        // take, so chunks wrap comparisons in tostring().
        if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0)
            result = std::string("error: ") + lua_tostring(state, -1);
        else
            result = lua_isnil(state, -1) ? "nil" : lua_tostring(state, -1);
        // Only after the text has been copied into result: Lua owns the characters and may free
        // them once the value is off the stack.
        lua_settop(state, top);
        return result;
    }

    // The local player's first colony in the client's view.
    StarSystem* Home() { return cl_GetColony(1).Get(); }

    // Declared before the clients because members are destroyed in reverse order: the clients go
    // first, then the server that fed them.
    std::unique_ptr<StrategyServer> m_pServer;
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    // Grows over the whole test. A test that wants to count only the messages of its next chunk
    // clears it first.
    std::vector<SentMessage> m_Sent;
    ScriptState m_State;
    // The 2 matters only if SetUp stops before it has read the real level, since TearDown restores
    // this value in any case.
    unsigned m_Verbosity = 2;
};

TEST_F(ScriptOrders, OutputSharesArriveInTheirOwnOrderAndOverharvestIsHeldToTheMaximum)
{
    StarSystem* home = Home();
    ASSERT_NE(home, nullptr);
    // Has to be above zero, or the half, the maximum and the lower bound would all be the same
    // number and the checks below could not tell them apart.
    const float maximum = Client().GetLocalPlayer()->m_MaxOverharvest;
    ASSERT_GT(maximum, 0.0f);
    // Set straight in the view to a value that is neither 0 nor the maximum, so the check after
    // cl_SetOutput can see that the order carried it over and did not reset it.
    home->m_OutputRates.m_OverHarvest = maximum * 0.5f;
    // A reference to the client's own list, not a copy, so size() and back() show each order as
    // soon as a chunk has given it.
    const std::list<SystemRatesOrder>& sent = Client().GetOrders().m_SystemRates;

    // Four different values, so that two swapped fields would show. The script's arguments run
    // trade, ship construction, infrastructure, terraforming. The "nil" result also proves that
    // the chunk raised no error, as that would read "error: ...".
    ASSERT_EQ(Run("cl_SetOutput(cl_GetColony(1), .1, .2, .3, .4)"), "nil");
    ASSERT_EQ(sent.size(), 1u);
    const PlayerRates& output = sent.back().m_Rates;
    EXPECT_FLOAT_EQ(output.m_Trade, 0.1f);
    EXPECT_FLOAT_EQ(output.m_ShipConstruction, 0.2f);
    EXPECT_FLOAT_EQ(output.m_Infrastructure, 0.3f);
    EXPECT_FLOAT_EQ(output.m_Terraforming, 0.4f);
    EXPECT_FLOAT_EQ(output.m_OverHarvest, maximum * 0.5f) << "the overharvest amount stays";
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_Trade, 0.1f) << "the view has the order at once";

    // The fraction is held within 0 and 1; the shares are the system's current ones.
    const struct {
        const char* m_Fraction;
        float m_Amount;
    } cases[] = {{"1.5", maximum}, {"-0.2", 0.0f}, {"0.5", maximum * 0.5f}};
    // The fraction is limited first and then multiplied by the player's maximum: 1.5 becomes 1 and
    // gives the maximum, -0.2 becomes 0 and gives 0, and 0.5 gives half the maximum.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Fraction);
        // A copy, because an order changes the system's rates in the view at once, as the check on
        // m_Trade above shows. A reference would compare the new values with themselves.
        const PlayerRates before = home->m_OutputRates;
        ASSERT_EQ(Run(std::string("cl_SetOverharvest(cl_GetColony(1), ") + c.m_Fraction + ")"), "nil");
        const PlayerRates& order = sent.back().m_Rates;
        EXPECT_FLOAT_EQ(order.m_OverHarvest, c.m_Amount);
        // Compared exactly, not within a tolerance: the shares are only passed along and never
        // calculated anew.
        EXPECT_EQ(order.m_Trade, before.m_Trade);
        EXPECT_EQ(order.m_ShipConstruction, before.m_ShipConstruction);
        EXPECT_EQ(order.m_Terraforming, before.m_Terraforming);
        EXPECT_EQ(order.m_Infrastructure, before.m_Infrastructure);
    }
    // Not a number, or no system: no order.
    const size_t count = sent.size();
    // 0/0 is not a number in Lua. Such a value compares false with everything, so a plain check
    // against 0 and 1 would not catch it. The count was taken just before, so one order slipping
    // through from any of the four calls would show.
    EXPECT_EQ(Run("cl_SetOverharvest(cl_GetColony(1), 0/0)\n"
                  "cl_SetOutput(cl_GetColony(1), 0/0, .2, .3, .4)\n"
                  "cl_SetOutput(cl_System(), .1, .2, .3, .4)\n"
                  "cl_SetOverharvest(nil, 1)"),
              "nil");
    EXPECT_EQ(sent.size(), count);
}

TEST_F(ScriptOrders, BuildsQueueUntilThePlatformsAreFullAndCancelByTheirId)
{
    StarSystem* home = Home();
    ASSERT_NE(home, nullptr);
    // An ordinary design with lasers and a defence platform of the local player's.
    const Weapon* laser =
        GameDefinitions::GetCurrent()->GetWeaponDictionary()->FindWeapon("Weapons/las_red.weapon");
    // The weapon's name is read in the next statement, so the test has to stop here if the
    // dictionary has no such weapon.
    ASSERT_NE(laser, nullptr);
    // Designs both hulls the way a script would: begin with an empty design, choose the sections,
    // then arm them, then submit. An empty cl_ShipDesign() would mean that the submit was refused,
    // and the bank count above zero shows that the laser really was mounted. laser, ship and
    // platform are globals because the later chunks use them. The weapon's name is put between
    // single quotes, so it must not contain one.
    ASSERT_EQ(Run("laser = '" + laser->m_Name +
                  "'\n"
                  "cl_BeginDesign(nil, false)\n"
                  "cl_DesignSetSection('Command', 'DECommand')\n"
                  "cl_DesignSetSection('Mission', 'DEArmor')\n"
                  "cl_DesignSetSection('Engine', 'DEFission')\n"
                  "cl_DesignReplaceWeapons('Mission', 'Small', laser)\n"
                  "ship = cl_SubmitDesign()\n"
                  "cl_BeginDesign(nil, false)\n"
                  "cl_DesignSetSection('Mission', 'DEDefencePlatform')\n"
                  "platform = cl_SubmitDesign()\n"
                  "return tostring(ship ~= cl_ShipDesign() and platform ~= cl_ShipDesign() and\n"
                  "  cl_GetNumBanks(ship, 'Mission', laser) > 0)"),
              "true");

    // An accepted build order leads back to both its system and its design. order stays a global
    // for the cancel below.
    EXPECT_EQ(Run("order = cl_Build(ship, cl_GetColony(1))\n"
                  "return tostring(cl_GetBuildOrderSystem(order) == cl_GetColony(1) and\n"
                  "  cl_GetBuildOrderDesign(order) == ship)"),
              "true");
    // Counted with the new order in it, so the cancel has to bring it down by exactly one.
    // Comparing with this number avoids assuming that the queue was empty at the start.
    const int32_t queued = home->GetBuildOrderCount();
    EXPECT_EQ(Run("cl_CancelBuild(order)\nreturn cl_GetNumBuildOrders(cl_GetColony(1))"),
              std::to_string(queued - 1));

    // Platforms until the system holds its maximum: then the system with id 0.
    EXPECT_EQ(Run("for i = 1, 20 do\n"
                  "  local o = cl_Build(platform, cl_GetColony(1))\n"
                  "  if cl_GetBuildOrderSystem(o) == cl_GetColony(1) and\n"
                  "     cl_GetBuildOrderDesign(o) == cl_ShipDesign() then\n"
                  "    return 'full'\n"
                  "  end\n"
                  "end"),
              "full");
    const int32_t full = home->GetBuildOrderCount();
    EXPECT_EQ(Run("cl_Build(platform, cl_GetColony(1))\nreturn cl_GetNumBuildOrders(cl_GetColony(1))"),
              std::to_string(full))
        << "nothing is queued at the limit";
    // Any other refusal: a build order to no object.
    EXPECT_EQ(Run("local foreign\n"
                  "for i = 1, cl_GetNumSystems() do\n"
                  "  if cl_GetSystemOwner(cl_GetSystem(i)) ~= cl_GetCurrentPlayer() then foreign = "
                  "cl_GetSystem(i) end\n"
                  "end\n"
                  "return tostring(cl_GetBuildOrderSystem(cl_Build(ship, foreign)) == cl_System() and\n"
                  "  cl_GetBuildOrderSystem(cl_Build(nil, cl_GetColony(1))) == cl_System())"),
              "true");
}

TEST_F(ScriptOrders, AfterTheTurnEndsOrdersDoNothingWhileMessagesStillLeave)
{
    // Tries the designs in turn until one is accepted, so the order record is known to hold a
    // build before the turn ends. If none is accepted, the chunk returns nil and the test stops
    // here.
    ASSERT_EQ(
        Run("for i = 1, cl_GetNumDesigns() do\n"
            "  if cl_GetBuildOrderSystem(cl_Build(cl_GetDesign(i), cl_GetColony(1))) ~= cl_System() then\n"
            "    return 'built'\n"
            "  end\n"
            "end"),
        "built");
    // Kept for the check near the end that it was at least 1. Without that, the empty record after
    // the turn would prove nothing.
    const size_t orders = Client().GetOrders().m_Builds.size();
    ASSERT_EQ(Run("cl_EndTurn()"), "nil");
    EXPECT_TRUE(Client().HasEndedTurn());
    ASSERT_FALSE(m_Sent.empty());
    EXPECT_EQ(m_Sent.back().m_Type, "SNMEndTurn");

    // Read after the turn has ended, which works because only orders are stopped and not queries.
    // The same query after cl_CancelResearch must give the same answer.
    const std::string before = Run("return cl_GetResearchingTech()");
    // Three orders that would each be taken in an open turn. The refused build can be seen
    // directly, as its order has the empty system.
    EXPECT_EQ(Run("cl_CancelResearch()\n"
                  "cl_SetOutput(cl_GetColony(1), 1, 0, 0, 0)\n"
                  "return tostring(cl_GetBuildOrderSystem(cl_Build(cl_GetDesign(1), cl_GetColony(1))) == "
                  "cl_System())"),
              "true");
    EXPECT_EQ(Run("return cl_GetResearchingTech()"), before);
    EXPECT_EQ(Client().GetOrders().m_Builds.size(), 0u) << "the sent record is not refilled";
    EXPECT_GE(orders, 1u);
    // Drops the end-of-turn message sent above, so the next chunk must account for everything in
    // the list: one chat, and nothing for the second cl_EndTurn().
    m_Sent.clear();
    ASSERT_EQ(Run("cl_Chat('still here')\ncl_EndTurn()"), "nil");
    ASSERT_EQ(m_Sent.size(), 1u) << "a second end of turn sends nothing";
    EXPECT_EQ(m_Sent[0].m_Type, "SNMChat");
    EXPECT_EQ(m_Sent[0].m_Text, "still here");
}

TEST_F(ScriptOrders, ChatAndTreatyMessagesCarryTheirKindsAndLevels)
{
    StrategyPlayer* other = Client().GetPlayer(1);
    ASSERT_NE(other, nullptr);
    // Messages name a player by object ID and not by position, so the checks below compare with
    // this and not with 1 or 2.
    const int32_t otherId = static_cast<int32_t>(other->GetID());
    // Proposals go only where the client's diplomacy rules allow them.
    ASSERT_EQ(Run("cl_AllianceRequest(cl_GetPlayer(2))"), "nil");
    // The players may not have met yet, so the test does not fix the outcome. It asks the client's
    // own rule and expects a message exactly when that rule allows level 2, an alliance. Level 1
    // is the non-aggression pact.
    EXPECT_EQ(m_Sent.empty(), !Client().CanDeclare(other, 2));
    m_Sent.clear();
    // Once the other player is discovered both proposals are expected to be allowed. The ASSERT
    // after it makes sure of this, so both of the mayAlly and mayPact branches further down are
    // taken.
    Client().GetLocalPlayer()->MarkDiscovered(other);
    const bool mayAlly = Client().CanDeclare(other, 2);
    const bool mayPact = Client().CanDeclare(other, 1);
    ASSERT_TRUE(mayAlly && mayPact);
    // Of these fifteen calls nine send a message. The six that must send nothing are the chat to
    // an empty player, the chat without text, the proposal to oneself, the replies with answers 3
    // and -1, which lie just outside 0 to 2, and the pact broken with an empty player.
    ASSERT_EQ(Run("local other = cl_GetPlayer(2)\n"
                  "cl_Chat('to all')\n"
                  "cl_ChatAlliance('to friends')\n"
                  "cl_ChatPlayer(other, 'to you')\n"
                  "cl_ChatPlayer(cl_Player(), 'to nobody')\n"
                  "cl_Chat(nil)\n"
                  "cl_AllianceRequest(other)\n"
                  "cl_NonAggressionRequest(other)\n"
                  "cl_AllianceRequest(cl_GetCurrentPlayer())\n"
                  "cl_AllianceReply(7, 2, true)\n"
                  "cl_AllianceReply(8, 3, true)\n"
                  "cl_AllianceReply(9, -1, false)\n"
                  "cl_AllianceReply(10, 0, false)\n"
                  "cl_LeaveAlliance()\n"
                  "cl_BreakNonAggression(other)\n"
                  "cl_BreakNonAggression(cl_Player())"),
              "nil");
    std::vector<std::string> types;
    for (const SentMessage& sent : m_Sent)
        types.push_back(sent.m_Type);
    std::vector<std::string> expected = {"SNMChat", "SNMChat", "SNMChat"};
    if (mayAlly)
        expected.push_back("SNMAllianceInvite");
    if (mayPact)
        expected.push_back("SNMAllianceInvite");
    for (const char* type :
         {"SNMAllianceReply", "SNMAllianceReply", "SNMLeaveAlliance", "SNMLeaveNonAggression"})
        expected.push_back(type);
    // An ASSERT and not an EXPECT, because the checks below read m_Sent by index and would run
    // past its end if messages were missing.
    ASSERT_EQ(types, expected);

    EXPECT_EQ(m_Sent[0].m_A, SNMChat::CHANNEL_ALL);
    EXPECT_EQ(m_Sent[1].m_A, SNMChat::CHANNEL_ALLIANCE);
    EXPECT_EQ(m_Sent[2].m_A, SNMChat::CHANNEL_PRIVATE);
    EXPECT_EQ(m_Sent[2].m_B, otherId);
    EXPECT_EQ(m_Sent[2].m_Text, "to you");
    // Index of the first message after the three chats. Each block moves it on in its last check.
    // With both proposals sent, the invitations are at 3 and 4, the replies at 5 and 6, leaving
    // the alliance at 7 and leaving the pact at 8.
    size_t next = 3;
    if (mayAlly) {
        EXPECT_EQ(m_Sent[next].m_A, otherId);
        EXPECT_EQ(m_Sent[next++].m_B, 2);
    }
    if (mayPact) {
        EXPECT_EQ(m_Sent[next].m_A, otherId);
        EXPECT_EQ(m_Sent[next++].m_B, 1);
    }
    // The reply to invitation 7 with answer 2. The invitation number, the answer and the
    // confirmation must each reach their own field.
    EXPECT_EQ(m_Sent[next].m_A, 7);
    EXPECT_EQ(m_Sent[next].m_B, 2);
    EXPECT_TRUE(m_Sent[next++].m_bFlag);
    // The next reply in the list is the one to invitation 10, since those to 8 and 9 were dropped.
    // Its answer 0 is the lowest one accepted.
    EXPECT_EQ(m_Sent[next].m_A, 10);
    EXPECT_EQ(m_Sent[next++].m_B, 0);
    // next now stands at 7, the message for leaving the alliance, which has no other player to
    // check. The one after it names the player whose pact was left.
    EXPECT_EQ(m_Sent[next + 1].m_A, otherId);
}

TEST_F(ScriptOrders, ResearchShipActionsAndDesignRemovalGoThroughTheClient)
{
    // A tech the player may research, named in other letters.
    const Tech* tech = nullptr;
    TechTree* tree = Client().GetLocalPlayer()->GetTechTree();
    // Takes the first tech in the master tree's order that this player may research. The test on
    // tech in the loop's condition ends the search at the first hit.
    for (int32_t i = 0; !tech && i < tree->GetMaster()->GetTechCount(); ++i)
        if (Tech* each = tree->GetMaster()->GetTech(i); tree->IsResearchable(each))
            tech = each;
    ASSERT_NE(tech, nullptr);
    std::string lower = tech->GetName();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may have.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The name is found whatever its letters' case, and the query answers with the tech's own
    // spelling.
    EXPECT_EQ(Run("cl_Research('" + lower + "')\nreturn cl_GetResearchingTech()"), tech->GetName());
    // An unknown name is no error and does not disturb the research already chosen.
    EXPECT_EQ(Run("cl_Research('no such tech')\nreturn cl_GetResearchingTech()"), tech->GetName());
    EXPECT_EQ(Run("cl_CancelResearch()\nreturn cl_GetResearchingTech()"), "nil");
    ASSERT_EQ(Run("cl_SetResearchWeight(0.75)"), "nil");
    EXPECT_FLOAT_EQ(Client().GetLocalPlayer()->m_ResearchRate, 0.75f);

    // A ship of the local player's at home.
    StrategyClient& client = Client();
    StarSystem* home = Home();
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(client.GetLocalPlayer()->m_Designs.empty());
    // Puts a fleet with one ship into the client's view by hand, without a turn being played.
    // Fleet and ship each take their own new object ID. CreateShip returns a bare pointer, which
    // goes into a unique_ptr so that AddShip can take over the ownership.
    StarFleet* fleet =
        client.CreateFleet(client.NextObjectID(), client.GetLocalPlayer(), home->GetPosition(), nullptr);
    home->AddFleet(fleet);
    fleet->AddShip(std::unique_ptr<StarShip>(client.CreateShip(client.NextObjectID(), client.GetLocalPlayer(),
                                                               client.GetLocalPlayer()->m_Designs[0])));
    // Finds the fleet by its owner, as its place in the list is not fixed. ship is a global for
    // the orders that follow. An empty cl_Ship() would mean that the fleet has no first ship.
    ASSERT_EQ(Run("for i = 1, cl_GetNumFleets() do\n"
                  "  if cl_GetFleetOwner(cl_GetFleet(i)) == cl_GetCurrentPlayer() then\n"
                  "    ship = cl_GetShip(cl_GetFleet(i), 1)\n"
                  "  end\n"
                  "end\n"
                  "return tostring(ship ~= nil and ship ~= cl_Ship())"),
              "true");
    const size_t actions = Client().GetOrders().m_ShipActions.size();
    ASSERT_EQ(Run("cl_Scuttle(ship)"), "nil");
    EXPECT_EQ(Client().GetOrders().m_ShipActions.size(), actions + 1);
    // 6 is the action recorded for scuttling, and 0 the one for a cancelled action. After the
    // cancel only the last record is looked at, so the test leaves open whether the cancel adds a
    // record or changes the one there.
    EXPECT_EQ(Client().GetOrders().m_ShipActions.back().m_Action, 6);
    ASSERT_EQ(Run("cl_CancelAction(ship)"), "nil");
    EXPECT_EQ(Client().GetOrders().m_ShipActions.back().m_Action, 0);
    // An empty handle and nil are both accepted quietly. An error raised by either call would show
    // up as the chunk's result.
    ASSERT_EQ(Run("cl_Colonize(cl_Ship())\ncl_Mine(nil)"), "nil");

    const int32_t designs = static_cast<int32_t>(Client().GetLocalPlayer()->m_Designs.size());
    // Two calls, but only one design goes, because the empty handle removes nothing. The removed
    // design is not lost: it turns up as the single entry of m_LegacyDesigns.
    ASSERT_EQ(Run("cl_RemoveDesign(cl_GetDesign(1))\ncl_RemoveDesign(cl_ShipDesign())"), "nil");
    EXPECT_EQ(static_cast<int32_t>(Client().GetLocalPlayer()->m_Designs.size()), designs - 1);
    EXPECT_EQ(Client().GetLocalPlayer()->m_LegacyDesigns.size(), 1u);
}

} // namespace
