// The application's hosting and joining of strategy games and battles: the
// network objects of whatever game this machine takes part in are made here,
// in the order they connect, and deleted on every failure path.
#include "game/app/Application.h"

#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/app/FrameClock.h"
#include "engine/net/NetClientRecord.h"
#include "engine/net/NetResult.h"
#include "engine/net/NetworkConfig.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncClient.h"
#include "engine/net/SyncServer.h"
#include "engine/ui/PanelManager.h"
#include "game/app/AppServices.h"
#include "game/app/AppVersion.h"
#include "game/app/CombatSessionAppLinks.h"
#include "game/app/LobbyScreenAppLink.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/PlayerProfiles.h"
#include "game/combat/session/CombatCommand.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/server/StrategyHost.h"
#include "game/strategy/server/StrategyHostLinks.h"
#include "platform/system/InternetMatchmaking.h"
#include "platform/system/LanMatchmaking.h"
#include "platform/system/NetworkInterfaces.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// QUORVANE_TEST_SEED: every new game of an automated run draws its seed (and
// its species) from a generator started from that number, so the same script
// meets the same galaxy each time.
void UseTestSeed(std::unique_ptr<MersenneTwister>& random, StrategyNetworkServer& server)
{
    // An unset or empty variable leaves the launch random untouched.
    const char* text = getenv("QUORVANE_TEST_SEED");
    if (!text || !*text)
        return;
    char* end = nullptr;
    const unsigned long seed = strtoul(text, &end, 10);
    // The whole text must be a decimal number: for "42x" strtoul stops at the x, so end does not
    // point at the terminator and the seed is refused.
    if (*end != '\0' || seed > 0xFFFFFFFFul) {
        LogWarning(
            "UseTestSeed: QUORVANE_TEST_SEED \"%s\" is no number from 0 to 4294967295; seeds stay random\n",
            text);
        return;
    }
    if (!random)
        random = std::make_unique<MersenneTwister>();
    // The generator is kept between games but seeded again for each hosted one, so a second game
    // in the same run starts from the same number as the first. The server gets a raw pointer, so
    // the caller's unique_ptr must outlive its use there.
    random->Seed(static_cast<uint32_t>(seed));
    server.SetLaunchRandom(random.get());
}

// The application whose handler the network layer's errors reach.
Application* s_pNetworkErrorApplication = nullptr;

// The network layer takes a plain function, which carries no object, so the application is reached
// through the static pointer. StartNetworkLayer sets that pointer and ShutdownNetworkLayer clears
// it; with no application the code is dropped.
void NetworkFailureCallback(int32_t code)
{
    if (s_pNetworkErrorApplication)
        s_pNetworkErrorApplication->OnNetworkError(code);
}

// The sync options of a hosted strategy game: checks and logs as the
// settings say, every frame checked, a short history.
SyncSettings StrategySyncSettings()
{
    SyncSettings settings;
    settings.m_bSyncChecks = GetNetworkConfig().GetSyncCheckStrategy();
    settings.m_bSyncLogging = GetNetworkConfig().GetSyncLogStrategy();
    settings.m_SwapInterval = 20;
    settings.m_CheckInterval = 1;
    settings.m_HistorySize = 20;
    return settings;
}

// The join of the current profile: its id and name.
SNMJoin MakeProfileJoin(bool host)
{
    SNMJoin join;
    const std::string profile = GetCurrentProfile();
    // The id and the name come from the same profile string, read once, so the join cannot mix two
    // profiles.
    join.m_ProfileId = static_cast<int32_t>(ReadProfileID(profile.c_str()));
    ReadProfileName(profile.c_str(), join.m_ProfileName);
    join.m_bHost = host;
    return join;
}

StringTriple ToHostAddress(const GameAddress& address)
{
    // A negative port means none was given and takes the configured host port: with m_HostPort
    // 5000, port -1 becomes 5000 while 6000 stays 6000. Port 0 is not negative and is passed on as
    // it is.
    return StringTriple(address.m_Host.c_str(),
                        address.m_Port >= 0 ? address.m_Port : GetNetworkConfig().m_HostPort);
}
} // namespace

void Application::FillConnectRequest(ConnectRequestPacket& packet, const std::string& password)
{
    // Server and client packets are both filled here, so a host and those who connect to it state
    // password and version in the same form. An empty password stands for a game without one.
    packet.SetPassword(password.c_str());
    packet.gameData = 0;
    packet.version = GetVersionWord();
}

double Application::GetFrameSeconds() const
{
    // Without a frame clock the time stays at 0.0, so callers that measure intervals see no time
    // pass.
    const FrameClock* clock = GetFrameClock();
    return clock ? clock->GetTotalSeconds() : 0.0;
}

// ---------------------------------------------------------------- network layer

bool Application::StartNetworkLayer()
{
    // Safe to call before each network use: hosting, joining and matchmaking all do, and only the
    // first successful call starts the layer.
    if (m_bNetworkStarted)
        return true;
    // The error route is set up before Startup, so that an error reported while the layer starts
    // already reaches this application.
    s_pNetworkErrorApplication = this;
    Network::SetFailureCallback(NetworkFailureCallback);
    const NetworkConfig& config = GetNetworkConfig();
    // The configured period and timeout are scaled by 0.001 on the way in, so a setting of 500 is
    // passed as 0.5.
    if (!Network::Startup(static_cast<float>(config.m_HeartbeatPeriod) * 0.001f,
                          static_cast<float>(config.m_ConnectionTimeout) * 0.001f,
                          config.m_MaxTxMessageSize)) {
        LogWarningLevel(2, "Application::StartNetworkLayer: the network layer did not start.\n");
        // The started flag is still false here, so the next caller tries to start the layer again.
        return false;
    }
    m_bNetworkStarted = true;
    return true;
}

void Application::ShutdownNetworkLayer()
{
    // The games go first, so that their clients and servers shut down while the network layer
    // still runs.
    ReleaseNetworkGames();
    if (m_bNetworkStarted)
        Network::Shutdown();
    m_bNetworkStarted = false;
    // Only the application that owns the route removes it; another one that has registered since
    // keeps its callback.
    if (s_pNetworkErrorApplication == this) {
        Network::SetFailureCallback(nullptr);
        s_pNetworkErrorApplication = nullptr;
    }
}

void Application::UpdateNetworkGames()
{
    // The network is pumped before the game objects update. Each object is tested on its own,
    // because any mix of them can exist: a joining machine has clients and no server, and a
    // browser or a join may run with neither.
    if (m_bNetworkStarted)
        Network::Pump();
    if (m_pCombatServer)
        m_pCombatServer->Update();
    if (m_pCombatClient)
        m_pCombatClient->Update();
    // The browser's Exit closes it here, outside its own handlers.
    if (m_pGameBrowser && m_bCloseGameBrowser)
        m_pGameBrowser.reset();
    // Cleared even when no browser was open, so that an old request cannot close a browser opened
    // later.
    m_bCloseGameBrowser = false;
    if (m_pGameBrowser)
        m_pGameBrowser->Think();
    // The join's end may make the strategy network client.
    if (m_pNatJoin && !m_pNatJoin->Update())
        m_pNatJoin.reset();
    // This comes after the join's update, so a strategy client made by a join that ended just now
    // is already updated in this same pass, provided it has started.
    if (m_pStrategyServer)
        m_pStrategyServer->Update();
    if (m_pStrategyClient && m_pStrategyClient->IsStarted())
        m_pStrategyClient->Update();
}

void Application::ReleaseNetworkGames()
{
    // The battle object is dropped before the combat client and server, and the mode is reset
    // last, once no network game is left. ShutdownNetworkLayer relies on this being complete
    // before it stops the layer.
    DeleteStrategyNetworkObjects();
    m_pGameBrowser.reset();
    m_pNatJoin.reset();
    SetCombat(nullptr);
    DeleteCombatNetworkObjects();
    m_StrategyNetworkMode = 0;
}

void Application::DeleteStrategyNetworkObjects()
{
    // The matchmaking host's answers read the server that goes here.
    if (m_pMatchmakingHost)
        m_pMatchmakingHost->SetNetworkServer(nullptr);
    // The client is shut down and deleted before its network host, because it holds a raw pointer
    // to that host. The server goes last, since the host machine's own client is connected to it.
    // Each step tolerates a missing object, so the method also serves after a half-finished start.
    if (m_pStrategyClient)
        m_pStrategyClient->Shutdown();
    m_pStrategyClient.reset();
    m_pStrategyNetworkHost.reset();
    if (m_pStrategyServer)
        m_pStrategyServer->Shutdown();
    m_pStrategyServer.reset();
}

void Application::DeleteCombatNetworkObjects()
{
    // As with the strategy objects, the client leaves before the server it may be connected to.
    // Either may be missing, as when a battle was only joined or its creation failed.
    if (m_pCombatClient)
        m_pCombatClient->Shutdown();
    m_pCombatClient.reset();
    if (m_pCombatServer)
        m_pCombatServer->Shutdown();
    m_pCombatServer.reset();
}

void Application::OnNetworkError(int32_t code)
{
    // Code 0 and a close from this side are no failures, so they raise no message box.
    if (code == 0 || code == kNetStatusLocalClosed)
        return;
    ShowMessage(GetName(), GetNetworkErrorText(code));
}

// ---------------------------------------------------------------- strategy games

bool Application::HostStrategyGame(int32_t mode, bool flag, const GameSetupParams& setup)
{
    // The set-up's flag marks a password-protected game; its text is the password.
    const GameSetupParams copy = setup;
    // The text counts only when the flag is set; without the flag, text left in the set-up is
    // ignored and the game takes connections with an empty password.
    const std::string password = copy.m_bFlag ? copy.m_Text : std::string();
    ConnectRequestPacket request;
    FillConnectRequest(request, password);

    // A running game is left alone: hosting another needs it ended first.
    if (m_pStrategyServer) {
        // Returns directly instead of through fail, which would delete the server of the running
        // game.
        LogWarningLevel(2, "Application::HostStrategyGame: a strategy game is hosted already.\n");
        return false;
    }
    // The one way out for the failures below: it logs the reason, deletes whatever strategy
    // network objects exist by then and brings back the main menu, so no half-connected game
    // remains. It returns false so that a caller can return its result at once.
    auto fail = [this](const char* what) {
        LogWarningLevel(2, "Application::HostStrategyGame: %s.\n", what);
        DeleteStrategyNetworkObjects();
        ShowMainMenu();
        return false;
    };
    if (m_pStrategyClient)
        return fail("a strategy network client exists already");
    // The definitions and the AI runner come with the main menu; a game
    // hosted before it opened makes them here, so that it never plays with
    // whatever definitions the process held from before.
    CreateStrategyAI();
    // Only a network game needs the layer; in the other modes the test short-circuits and the
    // layer is not started.
    if (mode == SyncServer::MODE_NETWORK && !StartNetworkLayer())
        return fail("no network layer");

    // Sync settings, game source, dialog screen, launch random and encounter decider are all put
    // in place before Start, so the server has them when the first connection arrives.
    m_pStrategyServer = std::make_unique<StrategyNetworkServer>();
    m_pStrategyServer->SetSyncSettings(StrategySyncSettings());
    m_pStrategyServer->SetLocalGameSource(
        [this]() -> StrategyServer* { return m_pStrategyApp->GetStrategyServer(); });
    m_pStrategyServer->SetDialogScreen(GetRootPanelRect(), GetDialogManager());
    UseTestSeed(m_pTestLaunchRandom, *m_pStrategyServer);
    // The computer players this machine runs answer their encounter queries.
    m_pStrategyApp->InstallAIEncounterDecider(*m_pStrategyServer);
    const int32_t port = GetNetworkConfig().m_HostPort;
    // The packet given to the server is the same one the host's own client uses below, so password
    // and version are bound to match for that client.
    if (!m_pStrategyServer->Start(mode, port, copy, request, flag))
        return fail("the strategy network server did not start");

    // The client keeps only a raw pointer to this host object, so it is made first and must
    // outlive the client.
    m_pStrategyNetworkHost = std::make_unique<StrategyAppNetworkHost>(*m_pStrategyApp, *this);
    m_pStrategyNetworkHost->SetNetworkMode(mode);
    m_pStrategyNetworkHost->SetLeaveRequest([this] { RequestLeaveStrategyGame(); });
    m_pStrategyClient = std::make_unique<StrategyNetworkClient>(m_pStrategyNetworkHost.get());
    // The server's own status serves as the address for the local client, so this can be read only
    // after Start has succeeded.
    const StringTriple own = m_pStrategyServer->GetImplStatus();
    // Zero means connected; any other code is logged by name before everything made so far is
    // deleted.
    if (const int32_t code = m_pStrategyClient->Start(mode, own, request); code != 0) {
        LogWarningLevel(2, "Network: Could not connect to own strategy game: %s.\n", NetErrorName(code));
        return fail("the host's own client did not connect");
    }
    // The lobby screen takes the client's pointer, so it opens only after the client exists and
    // has connected. The join message with the profile follows, and the mode is recorded last,
    // when nothing can fail any more.
    OpenLobbyScreen(true);
    SNMJoin join = MakeProfileJoin(true);
    m_pStrategyClient->SendToServer(join);
    m_StrategyNetworkMode = mode;
    return true;
}

bool Application::JoinStrategyGame(const StringTriple& address, const std::string& password)
{
    // A hosting machine has a client too, so this also refuses a join while a game is hosted here.
    if (m_pStrategyClient) {
        LogWarningLevel(2, "Application::JoinStrategyGame: a strategy network client exists already.\n");
        return false;
    }
    // The host's game arrives with the load: this machine's definitions
    // must be in place by then, as the host's are.
    CreateStrategyAI();
    // Host and client stay in locals until the connection stands. On failure both are destroyed
    // here, the client first as it was declared last, and the members remain empty for another
    // attempt.
    auto host = std::make_unique<StrategyAppNetworkHost>(*m_pStrategyApp, *this);
    host->SetNetworkMode(SyncServer::MODE_NETWORK);
    host->SetLeaveRequest([this] { RequestLeaveStrategyGame(); });
    auto client = std::make_unique<StrategyNetworkClient>(host.get());
    ConnectRequestPacket request;
    FillConnectRequest(request, password);
    // The machine's connection to the host's address exists (the join by
    // address made it): the client's proxy reaches the host's server over it.
    if (const int32_t code = client->Start(SyncServer::MODE_NETWORK, StringTriple(), request); code != 0) {
        LogWarningLevel(2, "Network: Could not join strategy game: %s.\n", NetErrorName(code));
        return false;
    }
    // The members are filled before the lobby opens, because OpenLobbyScreen hands
    // m_pStrategyClient to the screen.
    m_pStrategyNetworkHost = std::move(host);
    m_pStrategyClient = std::move(client);
    OpenLobbyScreen(false);
    SNMJoin join = MakeProfileJoin(false);
    m_pStrategyClient->SendToServer(join);
    m_StrategyNetworkMode = SyncServer::MODE_NETWORK;
    return true;
}

namespace {

// The application's side of a join by address.
class NatJoinLink : public INatJoinApplication {
public:
    explicit NatJoinLink(Application& application) : m_Application(application) {}
    void FillConnectRequest(ConnectRequestPacket& packet, const std::string& password) override
    {
        Application::FillConnectRequest(packet, password);
    }
    // The connection is up: the join hands over to the game it was made for.
    bool JoinStrategyGame(const StringTriple& address, const std::string& password) override
    {
        // NatJoin knows nothing of the kind of game; the flag set by StartJoin decides here. A
        // battle join re-enters JoinCombatGame, which this time finds the connection up and goes
        // on to make the client.
        if (m_bBattle)
            return m_Application.JoinCombatGame(address, password.c_str());
        return m_Application.JoinStrategyGame(address, password);
    }
    void SetJoinsBattle(bool battle) { m_bBattle = battle; }
    void OnNetworkError(int32_t code) override { m_Application.OnNetworkError(code); }
    DialogManager* GetDialogManager() override { return m_Application.GetDialogManager(); }
    Rect GetRootPanelRect() const override { return m_Application.GetRootPanelRect(); }
    Panel* GetRootPanel() override
    {
        // A program without an interface has no panel manager, so the root panel is null then.
        PanelManager* panels = m_Application.GetPanelManager();
        return panels ? panels->GetRootPanel() : nullptr;
    }

private:
    Application& m_Application;
    bool m_bBattle = false;
};

} // namespace

namespace {

// The application's side of the game browser screen.
class GameBrowserLink : public IGameBrowserHost {
public:
    // The close flag is a reference to the application's own member: the browser's exit only sets
    // it, and UpdateNetworkGames deletes the browser later. Deleting it here would destroy the
    // panel while one of its handlers is still running.
    GameBrowserLink(Application& application, bool& close) : m_Application(application), m_bClose(close) {}
    bool JoinByAddress(const GameAddress& address, const std::string& password, const NatJoinPeer* peer,
                       bool showProgress) override
    {
        return m_Application.JoinByAddress(address, password, peer, showProgress);
    }
    void ShowMainMenu() override
    {
        m_bClose = true;
        m_Application.ShowMainMenu();
    }
    bool LoadFilter(GameListFilter& out) override
    {
        const std::string profile = GetCurrentProfile();
        // Filters are stored per profile, so without a current profile there is nothing to read;
        // out is left as it was and false tells the browser so.
        if (profile.empty())
            return false;
        GameListFilters filters;
        ReadGameFilters(profile.c_str(), filters);
        out.m_MinPlayers = static_cast<int32_t>(filters.m_MinPlayers);
        out.m_MaxPlayers = static_cast<int32_t>(filters.m_MaxPlayers);
        out.m_MaxPing = static_cast<int32_t>(filters.m_MaxPing);
        out.m_Name = filters.m_GameName;
        out.m_bHidePassword = filters.m_bHidePassworded;
        out.m_bHideOtherVersions = filters.m_bHideOtherVersions;
        // Whether the filter is applied is stored apart from the filter values and read by its own
        // call, so both must be handled together here and in SaveFilter.
        out.m_bApplied = ReadFilterEnabled(profile.c_str());
        return true;
    }
    void SaveFilter(const GameListFilter& filter) override
    {
        const std::string profile = GetCurrentProfile();
        if (profile.empty())
            return;
        GameListFilters filters;
        // Negative limits are raised to 0 before the unsigned cast: -1 is saved as 0, where a bare
        // cast would give 4294967295.
        filters.m_MinPlayers = static_cast<uint32_t>(std::max(filter.m_MinPlayers, 0));
        filters.m_MaxPlayers = static_cast<uint32_t>(std::max(filter.m_MaxPlayers, 0));
        filters.m_MaxPing = static_cast<uint32_t>(std::max(filter.m_MaxPing, 0));
        filters.m_GameName = filter.m_Name;
        filters.m_bHidePassworded = filter.m_bHidePassword;
        filters.m_bHideOtherVersions = filter.m_bHideOtherVersions;
        // The second write is tried only if the first succeeds, and one warning covers both.
        if (!WriteGameFilters(profile.c_str(), filters) ||
            !WriteFilterEnabled(profile.c_str(), filter.m_bApplied))
            LogWarningLevel(2, "GameBrowserLink: Could not save the game list filter.\n");
    }
    std::string GetProfileName() const override
    {
        std::string name;
        ReadProfileName(GetCurrentProfile().c_str(), name);
        return name;
    }
    int32_t GetHostPort() const override { return GetNetworkConfig().m_HostPort; }
    std::vector<std::string> GetAddressBook() const override { return GetNetworkConfig().m_AddressBook; }

private:
    Application& m_Application;
    bool& m_bClose;
};

} // namespace

bool Application::JoinByAddress(const GameAddress& address, const std::string& password,
                                const NatJoinPeer* peer, bool showProgress)
{
    // The last argument marks the join as one for a strategy game; JoinCombatGame calls StartJoin
    // itself with true for a battle.
    return StartJoin(address, password, peer, showProgress, false);
}

// Starts a join that runs on over later frames. True means only that it has begun:
// UpdateNetworkGames drives it, and once connected it hands over to the strategy or battle join
// through NatJoinLink.
bool Application::StartJoin(const GameAddress& address, const std::string& password, const NatJoinPeer* peer,
                            bool showProgress, bool battle)
{
    // One join at a time: the link's battle flag and the transport are shared members, and a
    // second join would change them under the first.
    if (m_pNatJoin) {
        LogWarningLevel(2, "Application::JoinByAddress: a join is under way already.\n");
        return false;
    }
    if (!StartNetworkLayer())
        return false;
    if (!m_pNatJoinLink)
        m_pNatJoinLink = std::make_unique<NatJoinLink>(*this);
    // The link is kept from one join to the next, so the flag must be set each time. Otherwise a
    // strategy join after a battle join would still be handed to JoinCombatGame.
    static_cast<NatJoinLink*>(m_pNatJoinLink.get())->SetJoinsBattle(battle);
    // NatJoin is given the link and the transport by reference, so both live in members and are
    // made first. Replacing the old transport is fine here, because no join exists that could
    // still use it.
    m_pJoinTransport = std::make_unique<NetworkJoinTransport>(Network::GetService());
    m_pNatJoin = std::make_unique<NatJoin>(*m_pNatJoinLink, *m_pJoinTransport, ToHostAddress(address),
                                           password, peer, showProgress);
    if (m_pNatJoin->GetState() == NatJoin::STATE_FAILED) {
        // Failed at once: the error shows; the current screen stays.
        m_pNatJoin->Update();
        // Dropping the failed join at once lets the next attempt pass the check at the top.
        m_pNatJoin.reset();
        return false;
    }
    return true;
}

bool Application::OpenGameBrowser(bool lanOnly)
{
    if (m_pGameBrowser) {
        LogWarningLevel(2, "Application::OpenGameBrowser: the game browser is open already.\n");
        return false;
    }
    const GameBrowser::Config config = GameBrowser::ConfigFrom(GetNetworkConfig(), GetShortVersionText());
    // The service and the link are passed to the panel by reference, so they are made before it.
    // Their predecessors can be replaced because no browser is open at this point.
    m_pBrowserService = std::make_unique<platform::InternetMatchmaking>(config.m_Internet);
    m_pBrowserLink = std::make_unique<GameBrowserLink>(*this, m_bCloseGameBrowser);
    // A request left from an earlier browser would close the new one at the next update.
    m_bCloseGameBrowser = false;
    m_pGameBrowser = std::make_unique<GameBrowserPanel>(lanOnly, *m_pBrowserLink, *m_pBrowserService, config);
    return true;
}

int32_t Application::SendToStrategyServer(NetMessage& message)
{
    // Returns 1 when the message was handed to the client and 0 when there is none, in which case
    // the message is dropped.
    if (!m_pStrategyClient)
        return 0;
    m_pStrategyClient->SendToServer(message);
    return 1;
}

bool Application::IsStrategyServerReadyToLaunch() const
{
    // Only a hosted network game can be ready; a game in any other mode, or a machine that merely
    // joined, gets false.
    return m_pStrategyServer && m_pStrategyServer->GetMode() == SyncServer::MODE_NETWORK &&
           m_pStrategyServer->ReadyToLaunch();
}

void Application::OpenLobbyScreen(bool host)
{
    // A program without an interface has no screen to gather in.
    if (!GetPanelManager() || m_bShuttingDown)
        return;
    // The link is made once and reused by later lobbies. The screen, the hot keys and the message
    // of the day all refer to it, so it has to outlive each lobby screen.
    if (!m_pLobbyLink)
        m_pLobbyLink = std::make_unique<LobbyScreenAppLink>(*this);
    auto* lobby = new LobbyScreen(host, m_pStrategyClient.get(), *m_pLobbyLink);
    SetActivePanelRoot(lobby);
    m_HotKeyScreens.m_pLobby = m_pLobbyLink.get();
    RequestMotd(m_pLobbyLink.get());
    // A message fetched earlier is shown right away, without waiting for the request above to be
    // answered.
    if (HasMotdArrived())
        lobby->SetMOTD(GetMotdText());
}

void Application::LaunchStrategyGame()
{
    // Only the hosting machine has a server; elsewhere the call does nothing.
    if (m_pStrategyServer)
        m_pStrategyServer->LaunchGame();
}

void Application::SubmitEncounterChoices(const CombatParticipantList& choices)
{
    // The answers travel through this machine's client even on the host; without a client they are
    // dropped.
    if (m_pStrategyClient)
        m_pStrategyClient->SendEncounterQueryResults(choices);
}

bool Application::StartStrategyGame(const GameSetupParams& launch, int32_t localPlayerIndex)
{
    // As for a hosted game: this application's definitions, made now if need be.
    CreateStrategyAI();
    // Starts the game in the strategy application directly, with no network server or client made
    // here.
    return m_pStrategyApp->StartGame(launch, localPlayerIndex, true);
}

namespace {

// The application's side of the matchmaking host: hosting the game it was
// made for, then pointing its answers at the game's network server.
class MatchmakingLink : public IStrategyHostApplication {
public:
    // internet: the service an internet game reports through (null on a LAN).
    MatchmakingLink(Application& application, const GameSetupParams& setup,
                    platform::InternetMatchmaking* internet)
        : m_Application(application), m_Setup(setup), m_pInternet(internet)
    {
    }
    bool HostStrategyGame(int32_t mode, bool flag, const HostSettings& settings) override
    {
        // Hosting comes first, since the port and the server passed on below do not exist before
        // it. When it fails, the matchmaking host is left unchanged.
        if (!m_Application.HostStrategyGame(mode, flag, m_Setup))
            return false;
        // The port the game socket took (any free one for HostPort -1) is
        // known only now, before reporting starts.
        if (m_pInternet)
            m_pInternet->SetPrivatePort(Network::GetService().GetHostPort());
        // DeleteStrategyNetworkObjects takes this pointer back before the server is deleted, so
        // the matchmaking host does not read a dead server.
        if (StrategyHost* host = m_Application.GetMatchmakingHost())
            host->SetNetworkServer(m_Application.GetStrategyServer());
        return true;
    }
    void SetAbortHosting(bool abort) override
    {
        if (abort)
            LogWarningLevel(2, "Application: hosting given up at the matchmaking service's error.\n");
    }

private:
    Application& m_Application;
    GameSetupParams m_Setup;
    platform::InternetMatchmaking* m_pInternet = nullptr;
};

} // namespace

// Picks the matchmaking service, copies the set-up into host settings and starts a StrategyHost
// over them. The game itself is hosted when that host calls MatchmakingLink, which holds its own
// copy of the set-up.
bool Application::CreateMatchmakingHost(int32_t mode, bool flag, const GameSetupParams& setup)
{
    if (m_pMatchmakingHost) {
        LogWarningLevel(2, "Application::CreateMatchmakingHost: a matchmaking host exists already.\n");
        return false;
    }
    const NetworkConfig& config = GetNetworkConfig();
    platform::InternetMatchmaking* internetService = nullptr;
    // Only a network game without the flag goes through the internet service; every other
    // combination uses the LAN one and leaves internetService null, so the link reports no private
    // port.
    if (mode == SyncServer::MODE_NETWORK && !flag) {
        platform::InternetMatchmakingConfig internet;
        internet.m_Server = config.m_MatchServer;
        internet.m_Game = config.m_MatchmakingGame;
        internet.m_GameKey = config.m_MatchmakingKey;
        // The private port follows once the game socket is open.
        internet.m_PrivateIp = platform::GetFirstLanAddress();
        auto service = std::make_unique<platform::InternetMatchmaking>(internet);
        // The raw pointer is taken before ownership moves to the member, and stays good for the
        // link as long as m_pMatchmakingService holds the service.
        internetService = service.get();
        m_pMatchmakingService = std::move(service);
    } else {
        m_pMatchmakingService = std::make_unique<platform::LanMatchmaking>();
    }
    m_pMatchmakingLink = std::make_unique<MatchmakingLink>(*this, setup, internetService);

    HostSettings settings;
    const GameSettings& game = setup.m_Game.m_Settings;
    // A saved game is listed under its display name, any other kind under the name in its
    // settings.
    settings.m_GameName = setup.m_Game.m_Kind == GameSetupVariant::KIND_SAVED_GAME
                              ? setup.m_Game.GetDisplayName()
                              : game.m_GameName;
    settings.m_Setup = setup.m_Game;
    settings.m_Timers = setup.m_Timers;
    settings.m_SystemCount = game.m_SystemCount;
    settings.m_ScenarioName = game.m_ScenarioName;
    settings.m_MaxPlayers = game.m_MaxPlayers;
    // The set-up's flag marks a game with a password (its text); the host
    // keeps only the hash and reports only that there is one.
    settings.m_bPassword = setup.m_bFlag;
    if (setup.m_bFlag)
        settings.SetPassword(setup.m_Text);
    StrategyHost::Context context;
    context.m_pService = m_pMatchmakingService.get();
    context.m_pApplication = m_pMatchmakingLink.get();
    // The layer is started here if need be. In other modes, or when it does not start, the host
    // gets a null network service.
    context.m_pNetwork =
        mode == SyncServer::MODE_NETWORK && StartNetworkLayer() ? &Network::GetService() : nullptr;
    context.m_pDialogManager = GetDialogManager();
    context.m_Screen = GetRootPanelRect();
    ReadProfileName(GetCurrentProfile().c_str(), context.m_ProfileName);
    context.m_MatchmakingGame = config.m_MatchmakingGame;
    context.m_VersionText = GetShortVersionText();
    m_pMatchmakingHost = std::make_unique<StrategyHost>(mode, flag, settings, context);
    // Start is a separate step after the host is stored, so that a call to the link from within it
    // finds the host through GetMatchmakingHost.
    m_pMatchmakingHost->Start();
    if (m_pMatchmakingHost->HasFailed()) {
        LogWarningLevel(2, "Application::CreateMatchmakingHost: hosting failed.\n");
        // The failed host is removed so that another attempt is not refused by the check at the
        // top.
        m_pMatchmakingHost.reset();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- battles

void Application::SetCombatGameFactory(std::unique_ptr<ICombatGameFactory> factory)
{
    // The factory decides whether battles exist here at all: without one, hosting and joining are
    // refused and LoadCombatGame builds nothing. The session links follow it, set with a factory
    // and cleared without.
    m_pCombatFactory = std::move(factory);
    SetCombatSessionLinks(m_pCombatFactory ? &CombatSessionAppLinks::Get() : nullptr);
}

bool Application::HostCombatGame(int32_t mode, const CombatLaunchRequest& request, float latency)
{
    if (!m_pCombatFactory) {
        LogWarningLevel(2, "Application::HostCombatGame: this build cannot host a battle yet.\n");
        return false;
    }
    if (m_pCombatServer || m_pCombatClient) {
        LogWarningLevel(2, "Application::HostCombatGame: a battle is hosted or joined already.\n");
        return false;
    }
    if (mode == SyncServer::MODE_NETWORK && !StartNetworkLayer()) {
        LogWarningLevel(2, "Application::HostCombatGame: no network layer.\n");
        return false;
    }
    // The second bit turns ship selection off. With flags 0x0A, bits 0x02 and 0x08 are set: the
    // client is made without selection, and a network battle runs with sync checks but no sync
    // logging.
    const bool selectShips = (request.m_Flags & 0x02) == 0;
    m_pCombatServer = m_pCombatFactory->CreateCombatServer();
    m_pCombatClient = m_pCombatFactory->CreateCombatClient(selectShips);
    // The factory may return null for either object; the battle is then not started, and the
    // common failure branch deletes whichever one was made.
    bool hosted = m_pCombatServer && m_pCombatClient;
    if (hosted) {
        // In process nothing is checked or logged, whatever the flags say.
        const bool networked = mode == SyncServer::MODE_NETWORK;
        SyncSettings settings;
        settings.m_bSyncChecks = networked && (request.m_Flags & 0x08) != 0;
        settings.m_bSyncLogging = networked && (request.m_Flags & 0x10) != 0;
        m_pCombatServer->SetSyncSettings(settings);
        // A strategy game's battle admits only connections that carry its
        // session key; a skirmish any.
        ConnectRequestPacket connect;
        FillConnectRequest(connect, request.m_SessionKey);
        const int32_t port = GetNetworkConfig().m_CombatHostPort;
        // Host takes the battle's name, flags and latency, which the general Start has no place
        // for; a server of another type is started without them.
        if (auto* battle = dynamic_cast<CombatNetworkServer*>(m_pCombatServer.get())) {
            CombatNetworkServer::HostSettings host;
            host.m_Flags = request.m_Flags;
            if (!networked)
                host.m_Flags &= static_cast<uint8_t>(
                    ~(CombatNetworkServer::HOST_SYNC_CHECKS | CombatNetworkServer::HOST_SYNC_LOGGING));
            host.m_Name = request.m_Text;
            hosted = battle->Host(mode, host, port, CombatNetworkServer::kMaxClients, connect, latency);
        } else {
            hosted = m_pCombatServer->Start(mode, true, port, CombatNetworkServer::kMaxClients, connect);
        }
        // The client starts only if the server did, on the server's own status and with the same
        // packet, so its key matches. Zero means it connected.
        hosted = hosted && m_pCombatClient->Start(mode, m_pCombatServer->GetImplStatus(), connect) == 0;
    }
    if (!hosted) {
        LogWarningLevel(2, "Application::HostCombatGame: the battle could not be hosted.\n");
        DeleteCombatNetworkObjects();
    }
    return hosted;
}

bool Application::JoinCombatGame(const StringTriple& address, const char* password)
{
    if (!m_pCombatFactory) {
        LogWarningLevel(2, "Application::JoinCombatGame: this build cannot join a battle yet.\n");
        return false;
    }
    if (m_pCombatClient) {
        LogWarningLevel(2, "Application::JoinCombatGame: a battle is hosted or joined already.\n");
        return false;
    }
    if (!StartNetworkLayer())
        return false;
    // A battle of a strategy game is joined over the network the machine is
    // on already; a skirmish hosted elsewhere needs the connection to its
    // host first. The join by address makes it and comes back here.
    NetworkService& network = Network::GetService();
    // Hosting counts as connected too, since such a machine already has a network for the battle
    // to run over.
    const bool connected = network.GetConnectionState() == 1 || network.IsHosting();
    // Once the network is up, a join still being present is no obstacle: it is the very one that
    // is calling back through NatJoinLink.
    if (m_pNatJoin && !connected) {
        LogWarningLevel(2, "Application::JoinCombatGame: a join is under way already.\n");
        return false;
    }
    if (!connected) {
        if (address.m_HostName.empty()) {
            LogWarningLevel(2, "Application::JoinCombatGame: no network to join the battle over.\n");
            return false;
        }
        GameAddress host;
        host.m_Host = address.m_HostName;
        host.m_Port = address.m_Port;
        // True here means only that the connection is being made. The method is called again once
        // it is up and then creates the client.
        return StartJoin(host, password ? password : "", nullptr, true, true);
    }
    // Ship selection is on only when no strategy game is running.
    m_pCombatClient = m_pCombatFactory->CreateCombatClient(!m_pStrategyApp->IsRunning());
    if (!m_pCombatClient)
        return false;
    ConnectRequestPacket request;
    FillConnectRequest(request, password ? password : "");
    if (const int32_t code = m_pCombatClient->Start(SyncServer::MODE_NETWORK, address, request); code != 0) {
        LogWarningLevel(2, "Network: Could not join combat game: %s.\n", NetErrorName(code));
        // Removed so that a later attempt is not taken for a second battle.
        m_pCombatClient.reset();
        return false;
    }
    return true;
}

bool Application::LoadCombatGame(SyncLoadObject& parameters, int32_t parameter)
{
    // Without a factory there is no battle to build, and that counts as success.
    if (!m_pCombatFactory)
        return true;
    const ICombatGameFactory::LaunchSummary summary = m_pCombatFactory->Summarize(parameters);
    LogDebug("Loading combat game:\n");
    LogDebug("    Name: %s\n", summary.m_Name.c_str());
    for (size_t i = 0; i < summary.m_Players.size(); ++i)
        LogDebug("    Player %d: %s\n", static_cast<int32_t>(i), summary.m_Players[i].c_str());
    // The old battle is destroyed before the new one is built. With the second call alone,
    // CreateCombat would run while the old battle still existed, because arguments are evaluated
    // first.
    SetCombat(nullptr);
    SetCombat(m_pCombatFactory->CreateCombat(parameters, parameter));
    if (!m_pCombat) {
        LogWarningLevel(2, "Application::LoadCombatGame: the battle could not be built.\n");
        return false;
    }
    LogDebug("Combat game loaded.\n");
    return true;
}

void Application::SetCombat(std::unique_ptr<ICombatGame> combat)
{
    IHotKeyCommandTarget*& target = m_HotKeyScreens.m_pBattle;
    // The hot key target belongs to the battle, so it is cleared before the move below destroys
    // the old one, and only if it still points there. A target set by someone else survives.
    if (m_pCombat && target == m_pCombat->GetCommandTarget())
        target = nullptr;
    m_pCombat = std::move(combat);
    // A battle without a command target leaves the hot keys as they are.
    if (m_pCombat && m_pCombat->GetCommandTarget())
        target = m_pCombat->GetCommandTarget();
}

bool Application::SubmitCombatCommand(NetMessage& command, bool bypass)
{
    if (!m_pCombatClient)
        return false;
    // The throttle is asked before anything is shown, so an order it refuses is neither displayed
    // nor sent. It counts by the command type's name and the frame time; bypass is passed through
    // to it.
    if (!m_pCommandThrottle->Admit(command.GetType().m_pName, GetFrameSeconds(), bypass))
        return false;
    // The issuing machine shows the order at once; every machine executes it
    // when the lockstep delivers it.
    if (CombatCommand* combat = AsCombatCommand(&command))
        combat->OnIssued();
    m_pCombatClient->SendCommand(command);
    return true;
}
