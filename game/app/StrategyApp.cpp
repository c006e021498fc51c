/*
 * Keeps the strategy game's server and clients together and routes server events, messages and
 * saves between them and the application. A server event reaches OnServerEvent, which passes it to
 * the player's client at once or, for a turn start of certain computer players, holds the id;
 * Update, run every frame, later lets DeliverHeldTurnStarts send what was held. The running state
 * lives in the host's flags word rather than in a member, and many entry points test it first.
 * m_Clients owns the clients, so the raw pointers to them must be dropped before an entry is
 * erased.
 */
#include "game/app/StrategyApp.h"

#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategySceneRenderer.h"
#include "game/strategy/galaxy/SystemColourTable.h"
#include "game/strategy/model/GameTimers.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/net/SyncClient.h"
#include "engine/net/SyncServer.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/model/AutosaveWorker.h"
#include "game/strategy/model/GameRunningFlag.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ShipIconGenerator.h"
#include "platform/system/SystemRandom.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

DECLARE_LOCALIZED_STRING(s_ProcessingTitle, "PROCESSING_TITLE");

namespace {

// Serves as a marker for "no limit" and is compared exactly, so it must stay the same value the
// clients report.
constexpr float kNoTimeLimit = std::numeric_limits<float>::max();
// The encounter-selection limit shown while the local player still chooses.
constexpr float kEncounterChoiceLimit = 20.0f;

StrategyApp* s_pInstance = nullptr;

} // namespace

StrategyApp::StrategyApp(IStrategyAppHost& host) : m_Host(host)
{
    // A new strategy half starts with its lowest flag set and the running,
    // script-hook and left-game flags clear.
    const uint32_t kStartCleared = FLAG_SCRIPT_HOOK | FLAG_RUNNING | FLAG_LEFT_GAME;
    // Flags outside the four named here belong to the host and pass through unchanged: 0x1E
    // becomes 0x11.
    m_Host.SetStrategyFlags((m_Host.GetStrategyFlags() | FLAG_AUTO_REFUEL) & ~kStartCleared);
    s_pInstance = this;
    SetSavingGame(this);
}

StrategyApp::~StrategyApp()
{
    // Runs while every member still exists, since it has to detach the listener from its owner and
    // drop the cached references by hand.
    Shutdown();
    // Both registrations are cleared only if they still name this object; a StrategyApp
    // constructed later has replaced them, and its entries must survive this destructor.
    if (GetSavingGame() == this)
        SetSavingGame(nullptr);
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

StrategyApp* StrategyApp::GetInstance()
{
    return s_pInstance;
}

bool StrategyApp::IsRunning() const
{
    return (m_Host.GetStrategyFlags() & FLAG_RUNNING) != 0;
}

void StrategyApp::SetRunning(bool running)
{
    const uint32_t flags = m_Host.GetStrategyFlags();
    m_Host.SetStrategyFlags(running ? flags | FLAG_RUNNING : flags & ~FLAG_RUNNING);
    // The model keeps its own copy of the flag, so a change of FLAG_RUNNING has to go through here
    // or the two disagree.
    SetStrategyGameRunning(running);
}

// --- Entry points ---

ClientUI* StrategyApp::GetClientState() const
{
    return m_pLocalClient ? m_pLocalClient->GetClientUI() : nullptr;
}

IStrategyClient* StrategyApp::GetRunningClient() const
{
    // Null as soon as the running flag is clear, even while the local client still exists;
    // GetClient has no such test.
    return IsRunning() ? m_pLocalClient : nullptr;
}

StrategyPlayer* StrategyApp::GetLocalPlayer() const
{
    return IsRunning() && m_pLocalClient ? m_pLocalClient->GetPlayer() : nullptr;
}

void StrategyApp::SendMessage(NetMessage& message)
{
    if (!IsRunning()) {
        LogWarningLevel(2, "StrategyApp: Unable to send message.  No strategy game is running.\n");
        return;
    }
    SendMessageUnchecked(message);
}

void StrategyApp::SendMessageUnchecked(NetMessage& message)
{
    // Without a network client the message is dropped with no log line.
    if (IStrategyNetworkClient* network = m_Host.GetStrategyNetworkClient())
        network->SendMessage(message);
}

void StrategyApp::SendChat(const char* text)
{
    if (!text || !text[0])
        return;
    if (IStrategyNetworkClient* network = m_Host.GetStrategyNetworkClient())
        network->SendChat(text);
}

int32_t StrategyApp::GetNetworkClientId() const
{
    IStrategyNetworkClient* network = m_Host.GetStrategyNetworkClient();
    return network ? network->GetClientId() : -1;
}

bool StrategyApp::HostCombat(int32_t mode, const CombatLaunchRequest& request, float latency)
{
    return m_Host.HostCombatGame(mode, request, latency);
}

bool StrategyApp::JoinCombat(const StringTriple& address, const char* password)
{
    return m_Host.JoinCombatGame(address, password);
}

bool StrategyApp::SendCombatSetup(const CombatParticipantList& choices)
{
    IStrategyNetworkClient* network = m_Host.GetStrategyNetworkClient();
    return network && network->SendCombatSetup(choices);
}

void StrategyApp::SetPendingFlag()
{
    m_Host.SetPendingFlag();
}

void StrategyApp::RunScriptHookIfEnabled()
{
    if (m_Host.GetStrategyFlags() & FLAG_SCRIPT_HOOK)
        m_Host.RunScriptHook(0);
}

void StrategyApp::OnLeaveGame()
{
    m_Host.SetStrategyFlags(m_Host.GetStrategyFlags() | FLAG_LEFT_GAME);
    m_Host.PlayLeaveSound();
    m_Host.RefreshGlobalState();
}

// Starts from "no limit" for both values and replaces them only while a timer runs. With 12
// seconds left, a local player of status 0 gets 12 and 20; with another status the time is still
// 12 but the limit stays at the largest float. Either output pointer may be null.
void StrategyApp::GetEncounterTimer(float* outTime, float* outLimit) const
{
    float time = kNoTimeLimit;
    float limit = kNoTimeLimit;
    const IStrategyClient* client = GetRunningClient();
    if (client && client->GetEncounterTimeLimit() != kNoTimeLimit) {
        time = client->GetEncounterTimeLeft();
        const StrategyPlayer* player = client->GetPlayer();
        if (player && player->m_Status == 0)
            limit = kEncounterChoiceLimit;
    }
    if (outTime)
        *outTime = time;
    if (outLimit)
        *outLimit = limit;
}

// --- Clients and server ---

void StrategyApp::SetServer(std::unique_ptr<IStrategyServer> server)
{
    // This pointer refers to the object m_pServer owns, so it is cleared before the assignment
    // destroys the old server. It stays null until it is set separately.
    m_pStrategyServer = nullptr;
    m_pServer = std::move(server);
}

void StrategyApp::AddClient(std::unique_ptr<IStrategyClient> client)
{
    // Null is refused here because the loops over m_Clients use each entry without testing it.
    if (client)
        m_Clients.push_back(std::move(client));
}

void StrategyApp::SetMinProcessingTime(float seconds)
{
    m_MinProcessingTime = std::clamp(seconds, 0.0f, kMaxProcessingTime);
}

// Drops the non-owning pointers first and the owning entry last, since erasing from m_Clients
// destroys the client. After the call the caller's pointer must not be used.
void StrategyApp::RemoveClient(IStrategyClient* client)
{
    if (m_pLocalClient == client)
        m_pLocalClient = nullptr;
    std::erase_if(m_AIClients, [client](const StrategyClient* entry) {
        return static_cast<const IStrategyClient*>(entry) == client;
    });
    std::erase_if(m_Clients,
                  [client](const std::unique_ptr<IStrategyClient>& entry) { return entry.get() == client; });
}

// --- Services ---

IStrategyClient* StrategyApp::FindClient(uint32_t playerId) const
{
    // Id 0 stands for no player, so it finds nothing even if a client reports 0 as its id.
    if (playerId == 0)
        return nullptr;
    for (const auto& client : m_Clients)
        if (client->GetPlayerId() == playerId)
            return client.get();
    return nullptr;
}

IStrategyClient* StrategyApp::FindClientGlobal(uint32_t playerId)
{
    return s_pInstance ? s_pInstance->FindClient(playerId) : nullptr;
}

StrategyAIContext* StrategyApp::FindAIContextById(uint32_t playerId) const
{
    const IStrategyClient* client = FindClient(playerId);
    return client ? client->GetAIContext() : nullptr;
}

StrategyAIContext* StrategyApp::FindAIContext(const StrategyPlayer* player) const
{
    return player ? FindAIContextById(player->GetID()) : nullptr;
}

void StrategyApp::KillAI(uint32_t playerId)
{
    IStrategyClient* client = FindClient(playerId);
    // Also refuses when nothing matched on a machine without a local client.
    if (client == m_pLocalClient) {
        LogWarningLevel(2, "KillAI: Cannot destroy local client.\n");
        return;
    }
    LogDebug("KillAI: Destroying AI client for player %d.\n", static_cast<int32_t>(playerId));
    // The server lets go of the player while the client still exists. This and the list clean-up
    // below also happen when no client was found but a different local client exists.
    if (m_pServer)
        m_pServer->CleanupClient(playerId);
    if (client)
        RemoveClient(client);
    // A stale id left here would give a client made later for the same player a turn start that
    // was meant for the old one.
    std::erase(m_HeldPlayers, playerId);
    std::erase(m_StartedAIPlayers, playerId);
}

void StrategyApp::SyncLocalClients(int32_t flag)
{
    if (!IsRunning()) {
        LogWarningLevel(2, "StrategyApp: SyncLocalClients() failed, app not running.\n");
        return;
    }
    if (!m_pServer) {
        LogWarningLevel(2, "StrategyApp: SyncLocalClients() failed, no StrategyServer exists.\n");
        return;
    }
    for (size_t i = 0; i < m_Clients.size(); ++i)
        m_pServer->SyncPlayer(m_Clients[i]->GetPlayerId(), flag != 0, false, false);
}

// Compares one value, the fleet name counter, between each client's copy of its player and the
// server's player of the same index. A difference is only logged; nothing is corrected.
void StrategyApp::SyncCheck()
{
    if (!m_pServer)
        return;
    for (const auto& client : m_Clients) {
        const StrategyPlayer* own = client->GetPlayer();
        if (!own)
            continue;
        const StrategyPlayer* served = m_pServer->GetPlayerByIndex(own->GetPlayerIndex());
        if (served && served->GetNameCounter() != own->GetNameCounter())
            LogWarningLevel(
                2, "SyncCheck: Fleet name generator state differs between client and server for %s.\n",
                own->m_Name.c_str());
    }
}

void StrategyApp::Update()
{
    // Comes before the test for an empty list, so that turn starts added here can be delivered in
    // this same frame.
    HoldMissedTurnStarts();
    if (IsRunning()) {
        // By index: a client's update may add or remove clients.
        for (size_t i = 0; i < m_Clients.size(); ++i)
            m_Clients[i]->Update();
    }
    if (m_HeldPlayers.empty())
        return;
    // A client without a turn timer reports an unlimited time left: once its
    // turn is ended nothing is left to wait for.
    const float timeLeft = m_pLocalClient ? m_pLocalClient->GetTurnTimeLeft() : 0.0f;
    // Delivers at once without a local client. Otherwise both conditions must hold: a player who
    // ended the turn with 35 seconds left still keeps the others waiting, until the time reaches
    // 0.
    if (!m_pLocalClient ||
        (m_pLocalClient->HasEndedTurn() && (timeLeft <= 0.0f || timeLeft >= GameTimers::kNoLimit)))
        DeliverHeldTurnStarts();
}

void StrategyApp::DeliverHeldTurnStarts()
{
    if (m_HeldPlayers.empty())
        return;
    // Taken before the dialog opens, so the time spent opening it counts towards the minimum
    // display time.
    const double start = m_Host.GetClockSeconds();
    IProcessingDialog* dialog = m_Host.GetProcessingDialog();
    if (dialog)
        dialog->Open(s_ProcessingTitle);

    // Taken out first: a delivered event may hold back another player, who
    // then waits for the next delivery.
    std::vector<uint32_t> held;
    held.swap(m_HeldPlayers);
    const StrategyEvent noRecord;
    for (uint32_t playerId : held) {
        // Looked up again for each id, because the player's client may have been removed since the
        // id was held, or by an event delivered earlier in this loop.
        IStrategyClient* client = FindClient(playerId);
        if (!client) {
            if (dialog)
                dialog->ClearPlayer();
            continue;
        }
        if (dialog)
            dialog->SetPlayer(client->GetPlayer());
        client->HandleEvent(SETurnStart, &noRecord);
    }

    if (dialog) {
        // Keeps the dialog up for at least m_MinProcessingTime. With the default of 1.0 and
        // deliveries that took 0.25 seconds, it sleeps 750 milliseconds; after a slower delivery
        // it closes at once. Without a dialog there is no wait.
        const double remaining = m_MinProcessingTime - (m_Host.GetClockSeconds() - start);
        if (remaining > 0.0)
            m_Host.SleepMilliseconds(static_cast<int32_t>(remaining * 1000.0));
        dialog->Close();
    }
}

void StrategyApp::OnServerEvent(uint32_t playerId, int32_t eventId, const StrategyEvent* record)
{
    IStrategyClient* client = FindClient(playerId);
    if (!client)
        return;
    const StrategyPlayer* player = client->GetPlayer();
    // Only a turn start is held, and only for a computer player whose m_bLocalAI is not set. Every
    // other event goes straight to the client, so it can arrive before a turn start that is still
    // held.
    if (eventId == SETurnStart && player && player->IsComputerControlled() && !player->m_bLocalAI) {
        // Each id is held once, so two turn starts before a delivery become one. The record is not
        // kept: the delivery passes an empty one instead.
        if (std::find(m_HeldPlayers.begin(), m_HeldPlayers.end(), playerId) == m_HeldPlayers.end())
            m_HeldPlayers.push_back(playerId);
        return;
    }
    client->HandleEvent(eventId, record);
}

void StrategyApp::DispatchServerEvent(uint32_t playerId, int32_t eventId, const StrategyEvent* record)
{
    if (s_pInstance)
        s_pInstance->OnServerEvent(playerId, eventId, record);
}

const char* StrategyApp::GetCombatMissionFile(const IStrategyEncounter& encounter)
{
    // The system test comes first and wins; deep space is what remains when neither test holds.
    if (encounter.GetEncounterSystem())
        return "CombatMissions/Encounter/InSystem.combat";
    if (encounter.IsInNodeSpace())
        return "CombatMissions/Encounter/NodeSpace.combat";
    return "CombatMissions/Encounter/DeepSpace.combat";
}

StringTriple StrategyApp::GetNetworkStatus() const
{
    SyncServer* server = m_Host.GetCombatServer();
    return server ? server->GetImplStatus() : StringTriple();
}

std::string StrategyApp::GetLocalAddress() const
{
    SyncClient* client = m_Host.GetCombatClient();
    return client ? client->GetAddressText() : std::string();
}

void StrategyApp::CacheRenderObject(RefCounted* object)
{
    if (!object)
        return;
    // Each call takes its own reference, and Shutdown releases one per entry, so an object cached
    // twice is also released twice.
    object->AddRef();
    m_RenderCache.push_back(object);
}

void StrategyApp::SetLayerListener(std::unique_ptr<StrategyLayerListener> listener,
                                   StrategyLayerListenerOwner* owner)
{
    // The old owner must detach the old listener while it is still alive, as the assignment below
    // destroys it. The new owner gets no AddRef: the caller gives up its reference, and this class
    // releases it later.
    if (m_pLayerListenerOwner) {
        m_pLayerListenerOwner->DetachListener(m_pLayerListener.get());
        m_pLayerListenerOwner->Release();
    }
    m_pLayerListener = std::move(listener);
    m_pLayerListenerOwner = owner;
}

// Runs at the end of a game and again from the destructor, so each step leaves null pointers or an
// empty list behind for the next call to find.
void StrategyApp::Shutdown()
{
    // The game's last automatic save reaches the disk before the game goes.
    AutosaveWorker::Get().Wait();
    // The renderer and the icons hold the device's effects and textures:
    // they go before the device does.
    m_pSceneRenderer.reset();
    m_pIconGenerator.reset();
    for (RefCounted*& object : m_RenderCache)
        SafeRelease(object);
    m_RenderCache.clear();
    // The owner forgets the listener before it is destroyed, and gives up its reference only after
    // that; the reverse order could leave it with a dangling pointer.
    if (m_pLayerListenerOwner)
        m_pLayerListenerOwner->DetachListener(m_pLayerListener.get());
    m_pLayerListener.reset();
    if (m_pLayerListenerOwner) {
        m_pLayerListenerOwner->Release();
        // Cleared so that a later call, or SetLayerListener, does not release the same reference
        // twice.
        m_pLayerListenerOwner = nullptr;
    }
}

// --- Saving during play ---

IStrategySim* StrategyApp::GetSimulation() const
{
    return m_pServer ? m_pServer->GetSimulation() : nullptr;
}

IStrategyClient* StrategyApp::GetLocalClient(int32_t index) const
{
    // Tested for a negative value before the cast to an unsigned type; a bad index gives null
    // rather than an out-of-range access.
    if (index < 0 || static_cast<size_t>(index) >= m_Clients.size())
        return nullptr;
    return m_Clients[static_cast<size_t>(index)].get();
}

ISerializable* StrategyApp::BorrowAIState(IStrategyClient& client)
{
    // The AI keeps its state; the save only reads it, so nothing is given back.
    StrategyAIContext* ai = client.GetAIContext();
    return ai ? ai->GetCustomData() : nullptr;
}

bool StrategyApp::CopyPendingOrders(IStrategyClient& client, PlayerOrders& out) const
{
    return client.CopyPendingOrders(out);
}

std::string StrategyApp::Autosave(bool plain)
{
    // Saving works on the registered game: make sure that is this one.
    SetSavingGame(this);
    // The leading :: is essential: without it the name would find this member function and call
    // itself without end.
    return ::Autosave(plain);
}

// --- The clients' host ---

bool StrategyApp::IsCurrentClient(const StrategyClient& client) const
{
    return m_pLocalClient && m_pLocalClient == static_cast<const IStrategyClient*>(&client);
}

void StrategyApp::AutoSave()
{
    // An empty path means that nothing was written. The failure is only logged, so ending the turn
    // does not depend on the save.
    if (Autosave(true).empty())
        LogWarningLevel(2, "StrategyApp::AutoSave: The game was not saved at the end of the turn.\n");
}

float StrategyApp::GetEndTurnDelay() const
{
    return StrategyNetworkClient::ReadEndTurnDelay(m_Host.GetProfileFileName());
}

StrategyServer* StrategyApp::GetMachineServer() const
{
    return m_pStrategyServer;
}

std::string StrategyApp::GetUserNameForSlot(int32_t slot) const
{
    const IStrategyNetworkClient* network = m_Host.GetStrategyNetworkClient();
    return network ? network->GetUserNameForSlot(slot) : std::string();
}

std::string StrategyApp::GetUserNameForPlayer(int32_t playerIndex) const
{
    const IStrategyNetworkClient* network = m_Host.GetStrategyNetworkClient();
    return network ? network->GetUserNameForPlayer(playerIndex) : std::string();
}

// --- Small services ---

bool EnsureSavedGamesDirectory()
{
    std::error_code error;
    // The error_code form reports failure without throwing. Its return value is false for an
    // existing directory too, so the error is tested instead.
    std::filesystem::create_directory("SavedGames", error);
    if (error) {
        LogWarning("EnsureSavedGamesDirectory: Could not create SavedGames: %s\n", error.message().c_str());
        return false;
    }
    return true;
}

uint32_t MakeRandomSeed()
{
    uint32_t seed = 0;
    // A seed of 0 is a valid result, so success is judged by the return value and not by the
    // number.
    if (platform::ReadSystemRandom(&seed, sizeof(seed)))
        return seed;
    // Only when the system's source fails: a time-based seed still differs
    // between games, and the host sends it to every other machine either way.
    LogWarning("MakeRandomSeed: The system's random source failed; seeding from the clock.\n");
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Mixes in the nanoseconds so that two games begun within the same second still tend to
    // differ: 1000 seconds and 5 nanoseconds give 1005. The casts keep the low 32 bits.
    return static_cast<uint32_t>(now.tv_sec) ^ static_cast<uint32_t>(now.tv_nsec);
}

void RegisterStrategyAppLabels()
{
    // __FILE__ names the source it is written in, so this call has to stay in the same file as the
    // declaration of s_ProcessingTitle.
    RegisterLabelsDeclaredIn(__FILE__);
}
