/*
 * Hosts a strategy game and links it to the matchmaking service, the game socket and the host's
 * dialogs. Start hosts at once or begins an availability check, which Update polls until
 * OnAvailabilityResult hosts the game or asks the user. A successful HostGame leads to
 * StartReporting, which hooks the socket; HandleRawPacket then passes queries and NAT packets to
 * the service, and the Answer and Count methods supply the reported values. The report, the socket
 * and its handler ids are undone by StopReporting and ForgetSocket, when the socket closes and in
 * Shutdown.
 */
#include "game/strategy/server/StrategyHost.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/MessageDialog.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/server/HostWaitingDialog.h"
#include "game/strategy/server/StrategyHostLinks.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <mutex>

DECLARE_LOCALIZED_STRING(s_UnavailableTitle, "MATCHINGSERVICE_UNAVAILABLE_TITLE");
DECLARE_LOCALIZED_STRING(s_Unsupported, "MATCHINGSERVICE_UNSUPPORTED");
DECLARE_LOCALIZED_STRING(s_TempUnavailable, "MATCHINGSERVICE_TEMP_UNAVAILABLE");
DECLARE_LOCALIZED_STRING(s_UnknownError, "MATCHINGSERVICE_UNKNOWN_ERROR");
// Ends the text of a service dialog; the caption of the button is a separate string.
DECLARE_LOCALIZED_STRING(s_Continue, "MATCHINGSERVICE_CONTINUE");
DECLARE_LOCALIZED_STRING(s_ContinueButton, "MATCHINGSERVICEDLG_BTN_CONTINUE");
DECLARE_LOCALIZED_STRING(s_CancelButton, "MATCHINGSERVICEDLG_BTN_CANCEL");

namespace {

// ListKeys and AnswerServerKey share this bound, so every slot key that is listed is also
// answered: KEY_SLOT0 to KEY_SLOT0 + 7.
constexpr int32_t kReportedSlots = 8;

// The network lock when there is a network service; nothing otherwise.
std::unique_lock<std::recursive_mutex> LockNetwork(NetworkService* network)
{
    if (!network)
        return {};
    // The mutex is recursive because locked methods call each other: StartReporting holds it while
    // InitMatching takes it again, and so do Shutdown and ForgetSocket.
    return std::unique_lock<std::recursive_mutex>(network->GetLock());
}

// A text followed by a space when it is not empty, then the continue text.
std::string WithContinue(const std::string& text)
{
    // "Busy." becomes "Busy. " plus the continue text; an empty text gives the continue text
    // alone, without a leading space.
    std::string out = text;
    if (!out.empty())
        out += ' ';
    out += s_Continue;
    return out;
}

} // namespace

// Only prepares what will be reported, the summary and the host name; nothing is hosted before
// Start.
StrategyHost::StrategyHost(int32_t mode, bool flag, const HostSettings& settings, const Context& context)
    : m_Mode(mode), m_bFlag(flag), m_Settings(settings), m_Context(context)
{
    // Done before any reporting can start, since the answers to queries look their key names up
    // there.
    if (m_Context.m_pService)
        RegisterMatchmakingKeys(m_Context.m_pService->GetKeyNames());
    const GameSetupVariant& setup = m_Settings.m_Setup;
    if (setup.m_Kind == GameSetupVariant::KIND_SAVED_GAME) {
        // An unreadable summary is logged and does not stop the hosting.
        if (!SaveGame::ReadSummary(&m_Summary, setup.m_SavedGame.m_Text.c_str()))
            LogWarningLevel(2, "StrategyHost: No summary in saved game %s.\n",
                            setup.m_SavedGame.m_Text.c_str());
    } else {
        // A new game has no file to read, so its summary is derived from the settings: turn 0,
        // teams when the team count is above 0, encounters when the rate is above 0.
        const GameSettings& game = setup.m_Settings;
        m_Summary.m_GameName = game.m_GameName.empty() ? m_Settings.m_GameName : game.m_GameName;
        m_Summary.m_Turn = 0;
        m_Summary.m_NumSystems = game.m_SystemCount;
        m_Summary.m_IncomeModifier = game.m_IncomeModifier;
        m_Summary.m_ResearchModifier = game.m_ResearchModifier;
        m_Summary.m_bAlliances = game.m_bAlliances;
        m_Summary.m_bTeams = game.m_TeamCount > 0;
        m_Summary.m_bEncounters = game.m_EncounterRate > 0.0f;
        m_Summary.m_Scenario = m_Settings.m_ScenarioName;
    }
    // The order of preference is the reverse of the summary's. With "A" in the setup and "B" in
    // the host settings, the summary says "A" and the host name uses "B"; profile "P" makes it "P
    // : B".
    const std::string& gameName =
        m_Settings.m_GameName.empty() ? m_Summary.m_GameName : m_Settings.m_GameName;
    m_HostName = m_Context.m_ProfileName.empty() ? gameName : m_Context.m_ProfileName + " : " + gameName;
}

StrategyHost::~StrategyHost()
{
    // Does nothing if the owner has already called Shutdown.
    Shutdown();
}

// Only an internet game without the local flag waits for the service; the other cases host
// immediately.
void StrategyHost::Start()
{
    if (m_Mode != MODE_INTERNET) {
        HostGame();
        return;
    }
    // The dialog stays up until HostGame succeeds and removes it.
    ShowWaitingDialog();
    // A game for the local network only needs no service: hosted at once.
    if (m_bFlag) {
        HostGame();
        return;
    }
    // Held while the check is started, because Update works on the same service under this lock.
    auto lock = LockNetwork(m_Context.m_pNetwork);
    if (m_Context.m_pService)
        m_pAvailability = m_Context.m_pService->StartAvailabilityCheck(m_Context.m_MatchmakingGame);
    // Set even without a service: the next Update then finds no check and handles the result as
    // unsupported, so the user is still asked.
    m_bChecking = true;
}

// Called repeatedly to drive the service and the pending check. Returns false once hosting has
// failed or the user has given up; a failure that arises inside this call shows in the next one.
bool StrategyHost::Update()
{
    {
        // The lock covers only the service's own work and is released before a result is handled,
        // so HostGame is not called under it from here.
        auto lock = LockNetwork(m_Context.m_pNetwork);
        if (m_Context.m_pService) {
            if (platform::IMatchmakingPeer* peer = m_Context.m_pService->GetPeer())
                peer->Think();
            // Runs apart from the availability check, so a report keeps being served for as long
            // as it exists.
            if (m_pReport)
                m_pReport->Think();
            m_Context.m_pService->GetNatNegotiation().Think();
        }
    }
    if (m_bFailed)
        return false;
    if (!m_bChecking)
        return true;
    // Without a check to ask there is no service to ask.
    const int32_t result = m_pAvailability ? m_pAvailability->Poll() : platform::AVAILABILITY_UNSUPPORTED;
    if (result == platform::AVAILABILITY_PENDING)
        return true;
    // Must be stored before OnAvailabilityResult, because that hosts the game and reaches
    // InitMatching, which refuses while this is false.
    m_bServiceAvailable = result == platform::AVAILABILITY_AVAILABLE;
    // Cleared first so that one result is handled once.
    m_bChecking = false;
    OnAvailabilityResult(result);
    return true;
}

// Success means that the application took the game. Whether reporting could start does not change
// the result, so a game can be hosted unreported.
bool StrategyHost::HostGame()
{
    if (!m_Context.m_pApplication ||
        !m_Context.m_pApplication->HostStrategyGame(m_Mode, m_bFlag, m_Settings)) {
        LogWarningLevel(2, "StrategyHost: Hosting the game failed.\n");
        // Makes the following Update calls return false.
        m_bFailed = true;
        return false;
    }
    m_pWaitingDialog.reset();
    StartReporting();
    return true;
}

void StrategyHost::ShowCentred(Dialog& dialog, int32_t width, int32_t height)
{
    dialog.Show(CenterRectIn(Rect{0, 0, width, height}, m_Context.m_Screen), true, nullptr,
                m_Context.m_pDialogManager);
}

void StrategyHost::ShowWaitingDialog()
{
    // Removed before the new one is built; assignment alone would construct the new dialog while
    // the old one still existed.
    m_pWaitingDialog.reset();
    m_pWaitingDialog = std::make_unique<HostWaitingDialog>();
    ShowCentred(*m_pWaitingDialog, m_pWaitingDialog->ComputeWidth(), m_pWaitingDialog->ComputeHeight());
    m_pWaitingDialog->Layout();
}

// Ends the availability check: an available service leads to hosting, any other result to a dialog
// in which the user chooses.
void StrategyHost::OnAvailabilityResult(int32_t result)
{
    if (result == platform::AVAILABILITY_AVAILABLE) {
        HostGame();
        // The public-address callback: the address the service saw goes to the
        // network layer, which admits joiners only once it knows it.
        in_addr seen{};
        const std::string address = m_pAvailability ? m_pAvailability->GetSeenAddress() : std::string();
        // An empty or malformed address fails the conversion and leaves the network layer's
        // address alone. The value passed on is in network byte order.
        if (m_Context.m_pNetwork && inet_pton(AF_INET, address.c_str(), &seen) == 1)
            m_Context.m_pNetwork->SetPublicAddress(seen.s_addr);
        // The flag prevents a second registration and tells Shutdown whether there is one to undo.
        if (m_Context.m_pNotices && !m_bNoticeListener) {
            m_Context.m_pNotices->AddListener(this);
            m_bNoticeListener = true;
        }
        return;
    }
    const std::string title = s_UnavailableTitle;
    // Two results have a text of their own; whatever else comes back is shown as an unknown error.
    const std::string message = result == platform::AVAILABILITY_UNSUPPORTED               ? s_Unsupported
                                : result == platform::AVAILABILITY_TEMPORARILY_UNAVAILABLE ? s_TempUnavailable
                                                                                           : s_UnknownError;
    if (title.empty() && message.empty())
        return;
    ShowServiceDialog(title, WithContinue(message));
}

// Builds and shows the two-button dialog that both service dialogs share. The caller sets the
// callback afterwards, which is the only thing that differs between them.
std::unique_ptr<MessageDialog> StrategyHost::MakeServiceDialog(const std::string& title,
                                                               const std::string& text)
{
    MessageDialogDesc desc;
    desc.m_Title = title;
    desc.m_Text = text;
    desc.m_bTwoButtons = true;
    auto dialog = std::make_unique<MessageDialog>(desc);
    dialog->GetOKButton().SetCaption(s_ContinueButton);
    dialog->GetCancelButton().SetCaption(s_CancelButton);
    ShowCentred(*dialog, dialog->ComputeWidth(), dialog->ComputeHeight());
    dialog->Layout();
    return dialog;
}

void StrategyHost::ShowServiceDialog(const std::string& title, const std::string& text)
{
    // The old one leaves the dialog manager's lists as it goes.
    m_pMessageDialog.reset();
    m_pMessageDialog = MakeServiceDialog(title, text);
    // The dialog keeps a raw pointer to this host, so it must not outlive it; Shutdown removes it.
    m_pMessageDialog->SetCallback(OnMessageDialogResult, this);
}

// Separate from the service dialog because its answer means something else: here the user is asked
// about a problem in reporting, not about whether to start hosting.
void StrategyHost::ShowErrorDialog(const std::string& title, const std::string& text)
{
    m_pErrorDialog.reset();
    m_pErrorDialog = MakeServiceDialog(title, text);
    m_pErrorDialog->SetCallback(OnErrorDialogResult, this);
}

void StrategyHost::OnMessageDialogResult(Dialog* dialog, int32_t result, void* userData)
{
    StrategyHost* self = static_cast<StrategyHost*>(userData);
    // An answer from a dialog that has since been replaced is ignored.
    if (self->m_pMessageDialog.get() != dialog)
        return;
    // The dialog pointer is dangling from here on. It goes before HostGame so that the question is
    // no longer up while the game starts.
    self->m_pMessageDialog.reset();
    // Continue (1) hosts without the service; Cancel (or Escape) gives up.
    if (result == 1)
        self->HostGame();
    else
        self->m_bFailed = true;
}

void StrategyHost::OnErrorDialogResult(Dialog* dialog, int32_t result, void* userData)
{
    StrategyHost* self = static_cast<StrategyHost*>(userData);
    if (self->m_pErrorDialog.get() != dialog)
        return;
    self->m_pErrorDialog.reset();
    // Anything but Continue asks the application to abort the hosting; Continue leaves everything
    // as it is.
    if (result != 1 && self->m_Context.m_pApplication)
        self->m_Context.m_pApplication->SetAbortHosting(true);
}

// Plain function for the reporting kit, which hands the host back as a void pointer. A null text
// becomes an empty one, since a std::string cannot be made from null.
void StrategyHost::ReportingErrorCallback(void* kit, int32_t error, const char* text, void* host)
{
    if (host)
        static_cast<StrategyHost*>(host)->OnReportingError(error, text ? text : "");
}

void StrategyHost::OnReportingError(int32_t error, const std::string& text)
{
    LogWarningLevel(2, "StrategyHost: Reporting error %d.\n", error);
    ShowErrorDialog(s_UnavailableTitle, WithContinue(text));
}

// Marks matching as started. It succeeds once: a second call returns false, which is why
// StartReporting looks at m_bMatching before calling.
bool StrategyHost::InitMatching()
{
    auto lock = LockNetwork(m_Context.m_pNetwork);
    if (!m_bServiceAvailable) {
        LogWarningLevel(2, "StrategyHost: Matching services not available (or not checked).\n");
        return false;
    }
    if (m_bMatching) {
        LogWarningLevel(2, "StrategyHost: Matching services already initialized.\n");
        return false;
    }
    m_bMatching = true;
    return true;
}

// May be called again: an existing report is kept and only the missing part is added. Returns true
// when a report runs, even if there is no socket to hook yet.
bool StrategyHost::StartReporting()
{
    if (!m_Context.m_pService)
        return false;
    auto lock = LockNetwork(m_Context.m_pNetwork);
    // An internet game goes through the service, which must have answered.
    if (!m_pReport && m_Mode == MODE_INTERNET && !m_bFlag && !m_bMatching && !InitMatching())
        return false;
    if (!m_pReport) {
        // The sender captures this host, so the report has to be stopped before the host goes;
        // Shutdown sees to that.
        m_pReport = m_Context.m_pService->StartReporting(
            *this, [this](uint32_t ip, uint16_t port, const void* bytes, size_t length) {
                return SendDatagram(ip, port, bytes, length);
            });
        if (!m_pReport) {
            LogWarningLevel(2, "StrategyHost: Reporting could not start.\n");
            return false;
        }
    }
    TransportSocket* socket = m_Context.m_pNetwork ? m_Context.m_pNetwork->GetHostSocket() : nullptr;
    if (!socket) {
        LogWarningLevel(2, "StrategyHost: No game socket to answer queries on.\n");
        return true;
    }
    // Hooking the same socket twice would deliver its packets twice and lose the first pair of
    // handler ids.
    if (m_pSocket == socket)
        return true;
    m_pSocket = socket;
    m_UnrecognizedHandler = m_Context.m_pNetwork->AddUnrecognizedHandler(socket, &OnUnrecognized, this);
    m_ClosedHandler = m_Context.m_pNetwork->AddSocketClosedHandler(socket, &OnSocketClosedHandler, this);
    return true;
}

bool StrategyHost::SendDatagram(uint32_t ip, uint16_t port, const void* bytes, size_t length)
{
    // Asked each time: the service may have closed the socket since.
    TransportSocket* socket = m_Context.m_pNetwork ? m_Context.m_pNetwork->GetHostSocket() : nullptr;
    return socket && socket->SendDatagram(ip, port, bytes, length);
}

// The network layer calls this for packets it does not know. With asking equal to 1 it only wants
// to learn whether the packet belongs here; 1 means yes, 0 leaves it to others.
int StrategyHost::OnUnrecognized(TransportSocket* socket, uint32_t ip, uint16_t port, const void* bytes,
                                 size_t length, void* userData, int asking)
{
    StrategyHost* self = static_cast<StrategyHost*>(userData);
    return self->HandleRawPacket(static_cast<const uint8_t*>(bytes), length, ip, port, asking == 1) ? 1 : 0;
}

void StrategyHost::OnSocketClosedHandler(TransportSocket* socket, void* userData)
{
    static_cast<StrategyHost*>(userData)->OnSocketClosed();
}

// Can be called with no report running, as happens when Shutdown follows a closed socket. The
// matching flag stays set, so reporting can start again later.
void StrategyHost::StopReporting()
{
    if (m_pReport) {
        m_pReport->Stop();
        m_pReport.reset();
    }
    // Done whether or not there was a report, because the peer keeps reporting of its own to
    // release.
    if (m_Context.m_pService)
        if (platform::IMatchmakingPeer* peer = m_Context.m_pService->GetPeer())
            peer->ReleaseReporting();
}

// With the socket forgotten, a later StartReporting can hook a new one.
void StrategyHost::OnSocketClosed()
{
    StopReporting();
    ForgetSocket();
}

void StrategyHost::ForgetSocket()
{
    // The handlers go by their ids even when the service dropped them already:
    // one left behind would call a host that is gone.
    auto lock = LockNetwork(m_Context.m_pNetwork);
    if (m_Context.m_pNetwork) {
        // Id 0 means that no handler is registered.
        if (m_UnrecognizedHandler)
            m_Context.m_pNetwork->RemoveUnrecognizedHandler(m_UnrecognizedHandler);
        if (m_ClosedHandler)
            m_Context.m_pNetwork->RemoveSocketClosedHandler(m_ClosedHandler);
    }
    // Zeroed so that a second call does not remove the same handlers again.
    m_UnrecognizedHandler = 0;
    m_ClosedHandler = 0;
    m_pSocket = nullptr;
}

// Takes the host apart in dependency order: first the dialogs, whose callbacks point here, then
// the check, the report and the socket handlers, and last the notice listener.
void StrategyHost::Shutdown()
{
    if (m_bShutDown)
        return;
    // Set at the start, so a call that comes back in during the teardown returns at once.
    m_bShutDown = true;
    m_pWaitingDialog.reset();
    m_pMessageDialog.reset();
    m_pErrorDialog.reset();
    {
        // Keeps the network side from seeing a half-removed report or handler.
        auto lock = LockNetwork(m_Context.m_pNetwork);
        m_pAvailability.reset();
        StopReporting();
        ForgetSocket();
    }
    if (m_bNoticeListener && m_Context.m_pNotices)
        m_Context.m_pNotices->RemoveListener(this);
    m_bNoticeListener = false;
    m_bChecking = false;
    m_bMatching = false;
    // The password hash goes with the rest.
    m_Settings = HostSettings();
}

// Null while there is no server. The callers then answer with 0, -1, an empty text or a default
// summary.
const PlayerSlotList* StrategyHost::GetSlotList() const
{
    return m_pServer ? m_pServer->GetSlotList() : nullptr;
}

// Appends to the caller's list the keys this host is ready to answer; other key types add nothing.
void StrategyHost::ListKeys(int32_t keyType, std::vector<int32_t>& keys)
{
    // A room on a matchmaking server reports the name, player count, mode
    // and player names itself.
    const bool peer = m_Context.m_pService && m_Context.m_pService->GetPeer();
    if (keyType == platform::KEYTYPE_SERVER) {
        if (!peer)
            keys.insert(keys.end(),
                        {platform::KEY_HOSTNAME, platform::KEY_NUMPLAYERS, platform::KEY_GAMEMODE});
        keys.insert(keys.end(), {platform::KEY_GAMEVER, platform::KEY_MAXPLAYERS, platform::KEY_PASSWORD});
        for (int32_t i = 0; i < kReportedSlots; ++i)
            keys.push_back(KEY_SLOT0 + i);
        keys.push_back(KEY_RANKS);
        // Takes every value from KEY_NUMSLOTS to KEY_SETTINGS, so a key added between them is
        // announced at once and needs its own case in AnswerServerKey.
        for (int32_t key = KEY_NUMSLOTS; key <= KEY_SETTINGS; ++key)
            keys.push_back(key);
    } else if (keyType == platform::KEYTYPE_PLAYER) {
        if (!peer)
            keys.push_back(platform::KEY_PLAYER);
        keys.push_back(KEY_SLOT);
    }
}

// Gives one server value as text. Slot keys are handled after the switch as a range, and an
// unknown key gets an empty text.
std::string StrategyHost::AnswerServerKey(int32_t key)
{
    const std::string keyName =
        m_Context.m_pService ? m_Context.m_pService->GetKeyNames().GetKeyName(key) : std::string();
    LogDebug("StrategyHost: Query received for key %d(%s).\n", key, keyName.c_str());
    const PlayerSlotList* slots = GetSlotList();
    std::string text;
    switch (key) {
    case platform::KEY_HOSTNAME:
        return m_HostName;
    case platform::KEY_GAMEVER:
        return m_Context.m_VersionText;
    case platform::KEY_NUMPLAYERS:
        // Uses the same count that the service gets for the players, so the two cannot disagree.
        return std::to_string(CountCallback(platform::KEYTYPE_PLAYER));
    case platform::KEY_MAXPLAYERS:
        return std::to_string(slots ? slots->CountActiveNonState1() : 0);
    case platform::KEY_GAMEMODE:
        return GetGameMode();
    case platform::KEY_PASSWORD:
        return m_Settings.RequiresPassword() ? "1" : "0";
    case KEY_NUMSLOTS:
        return std::to_string(slots ? slots->GetSlotCount() : 0);
    case KEY_MAPSHAPE:
        return std::to_string(m_Settings.m_MapShape);
    case KEY_NUMSYS:
        return std::to_string(m_Settings.m_SystemCount);
    case KEY_TURN: {
        // The running game knows the current turn; before it runs, the turn from the host settings
        // is reported.
        const IStrategySim* game = m_pServer ? m_pServer->GetRunningGame() : nullptr;
        return std::to_string(game ? game->GetCurrentTurn() : m_Settings.m_Turn);
    }
    case KEY_SCENARIO:
        return m_Settings.m_ScenarioName;
    case KEY_SETTINGS:
        EncodeGameSettings(text, BuildSettingsSummary());
        return text;
    case KEY_RANKS: {
        std::vector<SlotSummary> all;
        // Without a slot list the loop does not run and the ranks are encoded from zero entries.
        for (int32_t i = 0; slots && i < slots->GetSlotCount(); ++i)
            all.push_back(BuildSlotSummary(*slots, i));
        EncodeRanks(text, all.data(), static_cast<int32_t>(all.size()));
        return text;
    }
    default:
        break;
    }
    // KEY_SLOT0 + 3 is answered with slot 3; KEY_SLOT0 + 8 is already outside and counts as
    // unknown.
    if (key >= KEY_SLOT0 && key < KEY_SLOT0 + kReportedSlots) {
        EncodeSlotSummary(text, BuildSlotInfo(key - KEY_SLOT0));
        return text;
    }
    LogDebug("StrategyHost: Key %d(%s) not handled.\n", key, keyName.c_str());
    return std::string();
}

GameSettingsSummary StrategyHost::BuildSettingsSummary() const
{
    // The lobby's stored values; the running game plays by the same.
    GameSettingsSummary settings;
    // These come from the summary, so for a saved game they are the file's values, while the two
    // time limits are taken from the host settings.
    settings.m_IncomeModifier = m_Summary.m_IncomeModifier;
    settings.m_ResearchModifier = m_Summary.m_ResearchModifier;
    settings.m_TurnTimeLimit = m_Settings.m_Timers.m_StrategyTurnLimit;
    settings.m_BattleTimeLimit = m_Settings.m_Timers.m_CombatLimit;
    settings.m_bAlliances = m_Summary.m_bAlliances;
    settings.m_bTeams = m_Summary.m_bTeams;
    settings.m_bRandomEncounters = m_Summary.m_bEncounters;
    return settings;
}

// The index counts client connections, not slots.
std::string StrategyHost::AnswerPlayerKey(int32_t key, int32_t index)
{
    const std::string name = m_Context.m_pService ? m_Context.m_pService->GetKeyNames().GetKeyName(key) : "";
    LogDebug("StrategyHost: Query received for key %d(%s).\n", key, name.c_str());
    // Guards every use of the index below; an index out of range gets an empty name or slot -1.
    const bool inList = m_pServer && index >= 0 && index < m_pServer->GetClientConnectionCount();
    switch (key) {
    case platform::KEY_PLAYER:
        return inList ? m_pServer->GetClientConnectionName(index) : std::string();
    case platform::KEY_PING:
        return "0";
    case KEY_SLOT: {
        const PlayerSlotList* slots = GetSlotList();
        // Goes from index to connection id to slot: if connection 1 has id 12 and id 12 owns slot
        // 4, the answer is "4". A failed step gives "-1".
        const int32_t client = inList ? m_pServer->GetClientConnectionId(index) : -1;
        const int32_t slot = slots && client >= 0 ? slots->FindSlotByOwner(client) : -1;
        return std::to_string(slot);
    }
    default:
        LogDebug("StrategyHost: Key %d(%s) not handled.\n", key, name.c_str());
        return std::string();
    }
}

int32_t StrategyHost::CountCallback(int32_t keyType) const
{
    // Only players are counted; the service gets 0 for every other key type.
    if (keyType != platform::KEYTYPE_PLAYER)
        return 0;
    const PlayerSlotList* slots = GetSlotList();
    return slots ? slots->CountHumanSlots() : 0;
}

// Joins two words without a space. Two humans on four active slots before the start give
// "openwaiting"; four on four in a running game give "closedplaying".
std::string StrategyHost::GetGameMode() const
{
    const PlayerSlotList* slots = GetSlotList();
    if (!m_pServer || !slots)
        return std::string();
    const bool open = slots->CountHumanSlots() < slots->CountActiveNonState1();
    return std::string(open ? "open" : "closed") + (m_pServer->IsGameInProgress() ? "playing" : "waiting");
}

SlotSummary StrategyHost::BuildSlotInfo(int32_t index) const
{
    const PlayerSlotList* slots = GetSlotList();
    return slots ? BuildSlotSummary(*slots, index) : SlotSummary();
}

// Starts a negotiation with a joiner, identified by the cookie. It needs the game socket, because
// the negotiation's packets are sent through it.
void StrategyHost::OnNatNegotiationRequest(int32_t cookie)
{
    LogDebug("Network: Host received NAT negotiation request.\n");
    if (!m_Context.m_pService || !m_Context.m_pNetwork || !m_Context.m_pNetwork->GetHostSocket()) {
        LogWarningLevel(2, "Network: Host can't do NAT negotiation, game socket not initialized.\n");
        return;
    }
    auto lock = LockNetwork(m_Context.m_pNetwork);
    // All three callbacks capture this host. Their packets leave through SendDatagram, which looks
    // the socket up anew for each one.
    const int32_t error = m_Context.m_pService->GetNatNegotiation().Begin(
        cookie,
        [this](uint32_t ip, uint16_t port, const void* bytes, size_t length) {
            return SendDatagram(ip, port, bytes, length);
        },
        [this](int32_t state) { OnNatProgress(state); }, [this](int32_t result) { OnNatCompleted(result); });
    if (error != 0) {
        LogWarningLevel(1, "NatNeg init error: %d.\n", error);
        // A negotiation that could not begin counts as finished, not as running.
        m_NatState = NAT_FINISHED;
        return;
    }
    m_NatState = NAT_RUNNING;
}

// Every progress report is stored as acknowledged; the state passed in only selects the log line.
void StrategyHost::OnNatProgress(int32_t state)
{
    m_NatState = NAT_ACKNOWLEDGED;
    if (state == platform::NAT_PROGRESS_ACKNOWLEDGED)
        LogDebug("Network: NAT negotiation acknowledged by client.\n");
    else if (state == platform::NAT_PROGRESS_DIRECT)
        LogDebug("Network: Direct NAT negotiation with client started.\n");
}

void StrategyHost::OnNatCompleted(int32_t result)
{
    // Logged before the state is overwritten, so the message shows how far the negotiation had
    // come.
    if (result != 0)
        LogWarningLevel(1, "NatNeg error: %d (progress %d).\n", result, m_NatState);
    m_NatState = NAT_FINISHED;
}

// Decides whether a packet is meant for the service and, unless checkOnly is set, passes it on.
// Both ways return the same answer for the same packet, so a claimed packet is also handled.
bool StrategyHost::HandleRawPacket(const uint8_t* data, size_t length, uint32_t ip, uint16_t port,
                                   bool checkOnly)
{
    if (!data || !m_Context.m_pService)
        return false;
    platform::IMatchmakingPeer* peer = m_Context.m_pService->GetPeer();
    // Our server's introductions and the joiners' punches come while an
    // internet game is reported, without a peer as well.
    const bool internet = m_pReport && m_Mode == MODE_INTERNET && !m_bFlag;
    // Tested before the queries, so a NAT packet never reaches HandleQuery.
    if ((peer || internet) && platform::INatNegotiation::IsNatPacket(data, length)) {
        if (!checkOnly)
            m_Context.m_pService->GetNatNegotiation().HandlePacket(data, length, ip, port);
        return true;
    }
    // The length is tested first because two bytes are read.
    if ((peer || m_pReport) && length >= 2 && data[0] == 0xFE && data[1] == 0xFD) {
        if (checkOnly)
            return true;
        // Cut to the buffer and closed with a zero byte, whatever came.
        const size_t copied = std::min(length, kMaxQueryBytes);
        std::memcpy(m_ReceiveBuffer, data, copied);
        // The zero lands at index copied, at most kMaxQueryBytes, so the buffer must have one byte
        // more than that.
        m_ReceiveBuffer[copied] = 0;
        // The peer has precedence; without one the condition above guarantees a report.
        if (peer)
            peer->HandleQuery(m_ReceiveBuffer, copied, ip, port);
        else
            m_pReport->HandleQuery(m_ReceiveBuffer, copied, ip, port);
        return true;
    }
    return false;
}

// Passes the service's current notice to the front end; an empty notice shows nothing.
void StrategyHost::ShowNotice()
{
    if (!m_Context.m_pNotices)
        return;
    const std::string& text = m_Context.m_pNotices->GetNoticeText();
    if (!text.empty() && m_Context.m_pApplication)
        m_Context.m_pApplication->ShowFrontEndNotice(text);
}

void RegisterStrategyHostLabels()
{
    // Works only from this file, since __FILE__ decides which labels are registered.
    RegisterLabelsDeclaredIn(__FILE__);
}
