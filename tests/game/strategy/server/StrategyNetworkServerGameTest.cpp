// The host's strategy network server in one process, over the in-process
// transport, with small fake clients that play the part of each machine's
// network client: joining, slot passwords, the launch, the loading, the turn
// barrier and the checks of who may end whose turn.
#include "engine/net/LockstepTestSupport.h"
#include "engine/net/NetTestSupport.h"

#include "ServerWorld.h"
#include "engine/net/BitStream.h"
#include "engine/net/LocalTransport.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/LobbyHost.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/SlotPassword.h"
#include "game/strategy/model/StrategyLoadObject.h"
#include "game/strategy/model/StrategyMessages.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/StrategyNetworkServer.h"

#include "TestSupport.h"
#include "engine/net/FileTransfer.h"
#include "engine/net/FileTransferMessages.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/server/RejoinProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace nettest;
using servertest::PlayerId;
using servertest::ServerWorld;

namespace {

// One machine's network client as far as the server sees it: it keeps what it
// receives, loads the launch record it is sent and, when given a game, acts
// on the turn's messages as the real client would on its StrategyServer.
class FakeClient : public SyncClient {
public:
    SyncLoadObject* CreateLoadObject() override { return new StrategyLoadObject; }
    bool OnLoad(SyncLoadObject* load, int32_t value) override
    {
        auto* launch = dynamic_cast<StrategyLoadObject*>(load);
        if (!launch)
            return false;
        m_Launch = launch->m_Setup;
        m_PlayerIndex = value;
        m_bLoaded = true;
        return true;
    }
    uint32_t ComputeChecksum() override { return 0; }
    bool OnMessage(NetMessage* message) override
    {
        if (SyncClient::OnMessage(message))
            return true;
        // A file the server sends is received as the real client does.
        if (const auto* notify = NetMessageAs<FNMSendNotify>(message)) {
            m_pReceiver = std::make_unique<FileReceiver>();
            m_pReceiver->Start(this, *notify);
        } else if (m_pReceiver && m_pReceiver->OnMessage(*message)) {
            return true;
        }
        m_Received.push_back(CopyNetMessage(*message));
        const NetMessageType& type = message->GetType();
        if (&type == &SNMResumePlaying::s_Type) {
            SNMResumePlayingReceived answer;
            SendToServer(answer);
        } else if (m_pGame && &type == &SNMEndTurn::s_Type) {
            const auto& end = *static_cast<SNMEndTurn*>(message);
            if (StrategyPlayer* player = m_pGame->FindPlayer(static_cast<uint32_t>(end.GetActingPlayer())))
                player->m_Status = 4;
        } else if (m_pGame && &type == &SNMMakePlayerAI::s_Type) {
            const auto& makeAI = *static_cast<SNMMakePlayerAI*>(message);
            if (StrategyPlayer* player = m_pGame->FindPlayer(static_cast<uint32_t>(makeAI.m_PlayerId)))
                player->m_bComputerControlled = makeAI.m_bComputerControl;
        } else if (m_pGame && &type == &SNMUpdate::s_Type) {
            // The turn is processed: a new turn, every player playing again.
            m_pGame->m_ModCount += 1;
            m_pGame->SetCurrentTurn(m_pGame->GetCurrentTurn() + 1);
            for (int32_t i = 0; i < m_pGame->GetPlayerCount(); ++i)
                m_pGame->GetPlayerAt(i)->m_Status = 0;
        } else if (m_pGame && &type == &SNMAllCombatDone::s_Type) {
            SNMUpdateComplete complete;
            complete.m_AutosaveName = "SavedGames/AutoSave.sav";
            SendToServer(complete);
        }
        return true;
    }

    template <class Message> std::vector<const Message*> All() const
    {
        std::vector<const Message*> found;
        for (const NetMessagePtr& message : m_Received)
            if (message && &message->GetType() == &Message::s_Type)
                found.push_back(static_cast<const Message*>(message.get()));
        return found;
    }
    template <class Message> size_t Count() const { return All<Message>().size(); }

    void EndTurn(uint32_t playerId)
    {
        SNMEndTurn end;
        end.m_pOrders = std::make_unique<PlayerOrders>();
        end.m_pOrders->m_PlayerId = static_cast<int32_t>(playerId);
        SendToServer(end);
    }

    std::vector<NetMessagePtr> m_Received;
    std::unique_ptr<FileReceiver> m_pReceiver;
    GameSetupParams m_Launch;
    int32_t m_PlayerIndex = -2;
    bool m_bLoaded = false;
    // The host machine's game, which the host's own client drives.
    StrategyServer* m_pGame = nullptr;
};

// A host with its network server in process mode and clients on the same
// process; the first client to connect is the host's own.
class InProcessRig {
public:
    explicit InProcessRig(int32_t players)
    {
        modeltest::RegisterStrategyMessagesOnce();
        m_Setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        m_Setup.m_Game.m_Settings.m_GameName = "Rig";
        m_Setup.m_Game.m_Settings.m_MaxPlayers = players;
        server.SetClock([this] { return m_Now; });
    }
    ~InProcessRig()
    {
        for (auto& client : m_Clients)
            client->Shutdown();
        server.Shutdown();
    }

    bool Start() { return server.Start(SyncServer::MODE_LOCAL, -1, m_Setup); }

    FakeClient* Connect()
    {
        auto client = std::make_unique<FakeClient>();
        StringTriple host;
        host.m_LocalAddress = server.GetImplStatus().m_LocalAddress;
        if (client->Start(SyncServer::MODE_LOCAL, host, MakeRequest()) != 0)
            return nullptr;
        m_Clients.push_back(std::move(client));
        Pump();
        return m_Clients.back().get();
    }
    // The client's id on the server, -1 when it was not answered.
    int32_t Join(FakeClient& client, const std::string& name, int32_t profileId)
    {
        SNMJoin join;
        join.m_ProfileId = profileId;
        join.m_ProfileName = name;
        // The host's own client says so; the server believes it only from
        // the host's machine.
        join.m_bHost = &client == m_Clients.front().get();
        client.SendToServer(join);
        if (!PumpUntil([&] { return client.Count<SNMJoinReply>() == 1; }))
            return -1;
        for (const NetClientRecord* record : server.GetClients())
            if (const auto* context = ServerClientContext::From(record); context && context->m_Name == name)
                return record->m_ID;
        return -1;
    }

    // The server on the world's game, the host's client and a guest's
    // connected and joined; the guest's client id, -1 when a step failed.
    int32_t StartWithHostAndGuest(ServerWorld& world, FakeClient*& host, FakeClient*& guest)
    {
        server.SetLocalGameSource([&world] { return &world.m_Server; });
        if (!Start())
            return -1;
        host = Connect();
        guest = Connect();
        if (!host || !guest)
            return -1;
        host->m_pGame = &world.m_Server;
        if (Join(*host, "Hal", 1) == -1)
            return -1;
        return Join(*guest, "Gia", 2);
    }

    // The launch, until the game's first turn runs and the computer player
    // of the world's second slot was started on the host's own client.
    bool LaunchUntilTheComputerPlayerRuns(FakeClient& host)
    {
        server.LaunchGame();
        return PumpUntil([&] { return server.GetState() == StrategyNetworkServer::STATE_TURN; }) &&
               PumpUntil([&] { return host.Count<SNMRunAI>() == 1; });
    }

    void Pump()
    {
        server.Update();
        for (auto& client : m_Clients)
            if (client->IsStarted())
                client->Update();
        server.Update();
    }
    bool PumpUntil(const std::function<bool()>& done, int32_t frames = 200)
    {
        for (int32_t i = 0; i < frames; ++i) {
            if (done())
                return true;
            Pump();
        }
        return done();
    }
    void Settle(int32_t frames = 12)
    {
        for (int32_t i = 0; i < frames; ++i)
            Pump();
    }

    StrategyNetworkServer server;
    GameSetupParams m_Setup;
    double m_Now = 500.0;
    std::vector<std::unique_ptr<FakeClient>> m_Clients;
};

// From the join of two people to the third turn: the launch record, the
// loading, the computer player on the host's machine and the turn barrier.
TEST(StrategyNetworkServerGame, JoinLaunchLoadAndTurns)
{
    // Slot 1 becomes a computer player; the two people take slots 0 and 2.
    InProcessRig rig(3);
    ServerWorld world(3, 0);
    rig.server.SetLocalGameSource([&] { return &world.m_Server; });
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(rig.server.GetState(), StrategyNetworkServer::STATE_LOBBY);

    FakeClient* host = rig.Connect();
    FakeClient* guest = rig.Connect();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(guest, nullptr);
    host->m_pGame = &world.m_Server;
    const int32_t hostId = rig.Join(*host, "Hal", 1);
    const int32_t guestId = rig.Join(*guest, "Gia", 2);
    ASSERT_NE(hostId, -1);
    ASSERT_NE(guestId, -1);
    EXPECT_TRUE(rig.server.IsHostClient(hostId));
    EXPECT_FALSE(rig.server.IsHostClient(guestId));
    EXPECT_TRUE(host->All<SNMJoinReply>()[0]->IsAccepted());
    PlayerSlotList& slots = *rig.server.GetSlotList();
    EXPECT_EQ(slots.FindSlotByOwner(hostId), 0);
    EXPECT_EQ(slots.FindSlotByOwner(guestId), 2);
    rig.Settle();
    EXPECT_EQ(guest->Count<SNMSlotReqPW>(), 0u) << "no slot has a password";
    ASSERT_GE(guest->Count<SNMUserNames>(), 1u);
    EXPECT_EQ(guest->All<SNMUserNames>().back()->m_Users.size(), 2u);

    rig.server.LaunchGame();
    EXPECT_EQ(rig.server.GetState(), StrategyNetworkServer::STATE_LAUNCHING);
    ASSERT_TRUE(rig.PumpUntil([&] { return host->m_bLoaded && guest->m_bLoaded; }));
    // Every machine gets the same launch record with its own player index.
    EXPECT_EQ(host->m_PlayerIndex, 0);
    EXPECT_EQ(guest->m_PlayerIndex, 2);
    ASSERT_EQ(guest->m_Launch.m_PlayerSetups.size(), 3u);
    EXPECT_EQ(guest->m_Launch.m_Seed, host->m_Launch.m_Seed);
    const std::vector<bool> ai = {guest->m_Launch.m_PlayerSetups[0].m_bAI,
                                  guest->m_Launch.m_PlayerSetups[1].m_bAI,
                                  guest->m_Launch.m_PlayerSetups[2].m_bAI};
    EXPECT_EQ(ai, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(guest->m_Launch.m_PlayerSetups[2].m_SlotIndex, 2);
    EXPECT_EQ(slots.GetSlot(0)->GetState(), PlayerSlotInfo::STATE_PLAYING);

    // Both loaded: the players are bound, the computer player is made and
    // started on the host's machine, and the game resumes.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.server.GetState() == StrategyNetworkServer::STATE_TURN; }));
    ServerClientContext* hostContext = rig.server.FindClient(hostId);
    ServerClientContext* guestContext = rig.server.FindClient(guestId);
    EXPECT_EQ(hostContext->m_pPlayer, &world.Player(0));
    EXPECT_EQ(guestContext->m_pPlayer, &world.Player(2));
    ASSERT_EQ(host->Count<SNMMakePlayerAI>(), 1u);
    EXPECT_EQ(host->All<SNMMakePlayerAI>()[0]->m_PlayerId, static_cast<int32_t>(PlayerId(1)));
    ASSERT_TRUE(rig.PumpUntil([&] { return host->Count<SNMRunAI>() == 1; }));
    EXPECT_EQ(guest->Count<SNMRunAI>(), 0u) << "computer players run on the host's own client";
    EXPECT_TRUE(rig.server.GetPendingAIs().empty());
    // Who runs which player, in both records.
    EXPECT_TRUE(hostContext->RunsPlayer(PlayerId(0)));
    EXPECT_TRUE(hostContext->RunsPlayer(PlayerId(1)));
    EXPECT_TRUE(slots.ClientHoldsPlayer(hostId, static_cast<int32_t>(PlayerId(1))));
    EXPECT_TRUE(slots.ClientHoldsPlayer(guestId, static_cast<int32_t>(PlayerId(2))));
    EXPECT_FALSE(slots.ClientHoldsPlayer(guestId, static_cast<int32_t>(PlayerId(0))));

    for (int32_t turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_EQ(world.m_Server.GetCurrentTurn(), turn);
        const size_t updates = host->Count<SNMUpdate>();
        host->EndTurn(PlayerId(0));
        host->EndTurn(PlayerId(1));
        rig.Settle();
        EXPECT_EQ(rig.server.GetState(), StrategyNetworkServer::STATE_TURN) << "a player is still playing";
        EXPECT_EQ(host->Count<SNMUpdate>(), updates);
        guest->EndTurn(PlayerId(2));
        ASSERT_TRUE(rig.PumpUntil([&] { return host->Count<SNMUpdate>() == updates + 1; }));
        // The update, the results, the clients' completion and the resume.
        ASSERT_TRUE(rig.PumpUntil([&] {
            return rig.server.GetState() == StrategyNetworkServer::STATE_TURN &&
                   world.m_Server.GetCurrentTurn() == turn + 1;
        }));
        EXPECT_EQ(guest->Count<SNMAllCombatDone>(), static_cast<size_t>(turn));
        EXPECT_EQ(rig.server.GetAutosavePath(), "SavedGames/AutoSave.sav");
    }
}

// The guest ends the host's turn: the host drops it, and no client (not even
// the sender) hears of it.
TEST(StrategyNetworkServerGame, AnEndOfTurnForAnotherClientsPlayerReachesNobody)
{
    InProcessRig rig(3);
    ServerWorld world(3, 0);
    FakeClient* host = nullptr;
    FakeClient* guest = nullptr;
    ASSERT_NE(rig.StartWithHostAndGuest(world, host, guest), -1);
    ASSERT_TRUE(rig.LaunchUntilTheComputerPlayerRuns(*host));

    LogCapture log(4);
    guest->EndTurn(PlayerId(0)); // the host's player
    guest->EndTurn(PlayerId(1)); // the computer player the host runs
    rig.Settle();
    EXPECT_EQ(host->Count<SNMEndTurn>(), 0u);
    EXPECT_EQ(guest->Count<SNMEndTurn>(), 0u);
    EXPECT_EQ(world.Player(0).m_Status, 0);
    EXPECT_EQ(world.Player(1).m_Status, 0);
    EXPECT_NE(log.Text().find("SNMEndTurn from"), std::string::npos) << log.Text();

    // Its own player's end of turn goes to everyone.
    guest->EndTurn(PlayerId(2));
    ASSERT_TRUE(
        rig.PumpUntil([&] { return host->Count<SNMEndTurn>() == 1 && guest->Count<SNMEndTurn>() == 1; }));
    EXPECT_EQ(world.Player(2).m_Status, 4);
}

// The messages a client sends for a player: only for one it runs.
TEST(StrategyNetworkServerGame, PlayerMessagesCountOnlyForTheSendersPlayers)
{
    InProcessRig rig(3);
    ServerWorld world(3, 0);
    FakeClient* host = nullptr;
    FakeClient* guest = nullptr;
    ASSERT_NE(rig.StartWithHostAndGuest(world, host, guest), -1);
    ASSERT_TRUE(rig.LaunchUntilTheComputerPlayerRuns(*host));

    const uint32_t own = PlayerId(2);
    for (const uint32_t player : {PlayerId(0), PlayerId(1), own}) {
        SCOPED_TRACE(player);
        const bool mine = player == own;
        SNMSetAIPolicy policy;
        policy.m_PlayerId = static_cast<int32_t>(player);
        policy.m_Policy = SNMSetAIPolicy::POLICY_DEFEND;
        guest->SendToServer(policy);
        SNMRemoveCommMessage remove;
        remove.m_PlayerId = static_cast<int32_t>(player);
        remove.m_CommId = 7;
        guest->SendToServer(remove);
        // A player without an alliance: the line reaches the sender alone.
        SNMChat chat;
        chat.m_SenderId = static_cast<int32_t>(player);
        chat.m_Channel = SNMChat::CHANNEL_ALLIANCE;
        chat.m_Text = "ahoy";
        guest->SendToServer(chat);
        SNMSetSlotPassword password;
        password.m_PlayerId = static_cast<int32_t>(player);
        password.m_Password = "mooring";
        guest->SendToServer(password);
        // A comm message names its sender by player index (and someone to read it).
        std::unique_ptr<CommMessage> note = CreateCommMessage(0);
        note->m_Sender = static_cast<uint8_t>(world.m_Server.FindPlayer(player)->GetPlayerIndex());
        note->m_RecipientMask = 0x1;
        SNMCommMessage comm(note.get());
        guest->SendToServer(comm);
        rig.Settle(30);
        for (FakeClient* client : {host, guest}) {
            EXPECT_EQ(client->Count<SNMSetAIPolicy>(), mine ? 1u : 0u);
            EXPECT_EQ(client->Count<SNMRemoveCommMessage>(), mine ? 1u : 0u);
            EXPECT_EQ(client->Count<SNMChat>(), mine && client == guest ? 1u : 0u);
            EXPECT_EQ(client->Count<SNMSetSlotPassword>(), mine ? 1u : 0u);
            EXPECT_EQ(client->Count<SNMCommMessage>(), mine ? 1u : 0u);
        }
        EXPECT_TRUE(world.Player(0).m_PasswordHash.empty());
        EXPECT_TRUE(world.Player(1).m_PasswordHash.empty());
    }
    // The host keeps a hash of the rejoin password; the clients learn only
    // that there is one.
    EXPECT_TRUE(IsSlotPasswordHash(world.Player(2).m_PasswordHash));
    EXPECT_TRUE(VerifySlotPassword(world.Player(2).m_PasswordHash, "mooring"));
    for (FakeClient* client : {host, guest})
        EXPECT_EQ(client->All<SNMSetSlotPassword>()[0]->m_Password, kSlotPasswordPlaceholder);
}

// Two people join a running game. The host reopened a closed slot, and the
// first of them is seated there, where no player is: it is kicked, and the
// second, seated in the computer player's slot, still joins as the turn ends.
// It is sent the host's autosave as a copy in Temp/ and NMLoad with the
// computer player's index; once it has loaded, the player is no longer a
// computer player and the host's machine stops running it.
TEST(StrategyNetworkServerGame, RejoiningClientsAreSeatedOrKickedOneByOne)
{
    qvtest::ScopedTempDir dir;
    // Slots: 0 the host's, 1 a computer player, 2 the guest's, 3 left open
    // (closed at the launch).
    InProcessRig rig(4);
    ServerWorld world(3, 0);
    FakeClient* host = nullptr;
    FakeClient* guest = nullptr;
    ASSERT_NE(rig.StartWithHostAndGuest(world, host, guest), -1);
    ASSERT_TRUE(rig.LaunchUntilTheComputerPlayerRuns(*host));
    PlayerSlotList& slots = *rig.server.GetSlotList();
    ASSERT_EQ(slots.GetSlot(3)->GetState(), PlayerSlotInfo::STATE_CLOSED);
    ASSERT_EQ(slots.GetSlot(1)->m_PlayerId, static_cast<int32_t>(PlayerId(1)));
    ASSERT_TRUE(world.Player(1).m_bComputerControlled);
    std::filesystem::create_directories("SavedGames");
    ASSERT_TRUE(SaveGame::Write(&world.m_Server, "SavedGames/AutoSave.sav", true, {}));

    SNMSlotSetState reopen;
    reopen.m_Slot = 3;
    reopen.m_State = PlayerSlotInfo::STATE_OPEN;
    host->SendToServer(reopen);
    ASSERT_TRUE(rig.PumpUntil([&] { return slots.GetSlot(3)->GetState() == PlayerSlotInfo::STATE_OPEN; }));
    FakeClient* seatless = rig.Connect();
    FakeClient* returning = rig.Connect();
    ASSERT_NE(seatless, nullptr);
    ASSERT_NE(returning, nullptr);
    const int32_t seatlessId = rig.Join(*seatless, "Sol", 7);
    const int32_t returningId = rig.Join(*returning, "Lea", 3);
    ASSERT_NE(seatlessId, -1);
    ASSERT_NE(returningId, -1);
    EXPECT_EQ(slots.FindSlotByOwner(seatlessId), 3);
    EXPECT_EQ(slots.FindSlotByOwner(returningId), 1);

    auto log = std::make_unique<LogCapture>(4);
    host->EndTurn(PlayerId(0));
    host->EndTurn(PlayerId(1));
    guest->EndTurn(PlayerId(2));
    const bool rejoining =
        rig.PumpUntil([&] { return rig.server.GetState() == StrategyNetworkServer::STATE_REJOINING; });
    const RejoinProcessor* rejoin = rig.server.GetRejoinProcessor();
    const std::string savePath = rejoin ? rejoin->GetSavePath() : std::string();
    const int32_t slotState = slots.GetSlot(1)->GetState();
    // The file's chunks are paced in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (rig.server.GetState() == StrategyNetworkServer::STATE_REJOINING &&
           std::chrono::steady_clock::now() < deadline) {
        rig.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const bool kicked = rig.PumpUntil([&] { return rig.server.GetClients().size() == 3u; });
    const std::string text = log->Text();
    log.reset();
    ASSERT_TRUE(rejoining) << text;
    EXPECT_EQ(savePath, "Temp/AutoSave.sav");
    EXPECT_EQ(slotState, PlayerSlotInfo::STATE_PLAYING);
    EXPECT_TRUE(kicked) << "the seatless client was kicked";
    EXPECT_NE(text.find("Rejoin: Player not found for client Sol.\n"), std::string::npos) << text;
    EXPECT_FALSE(seatless->m_bLoaded);

    ASSERT_TRUE(returning->m_bLoaded);
    EXPECT_EQ(returning->m_PlayerIndex, 1);
    EXPECT_EQ(returning->m_Launch.m_Game.m_Kind, GameSetupVariant::KIND_SAVED_GAME);
    EXPECT_EQ(returning->m_Launch.m_Game.m_SavedGame.m_Text, "Temp/AutoSave.sav");
    ASSERT_EQ(returning->m_Launch.m_PlayerSetups.size(), 3u);
    EXPECT_EQ(returning->m_Launch.m_PlayerSetups[1].m_PlayerId, static_cast<int32_t>(PlayerId(1)));
    EXPECT_TRUE(std::filesystem::exists("Temp/AutoSave.sav"));

    // The player is handed back: a person's again everywhere, and the host's
    // machine stops its computer player.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.server.GetState() == StrategyNetworkServer::STATE_TURN; }));
    EXPECT_FALSE(world.Player(1).m_bComputerControlled);
    ASSERT_EQ(host->Count<SNMKillAI>(), 1u);
    EXPECT_EQ(host->All<SNMKillAI>()[0]->m_PlayerId, static_cast<int32_t>(PlayerId(1)));
    EXPECT_EQ(slots.GetSlot(1)->m_AIRunner, -1);
    const ServerClientContext* context = rig.server.FindClient(returningId);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->m_State, ServerClientContext::STATE_IN_GAME);
    EXPECT_EQ(rig.server.FindConnectionOfObject(PlayerId(1)), context);
    std::vector<std::string> synchronising;
    for (const SNMGenericEvent* event : guest->All<SNMGenericEvent>())
        if (event->m_EventKind == SNMGenericEvent::EVENT_PLAYER_SYNCHRONIZING)
            synchronising.push_back(event->m_Text);
    EXPECT_EQ(synchronising, (std::vector<std::string>{"Sol", "Lea"}));
    EXPECT_EQ(returning->Count<SNMResumePlaying>(), 1u);
    EXPECT_EQ(guest->Count<SNMResumePlaying>(), 2u);
}

// Two slots: the second client to ask for one finds the game full.
TEST(StrategyNetworkServerGame, ARefusedJoinIsAnsweredAndDisconnected)
{
    InProcessRig rig(2);
    ASSERT_TRUE(rig.Start());
    // Slot 1 holds a computer player until a person takes it.
    FakeClient* host = rig.Connect();
    FakeClient* second = rig.Connect();
    FakeClient* third = rig.Connect();
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(rig.server.GetClients().size(), 3u) << "all three connected while slots were free";
    ASSERT_NE(rig.Join(*host, "Hal", 1), -1);
    ASSERT_NE(rig.Join(*second, "Sam", 2), -1);

    LogCapture log(4);
    SNMJoin join;
    join.m_ProfileId = 3;
    join.m_ProfileName = "Tom";
    third->SendToServer(join);
    ASSERT_TRUE(rig.PumpUntil([&] { return third->Count<SNMJoinReply>() == 1; }));
    EXPECT_FALSE(third->All<SNMJoinReply>()[0]->IsAccepted());
    EXPECT_NE(third->All<SNMJoinReply>()[0]->m_Result, 0);
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.server.GetClients().size() == 2u; }));
    EXPECT_EQ(third->Count<SNMSlotInit>(), 0u);
    EXPECT_EQ(rig.server.GetSlotList()->CountHumanSlots(), 2);
    EXPECT_NE(log.Text().find("StrategyNetworkServer: Refusing join from"), std::string::npos);

    // A second join of a seated client is refused the same way.
    SNMJoin again;
    again.m_ProfileId = 2;
    again.m_ProfileName = "Sam";
    second->SendToServer(again);
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.server.GetClients().size() == 1u; }));
    EXPECT_EQ(second->All<SNMJoinReply>().back()->m_Result, SNMJoinReply::kRefused);
}

// Passwords in the lobby over the in-process transport.
class LobbyPasswordTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_Rig.Start()); }
    PlayerSlotList& Slots() { return *m_Rig.server.GetSlotList(); }

    InProcessRig m_Rig{3};
};

TEST_F(LobbyPasswordTest, TheHostIsNeverKickedForWrongPasswords)
{
    for (int32_t slot = 0; slot < Slots().GetSlotCount(); ++slot)
        ASSERT_TRUE(Slots().GetSlot(slot)->m_Settings.SetPassword("keel"));
    FakeClient* host = m_Rig.Connect();
    const int32_t hostId = m_Rig.Join(*host, "Hal", 1);
    ASSERT_NE(hostId, -1);
    ASSERT_TRUE(m_Rig.PumpUntil([&] { return host->Count<SNMSlotReqPW>() == 1; }));
    SNMSlotPWAttempt attempt;
    for (const char* guess : {"hull", "mast", "deck", "sail"}) {
        attempt.m_Password = guess;
        host->SendToServer(attempt);
    }
    ASSERT_TRUE(m_Rig.PumpUntil([&] { return host->Count<SNMSlotPWRejected>() == 4; }, 2000));
    m_Rig.Settle(20);
    std::vector<int32_t> left;
    for (const SNMSlotPWRejected* rejected : host->All<SNMSlotPWRejected>())
        left.push_back(rejected->m_AttemptsLeft);
    EXPECT_EQ(left, (std::vector<int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(m_Rig.server.GetClients().size(), 1u) << "the host stays";
    // Nor does the time limit drop the host.
    m_Rig.m_Now += 1000.0;
    m_Rig.Settle();
    EXPECT_EQ(m_Rig.server.GetClients().size(), 1u);
}

// A guest moves itself into a free slot: the host applies and relays it. Its
// move of another client, or of itself onto another client's slot, is refused.
TEST_F(LobbyPasswordTest, AGuestMovesItselfIntoAFreeSlotButMovesNobodyElse)
{
    FakeClient* host = m_Rig.Connect();
    FakeClient* guest = m_Rig.Connect();
    const int32_t hostId = m_Rig.Join(*host, "Hal", 1);
    ASSERT_NE(hostId, -1);
    const int32_t guestId = m_Rig.Join(*guest, "Gia", 2);
    ASSERT_NE(guestId, -1);
    m_Rig.Settle();
    const int32_t hostSlot = Slots().FindSlotByOwner(hostId);
    const int32_t guestSlot = Slots().FindSlotByOwner(guestId);
    int32_t free = -1;
    for (int32_t i = 0; i < Slots().GetSlotCount() && free == -1; ++i)
        if (i != hostSlot && i != guestSlot)
            free = i;
    ASSERT_NE(free, -1);

    LogCapture quiet;
    SNMSlotMoveClient other;
    other.m_ClientId = hostId;
    other.m_From = hostSlot;
    other.m_To = free;
    guest->SendToServer(other);
    SNMSlotMoveClient onto;
    onto.m_ClientId = guestId;
    onto.m_From = guestSlot;
    onto.m_To = hostSlot;
    guest->SendToServer(onto);
    m_Rig.Settle();
    EXPECT_EQ(host->Count<SNMSlotMoveClient>(), 0u) << "nothing relayed";
    EXPECT_EQ(Slots().FindSlotByOwner(hostId), hostSlot);
    EXPECT_EQ(Slots().FindSlotByOwner(guestId), guestSlot);

    SNMSlotMoveClient own;
    own.m_ClientId = guestId;
    own.m_From = guestSlot;
    own.m_To = free;
    guest->SendToServer(own);
    ASSERT_TRUE(m_Rig.PumpUntil([&] { return Slots().FindSlotByOwner(guestId) == free; }));
    ASSERT_TRUE(m_Rig.PumpUntil([&] { return host->Count<SNMSlotMoveClient>() == 1; }));
    EXPECT_EQ(guest->Count<SNMSlotMoveClient>(), 1u) << "every lobby shows the new arrangement";
    EXPECT_EQ(m_Rig.server.GetClients().size(), 2u) << "a refused move drops nobody";
}

TEST_F(LobbyPasswordTest, AnEmptyPasswordNeverAsksAndASatisfiedMarkStaysWithItsHolder)
{
    FakeClient* host = m_Rig.Connect();
    FakeClient* guest = m_Rig.Connect();
    FakeClient* late = m_Rig.Connect();
    const int32_t hostId = m_Rig.Join(*host, "Hal", 1);
    ASSERT_NE(hostId, -1);
    // The host sets a free slot's password, then clears it: no request ever.
    SNMSlotSetPW change;
    change.m_Slot = 2;
    change.m_Password = "";
    host->SendToServer(change);
    m_Rig.Settle();
    const int32_t guestId = m_Rig.Join(*guest, "Gia", 2);
    ASSERT_NE(guestId, -1);
    m_Rig.Settle();
    EXPECT_EQ(host->Count<SNMSlotReqPW>(), 0u);
    EXPECT_EQ(guest->Count<SNMSlotReqPW>(), 0u);

    // The guest locks its slot... then leaves it (the host moves it away);
    // the next client to take the slot must know the password.
    const int32_t guestSlot = Slots().FindSlotByOwner(guestId);
    ASSERT_TRUE(Slots().GetSlot(guestSlot)->m_Settings.SetPassword("anchor"));
    Slots().GetSlot(guestSlot)->m_Runtime.m_bPasswordKnown = true;
    SNMSlotMoveClient move;
    move.m_ClientId = guestId;
    move.m_From = guestSlot;
    move.m_To = guestSlot == 1 ? 2 : 1;
    host->SendToServer(move);
    ASSERT_TRUE(m_Rig.PumpUntil([&] { return Slots().FindSlotByOwner(guestId) == move.m_To; }));
    EXPECT_FALSE(Slots().GetSlot(guestSlot)->m_Runtime.m_bPasswordKnown);
    ASSERT_NE(m_Rig.Join(*late, "Lea", 3), -1);
    EXPECT_EQ(Slots().FindSlotByOwner(m_Rig.server.GetClients()[2]->m_ID), guestSlot);
    ASSERT_TRUE(m_Rig.PumpUntil([&] { return late->Count<SNMSlotReqPW>() == 1; }));
}

} // namespace

namespace {

// The barrier holds while nobody in the game still plays, however many
// players have ended their turn.
TEST(StrategyNetworkServerGame, TheTurnBarrierWaitsForAClientWithAPlayerStillInTheGame)
{
    InProcessRig rig(3);
    ServerWorld world(3, 0);
    FakeClient* host = nullptr;
    FakeClient* guest = nullptr;
    ASSERT_NE(rig.StartWithHostAndGuest(world, host, guest), -1);
    ASSERT_TRUE(rig.LaunchUntilTheComputerPlayerRuns(*host));

    world.Player(0).m_bEliminated = true;
    world.Player(2).m_bEliminated = true;
    world.Player(1).m_Status = 4;
    rig.Settle();
    EXPECT_EQ(host->Count<SNMUpdate>(), 0u);
    EXPECT_EQ(rig.server.GetState(), StrategyNetworkServer::STATE_TURN);

    world.Player(2).m_bEliminated = false;
    world.Player(2).m_Status = 4;
    ASSERT_TRUE(rig.PumpUntil([&] { return host->Count<SNMUpdate>() == 1; }));
    ASSERT_TRUE(rig.PumpUntil([&] { return world.m_Server.GetCurrentTurn() == 2; }));
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.server.GetState() == StrategyNetworkServer::STATE_TURN; }));
    EXPECT_EQ(rig.server.GetExpectedTurn(), -1);
    EXPECT_EQ(rig.server.GetExpectedModCount(), -1);
}

// A negotiator that queues one alliance change and keeps the messages it is offered.
class FakeNegotiator : public StrategyNetworkServer::AllianceNegotiator {
public:
    void FillTurnUpdate(SNMUpdate& update) override
    {
        for (const AllianceEntryRecord& entry : m_Pending)
            update.m_Alliances.push_back(entry);
        m_Pending.clear();
    }
    bool OnMessage(ServerClientContext& client, NetMessage& message) override
    {
        if (&message.GetType() != &SNMAllianceInvite::s_Type)
            return false;
        m_Taken.push_back(static_cast<SNMAllianceInvite&>(message).m_InviteeId);
        return true;
    }
    std::vector<AllianceEntryRecord> m_Pending;
    std::vector<int32_t> m_Taken;
};

// A game with alliances gets the negotiator, registered while its server
// holds it: its changes ride on the turn's update, and it takes the messages
// the server does not handle itself.
TEST(StrategyNetworkServerGame, TheAllianceNegotiatorFillsTheUpdateAndTakesItsMessages)
{
    for (const bool alliances : {false, true}) {
        SCOPED_TRACE(alliances ? "alliances" : "no alliances");
        InProcessRig rig(2);
        ServerWorld world(2, 0);
        world.m_Server.SetAlliancesEnabled(alliances);
        FakeNegotiator* negotiator = nullptr;
        rig.server.SetAllianceNegotiatorFactory([&](StrategyServer& game) {
            EXPECT_EQ(&game, &world.m_Server);
            auto made = std::make_unique<FakeNegotiator>();
            AllianceEntryRecord change;
            change.m_AllianceId = 7;
            change.m_NonAggressionMask = 0x2;
            made->m_Pending.push_back(change);
            negotiator = made.get();
            return made;
        });
        FakeClient* host = nullptr;
        FakeClient* guest = nullptr;
        const int32_t guestId = rig.StartWithHostAndGuest(world, host, guest);
        ASSERT_NE(guestId, -1);
        rig.server.LaunchGame();
        ASSERT_TRUE(
            rig.PumpUntil([&] { return rig.server.GetState() == StrategyNetworkServer::STATE_TURN; }));
        EXPECT_EQ(rig.server.GetAllianceNegotiator(), negotiator);
        EXPECT_EQ(StrategyNetworkServer::GetRegisteredAllianceNegotiator(), negotiator);
        ASSERT_EQ(negotiator != nullptr, alliances);

        host->EndTurn(PlayerId(0));
        guest->EndTurn(PlayerId(1));
        ASSERT_TRUE(rig.PumpUntil([&] { return guest->Count<SNMUpdate>() == 1; }));
        const auto& update = *guest->All<SNMUpdate>()[0];
        ASSERT_EQ(update.m_Alliances.size(), alliances ? 1u : 0u);
        if (alliances) {
            EXPECT_EQ(update.m_Alliances[0].m_AllianceId, 7);
            EXPECT_EQ(update.m_Alliances[0].m_NonAggressionMask, 0x2);
        }

        // An invitation: nothing in the server handles it but the negotiator.
        SNMAllianceInvite invite;
        invite.m_InviterId = static_cast<int32_t>(PlayerId(1));
        invite.m_InviteeId = static_cast<int32_t>(PlayerId(0));
        invite.m_Kind = SNMAllianceInvite::KIND_ALLIANCE;
        EXPECT_EQ(rig.server.OnMessage(rig.server.FindClient(guestId), &invite), alliances);
        if (alliances) {
            ASSERT_EQ(negotiator->m_Taken.size(), 1u);
            EXPECT_EQ(negotiator->m_Taken[0], static_cast<int32_t>(PlayerId(0)));
        }

        rig.server.Reset();
        EXPECT_EQ(rig.server.GetAllianceNegotiator(), nullptr);
        EXPECT_EQ(StrategyNetworkServer::GetRegisteredAllianceNegotiator(), nullptr);
    }
}

TEST(StrategyNetworkServerGame, GameDataIsTakenOnceAndAComputerPlayerIsQueuedOnce)
{
    ServerWorld first(2, 0);
    ServerWorld second(2, 0);
    StrategyNetworkServer server;
    LogCapture log(4);
    server.InitGameData();
    EXPECT_EQ(server.GetLocalGame(), nullptr);
    EXPECT_NE(log.Text().find("StrategyNetworkServer: Init game data being called before game is setup.\n"),
              std::string::npos);
    StrategyServer* source = &first.m_Server;
    server.SetLocalGameSource([&] { return source; });
    server.InitGameData();
    source = &second.m_Server;
    server.InitGameData();
    EXPECT_EQ(server.GetLocalGame(), &first.m_Server) << "a second load leaves the game bound";
    EXPECT_NE(log.Text().find("StrategyNetworkServer: Init game data being done more than once.\n"),
              std::string::npos);

    server.AddPendingAI(PlayerId(1), "SavedGames/War.sav", false);
    server.AddPendingAI(PlayerId(0), "SavedGames/War.sav", true);
    server.AddPendingAI(PlayerId(1), "SavedGames/War.sav", false);
    ASSERT_EQ(server.GetPendingAIs().size(), 2u);
    EXPECT_EQ(server.GetPendingAIs()[0].m_PlayerId, PlayerId(1));
    EXPECT_TRUE(server.GetPendingAIs()[0].m_FileName.empty()) << "which file to read is no longer known";
    EXPECT_EQ(server.GetPendingAIs()[1].m_FileName, "SavedGames/War.sav");
}

} // namespace
