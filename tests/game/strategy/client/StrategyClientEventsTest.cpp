// The client's event handlers: a client is initialised and kept up to date by
// hand-made event records, as the server's synchronisation would send them.
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/ClientSpeechCues.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/client/StrategyClient.h"

#include "game/strategy/galaxy/ClientSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using modeltest::LogCapture;

// Ids as a server on node 0 would hand them out.
uint32_t PlayerId(int32_t i)
{
    // Ids step by 0x10, so player 2 is 0x10000020. The top digit differs between players, systems
    // and other objects, which keeps the three ranges apart for the small numbers used here.
    return 0x10000000u + static_cast<uint32_t>(i) * 0x10u;
}
uint32_t SystemId(int32_t i)
{
    return 0x20000000u + static_cast<uint32_t>(i) * 0x10u;
}
// Fleets, ships and designs share this range. AddFleet and AddDesign count up from 1, while the
// tests write numbers from 50 up for ids of their own, well above what the counter reaches in a
// test.
uint32_t ObjectId(int32_t i)
{
    return 0x30000000u + static_cast<uint32_t>(i) * 0x10u;
}

// A computer player's AI that records the events its client posts and the
// chat it hears.
class RecordingAI : public StrategyAIContext {
public:
    void AttachClient(StrategyClient*) override {}
    void CreateCustomData(AICustomDataRequest&) override {}
    void UseCustomData(std::unique_ptr<ISerializable>) override {}
    ISerializable* GetCustomData() override { return nullptr; }
    // Copies what the tests need out of the record at once, so nothing points into a record after
    // the handler returns. The id is noted first and for every event, also when the record is of a
    // kind not looked at below.
    void OnClientEvent(int32_t eventId, const StrategyEvent* record) override
    {
        m_Events.push_back(eventId);
        // A dynamic_cast of a null pointer gives null, so an event posted without a record passes
        // through these checks unharmed.
        if (const auto* changed = dynamic_cast<const ObjectChangedEventRecord*>(record))
            m_Changed.emplace_back(changed->m_ID, changed->m_bNew);
        if (const auto* comm = dynamic_cast<const CommMessageEventRecord*>(record))
            m_CommIds.push_back(comm->m_pMessage ? comm->m_pMessage->GetId() : -1);
        // The top of the script client stack is readable only while the event is being delivered.
        // It is kept here so that a test can later see which client was current at that moment.
        if (eventId == SETurnStart || eventId == SEInitGame)
            m_ScriptClientAtEvent = ScriptClientStack::Current();
    }
    void OnChat(const SNMChat& message) override { m_Chat.push_back(message.m_Text); }

    std::vector<int32_t> m_Events;
    // Object id and the new mark of each change notice, oldest first. SetUp does not clear this
    // list, nor do the tests, so they look at its last entry or at its size.
    std::vector<std::pair<uint32_t, bool>> m_Changed;
    std::vector<int32_t> m_CommIds;
    std::vector<std::string> m_Chat;
    IStrategyClient* m_ScriptClientAtEvent = nullptr;
};

// Registers itself as the runner for all clients during its lifetime and gives out its one AI
// member. A client created while it lives and asking for an AI thus reports to the same
// RecordingAI.
class RecordingRunner : public IClientAIRunner {
public:
    RecordingRunner() { StrategyClient::SetAIRunner(this); }
    // The runner is held in a static place, so it must be taken out again; otherwise a client of a
    // later test would reach a destroyed object.
    ~RecordingRunner() override { StrategyClient::SetAIRunner(nullptr); }
    StrategyAIContext* CreateAIContext(StrategyClient&, bool) override { return &m_AI; }
    // Nothing is freed, because the AI is a member of the runner and ends with it.
    void ReleaseAIContext(StrategyAIContext*) override {}
    RecordingAI m_AI;
};

// A client of player 0 in a game of three players and four systems, with an
// AI that hears its events.
class ClientEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client has to know its player's id before SEInitGame, since that event looks the
        // local player up among the entries of the record.
        m_Client.SetLocalPlayerId(PlayerId(0));
        InitGameEventRecord game;
        game.m_NodeCount = 15;
        game.m_LocalNode = 1;
        game.m_NodeCounter = 1;
        game.m_Frame = 3;
        game.m_GameID = 99;
        for (int32_t i = 0; i < 4; ++i) {
            InitGameSystemEntry entry;
            entry.m_SystemID = SystemId(i);
            entry.m_Name = "System " + std::to_string(i);
            // The systems stand in a row along x at 0, 3, 6 and 9, so each has a position of its
            // own.
            entry.m_Position = Vec3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f);
            game.m_Systems.push_back(entry);
        }
        for (int32_t i = 0; i < 3; ++i) {
            InitGamePlayerEntry entry;
            entry.m_PlayerID = PlayerId(i);
            entry.m_Name = "Player " + std::to_string(i);
            entry.m_Species = i;
            game.m_Players.push_back(entry);
        }
        // The AI comes before the first event, so it also hears SEInitGame, and
        // m_ScriptClientAtEvent is filled during it.
        ASSERT_TRUE(m_Client.CreateAI(false));
        ASSERT_TRUE(m_Client.HandleEvent(SEInitGame, &game));
        // Forgets what initialisation posted, so Posted() starts empty in each test.
        m_Runner.m_AI.m_Events.clear();
    }

    // Looked up by id at each call, so a test never works with a pointer kept from before an
    // event.
    StrategyPlayer* Player(int32_t i) { return m_Client.FindPlayer(PlayerId(i)); }
    StarSystem* System(int32_t i) { return m_Client.LookupObject<StarSystem>(SystemId(i)); }
    std::vector<int32_t>& Posted() { return m_Runner.m_AI.m_Events; }

    // A design of the player and ship class, under its own id.
    uint32_t AddDesign(int32_t owner, int32_t shipClass)
    {
        InitDesignEventRecord design;
        design.m_DesignID = ObjectId(m_NextId++);
        design.m_OwnerID = PlayerId(owner);
        design.m_Blueprint.m_Name = "Design " + std::to_string(m_NextId);
        design.m_bCurrent = true;
        EXPECT_TRUE(m_Client.HandleEvent(SEInitDesign, &design));
        ShipDesign* made = m_Client.LookupObject<ShipDesign>(design.m_DesignID);
        if (made)
            made->m_ShipClass = shipClass;
        return design.m_DesignID;
    }

    // A fleet of the player at the system, seen at the level, with one ship
    // of each class given.
    StarFleet* AddFleet(int32_t owner, int32_t system, uint32_t seen, const std::vector<int32_t>& classes)
    {
        // The fleet must exist before its ships, and each ship's design before the ship, because
        // the handlers look these ids up. Every ship gets a design of its own, so a fleet with two
        // ships uses five numbers of the counter: the fleet, then ship and design twice.
        InitFleetEventRecord fleet;
        fleet.m_FleetID = ObjectId(m_NextId++);
        fleet.m_OwnerID = PlayerId(owner);
        fleet.m_Name = "Fleet " + std::to_string(m_NextId);
        // The fleet's id and name stand both in the record and in its nested update, which carries
        // the place and the seen level. Both parts have to name the same fleet.
        fleet.m_Update.m_FleetID = fleet.m_FleetID;
        fleet.m_Update.m_Name = fleet.m_Name;
        fleet.m_Update.m_SystemID = SystemId(system);
        fleet.m_Update.m_SeenLevel = seen;
        EXPECT_TRUE(m_Client.HandleEvent(SEInitFleet, &fleet));
        for (int32_t shipClass : classes) {
            InitShipEventRecord ship;
            ship.m_ShipID = ObjectId(m_NextId++);
            ship.m_OwnerID = PlayerId(owner);
            ship.m_DesignID = AddDesign(owner, shipClass);
            ship.m_Update.m_ShipID = ship.m_ShipID;
            // This id puts the ship into the fleet; the record's outer part only names the ship,
            // its owner and its design.
            ship.m_Update.m_FleetID = fleet.m_FleetID;
            EXPECT_TRUE(m_Client.HandleEvent(SEInitShip, &ship));
        }
        return m_Client.LookupObject<StarFleet>(fleet.m_FleetID);
    }

    // The value record holds a signed number. The ids used here are below 0x80000000, so the cast
    // keeps their value.
    bool Term(int32_t eventId, uint32_t id)
    {
        const ValueEventRecord record(static_cast<int32_t>(id));
        return m_Client.HandleEvent(eventId, &record);
    }

    // The runner stands before the client on purpose: members are destroyed in reverse order, so
    // the runner and its AI still exist while the client ends.
    RecordingRunner m_Runner;
    StrategyClient m_Client{1234};
    int32_t m_NextId = 1;
};

TEST_F(ClientEvents, InitGameBuildsTheViewAndEndsTheLocalTurn)
{
    EXPECT_EQ(3, m_Client.m_Frame);
    EXPECT_EQ(99, m_Client.m_GameID);
    ASSERT_EQ(4, m_Client.GetSystemCount());
    EXPECT_EQ("System 2", System(2)->m_Name);
    EXPECT_EQ(2, System(2)->m_Index);
    EXPECT_NE(nullptr, dynamic_cast<ClientSystem*>(System(2)));
    ASSERT_EQ(3, m_Client.GetPlayerCount());
    EXPECT_EQ("Player 1", Player(1)->m_Name);
    EXPECT_EQ(Player(0), m_Client.GetLocalPlayer());
    // The local player's status is 4 after initialisation and goes to 0 at SETurnStart, so no
    // orders are expected between the two.
    EXPECT_EQ(4, Player(0)->m_Status);
    // The client was on top of the script client stack while SEInitGame was delivered. Other tests
    // check that the stack is empty again once a handler has returned.
    EXPECT_EQ(&m_Client, m_Runner.m_AI.m_ScriptClientAtEvent);
}

TEST_F(ClientEvents, AClientWithoutItsPlayerStaysWithoutLocalPlayer)
{
    StrategyClient stranger(5);
    // Player 7 is not among the record's entries. The event still counts as handled, and the
    // client goes on with a null local player and a warning.
    stranger.SetLocalPlayerId(PlayerId(7));
    InitGameEventRecord game;
    game.m_NodeCount = 15;
    game.m_LocalNode = 1;
    InitGamePlayerEntry entry;
    entry.m_PlayerID = PlayerId(0);
    game.m_Players.push_back(entry);
    LogCapture log;
    EXPECT_TRUE(stranger.HandleEvent(SEInitGame, &game));
    EXPECT_EQ(nullptr, stranger.GetLocalPlayer());
    EXPECT_NE(
        std::string::npos,
        log.Warnings().find("StrategyClient: Client does not have a corresponding player in the game.\n"));
}

TEST_F(ClientEvents, UnacceptedIdsAreLoggedAndChangeNothing)
{
    for (int32_t id : {6, 8, 9, 10, 11, 14, 17, 19, 29, 38, -1}) {
        SCOPED_TRACE(id);
        // Taken anew for each id, so an increase caused by one refused event is reported under
        // that id.
        const int32_t modCount = m_Client.m_ModCount;
        const ValueEventRecord record(0);
        LogCapture log;
        EXPECT_FALSE(m_Client.HandleEvent(id, &record));
        EXPECT_EQ("StrategyClient: Ignoring unrecognized event " + std::to_string(id) + ".\n",
                  log.Warnings());
        EXPECT_EQ(modCount, m_Client.m_ModCount);
    }
    EXPECT_TRUE(Posted().empty());
    // A refused event must not leave the client on the stack either; the next script call would
    // otherwise find a client that is no longer handling anything.
    EXPECT_EQ(nullptr, ScriptClientStack::Current());
}

TEST_F(ClientEvents, HandlingRaisesModCountAndForwardsNotices)
{
    const int32_t modCount = m_Client.m_ModCount;
    SystemNoticeRecord notice;
    EXPECT_TRUE(m_Client.HandleEvent(SESystemNotice, &notice));
    EncounterNoticeRecord encounter;
    EXPECT_TRUE(m_Client.HandleEvent(SEEncounterNotice, &encounter));
    // The count goes up by one for each handled event, while the refused ids in the test above
    // leave it as it was.
    EXPECT_EQ(modCount + 2, m_Client.m_ModCount);
    EXPECT_EQ((std::vector<int32_t>{SESystemNotice, SEEncounterNotice}), Posted());
    EXPECT_EQ(nullptr, ScriptClientStack::Current());
}

TEST_F(ClientEvents, ARecordOfAnotherKindIsRefused)
{
    const ValueEventRecord wrong(1);
    LogCapture log;
    // The record's class is checked against the event id before it is used. A value record in
    // place of a fleet record and a null record both give false, and nothing is posted.
    EXPECT_FALSE(m_Client.HandleEvent(SEInitFleet, &wrong));
    EXPECT_FALSE(m_Client.HandleEvent(SESyncSystem, nullptr));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ClientEvents, InitFleetMakesTheFleetOnceAndListsItAsNew)
{
    StarFleet* fleet = AddFleet(1, 2, 2, {});
    ASSERT_NE(nullptr, fleet);
    EXPECT_EQ(Player(1), fleet->m_pOwner);
    EXPECT_EQ(System(2), fleet->GetLocation());
    EXPECT_EQ(2u, fleet->GetSensorLevelA(0));
    // One event record makes two posts: the creation first, then a change notice. Only one of them
    // carries an ObjectChangedEventRecord, and its new mark is set.
    EXPECT_EQ((std::vector<int32_t>{SEFleetCreated, SEFleetChanged}), Posted());
    ASSERT_EQ(1u, m_Runner.m_AI.m_Changed.size());
    EXPECT_TRUE(m_Runner.m_AI.m_Changed[0].second);
    ASSERT_EQ(1u, m_Client.GetNewFleets().size());
    EXPECT_EQ(fleet->GetID(), m_Client.GetNewFleets()[0].first);

    // The same id again changes nothing and posts nothing.
    Posted().clear();
    InitFleetEventRecord again;
    again.m_FleetID = fleet->GetID();
    // Owner and name differ from the existing fleet's, so a handler that wrote any of them before
    // noticing the duplicate would be caught below.
    again.m_OwnerID = PlayerId(2);
    again.m_Name = "Other";
    again.m_Update.m_FleetID = fleet->GetID();
    LogCapture log;
    EXPECT_FALSE(m_Client.HandleEvent(SEInitFleet, &again));
    EXPECT_EQ("HandleEvent: Cannot init fleet.  Object with ID " + std::to_string(fleet->GetID()) +
                  " already exists.\n",
              log.Warnings());
    EXPECT_EQ(Player(1), fleet->m_pOwner);
    EXPECT_NE("Other", fleet->m_Name);
    EXPECT_EQ(1, m_Client.GetFleetCount());
    // The list of new fleets must not get a second entry for the same fleet.
    EXPECT_EQ(1u, m_Client.GetNewFleets().size());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ClientEvents, InitFleetOfAnUnknownPlayerIsRefused)
{
    InitFleetEventRecord fleet;
    fleet.m_FleetID = ObjectId(50);
    fleet.m_OwnerID = PlayerId(9);
    LogCapture log;
    EXPECT_FALSE(m_Client.HandleEvent(SEInitFleet, &fleet));
    EXPECT_EQ("HandleEvent: Cannot init fleet.  Player " + std::to_string(PlayerId(9)) + "(id) not found.\n",
              log.Warnings());
    // The owner is looked up before the fleet is added, so a refusal leaves no fleet without an
    // owner behind.
    EXPECT_EQ(0, m_Client.GetFleetCount());
}

TEST_F(ClientEvents, UpdateFleetMovesItBetweenPlaces)
{
    StarFleet* fleet = AddFleet(1, 0, 1, {});
    UpdateFleetEventRecord update;
    update.m_FleetID = fleet->GetID();
    update.m_Name = "Renamed";
    update.m_SystemID = SystemId(3);
    update.m_Position = System(3)->m_Position;
    update.m_SeenLevel = 3;
    update.m_HomeRecord = 5;
    // AddFleet has posted a creation and a change of its own; these are dropped so that the
    // update's posts can be compared exactly.
    Posted().clear();
    EXPECT_TRUE(m_Client.HandleEvent(SEUpdateFleet, &update));
    EXPECT_EQ("Renamed", fleet->m_Name);
    EXPECT_EQ(System(3), fleet->GetLocation());
    // A move has to take the fleet out of the old system's list as well as enter it in the new
    // one; otherwise both systems would count it.
    EXPECT_EQ(0, System(0)->GetFleetCount());
    EXPECT_EQ(1, System(3)->GetFleetCount());
    EXPECT_EQ(3u, fleet->GetSensorLevelA(0));
    EXPECT_EQ(5, fleet->m_EncounterId);
    // The record itself is not forwarded: only the change notice.
    EXPECT_EQ((std::vector<int32_t>{SEFleetChanged}), Posted());
    // The last entry is looked at because the list still begins with the notice of the fleet's
    // creation, which was marked as new.
    EXPECT_FALSE(m_Runner.m_AI.m_Changed.back().second);

    // In flight: at no place.
    update.m_SystemID = 0;
    // With system id 0 the position comes from the record and not from a place, so y is 2
    // afterwards.
    update.m_Position = Vec3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(m_Client.HandleEvent(SEUpdateFleet, &update));
    EXPECT_EQ(nullptr, fleet->GetLocation());
    EXPECT_EQ(0, System(3)->GetFleetCount());
    EXPECT_FLOAT_EQ(2.0f, fleet->m_Position.y);

    update.m_FleetID = ObjectId(90);
    LogCapture log;
    EXPECT_FALSE(m_Client.HandleEvent(SEUpdateFleet, &update));
    EXPECT_EQ("UpdateFleet: Cannot sync fleet " + std::to_string(ObjectId(90)) + "(id).  Fleet not found.\n",
              log.Warnings());
}

TEST_F(ClientEvents, TermFleetKeepsTheShipsAndForwardsFirst)
{
    StarFleet* fleet = AddFleet(1, 1, 2, {0, 1});
    const uint32_t fleetId = fleet->GetID();
    // Both ids are read before the event, because the fleet pointer must not be used once the
    // fleet is gone.
    const uint32_t shipId = fleet->GetShip(0)->GetID();
    Posted().clear();
    EXPECT_TRUE(Term(SETermFleet, fleetId));
    EXPECT_EQ(nullptr, m_Client.LookupObject<StarFleet>(fleetId));
    EXPECT_EQ(0, System(1)->GetFleetCount());
    StarShip* ship = m_Client.LookupObject<StarShip>(shipId);
    ASSERT_NE(nullptr, ship);
    // The ships outlive their fleet, so their pointer back to it has to be cleared.
    EXPECT_EQ(nullptr, ship->m_pFleet);
    ASSERT_FALSE(Posted().empty());
    // The AI hears SETermFleet ahead of any other notice the removal causes. Only the first entry
    // is compared, so later ones are free to vary.
    EXPECT_EQ(SETermFleet, Posted().front());

    // The loose ship can still be terminated.
    EXPECT_TRUE(Term(SETermShip, shipId));
    EXPECT_EQ(nullptr, m_Client.LookupObject<StarShip>(shipId));
}

TEST_F(ClientEvents, TermFleetOfAFleetMergedAwayThisTurnIsSilent)
{
    // The turn is started first because initialisation leaves the orders closed, and the transfer
    // below is an order.
    ValueEventRecord start;
    EXPECT_TRUE(m_Client.HandleEvent(SETurnStart, &start));
    StarFleet* kept = AddFleet(0, 1, 3, {0});
    StarFleet* merged = AddFleet(0, 1, 3, {0});
    const uint32_t mergedId = merged->GetID();
    // The player's own order moves the ships away and the empty fleet goes.
    std::vector<int32_t> ships{static_cast<int32_t>(merged->GetShip(0)->GetID())};
    // Moving the last ship out removes the emptied fleet from the client's view at once, before
    // the server has said anything about it.
    ASSERT_EQ(kept, m_Client.OrderTransfer(System(1), ships, kept));
    ASSERT_EQ(nullptr, m_Client.LookupObject<StarFleet>(mergedId));

    {
        LogCapture log;
        // The server's word comes after the client has already dropped the fleet. The answer is
        // still false, since there is nothing left to remove, but no warning is written.
        EXPECT_FALSE(Term(SETermFleet, mergedId));
        EXPECT_EQ("", log.Warnings());
    }
    LogCapture log;
    // Id 77 never belonged to a fleet, so this one is worth a warning. The client must therefore
    // tell a fleet that it removed itself this turn from one that it never knew.
    EXPECT_FALSE(Term(SETermFleet, ObjectId(77)));
    EXPECT_EQ("HandleEvent: Cannot term fleet " + std::to_string(ObjectId(77)) + "(id).  Fleet not found.\n",
              log.Warnings());
}

TEST_F(ClientEvents, UpdateShipMovesTheShipBetweenFleets)
{
    StarFleet* first = AddFleet(0, 1, 3, {0});
    StarFleet* second = AddFleet(0, 1, 3, {});
    StarShip* ship = first->GetShip(0);
    UpdateShipEventRecord update;
    update.m_ShipID = ship->GetID();
    update.m_FleetID = second->GetID();
    update.m_State.m_Action = 0;
    update.m_State.m_Range = 7.5f;
    EXPECT_TRUE(m_Client.HandleEvent(SEUpdateShip, &update));
    // The ship's pointer and the old fleet's list change together; the values of m_State are
    // applied in the same update, so the range is 7.5.
    EXPECT_EQ(second, ship->m_pFleet);
    EXPECT_EQ(0, first->GetShipCount());
    EXPECT_FLOAT_EQ(7.5f, ship->m_Range);

    // Fleet 0 takes the ship out of its fleet.
    update.m_FleetID = 0;
    // Leaving a fleet does not delete the ship: the lookup below still finds the same object.
    EXPECT_TRUE(m_Client.HandleEvent(SEUpdateShip, &update));
    EXPECT_EQ(nullptr, ship->m_pFleet);
    EXPECT_EQ(0, second->GetShipCount());
    EXPECT_EQ(ship, m_Client.LookupObject<StarShip>(update.m_ShipID));

    // An unknown fleet stops the update.
    update.m_FleetID = ObjectId(88);
    LogCapture log;
    // An id that is not 0 must belong to a known fleet. It is not treated like 0, so a missing
    // fleet gives a warning and false.
    EXPECT_FALSE(m_Client.HandleEvent(SEUpdateShip, &update));
    EXPECT_EQ("UpdateShip: Cannot sync ship, " + std::to_string(update.m_ShipID) + "(id).  Fleet " +
                  std::to_string(ObjectId(88)) + "(id) not found.\n",
              log.Warnings());
}

TEST_F(ClientEvents, InitShipChecksItsIds)
{
    StarFleet* fleet = AddFleet(0, 1, 3, {0});
    InitShipEventRecord ship;
    // The id of a ship that already exists, with a valid owner and design, so the duplicate id is
    // the reason for the refusal.
    ship.m_ShipID = fleet->GetShip(0)->GetID();
    ship.m_OwnerID = PlayerId(0);
    ship.m_DesignID = fleet->GetShip(0)->m_pDesign->GetID();
    ship.m_Update.m_ShipID = ship.m_ShipID;
    {
        LogCapture log;
        EXPECT_FALSE(m_Client.HandleEvent(SEInitShip, &ship));
        EXPECT_EQ("HandleEvent: Cannot init ship " + std::to_string(ship.m_ShipID) +
                      "(id).  Object with that ID already exists.\n",
                  log.Warnings());
    }
    ship.m_ShipID = ObjectId(60);
    ship.m_DesignID = ObjectId(61);
    LogCapture log;
    EXPECT_FALSE(m_Client.HandleEvent(SEInitShip, &ship));
    EXPECT_EQ("HandleEvent: Cannot init ship " + std::to_string(ObjectId(60)) + "(id).  Design " +
                  std::to_string(ObjectId(61)) + "(id) not found.\n",
              log.Warnings());
    // The design is looked up before the ship is registered, so no ship without a design stays
    // behind under the new id.
    EXPECT_EQ(nullptr, m_Client.LookupObject<StarShip>(ObjectId(60)));
}

TEST_F(ClientEvents, InitAndTermDesignKeepTheOwnersLists)
{
    const uint32_t current = AddDesign(1, 0);
    InitDesignEventRecord legacy;
    legacy.m_DesignID = ObjectId(70);
    legacy.m_OwnerID = PlayerId(1);
    legacy.m_bCurrent = false;
    EXPECT_TRUE(m_Client.HandleEvent(SEInitDesign, &legacy));
    ShipDesign* design = m_Client.LookupObject<ShipDesign>(current);
    ASSERT_NE(nullptr, design);
    EXPECT_EQ(Player(1), design->m_pOwner);
    // The current flag picks the list: a set flag puts the design into m_Designs, a cleared one
    // into m_LegacyDesigns, and each design stands in one of them.
    EXPECT_EQ((std::vector<ShipDesign*>{design}), Player(1)->m_Designs);
    EXPECT_EQ(1u, Player(1)->m_LegacyDesigns.size());

    EXPECT_TRUE(Term(SETermDesign, current));
    EXPECT_EQ(nullptr, m_Client.LookupObject<ShipDesign>(current));
    // The list holds plain pointers, so the design has to leave it when the object goes.
    EXPECT_TRUE(Player(1)->m_Designs.empty());

    LogCapture log;
    EXPECT_FALSE(Term(SETermDesign, current));
    EXPECT_EQ("HandleEvent: Cannot term design " + std::to_string(current) + "(id).  Design not found.\n",
              log.Warnings());
}

TEST_F(ClientEvents, SyncSystemTakesTheOwnerAndTellsOfTheChange)
{
    SyncSystemEventRecord record;
    record.m_SystemID = SystemId(1);
    record.m_SeenLevel = 2;
    record.m_VisibleOwnerID = PlayerId(2);
    // Each flag reaches a different place: the owner's home pointer, the explored mark of the
    // local player, the use of the surface values, and the recent battle mark.
    record.m_Flags = SyncSystemEventRecord::FLAG_OWNER_HOME | SyncSystemEventRecord::FLAG_EXPLORED |
                     SyncSystemEventRecord::FLAG_SURFACE | SyncSystemEventRecord::FLAG_RECENT_BATTLE;
    record.m_Surface.m_Size = 6;
    record.m_Surface.m_Resources = 40;
    EXPECT_TRUE(m_Client.HandleEvent(SESyncSystem, &record));
    StarSystem* system = System(1);
    EXPECT_EQ(Player(2), system->GetOwner());
    EXPECT_EQ(system, Player(2)->m_pHomeSystem);
    EXPECT_EQ(2u, system->GetSensorLevelA(0));
    EXPECT_EQ(6, system->m_Size);
    EXPECT_EQ(40, system->m_Resources);
    EXPECT_TRUE(system->HasExplored(Player(0)));
    EXPECT_EQ(1u, system->GetRecentBattle(0));
    // The record itself is forwarded first and the owner change follows, so a listener reading the
    // system on SEOwnerChanged has already been told of the sync.
    EXPECT_EQ((std::vector<int32_t>{SESyncSystem, SEOwnerChanged}), Posted());

    // The same owner again: no change notice; the home mark goes.
    Posted().clear();
    // The owner stays while all flags are cleared. Flags that are absent take marks away: player 2
    // loses its home pointer and the battle mark goes back to 0.
    record.m_Flags = 0;
    EXPECT_TRUE(m_Client.HandleEvent(SESyncSystem, &record));
    EXPECT_EQ(nullptr, Player(2)->m_pHomeSystem);
    EXPECT_EQ(0u, system->GetRecentBattle(0));
    EXPECT_EQ((std::vector<int32_t>{SESyncSystem}), Posted());

    record.m_SystemID = SystemId(9);
    LogCapture log;
    EXPECT_FALSE(m_Client.HandleEvent(SESyncSystem, &record));
    EXPECT_EQ("StrategyClient: SESyncSystem failed because system " + std::to_string(SystemId(9)) +
                  " does not exist.\n",
              log.Warnings());
}

TEST_F(ClientEvents, SyncLocalPlayerOnlyAddsDiscoveries)
{
    Player(0)->m_DiscoveredMask = 0x5;
    SyncLocalPlayerEventRecord record;
    record.m_PlayerID = PlayerId(0);
    // Discoveries are joined and not replaced: 0x5 with 0x2 gives 0x7, where a plain assignment
    // would leave 0x2 and forget players already met. The savings, by contrast, are simply
    // overwritten.
    record.m_DiscoveredMask = 0x2;
    record.m_Savings = 1234;
    record.m_Status = 0;
    EXPECT_TRUE(m_Client.HandleEvent(SESyncLocalPlayer, &record));
    EXPECT_EQ(0x7u, Player(0)->m_DiscoveredMask);
    EXPECT_EQ(1234, Player(0)->m_Savings);

    record.m_PlayerID = PlayerId(8);
    LogCapture log;
    EXPECT_FALSE(m_Client.HandleEvent(SESyncLocalPlayer, &record));
    EXPECT_EQ("StrategyClient: SESyncLocalPlayer failed because player " + std::to_string(PlayerId(8)) +
                  " does not exist.\n",
              log.Warnings());
}

TEST_F(ClientEvents, InitPlayerFillsThePlayerAndItsHome)
{
    InitPlayerEventRecord record;
    record.m_PlayerID = PlayerId(0);
    record.m_HomeSystemID = SystemId(2);
    record.m_ResearchRate = 0.4f;
    record.m_Alliance.m_AllianceId = 2;
    record.m_Alliance.m_AllianceMask = 0x5;
    PlayerEvent event;
    event.m_Message = "first";
    // One event in bucket 3 becomes a single turn in the player's event log, which is why the size
    // below is 1.
    record.m_Events.GetBucket(3).m_Events.push_back(event);
    EXPECT_TRUE(m_Client.HandleEvent(SEInitPlayer, &record));
    StrategyPlayer* local = Player(0);
    EXPECT_EQ(System(2), local->m_pHomeSystem);
    // Home and ownership are set on both sides: the player points to the system, and the system
    // names the player as its owner.
    EXPECT_EQ(local, System(2)->GetOwner());
    EXPECT_FLOAT_EQ(0.4f, local->m_ResearchRate);
    EXPECT_NE(nullptr, local->GetTechTree());
    EXPECT_EQ(2, local->m_Team.m_AllianceId);
    // The alliance values of the record are also taken as the client's pending alliance state, the
    // same one that SEAllianceUpdate sets.
    ASSERT_NE(nullptr, m_Client.GetLocalPlayerAllianceState());
    EXPECT_EQ(0x5u, m_Client.GetLocalPlayerAllianceState()->m_AllianceMask);
    ASSERT_EQ(1u, local->m_Events.m_Turns.size());
    EXPECT_EQ((std::vector<int32_t>{SEInitPlayer}), Posted());

    // Another player's record is applied all the same, with a log line.
    record.m_PlayerID = PlayerId(1);
    record.m_HomeSystemID = SystemId(3);
    LogCapture log;
    // A record for player 1 gives a log line only; its home system changes hands as for the local
    // player.
    EXPECT_TRUE(m_Client.HandleEvent(SEInitPlayer, &record));
    EXPECT_EQ("StrategyClient: SEInitPlayer did not specify the local player.\n", log.Warnings());
    EXPECT_EQ(Player(1), System(3)->GetOwner());
}

TEST_F(ClientEvents, TechTreeMismatchKeepsTheOtherValues)
{
    InitPlayerEventRecord init;
    init.m_PlayerID = PlayerId(0);
    ASSERT_TRUE(m_Client.HandleEvent(SEInitPlayer, &init));
    SyncLocalPlayerEventRecord record;
    record.m_PlayerID = PlayerId(0);
    // One more than the tree's real checksum is a mismatch whatever the tree contains.
    record.m_TechChecksum = Player(0)->GetTechTree()->ComputeChecksum() + 1;
    record.m_Savings = 777;
    record.m_Maintenance = 12;
    LogCapture log;
    // A difference in the tree does not refuse the record: the event counts as handled, and
    // savings and maintenance are taken over as usual.
    EXPECT_TRUE(m_Client.HandleEvent(SESyncLocalPlayer, &record));
    EXPECT_EQ("HandleEvent: Sync error with tech tree for Player 0.\n", log.Warnings());
    EXPECT_EQ(777, Player(0)->m_Savings);
    EXPECT_EQ(12, Player(0)->m_Maintenance);
}

// A client that joins a loaded game never ordered the research under way:
// it learns the target from its player's tree as each update brings it,
// and loses it with the research.
TEST_F(ClientEvents, SyncLocalPlayerTakesTheResearchTargetFromTheTree)
{
    // The player's tree is grown from the shipped technologies.
    ASSERT_NE(nullptr, modeltest::ShippedDefinitions());
    InitPlayerEventRecord init;
    init.m_PlayerID = PlayerId(0);
    ASSERT_TRUE(m_Client.HandleEvent(SEInitPlayer, &init));
    TechTree* tree = Player(0)->GetTechTree();
    ASSERT_NE(nullptr, tree);
    ASSERT_NE(nullptr, tree->GetMaster());
    // Any technology will do, so the first one is taken. The target is later compared by pointer,
    // which needs the very object of the master tree.
    Tech* tech = tree->GetMaster()->GetTech(0);
    ASSERT_NE(nullptr, tech);
    // The target has to be empty beforehand, or finding it after the update would prove nothing.
    ASSERT_EQ(nullptr, Player(0)->m_pResearchTarget);

    // The host's tree researches the tech.
    SyncLocalPlayerEventRecord record;
    record.m_PlayerID = PlayerId(0);
    TechSyncRecord state;
    state.m_TechIndex = tech->m_Index;
    state.m_State = TECHSTATE_RESEARCHING;
    state.m_ResearchCost = 100;
    state.m_bAdded = true;
    record.m_TechStates.push_back(state);
    LogCapture log; // the hand-made record carries no tree checksum
    ASSERT_TRUE(m_Client.HandleEvent(SESyncLocalPlayer, &record));
    EXPECT_EQ(tech, Player(0)->m_pResearchTarget);

    // The research ended on the host.
    record.m_TechStates.front().m_State = TECHSTATE_RESEARCHED;
    // The same record goes in again with another state. No order or message names the target; it
    // is derived from the tree each time, and with no technology under research it becomes null.
    ASSERT_TRUE(m_Client.HandleEvent(SESyncLocalPlayer, &record));
    EXPECT_EQ(nullptr, Player(0)->m_pResearchTarget);
}

TEST_F(ClientEvents, AllianceUpdateSetsThePendingState)
{
    AllianceUpdateEventRecord record;
    record.m_Alliance.m_AllianceId = 4;
    record.m_Alliance.m_AllianceMask = 0x3;
    record.m_Alliance.m_NonAggressionMask = 0x4;
    EXPECT_TRUE(m_Client.HandleEvent(SEAllianceUpdate, &record));
    // The values are read from the client's pending state and not from the player's own alliance
    // fields.
    const AllianceState* pending = m_Client.GetLocalPlayerAllianceState();
    ASSERT_NE(nullptr, pending);
    EXPECT_EQ(4, pending->m_AllianceId);
    EXPECT_EQ(0x3u, pending->m_AllianceMask);
    EXPECT_EQ(0x4u, pending->m_NonAggressionMask);
    EXPECT_EQ((std::vector<int32_t>{SEAllianceUpdate}), Posted());
}

TEST_F(ClientEvents, NewTurnTakesTheTurnAndStopsTheTimer)
{
    const ValueEventRecord newTurn(8);
    EXPECT_TRUE(m_Client.HandleEvent(SENewTurn, &newTurn));
    // The record's value is the new turn itself and not a step: the frame jumps from 3 to 8.
    EXPECT_EQ(8, m_Client.m_Frame);
    EXPECT_EQ(StrategyClient::kNoTimeLimit, m_Client.GetTurnTimeLeft());
    EXPECT_EQ((std::vector<int32_t>{SENewTurn}), Posted());
}

TEST_F(ClientEvents, TurnReportQueuesColonyLossCues)
{
    struct Case {
        std::vector<int32_t> m_Reasons;
        int32_t m_Cue;
    };
    // Reason 0 gives no cue, one counted loss the single cue, and more than one the plural cue. In
    // {3, 0, 2} the reasons 3 and 2 count and 0 does not, so two of the three items make the
    // plural.
    const Case cases[] = {
        {{0}, -1}, {{3}, CLIENT_SPEECH_COLONY_LOST}, {{3, 0, 2}, CLIENT_SPEECH_COLONIES_LOST}};
    for (const Case& c : cases) {
        // Cues are kept until a turn starts, so those of the case before would still be in the
        // sets.
        for (int32_t set = 0; set < 3; ++set)
            m_Client.GetSpeechCues(set).clear();
        Posted().clear();
        TurnReportEventRecord report;
        for (int32_t reason : c.m_Reasons)
            report.m_ColonyItems.emplace_back(SystemId(0), reason);
        // Cues sent by the server go into the set they came in. This one is in set 1, which shows
        // that the colony cue is added to set 0 by itself.
        report.m_SpeechCues[1] = {38};
        EXPECT_TRUE(m_Client.HandleEvent(SETurnReport, &report));
        std::set<int32_t> expected;
        if (c.m_Cue >= 0)
            expected.insert(c.m_Cue);
        EXPECT_EQ(expected, m_Client.GetSpeechCues(0));
        EXPECT_EQ((std::set<int32_t>{38}), m_Client.GetSpeechCues(1));
        // Each colony item is posted on its own before the report as a whole, so three items make
        // four events with SETurnReport at the end.
        std::vector<int32_t> posted(c.m_Reasons.size(), SETurnReportItem);
        posted.push_back(SETurnReport);
        EXPECT_EQ(posted, Posted());
    }
}

TEST_F(ClientEvents, TurnStartPlaysFiveQueuedCuesAndSkipsTheRest)
{
    TurnReportEventRecord report;
    // Seven cues in three sets. Five are played and the remaining two are each skipped with a log
    // line, which makes the line appear twice.
    report.m_SpeechCues[0] = {38, 39};
    report.m_SpeechCues[1] = {40, 41, 42};
    report.m_SpeechCues[2] = {16, 17};
    ASSERT_TRUE(m_Client.HandleEvent(SETurnReport, &report));
    const ValueEventRecord start;
    LogCapture log;
    EXPECT_TRUE(m_Client.HandleEvent(SETurnStart, &start));
    const std::string line = "Skipping strategy speech event, too many queued already.\n";
    EXPECT_EQ(line + line, log.Warnings());
    // The skipped cues are dropped as well; they do not wait for the next turn.
    for (int32_t set = 0; set < 3; ++set)
        EXPECT_TRUE(m_Client.GetSpeechCues(set).empty());
    // The start of the turn takes the status from 4 back to 0, which opens the orders again.
    EXPECT_EQ(0, Player(0)->m_Status);
    EXPECT_FALSE(m_Client.AreOrdersClosed());
    EXPECT_EQ(&m_Client, m_Runner.m_AI.m_ScriptClientAtEvent);
}

TEST_F(ClientEvents, SightingCueOfTheFleetsThePlayerSees)
{
    EXPECT_EQ(-1, m_Client.GetFleetSightingCue());
    // The player's own fleets are no sighting, however strong.
    AddFleet(0, 0, 3, {2, 2, 2, 2, 2});
    EXPECT_EQ(-1, m_Client.GetFleetSightingCue());
    // Two cruisers and a destroyer: strength 9.
    StarFleet* enemy = AddFleet(1, 1, 2, {1, 1, 0});
    EXPECT_EQ(CLIENT_SPEECH_ENEMY_FLEET_AVERAGE, m_Client.GetFleetSightingCue());
    // Seen at level 1 only: its strength is uncertain.
    enemy->SetSensorLevelA(0, 1);
    // The ships are the same as before; the lower level alone moves the answer from a strength to
    // unknown.
    EXPECT_EQ(CLIENT_SPEECH_ENEMY_FLEET_UNKNOWN, m_Client.GetFleetSightingCue());
    // Out of sight: nothing to say.
    enemy->SetSensorLevelA(0, 0);
    EXPECT_EQ(-1, m_Client.GetFleetSightingCue());
    // An encounter's fleet is an unknown fleet.
    StarFleet* strange = AddFleet(2, 2, 2, {0});
    // The earlier enemy fleet is out of sight by now, so the cue can come only from this fleet,
    // and its encounter id outweighs the level 2 at which it is seen.
    strange->m_EncounterId = 3;
    EXPECT_EQ(CLIENT_SPEECH_UNKNOWN_FLEET, m_Client.GetFleetSightingCue());
}

TEST_F(ClientEvents, TurnStartGivesNewFleetsTheDefaultRefuelling)
{
    Player(0)->m_bComputerControlled = false;
    StarFleet* fleet = AddFleet(0, 1, 3, {0});
    // The server's fleet still waits for its owner's choice.
    fleet->SetFlags(StarFleet::FLAG_REFUEL_UNSET, true);
    // The default is a setting of the client. At the turn's start it is applied to the new fleets
    // that still carry the unset mark, which is replaced by the actual choice.
    m_Client.SetDefaultAutoRefuel(true);
    const ValueEventRecord start;
    EXPECT_TRUE(m_Client.HandleEvent(SETurnStart, &start));
    EXPECT_FALSE(fleet->HasFlags(StarFleet::FLAG_REFUEL_UNSET));
    EXPECT_TRUE(fleet->HasFlags(StarFleet::FLAG_AUTO_REFUEL));
    // The list lasts for one turn start; a fleet left in it would be treated as new again.
    EXPECT_TRUE(m_Client.GetNewFleets().empty());
}

TEST_F(ClientEvents, CombatReportsFollowTheEventLogs)
{
    CombatList server;
    for (int32_t id : {11, 12, 13}) {
        server.emplace_back();
        server.back().m_CombatId = id;
    }
    PlayerEvent battle;
    battle.m_Message = "battle";
    // Of the three reports on the server's list, this event refers to number 12 alone, so 11 and
    // 13 are not taken over.
    battle.m_CombatId = 12;
    TurnReportEventRecord report;
    report.m_bHasEvents = true;
    report.m_Events.push_back(battle);
    report.m_pCombatReports = &server;
    ASSERT_TRUE(m_Client.HandleEvent(SETurnReport, &report));
    // The event arrives in the same record as the reports. It has to be in the player's log before
    // the merge, or number 12 would look unreferenced and be left out.
    ASSERT_EQ(1u, m_Client.GetCombatReports().size());
    EXPECT_EQ(12, m_Client.GetCombatReports()[0]->m_CombatId);

    // Once no event refers to it, the report goes.
    Player(0)->m_Events.m_Turns.clear();
    // Without a server list the merge still runs its clean-up and removes reports that no event
    // mentions.
    m_Client.MergeCombatReports(nullptr);
    EXPECT_TRUE(m_Client.GetCombatReports().empty());
}

// The merge stops walking the server's list once every referenced report is
// held: the first copy of each still wins, held reports stay as they are, and
// a reference the list lacks leaves the rest of the list walked.
TEST_F(ClientEvents, CombatReportMergeAddsEachMissingReportOnceInListOrder)
{
    // The server's list holds each battle once, in the order the battles ended.
    const auto makeList = [](std::initializer_list<std::pair<int32_t, int32_t>> entries) {
        CombatList list;
        for (const auto& [id, turn] : entries) {
            list.emplace_back();
            list.back().m_CombatId = id;
            list.back().m_Turn = turn;
        }
        return list;
    };
    // Every call adds a further turn to the log. Older references stay in place, so reports held
    // from earlier steps are not removed by a later merge.
    const auto refer = [this](std::initializer_list<int32_t> ids) {
        PlayerEventTurn turn;
        for (int32_t id : ids) {
            PlayerEvent battle;
            battle.m_CombatId = id;
            turn.m_Events.push_back(battle);
        }
        Player(0)->m_Events.m_Turns.push_back(turn);
    };
    const auto held = [this] {
        std::vector<std::pair<int32_t, int32_t>> reports;
        for (const auto& report : m_Client.GetCombatReports())
            reports.emplace_back(report->m_CombatId, report->m_Turn);
        return reports;
    };

    refer({23, 21});
    CombatList first = makeList({{20, 1}, {21, 1}, {23, 1}, {24, 1}});
    m_Client.MergeCombatReports(&first);
    // The references were made as 23, 21, but the result follows the server's list. 20 and 24 are
    // on the list without being referred to and are left out.
    EXPECT_EQ(held(), (std::vector<std::pair<int32_t, int32_t>>{{21, 1}, {23, 1}}));

    // A held report is not taken again (the turn tells the copies apart); 22
    // is new and listed before a newer held one; 25 is in no list.
    refer({22, 25});
    CombatList second = makeList({{21, 3}, {22, 4}, {23, 3}, {26, 1}});
    m_Client.MergeCombatReports(&second);
    // 21 and 23 keep turn 1 although the new list has them with turn 3. 22 goes to the end and not
    // before 23, so the held order is the order of arrival. Number 26 is listed but not yet
    // referred to.
    EXPECT_EQ(held(), (std::vector<std::pair<int32_t, int32_t>>{{21, 1}, {23, 1}, {22, 4}}));

    refer({26, 20});
    // This list has 26 but not 20, so one of the two new references stays open. It is filled by
    // the next merge, whose list does contain 20; 25 remains open throughout.
    m_Client.MergeCombatReports(&second);
    EXPECT_EQ(held(), (std::vector<std::pair<int32_t, int32_t>>{{21, 1}, {23, 1}, {22, 4}, {26, 1}}));
    m_Client.MergeCombatReports(&first);
    EXPECT_EQ(held(),
              (std::vector<std::pair<int32_t, int32_t>>{{21, 1}, {23, 1}, {22, 4}, {26, 1}, {20, 1}}));
}

TEST_F(ClientEvents, ReceivedChatAndCommMessagesReachTheAI)
{
    SNMChat chat;
    chat.m_Text = "hello";
    m_Client.ReceiveChat(chat);
    EXPECT_EQ((std::vector<std::string>{"hello"}), m_Runner.m_AI.m_Chat);

    std::unique_ptr<CommMessage> comm = CreateCommMessage(0);
    // 0x21 is counter 2 in the series of player index 1, which matches the sender below. Bit 0 of
    // the mask addresses the local player.
    comm->SetId(0x21);
    comm->m_Sender = 1;
    comm->m_RecipientMask = 0x1;
    SNMCommMessage message(comm.get());
    m_Client.ReceiveCommMessage(message);
    // Both must happen: the message is filed with the local player, and the AI is told of it with
    // the same id.
    EXPECT_EQ(1, Player(0)->m_CommMessages.GetCount());
    EXPECT_EQ((std::vector<int32_t>{0x21}), m_Runner.m_AI.m_CommIds);
}

// A message is filed and told to the AI once, however often it arrives; what
// it hands over at once (shared notes) is handed over once; the local
// player's own message and one for another player are not filed here.
TEST_F(ClientEvents, ACommMessageArrivingTwiceIsFiledAndToldOnce)
{
    SystemNotesMessage notes;
    notes.SetId(0x31);
    notes.m_Sender = 1;
    notes.m_RecipientMask = 0x1;
    notes.m_TargetSystem = SystemId(2);
    notes.m_Notes = "pirates here";
    // The carrier is given the address of a local object, so the notes are declared before it and
    // outlive it.
    SNMCommMessage carrier(&notes);
    LogCapture log(2);
    m_Client.ReceiveCommMessage(carrier);
    // The first arrival came inside a network message and this one directly. Both meet the same
    // duplicate check, which works by id: 0x31 is logged as 49.
    EXPECT_FALSE(m_Client.DeliverCommMessage(notes));
    EXPECT_EQ(Player(0)->m_CommMessages.GetCount(), 1);
    EXPECT_EQ((std::vector<int32_t>{0x31}), m_Runner.m_AI.m_CommIds);
    EXPECT_NE(log.Warnings().find("Duplicate Comm ID 49:"), std::string::npos);
    const PlayerNote* note = Player(0)->FindNote(static_cast<int32_t>(SystemId(2)));
    ASSERT_NE(note, nullptr);
    // The notes are searched for once and then again from one character further on. Finding
    // nothing the second time shows that the text was not appended twice.
    const size_t first = note->m_Text.find("pirates here");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(note->m_Text.find("pirates here", first + 1), std::string::npos) << "the notes once";

    std::unique_ptr<CommMessage> own = CreateCommMessage(19);
    own->SetId(0x40);
    own->m_Sender = 0;
    // The mask 0x3 includes the local player, so the refusal rests on the sender being the local
    // player itself.
    own->m_RecipientMask = 0x3;
    EXPECT_FALSE(m_Client.DeliverCommMessage(*own)) << "the sender filed its copy as it sent it";
    own->SetId(0x42);
    own->m_Sender = 2;
    // Only bit 1 is set and the sender is player 2, so the local player is neither sender nor
    // recipient.
    own->m_RecipientMask = 0x2;
    EXPECT_FALSE(m_Client.DeliverCommMessage(*own)) << "for another player";
    EXPECT_EQ(Player(0)->m_CommMessages.GetCount(), 1);
    EXPECT_EQ(m_Runner.m_AI.m_CommIds.size(), 1u);
}

TEST(ClientLastPlaying, IsForwardedToTheAI)
{
    // The sound itself needs a sound manager; headless it stays silent.
    RecordingRunner runner;
    // Declared after the runner, so the client is destroyed first, while the runner and its AI
    // still exist.
    StrategyClient computer(4);
    ASSERT_TRUE(computer.CreateAI(false));
    const ValueEventRecord record;
    // No SEInitGame came before, so the client has no local player here. The event is still
    // handled and posted to the AI.
    EXPECT_TRUE(computer.HandleEvent(SELastPlaying, &record));
    EXPECT_EQ((std::vector<int32_t>{SELastPlaying}), runner.m_AI.m_Events);
}

} // namespace
