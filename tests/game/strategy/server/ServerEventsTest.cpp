/*
 * Checks which events StrategyServer hands out when it synchronises a player, in what order, and
 * what it remembers between synchronisations. The fixture builds a small world and replaces the
 * server's event callback with one that notes recipient, event id and object id, while a stub
 * client with a listener stands in for the local computer player. Tests set sensor levels and fill
 * the server's queues by hand, call SyncPlayer or InitPlayer, then compare the recorded ids. What
 * one synchronisation sends depends on what earlier ones told the same player, so the sequence of
 * calls inside a test matters.
 */
#include "ShipActionWorld.h"

#include "engine/core/Log.h"
#include "game/strategy/model/AIAgenda.h"
#include "game/strategy/model/StrategyAppLinks.h"
#include "game/strategy/model/StrategyEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;

// One event as a client would receive it: recipient, id, and the object id
// the record names (0 for records that name none).
struct Received {
    uint32_t m_Recipient = 0;
    int32_t m_EventId = -1;
    uint32_t m_ObjectId = 0;
};

// Tries the record types in turn and returns the id from the first cast that succeeds. A null
// record fails every cast and ends at 0, just like a record of another type.
uint32_t ObjectIdOf(int32_t eventId, const StrategyEvent* record)
{
    if (const auto* value = dynamic_cast<const ValueEventRecord*>(record))
        return static_cast<uint32_t>(value->m_Value);
    if (const auto* design = dynamic_cast<const InitDesignEventRecord*>(record))
        return design->m_DesignID;
    if (const auto* ship = dynamic_cast<const InitShipEventRecord*>(record))
        return ship->m_ShipID;
    if (const auto* ship = dynamic_cast<const UpdateShipEventRecord*>(record))
        return ship->m_ShipID;
    if (const auto* fleet = dynamic_cast<const InitFleetEventRecord*>(record))
        return fleet->m_FleetID;
    if (const auto* fleet = dynamic_cast<const UpdateFleetEventRecord*>(record))
        return fleet->m_FleetID;
    if (const auto* system = dynamic_cast<const SyncSystemEventRecord*>(record))
        return system->m_SystemID;
    return 0;
}

// Keeps the ids in the order they are heard. This is a separate channel from the server's event
// callback, so a test can tell which of the two an event took.
class Listener : public ClientListener {
public:
    void OnClientEvent(int32_t eventId, const StrategyEvent*) override { m_Heard.push_back(eventId); }
    std::vector<int32_t> m_Heard;
};

// A computer player's client on this machine: it has a listener.
class AIClient : public IStrategyClient {
public:
    uint32_t GetPlayerId() const override { return m_Id; }
    StrategyPlayer* GetPlayer() const override { return nullptr; }
    void Update() override {}
    bool HasEndedTurn() const override { return false; }
    float GetTurnTimeLeft() const override { return 0.0f; }
    bool HandleEvent(int32_t, const StrategyEvent*) override { return false; }
    StrategyAIContext* GetAIContext() const override { return nullptr; }
    float GetEncounterTimeLimit() const override { return 0.0f; }
    float GetEncounterTimeLeft() const override { return 0.0f; }
    ClientUI* GetClientUI() const override { return nullptr; }
    // The getter is const but has to give out a mutable listener, hence the cast. The listener is
    // a member, so the pointer is valid only as long as this client lives.
    ClientListener* GetListener() const override { return const_cast<Listener*>(&m_Listener); }
    uint32_t m_Id = 0;
    Listener m_Listener;
};

// Shared setup for the tests: a world whose server reports into m_Received, and a local client for
// player 0 only.
class ServerEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The object id is taken out during the call, so no pointer to the record is kept once the
        // callback returns.
        Server().SetEventCallback([this](uint32_t recipient, int32_t eventId, const StrategyEvent* record) {
            m_Received.push_back({recipient, eventId, ObjectIdOf(eventId, record)});
        });
        m_Client.m_Id = PlayerId(0);
        // Player 1 gets nullptr here and so counts as having no client on this machine. The id is
        // compared at each lookup, not fixed when the lambda is made.
        Server().SetLocalClientLookup([this](uint32_t playerId) -> IStrategyClient* {
            return playerId == m_Client.m_Id ? &m_Client : nullptr;
        });
    }

    StrategyServer& Server() { return m_World.m_Server; }
    uint32_t PlayerId(int32_t i) { return m_World.Player(i).GetID(); }

    // Enters the design with the server and in its owner's list, but not in m_NewDesignIds. A test
    // that wants it pending as a new design must push the id itself.
    ShipDesign* MakeDesign(int32_t owner)
    {
        ShipDesign* design = Server().CreateDesign(Server().NextObjectID());
        design->m_pOwner = &m_World.Player(owner);
        m_World.Player(owner).m_Designs.push_back(design);
        return design;
    }
    // Sets the level on the fleet and on each of its ships, in place of a sensor update. The
    // overload for a single ship lets a test hide one ship while its fleet stays seen.
    static void SetSeen(StarFleet* fleet, int32_t playerIndex, uint32_t level)
    {
        fleet->SetSensorLevelA(playerIndex, level);
        for (const auto& ship : fleet->m_Ships)
            SetSeen(ship.get(), playerIndex, level);
    }
    // The levels of several players share one packed value, so the result of WriteLevel has to be
    // stored back; the other players' levels are carried along in it.
    static void SetSeen(StarShip* ship, int32_t playerIndex, uint32_t level)
    {
        ship->m_SensorLevels = StarMapNode::WriteLevel(ship->m_SensorLevels, playerIndex, level);
    }

    // The ids player 0 received, in order, and then forgets them.
    std::vector<int32_t> TakeIds()
    {
        // Recipients are not filtered: after a synchronisation of player 1 these are player 1's
        // events.
        std::vector<int32_t> ids;
        for (const Received& event : m_Received)
            ids.push_back(event.m_EventId);
        // Emptying the list makes each call return just the events since the previous one, which
        // the tests with several synchronisations in a row depend on.
        m_Received.clear();
        return ids;
    }
    static bool Has(const std::vector<int32_t>& ids, int32_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    static int32_t Count(const std::vector<int32_t>& ids, int32_t id)
    {
        return static_cast<int32_t>(std::count(ids.begin(), ids.end(), id));
    }

    // Two players and three systems; a full synchronisation therefore yields three SESyncSystem
    // events.
    ShipActionWorld m_World{2, 3};
    std::vector<Received> m_Received;
    AIClient m_Client;
};

// A partial synchronisation leaves out the game, the players, the systems,
// the fleet notices, the turn report and the AI's turn; a normal one sends
// them all; a full one sends every system, seen or not.
TEST_F(ServerEvents, PartialNormalAndFullSynchronisationsSendTheirEvents)
{
    struct Case {
        bool m_Partial;
        bool m_Full;
        std::vector<int32_t> m_Sent;
        std::vector<int32_t> m_NotSent;
        // Exact number of SESyncSystem events expected, whereas the two lists only check presence
        // or absence.
        int32_t m_Systems;
    };
    // The system counts follow from the setup below: none when partial, one when normal because
    // only system 2 has news, and three when full because each system is sent. The turn report is
    // expected from the normal case alone.
    const Case cases[] = {
        {true,
         false,
         {SEInitDesign, SETermShip, SETermFleet, SEInitFleet, SEInitShip, SESystemNotice, SEEncounterNotice,
          SESyncDone},
         {SESyncGame, SESyncLocalPlayer, SESyncOtherPlayer, SESyncSystem, SEFleetNotice, SETurnReport},
         0},
        {false,
         false,
         {SEInitDesign, SETermShip, SETermFleet, SESyncGame, SESyncLocalPlayer, SESyncOtherPlayer,
          SESyncSystem, SEInitFleet, SEInitShip, SEFleetNotice, SESystemNotice, SEEncounterNotice,
          SETurnReport, SESyncDone},
         {},
         1},
        {false,
         true,
         {SESyncGame, SESyncLocalPlayer, SESyncOtherPlayer, SESyncSystem, SEFleetNotice, SESyncDone},
         {SETurnReport},
         3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("partial ") + (test.m_Partial ? "1" : "0") + " full " +
                     (test.m_Full ? "1" : "0"));
        // Each case needs its own world, because a synchronisation uses up queued notices and
        // removals and changes what the player is known to have. The fixture's world is not
        // touched here.
        ShipActionWorld world(2, 3);
        StrategyServer& server = world.m_Server;
        std::vector<int32_t> ids;
        server.SetEventCallback(
            [&ids](uint32_t, int32_t eventId, const StrategyEvent*) { ids.push_back(eventId); });
        AIClient client;
        client.m_Id = world.Player(0).GetID();
        server.SetLocalClientLookup(
            [&client](uint32_t id) -> IStrategyClient* { return id == client.m_Id ? &client : nullptr; });
        const uint32_t me = world.Player(0).GetID();

        ShipDesign* design = server.CreateDesign(server.NextObjectID());
        design->m_pOwner = &world.Player(0);
        world.Player(0).m_Designs.push_back(design);
        // A player's own ships do not count as references to a design, so the own design is queued
        // here as a new one.
        server.m_NewDesignIds.push_back(design->GetID());
        StarFleet* own = world.AddFleet(0, 0);
        world.AddShip(own, design);
        SetSeen(own, 0, 3);
        // The recipient comes first, then the fleet and the system. A queued arrival notice goes
        // out as SEFleetNotice.
        server.m_ArrivalNotices.push_back(FleetNoticeRecord(me, own->GetID(), world.System(1).GetID()));
        SystemNoticeRecord systemNotice;
        systemNotice.m_OwnerID = me;
        server.m_SystemNotices.push_back(systemNotice);
        EncounterNoticeRecord encounterNotice;
        encounterNotice.m_RecipientID = me;
        server.m_EncounterNotices.push_back(encounterNotice);
        // Two bits of the mask belong to each player, the lowest two to player 0. Both 0x3 here
        // and 0x1 below are non-zero in those bits, so player 0 is due a term event for each. The
        // ids need not belong to existing objects.
        server.m_RemovedShips.push_back({0x7777u, 0x3u});
        server.m_RemovedFleets.push_back({0x7778u, 0x1u});
        // One system with news: the player sees it now.
        world.System(2).SetSensorLevelA(0, 1);
        server.ResetTurnRecords();

        server.SyncPlayer(me, test.m_Partial, test.m_Full, false);

        for (int32_t id : test.m_Sent)
            EXPECT_TRUE(Has(ids, id)) << "event " << id;
        for (int32_t id : test.m_NotSent)
            EXPECT_FALSE(Has(ids, id)) << "event " << id;
        EXPECT_EQ(Count(ids, SESyncSystem), test.m_Systems);
        // Stops the test on an empty list, for which back() would be undefined.
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.back(), SESyncDone);
        // The AI hears of its turn only from a synchronisation that is not partial.
        EXPECT_EQ(client.m_Listener.m_Heard,
                  test.m_Partial ? std::vector<int32_t>{} : std::vector<int32_t>{SEAITurn});
        // The turn signal reaches the AI through its listener and must not also show up in the
        // event callback.
        EXPECT_FALSE(Has(ids, SEAITurn));
    }
}

// The order a client relies on: designs, removals, game and players, systems,
// system notices, fleets with their ships, encounter notices, done.
TEST_F(ServerEvents, NormalSynchronisationKeepsItsOrder)
{
    // The design belongs to player 1 and is not queued as new, so player 0 can only learn of it
    // through the ship that uses it.
    ShipDesign* design = MakeDesign(1);
    StarFleet* foreign = m_World.AddFleet(1, 0);
    m_World.AddShip(foreign, design);
    SetSeen(foreign, 0, 2);
    Server().m_RemovedShips.push_back({0x7777u, 0x3u});
    SystemNoticeRecord systemNotice;
    systemNotice.m_OwnerID = PlayerId(0);
    Server().m_SystemNotices.push_back(systemNotice);
    EncounterNoticeRecord encounterNotice;
    encounterNotice.m_RecipientID = PlayerId(0);
    Server().m_EncounterNotices.push_back(encounterNotice);
    Server().ResetTurnRecords();

    Server().SyncPlayer(PlayerId(0), false, true, false);

    // SEInitDesign stands after SEInitFleet, right before the first ship of that design: a foreign
    // design is introduced on demand and not in the block of new designs at the start. The queued
    // removal accounts for the leading SETermShip, and a full synchronisation brings no turn
    // report.
    const std::vector<int32_t> expected = {SETermShip,   SESyncGame,   SESyncLocalPlayer, SESyncOtherPlayer,
                                           SESyncSystem, SESyncSystem, SESyncSystem,      SESystemNotice,
                                           SEInitFleet,  SEInitDesign, SEInitShip,        SEEncounterNotice,
                                           SESyncDone};
    EXPECT_EQ(TakeIds(), expected);
}

// Follows a foreign fleet through its life at the client. Going from unseen to seen sends init
// events, staying seen sends updates, and dropping to level 0 sends term events. Partial
// synchronisations keep game, player and system events out of the exact lists.
TEST_F(ServerEvents, ForeignShipsIntroduceTheirDesignOnceAndReleaseItAfterTheLast)
{
    ShipDesign* design = MakeDesign(1);
    StarFleet* fleet = m_World.AddFleet(1, 0);
    StarShip* first = m_World.AddShip(fleet, design);
    StarShip* second = m_World.AddShip(fleet, design);
    SetSeen(fleet, 0, 2);

    Server().SyncPlayer(PlayerId(0), true, false, false);
    EXPECT_EQ(TakeIds(),
              (std::vector<int32_t>{SEInitFleet, SEInitDesign, SEInitShip, SEInitShip, SESyncDone}));
    // One reference per ship the player knows: two ships of the same design count 2, though the
    // design was introduced once.
    EXPECT_EQ(Server().GetDesignRefCount(0, design), 2);

    // Nothing has changed since the last call, but the client now knows the fleet and both ships,
    // so they arrive as updates and the design is not repeated.
    Server().SyncPlayer(PlayerId(0), true, false, false);
    EXPECT_EQ(TakeIds(), (std::vector<int32_t>{SEUpdateFleet, SEUpdateShip, SEUpdateShip, SESyncDone}));

    // One ship goes out of sight: the design stays.
    SetSeen(first, 0, 0);
    Server().SyncPlayer(PlayerId(0), true, false, false);
    EXPECT_EQ(TakeIds(), (std::vector<int32_t>{SEUpdateFleet, SETermShip, SEUpdateShip, SESyncDone}));
    EXPECT_EQ(Server().GetDesignRefCount(0, design), 1);

    // The whole fleet goes: its ship's term, the design's, then the fleet's.
    SetSeen(fleet, 0, 0);
    Server().SyncPlayer(PlayerId(0), true, false, false);
    // The first ship's term went out in the previous synchronisation, so only the second is named.
    // Its departure takes the count from 1 to 0, which releases the design before the fleet itself
    // goes.
    ASSERT_EQ(m_Received.size(), 4u);
    EXPECT_EQ(m_Received[0].m_EventId, SETermShip);
    EXPECT_EQ(m_Received[0].m_ObjectId, second->GetID());
    EXPECT_EQ(m_Received[1].m_EventId, SETermDesign);
    EXPECT_EQ(m_Received[1].m_ObjectId, design->GetID());
    EXPECT_EQ(m_Received[2].m_EventId, SETermFleet);
    EXPECT_EQ(m_Received[2].m_ObjectId, fleet->GetID());
    EXPECT_EQ(m_Received[3].m_EventId, SESyncDone);
    EXPECT_EQ(Server().GetDesignRefCount(0, design), 0);
    m_Received.clear();

    // Player 1 owns them: its own ships never count.
    SetSeen(fleet, 1, 3);
    Server().SyncPlayer(PlayerId(1), true, false, false);
    EXPECT_EQ(Count(TakeIds(), SEInitShip), 2);
    EXPECT_EQ(Server().GetDesignRefCount(1, design), 0);
}

TEST_F(ServerEvents, DeletedKnownShipIsTerminatedOncePerPlayerThatKnewIt)
{
    ShipDesign* design = MakeDesign(1);
    StarFleet* fleet = m_World.AddFleet(1, 0);
    m_World.AddShip(fleet, design);
    StarShip* goes = m_World.AddShip(fleet, design);
    SetSeen(fleet, 0, 2);
    Server().SyncPlayer(PlayerId(0), true, false, false);
    m_Received.clear();
    Server().m_bGameInitialised = true;
    // Read before the ship is detached, so the checks do not need the pointer afterwards.
    const uint32_t goneId = goes->GetID();

    Server().DetachShip(goes, false, 0);
    Server().SyncPlayer(PlayerId(0), true, false, false);
    ASSERT_GE(m_Received.size(), 1u);
    EXPECT_EQ(m_Received[0].m_EventId, SETermShip);
    EXPECT_EQ(m_Received[0].m_ObjectId, goneId);
    // TakeIds empties m_Received, so the checks on the first event's object id have to come before
    // it.
    const std::vector<int32_t> first = TakeIds();
    EXPECT_EQ(Count(first, SETermShip), 1);
    // Its design reference goes with it; the other ship keeps the design.
    EXPECT_EQ(Server().GetDesignRefCount(0, design), 1);
    EXPECT_EQ(Count(first, SETermDesign), 0);

    // The first synchronisation cleared player 0's bits in the removal, so a repeat has nothing
    // left to report.
    Server().SyncPlayer(PlayerId(0), true, false, false);
    EXPECT_EQ(Count(TakeIds(), SETermShip), 0);
    // Player 1's client was never told (its bits were clear).
    Server().SyncPlayer(PlayerId(1), true, false, false);
    EXPECT_EQ(Count(TakeIds(), SETermShip), 0);
    // Heard by all that knew it, the removal is dropped.
    EXPECT_TRUE(Server().m_RemovedShips.empty());
}

// A removal stays until the last player that knew it has heard of it.
TEST_F(ServerEvents, RemovalIsKeptUntilEveryPlayerThatKnewItHeard)
{
    // The mask 0x3 | 0xC = 0xF marks the ship as known to players 0 and 1, the fleet's 0xC marks
    // it as known to player 1 only. Player 0's synchronisation clears 0x3, leaving 0xC; player 1's
    // clears the rest, and an entry whose mask reaches 0 is dropped.
    Server().m_RemovedShips.push_back({0x7777u, 0x3u | 0xCu});
    Server().m_RemovedFleets.push_back({0x7778u, 0xCu});
    Server().SyncPlayer(PlayerId(0), true, false, false);
    EXPECT_EQ(Count(TakeIds(), SETermShip), 1);
    ASSERT_EQ(Server().m_RemovedShips.size(), 1u);
    EXPECT_EQ(Server().m_RemovedShips[0].m_KnownMask, 0xCu);
    ASSERT_EQ(Server().m_RemovedFleets.size(), 1u);

    Server().SyncPlayer(PlayerId(1), true, false, false);
    const std::vector<int32_t> second = TakeIds();
    EXPECT_EQ(Count(second, SETermShip), 1);
    EXPECT_EQ(Count(second, SETermFleet), 1);
    EXPECT_TRUE(Server().m_RemovedShips.empty());
    EXPECT_TRUE(Server().m_RemovedFleets.empty());
}

// A synchronisation takes only the notices addressed to its player out of the three queues. The
// others stay queued, with their size still 1, until player 1 is synchronised.
TEST_F(ServerEvents, QueuedNoticesGoOnlyToTheirRecipient)
{
    SystemNoticeRecord notice;
    notice.m_OwnerID = PlayerId(1);
    Server().m_SystemNotices.push_back(notice);
    EncounterNoticeRecord encounter;
    encounter.m_RecipientID = PlayerId(1);
    Server().m_EncounterNotices.push_back(encounter);
    StarFleet* fleet = m_World.AddFleet(1, 0);
    Server().m_ArrivalNotices.push_back(FleetNoticeRecord(PlayerId(1), fleet->GetID(), 0));

    Server().SyncPlayer(PlayerId(0), false, false, false);
    const std::vector<int32_t> ids = TakeIds();
    EXPECT_FALSE(Has(ids, SESystemNotice));
    EXPECT_FALSE(Has(ids, SEEncounterNotice));
    EXPECT_FALSE(Has(ids, SEFleetNotice));
    EXPECT_EQ(Server().m_SystemNotices.size(), 1u);
    EXPECT_EQ(Server().m_EncounterNotices.size(), 1u);
    EXPECT_EQ(Server().m_ArrivalNotices.size(), 1u);

    Server().SyncPlayer(PlayerId(1), false, false, false);
    const std::vector<int32_t> theirs = TakeIds();
    EXPECT_TRUE(Has(theirs, SESystemNotice));
    EXPECT_TRUE(Has(theirs, SEEncounterNotice));
    EXPECT_TRUE(Has(theirs, SEFleetNotice));
    EXPECT_TRUE(Server().m_SystemNotices.empty());
    EXPECT_TRUE(Server().m_EncounterNotices.empty());
    EXPECT_TRUE(Server().m_ArrivalNotices.empty());
}

// The first synchronisation: game, player, its designs, then a full one; a
// fleet the client knew before is introduced anew.
TEST_F(ServerEvents, InitPlayerRebuildsTheClientsKnowledge)
{
    ShipDesign* own = MakeDesign(0);
    Server().m_NewDesignIds.push_back(own->GetID());
    StarFleet* fleet = m_World.AddFleet(0, 0);
    m_World.AddShip(fleet, own);
    SetSeen(fleet, 0, 3);
    // This first makes the fleet known to the client. Had InitPlayer kept that knowledge, the
    // fleet would come as an update and the check for SEInitFleet would fail.
    Server().SyncPlayer(PlayerId(0), true, false, false);
    m_Received.clear();

    Server().InitPlayer(PlayerId(0), false);
    const std::vector<int32_t> ids = TakeIds();
    // Guards the fixed indices and back() below against a list that is too short.
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids[0], SEInitGame);
    EXPECT_EQ(ids[1], SEInitPlayer);
    EXPECT_EQ(ids[2], SEInitDesign);
    // Exactly one, even though a ship of the same design follows: the introduction among the
    // player's designs is enough.
    EXPECT_EQ(Count(ids, SEInitDesign), 1);
    // No system has been given a sensor level here; all three are sent because the initial
    // synchronisation is a full one.
    EXPECT_EQ(Count(ids, SESyncSystem), 3);
    EXPECT_TRUE(Has(ids, SEInitFleet));
    EXPECT_TRUE(Has(ids, SEInitShip));
    EXPECT_EQ(ids.back(), SESyncDone);
    EXPECT_TRUE(Server().m_NewDesignIds.empty());

    // An id that is no player: nothing at all.
    Server().InitPlayer(0x5555u, false);
    EXPECT_TRUE(m_Received.empty());
}

TEST_F(ServerEvents, UnknownPlayerAndMissingCallbackAreLogged)
{
    // The verbosity is global to the process, so it is saved here and put back at the end for the
    // tests that follow.
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    {
        qvtest::CaptureFd err(2);
        Server().SyncPlayer(0x5555u, false, false, false);
        err.Restore();
        // The message prints the id in decimal: 0x5555 is 21845.
        EXPECT_NE(
            err.Text().find("StrategyServer: Can't synchronize player 21845(id), player does not exist.\n"),
            std::string::npos);
    }
    EXPECT_TRUE(m_Received.empty());

    Server().SetEventCallback(nullptr);
    {
        qvtest::CaptureFd err(2);
        Server().OnEvent(SENewTurn, 4);
        err.Restore();
        const std::string line = "StrategyServer: OnEvent() called, but no callback function specified.\n";
        const std::string text = err.Text();
        size_t count = 0;
        // Each search starts one character past the last hit, so every occurrence is counted once
        // and the loop ends at npos.
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 2u);
    }
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached
    // then.
    SetConsoleVerbosity(verbosity);
}

TEST_F(ServerEvents, TurnRecordsRotateWithThePlayersEventsAndGoOutAfterTheBattles)
{
    Server().ResetTurnRecords();
    PlayerEvent event;
    event.m_Description = "built";
    // The event is filed under the current turn, and the rotation below is what brings it into the
    // record that gets sent.
    m_World.Player(0).m_Events.AddEvent(Server().GetCurrentTurn(), event);
    Server().GetTurnRecord(0)->m_ColonyItems.push_back(ColonyItemEventRecord(m_World.System(0).GetID(), 1));
    Server().RotateTurnRecords();
    // Rotation moves the filled record to the previous turn and leaves an empty one for the
    // current turn. The report sent later is built from the previous one, which is why it still
    // holds the item.
    EXPECT_TRUE(Server().GetTurnRecord(0)->m_ColonyItems.empty());

    const TurnReportEventRecord* sent = nullptr;
    bool hadReports = false;
    bool hasEvents = false;
    size_t items = 0;
    // Replaces the fixture's callback, so nothing reaches m_Received in this test. The values are
    // copied out during the call because the combat report pointer is cleared afterwards; a failed
    // cast leaves false and 0.
    Server().SetEventCallback([&](uint32_t, int32_t eventId, const StrategyEvent* record) {
        if (eventId != SETurnReport)
            return;
        sent = dynamic_cast<const TurnReportEventRecord*>(record);
        hadReports = sent && sent->m_pCombatReports != nullptr;
        hasEvents = sent && sent->m_bHasEvents && sent->m_Events.size() == 1;
        items = sent ? sent->m_ColonyItems.size() : 0;
    });
    Server().SyncPlayer(PlayerId(0), false, false, false);
    // Only compared with null; the contents are judged by the copies made inside the callback.
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(hadReports);
    EXPECT_TRUE(hasEvents);
    EXPECT_EQ(items, 1u);
    // The reference lives only for the call.
    EXPECT_EQ(Server().m_PreviousTurnRecords[0].m_pCombatReports, nullptr);
}

} // namespace
