/*
 * Runs the state behind a game browser screen: two server lists, a chat page and the dialogs that
 * open over them. The panel owns the browser, the pages, the dialogs and the chat client, and
 * Think drives them by polling the browser first and then rebuilding both pages' details from its
 * rows. Pages keep no list of their own; they reach the browser, the filter and the host through
 * the panel. Join requests come back from the browser through a handler and end in the host's
 * JoinByAddress, with a password dialog in between when the game needs one. Chat takes two steps:
 * Think creates the client once the service is available, and choosing the chat tab connects it.
 */
#include "game/strategy/client/GameBrowserPanel.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetResult.h"
#include "engine/render/SpriteTable.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "platform/system/MatchServerProtocol.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>

namespace {

// Not an owner. The constructor sets it and the destructor clears it, but only if it still names
// the panel being destroyed.
GameBrowserPanel* s_pPanel = nullptr;

std::string Text(const char* label)
{
    // Starts empty, so a label for which Find writes nothing gives an empty text.
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// A text with one "%s" or "%d" argument, in a buffer of 256 bytes.
std::string FormatText(const char* label, const std::string& argument)
{
    char buffer[256];
    // The table text is copied through "%s" and never used as a format itself, so percent signs in
    // it are harmless here. It is cut to 255 bytes.
    std::snprintf(buffer, sizeof(buffer), "%s", Text(label).c_str());
    std::string format = buffer;
    const size_t at = format.find("%s");
    // Replaces the first "%s" by plain text insertion, so a nickname or room name that contains
    // percent signs is shown as it is. A text without "%s" comes back unchanged.
    if (at != std::string::npos)
        format.replace(at, 2, argument);
    return format.substr(0, 255);
}

// Groups the digits in threes from the right: 1234567 has 7 digits, so commas go in at 4 and then
// at 1, giving "1,234,567". Working from right to left keeps the remaining positions valid after
// each insertion. Three digits or fewer start the loop at 0 or below and get no comma. The sign is
// added last so that it does not count as a digit.
std::string WithSeparators(int64_t value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int32_t i = static_cast<int32_t>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return value < 0 ? "-" + digits : digits;
}

std::string TimeText(float seconds)
{
    // FLT_MAX stands for no time limit. The test must come before the cast below, because
    // converting a float that does not fit an int32_t is undefined.
    if (seconds >= FLT_MAX)
        return Text("GAMESETUP_TIME_STRATEGY_MAX");
    // Fractions of a second are dropped and minutes do not roll over into hours: 90.7 gives "1:30"
    // and 3600 gives "60:00".
    const int32_t whole = static_cast<int32_t>(seconds);
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%d:%02d", whole / 60, whole % 60);
    return buffer;
}

// The modifier is a factor, so 1.5 shows as 150. The cast cuts towards zero: 0.125 gives 12.
std::string PercentText(float modifier)
{
    // The table's percent text takes the number as text.
    return FormatToString(Text("COMMON_PERCENT").c_str(),
                          IntToString(static_cast<int32_t>(modifier * 100.0f)).c_str());
}

void AddItem(std::string& out, const char* label, const std::string& value)
{
    // Label, value and line break share these 256 bytes; snprintf cuts a longer line instead of
    // writing past the end.
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "%s: %s\n", Text(label).c_str(), value.c_str());
    out += buffer;
}

// A decimal number; text that is not one reads 0.
int32_t ReadNumber(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol leaves end at the first character it did not read, so "12a" is refused as a whole and
    // does not count as 12. Negative numbers and those above 999 also give 0, the value that the
    // filter dialog shows as an empty field.
    if (text.empty() || !end || *end != 0 || value < 0 || value > 999)
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

GameBrowserPanel* GetGameBrowserPanel()
{
    return s_pPanel;
}

std::string BuildGameDescription(const GameSummary& game)
{
    std::string out;
    // Version and scenario are left out when empty, and the settings block when the listing has
    // not supplied it; turn, map shape and star count are always written.
    if (!game.m_Version.empty())
        AddItem(out, "GAMEINFO_VERSION", game.m_Version);
    if (!game.m_Scenario.empty())
        AddItem(out, "GAMEINFO_SCENARIO", game.m_Scenario);
    AddItem(out, "GAMEINFO_TURN", WithSeparators(game.m_Turn));
    AddItem(out, "GAMEINFO_MAPSHAPE", StarMapShape::GetLabel(game.m_MapShape));
    AddItem(out, "GAMEINFO_NUMSTARS", WithSeparators(game.m_SystemCount));
    if (game.m_bSettingsKnown) {
        const GameSettingsSummary& settings = game.m_Settings;
        AddItem(out, "GAMEINFO_TURNTIME", TimeText(settings.m_TurnTimeLimit));
        AddItem(out, "GAMEINFO_COMBATTIME", TimeText(settings.m_BattleTimeLimit));
        AddItem(out, "GAMEINFO_INCOMEMOD", PercentText(settings.m_IncomeModifier));
        AddItem(out, "GAMEINFO_RESEARCHMOD", PercentText(settings.m_ResearchModifier));
        AddItem(out, "GAMEINFO_ALLIANCES", Text(settings.m_bAlliances ? "COMMON_ON" : "COMMON_OFF"));
        AddItem(out, "GAMEINFO_TEAMS", Text(settings.m_bTeams ? "COMMON_ON" : "COMMON_OFF"));
        AddItem(out, "GAMEINFO_RANDOMENC", Text(settings.m_bRandomEncounters ? "COMMON_ON" : "COMMON_OFF"));
    }
    return out;
}

// ------------------------------------------------------------------- page

const ServerListPage::Column ServerListPage::kColumns[6] = {
    {"SERVERPAGE_SERVERLIST_FIELD_GAMENAME", 440}, {"SERVERPAGE_SERVERLIST_FIELD_NUMPLAYERS", 20},
    {"SERVERPAGE_SERVERLIST_FIELD_PING", 20},      {"SERVERPAGE_SERVERLIST_FIELD_PASSWORD", 20},
    {"SERVERPAGE_SERVERLIST_FIELD_STATUS", 80},    {"SERVERPAGE_SERVERLIST_FIELD_VERSION", 160}};

ServerListPage::ServerListPage(GameBrowserPanel& owner, bool lan) : m_Owner(owner), m_bLan(lan)
{
}

// Looks the list up again on each call, so a page sees the browser's rows as they are now. Row
// numbers and references taken before a browser update should not be kept across it.
const std::vector<GameBrowser::Row>& ServerListPage::GetRows() const
{
    GameBrowser& browser = m_Owner.GetBrowser();
    return m_bLan ? browser.GetLanRows() : browser.GetInternetRows();
}

int32_t ServerListPage::GetRowCount() const
{
    return static_cast<int32_t>(GetRows().size());
}

std::vector<std::string> ServerListPage::GetRowTexts(int32_t row) const
{
    const std::vector<GameBrowser::Row>& rows = GetRows();
    // A view may ask for a row that has just gone; it then gets an empty vector, so check the size
    // before indexing the columns.
    if (row < 0 || row >= static_cast<int32_t>(rows.size()))
        return {};
    const GameSummary& game = rows[static_cast<size_t>(row)].m_Summary;
    char players[32];
    std::snprintf(players, sizeof(players), "%d/%d", game.m_PlayerCount, game.m_PlayerLimit);
    // The order must match kColumns, since texts and headers are paired by position alone. A game
    // with 3 of 8 players gives "3/8" in the second column.
    return {game.m_Name,
            players,
            std::to_string(game.m_Ping),
            Text(game.m_bPassword ? "COMMON_YES" : "COMMON_NO"),
            game.m_Status,
            game.m_Version};
}

void ServerListPage::SelectRow(int32_t row)
{
    GameBrowser& browser = m_Owner.GetBrowser();
    // Any row outside the list becomes -1, and that -1 is passed on to the browser too, so page
    // and browser drop the selection together.
    m_Selected = row >= 0 && row < GetRowCount() ? row : -1;
    if (m_bLan)
        browser.SelectLanRow(m_Selected);
    else
        browser.SelectInternetRow(m_Selected);
    // Asks the browser to update the chosen game. UpdateDetails then shows what is known at this
    // moment, and the call in each Think picks up whatever arrives later.
    if (m_Selected >= 0)
        browser.UpdateSelectedGame(m_bLan);
    UpdateDetails();
}

// Rebuilds the details from nothing, after a selection and on each Think. Changes made to
// m_Details elsewhere therefore do not last beyond the next frame.
void ServerListPage::UpdateDetails()
{
    const std::vector<GameBrowser::Row>& rows = GetRows();
    // Rows may have gone since the selection.
    if (m_Selected >= static_cast<int32_t>(rows.size()))
        m_Selected = -1;
    // A fresh panel is hidden and empty, so returning early below leaves nothing of the previously
    // selected game on show.
    m_Details = GameDetailsPanel();
    if (m_Selected < 0)
        return;
    const GameSummary& game = rows[static_cast<size_t>(m_Selected)].m_Summary;
    m_Details.m_bHidden = false;
    m_Details.m_Title = game.m_Name;
    m_Details.m_Text = BuildGameDescription(game);
    // The player count comes from the listing, so it is clamped before it is used as a pointer
    // offset into m_Players. A negative count gives an empty list.
    const int32_t players = std::clamp(game.m_PlayerCount, 0, GameSummary::kSlots);
    m_Details.m_Players.assign(game.m_Players, game.m_Players + players);
    m_Details.SetSlotCount(game.m_SlotCount);
    // Loops to the clamped count and not to game.m_SlotCount; within that range GetSlot does not
    // return null, which makes the dereference valid.
    for (int32_t i = 0; i < m_Details.GetSlotCount(); ++i) {
        GameDetailsSlot& slot = *m_Details.GetSlot(i);
        slot.m_Summary = game.m_Slots[i];
        // The listing names its connected human players with their slots; a
        // filled slot that is not reserved for a human and that no listed
        // player takes holds a computer player.
        const bool taken = std::any_of(m_Details.m_Players.begin(), m_Details.m_Players.end(),
                                       [i](const GameSummary::Player& player) { return player.m_Slot == i; });
        const SlotSummary& summary = slot.m_Summary;
        // For example, slot 3 is filled and not reserved while the listed players sit in slots 0
        // and 1: slot 3 is flagged as a computer player. If a listed player had m_Slot 3, the flag
        // would be false.
        slot.SetAIFlag(!summary.m_bOpen && !summary.m_bClosed && !summary.m_bReserved && !taken);
        slot.SetDead(slot.m_Summary.m_bDead ? 1 : 0);
        slot.SetRank(slot.m_Summary.m_Rank);
    }
}

void GameDetailsSlot::SetAIFlag(bool flag)
{
    m_bAI = flag;
    // Cleared first so that a slot that stops being a computer player loses its icon. If loading
    // fails, the flag stays set and a warning is logged.
    m_Icon.Clear();
    if (flag && !m_Icon.LoadFromTable(SpriteTable::Get(kAISprite)))
        LogWarningLevel(2, "GameDetailsSlot::SetAIFlag: the sprite %s does not load.\n", kAISprite);
}

// The revision goes up even when the count stays the same. Lowering the count hides the slots
// beyond it but does not reset their contents.
void GameDetailsPanel::SetSlotCount(int32_t n)
{
    m_SlotCount = std::clamp(n, 0, kMaxSlots);
    ++m_LayoutRevision;
}

GameDetailsSlot* GameDetailsPanel::GetSlot(int32_t i)
{
    return i >= 0 && i < m_SlotCount ? &m_Slots[i] : nullptr;
}

const GameDetailsSlot* GameDetailsPanel::GetSlot(int32_t i) const
{
    return i >= 0 && i < m_SlotCount ? &m_Slots[i] : nullptr;
}

// Passes no row: the browser joins the row that SelectRow last gave it for this list.
void ServerListPage::Join()
{
    if (m_Selected < 0)
        return;
    if (m_bLan)
        m_Owner.GetBrowser().JoinSelectedLanGame();
    else
        m_Owner.GetBrowser().JoinSelectedInternetGame();
}

void ServerListPage::Refresh()
{
    // The selection is a row number, which means nothing once the list is fetched anew, so it is
    // dropped together with the details before the browser refreshes.
    m_Selected = -1;
    m_Details = GameDetailsPanel();
    if (m_bLan)
        m_Owner.GetBrowser().RefreshLanList();
    else
        m_Owner.GetBrowser().RefreshInternetList();
}

void ServerListPage::OnApplyFilter(bool checked)
{
    GameListFilter filter = m_Owner.GetInternetFilter();
    // Stops here when the box already agrees with the filter, which avoids saving again and a
    // refresh that would lose the selection.
    if (filter.m_bApplied == checked)
        return;
    filter.m_bApplied = checked;
    m_Owner.GetHost().SaveFilter(filter);
    m_Owner.ApplyFilter(filter);
}

void ServerListPage::EditFilter()
{
    m_Owner.ShowFilterDialog(*this);
}

void ServerListPage::ManualJoin()
{
    m_Owner.ShowManualJoinDialog();
}

std::string ServerListPage::GetListTitle() const
{
    // The filter belongs to the internet list, so the local network page keeps the plain title
    // even while the filter is applied.
    const bool filtered = !m_bLan && m_Owner.GetInternetFilter().m_bApplied;
    return Text(filtered ? "SERVERPAGE_SERVERLIST_TITLE_FILTERED" : "SERVERPAGE_SERVERLIST_TITLE") + ":";
}

// ---------------------------------------------------------------- dialogs

GameFilterDialog::GameFilterDialog(const GameListFilter& filter)
    : m_MinPlayers(filter.m_MinPlayers ? std::to_string(filter.m_MinPlayers) : std::string()),
      m_MaxPlayers(filter.m_MaxPlayers ? std::to_string(filter.m_MaxPlayers) : std::string()),
      m_Name(filter.m_Name), m_bHidePassword(filter.m_bHidePassword),
      m_bHideOtherVersions(filter.m_bHideOtherVersions)
{
}

GameListFilter GameFilterDialog::Read(const GameListFilter& base) const
{
    // Starts from the base filter so that what the dialog does not edit, such as m_bApplied, is
    // carried over. Pressing OK therefore does not switch the filter on or off.
    GameListFilter filter = base;
    // The field is cut to three digits before it is read, so "1234" becomes 123 and is not refused
    // as too large.
    filter.m_MinPlayers = ReadNumber(m_MinPlayers.substr(0, kMaxPlayerDigits));
    filter.m_MaxPlayers = ReadNumber(m_MaxPlayers.substr(0, kMaxPlayerDigits));
    filter.m_Name = m_Name.substr(0, kMaxNameBytes);
    filter.m_bHidePassword = m_bHidePassword;
    filter.m_bHideOtherVersions = m_bHideOtherVersions;
    return filter;
}

void ManualJoinDialog::ChooseBookEntry(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_AddressBook.size()))
        return;
    const std::string& entry = m_AddressBook[static_cast<size_t>(index)];
    // The rest of the entry after a space or tab is free text. With neither present, find_first_of
    // gives npos and the whole entry is taken.
    m_Address = entry.substr(0, entry.find_first_of(" \t"));
}

bool ManualJoinDialog::IsJoinEnabled() const
{
    // Null outputs make this a pure check. CloseManualJoinDialog uses the same parser, so the
    // button and the join agree on what is valid.
    return ParseHostPort(nullptr, nullptr, m_Address.c_str());
}

// ------------------------------------------------------------------- chat

void GameBrowserChatPage::AddLine(const std::string& text, bool system)
{
    ChatLine line;
    line.m_Text = text;
    if (system) {
        line.m_Colour[1] = 0.0f;
        line.m_Colour[2] = 0.0f;
    }
    m_Lines.push_back(line);
}

// The line enters the history whether or not it can be sent, and the input is cleared in both
// cases. With 20 entries held, a 21st pushes out the oldest. A message that is sent is not added
// to the page's lines here.
void GameBrowserChatPage::Send()
{
    platform::MatchChatClient* peer = m_Owner.GetChatPeer();
    if (!m_Input.empty()) {
        m_History.push_back(m_Input);
        while (m_History.size() > kHistory)
            m_History.pop_front();
        if (peer && peer->IsConnected())
            peer->SendRoomMessage(m_Input, platform::MatchProtocol::CHAT_NORMAL);
        else
            AddLine(Text("CHAT_NOTCONNECTED"), true);
    }
    m_Input.clear();
}

void GameBrowserChatPage::OnEnterRoom(bool success, const std::string& room,
                                      const std::vector<std::string>& players)
{
    // A failed attempt adds a system line and leaves the current room name and nicknames
    // untouched.
    if (!success) {
        AddLine(room.empty() ? Text("CHAT_JOIN_ROOM_FAILED_GENERIC")
                             : FormatText("CHAT_JOIN_ROOM_FAILED", room),
                true);
        return;
    }
    // The server gives the room's full player list on entry, so the old names are replaced, not
    // added to. Later changes arrive one by one through OnPlayerJoined and OnPlayerLeft.
    m_Nicknames.clear();
    m_RoomName = room;
    for (const std::string& player : players)
        m_Nicknames.push_back(player);
    platform::MatchChatClient* peer = m_Owner.GetChatPeer();
    AddLine(FormatText("CHAT_PLAYER_JOINED_ROOM", peer ? peer->GetNick() : std::string()), true);
}

void GameBrowserChatPage::OnPlayerJoined(const std::string& nick)
{
    AddLine(FormatText("CHAT_PLAYER_JOINED_ROOM", nick), true);
    m_Nicknames.push_back(nick);
}

void GameBrowserChatPage::OnPlayerLeft(const std::string& nick)
{
    AddLine(Text("CHAT_PLAYER_LEFT_ROOM"), true);
    // Removes each entry equal to the nick, so a name that was added twice goes completely; an
    // unknown nick changes nothing.
    m_Nicknames.erase(std::remove(m_Nicknames.begin(), m_Nicknames.end(), nick), m_Nicknames.end());
}

void GameBrowserChatPage::OnRoomMessage(const std::string& nick, const std::string& text, int32_t kind)
{
    // Notices get the red of system lines; other kinds of message stay in the normal colour.
    AddLine(nick + ": " + text, kind == platform::MatchProtocol::CHAT_NOTICE);
}

// ------------------------------------------------------------------ panel

const char* const GameBrowserPanel::kTabLabels[3] = {
    "GAMEBROWSER_PAGETITLE_LAN", "GAMEBROWSER_PAGETITLE_INTERNET", "GAMEBROWSER_PAGETITLE_CHAT"};

GameBrowserPanel::GameBrowserPanel(bool lanOnly, IGameBrowserHost& host,
                                   platform::IMatchmakingService& service, const GameBrowser::Config& config)
    : m_bLanOnly(lanOnly), m_Host(host), m_Config(config), m_Browser(service, config)
{
    if (s_pPanel)
        LogWarning("GameBrowserPanel: Another game browser exists; this one takes its place.\n");
    // The newest panel wins. If an older one is destroyed afterwards, its destructor sees another
    // pointer here and leaves it alone.
    s_pPanel = this;
    // The message-of-the-day listener is the application's (its Motd); the
    // screen shows its text once the front end hands it over.
    m_Browser.SetJoinHandler([this](const GameJoinChoice& choice) { OnJoinChoice(choice); });
    // Both handlers capture this, so the panel must stay at one address while the browser lives;
    // its copy operations are deleted.
    m_Browser.SetMessageHandler(
        [this](const std::string& title, const std::string& text) { ShowMessage(title, text); });
    m_pInternetPage = std::make_unique<ServerListPage>(*this, false);
    GameListFilter filter;
    // With no stored filter the browser keeps the one it has. The filter is set directly and not
    // through ApplyFilter, which would also start a refresh.
    if (m_Host.LoadFilter(filter))
        m_Browser.SetFilter(filter);
    m_pLanPage = std::make_unique<ServerListPage>(*this, true);
    m_pChatPage = std::make_unique<GameBrowserChatPage>(*this);
    m_Tab = m_bLanOnly ? TAB_LAN : TAB_INTERNET;
    // Comes last, so that handlers, filter and pages are in place before the services can report
    // anything.
    m_Browser.StartMatchingServices();
}

GameBrowserPanel::~GameBrowserPanel()
{
    // The chat is shut down before the dialogs are released, because its handlers call into this
    // panel and can open a message or nickname dialog.
    if (m_pChat) {
        m_pChat->LeaveRoom();
        m_pChat->Disconnect();
    }
    m_pChat.reset();
    m_pManualJoinDialog.reset();
    m_pFilterDialog.reset();
    m_pNicknameDialog.reset();
    m_pMessageDialog.reset();
    m_pPasswordDialog.reset();
    if (s_pPanel == this)
        s_pPanel = nullptr;
}

void GameBrowserPanel::Think()
{
    // Runs before the rest so that the service state and the rows read below belong to this frame.
    m_Browser.Think();
    // The chat's peer once the service answered.
    if (!m_pChat && m_Browser.IsServiceAvailable())
        m_pChat = std::make_unique<platform::MatchChatClient>(m_Config.m_Internet.m_Server);
    if (m_pChat)
        m_pChat->Think();
    m_pInternetPage->UpdateDetails();
    m_pLanPage->UpdateDetails();
    // An empty text is not copied, so the page keeps showing the last status it was given.
    if (!m_Browser.GetInternetStatusText().empty())
        m_pInternetPage->SetStatusText(m_Browser.GetInternetStatusText());
}

void GameBrowserPanel::SelectTab(int32_t tab)
{
    // A number outside the tabs goes to the nearest one: 7 selects the chat tab, -1 the local
    // network tab. Choosing the chat tab again is harmless, as InitChat ignores a client that is
    // connected or connecting.
    m_Tab = std::clamp(tab, static_cast<int32_t>(TAB_LAN), static_cast<int32_t>(TAB_CHAT));
    if (m_Tab == TAB_CHAT)
        InitChat();
}

void GameBrowserPanel::Exit()
{
    m_Host.ShowMainMenu();
}

// The browser must have the new filter before the refresh. Nothing is stored here: callers that
// want the filter kept pass it to the host's SaveFilter first.
void GameBrowserPanel::ApplyFilter(const GameListFilter& filter)
{
    m_Browser.SetFilter(filter);
    m_pInternetPage->Refresh();
}

void GameBrowserPanel::ShowFilterDialog(ServerListPage& from)
{
    // Whichever page opens it, it edits the internet list's filter.
    m_pFilterDialog = std::make_unique<GameFilterDialog>(GetInternetFilter());
}

void GameBrowserPanel::CloseFilterDialog(int32_t result)
{
    if (!m_pFilterDialog)
        return;
    // Result 1 is OK. On a screen limited to the local network the edits are discarded even then,
    // as there is no internet list to filter.
    if (result == 1 && !m_bLanOnly) {
        const GameListFilter filter = m_pFilterDialog->Read(GetInternetFilter());
        m_Host.SaveFilter(filter);
        ApplyFilter(filter);
    }
    m_pFilterDialog.reset();
}

void GameBrowserPanel::ShowManualJoinDialog()
{
    m_pManualJoinDialog = std::make_unique<ManualJoinDialog>(m_Host.GetAddressBook());
}

void GameBrowserPanel::CloseManualJoinDialog(int32_t result)
{
    if (!m_pManualJoinDialog)
        return;
    // Taking the dialog out of the member closes it before the host or ShowMessage runs, while its
    // fields can still be read through the local pointer.
    std::unique_ptr<ManualJoinDialog> dialog = std::move(m_pManualJoinDialog);
    if (result != 1)
        return;
    GameAddress address;
    // Stays -1 when the address names no port, and the host's configured port is used below. With
    // "name:6000" the port is 6000; with just "name" it is GetHostPort().
    int port = -1;
    if (!ParseHostPort(&address.m_Host, &port, dialog->m_Address.c_str())) {
        ShowMessage("Cannot Connect", "Invalid IP address specified.");
        return;
    }
    address.m_Port = port >= 0 ? port : m_Host.GetHostPort();
    // A typed address has no listing behind it, so no peer for negotiation is passed.
    m_Host.JoinByAddress(address, dialog->m_Password, nullptr, false);
}

// There is one message at a time; a new one replaces a message that is still open.
void GameBrowserPanel::ShowMessage(const std::string& title, const std::string& text)
{
    m_pMessageDialog = std::make_unique<BrowserMessageDialog>();
    m_pMessageDialog->m_Title = title;
    m_pMessageDialog->m_Text = text;
}

void GameBrowserPanel::CloseMessage()
{
    m_pMessageDialog.reset();
}

void GameBrowserPanel::ShowNicknameDialog(const std::string& text, const std::string& nick)
{
    m_pNicknameDialog = std::make_unique<NicknameDialog>();
    m_pNicknameDialog->m_Text = text;
    m_pNicknameDialog->m_Nick = nick;
}

void GameBrowserPanel::CloseNicknameDialog(int32_t result)
{
    if (!m_pNicknameDialog)
        return;
    // The nick is copied before the dialog that holds it is destroyed. Any result but OK hands the
    // chat client an empty nick.
    const std::string nick = result == 1 ? m_pNicknameDialog->m_Nick : std::string();
    m_pNicknameDialog.reset();
    if (m_pChat)
        m_pChat->RetryWithNick(nick);
}

void GameBrowserPanel::OnJoinChoice(const GameJoinChoice& choice)
{
    // The join is put off here: the choice is kept in the password dialog, and ClosePasswordDialog
    // makes the call to the host.
    if (choice.m_bPassword) {
        ShowPasswordDialog(choice);
        return;
    }
    GameAddress address;
    address.m_Host = choice.m_Host;
    address.m_Port = choice.m_Port;
    // A local passed by pointer, so it is valid only during the JoinByAddress call. A host that
    // needs it longer has to copy it.
    NatJoinPeer peer{m_Config.m_Internet.m_Server, choice.m_ListingId};
    m_Host.JoinByAddress(address, std::string(), choice.m_bNegotiate ? &peer : nullptr, false);
}

void GameBrowserPanel::ShowPasswordDialog(const GameJoinChoice& choice)
{
    m_pPasswordDialog = std::make_unique<JoinPasswordDialog>();
    m_pPasswordDialog->m_Address.m_Host = choice.m_Host;
    m_pPasswordDialog->m_Address.m_Port = choice.m_Port;
    m_pPasswordDialog->m_bNegotiate = choice.m_bNegotiate;
    // Filled in even when no negotiation is wanted; m_bNegotiate decides on closing whether the
    // host gets to see it.
    m_pPasswordDialog->m_Peer = {m_Config.m_Internet.m_Server, choice.m_ListingId};
}

void GameBrowserPanel::ClosePasswordDialog(int32_t result)
{
    if (!m_pPasswordDialog)
        return;
    // The local pointer keeps the address, password and peer alive through the host call, although
    // the dialog is already closed for the screen.
    std::unique_ptr<JoinPasswordDialog> dialog = std::move(m_pPasswordDialog);
    if (result == 1)
        m_Host.JoinByAddress(dialog->m_Address, dialog->m_Password,
                             dialog->m_bNegotiate ? &dialog->m_Peer : nullptr, false);
}

void GameBrowserPanel::InitChat()
{
    // The client does not exist until a Think has found the service available.
    if (!m_pChat) {
        LogWarning("GameBrowser: Cannot init chat, peer not initialized.\n");
        return;
    }
    // Connecting counts as well, since the answer comes later through a handler and a second visit
    // to the tab must not start another attempt.
    if (m_pChat->IsConnected() || m_pChat->IsConnecting()) {
        LogPrint(2, "GameBrowser: Ignoring init chat, peer already connected.\n");
        return;
    }
    platform::MatchChatClient::Handlers handlers;
    // The handlers use this and the chat page, so the client must not outlive the panel; the
    // destructor disconnects and releases it first.
    handlers.m_Connected = [this](bool success, int32_t failure) { OnChatConnected(success, failure); };
    handlers.m_NickError = [this](int32_t type, const std::string& nick,
                                  const std::vector<std::string>& suggestions) {
        OnNickError(type, nick, suggestions);
    };
    handlers.m_EnteredRoom = [this](bool success, const std::string& room,
                                    const std::vector<std::string>& players) {
        m_pChatPage->OnEnterRoom(success, room, players);
    };
    handlers.m_PlayerJoined = [this](const std::string& nick) { m_pChatPage->OnPlayerJoined(nick); };
    handlers.m_PlayerLeft = [this](const std::string& nick) { m_pChatPage->OnPlayerLeft(nick); };
    handlers.m_RoomMessage = [this](const std::string& nick, const std::string& text, int32_t kind) {
        m_pChatPage->OnRoomMessage(nick, text, kind);
    };
    handlers.m_Disconnected = [this](const std::string& reason) { ShowMessage("Disconnected", reason); };
    m_pChat->Connect(m_Host.GetProfileName(), std::move(handlers));
}

void GameBrowserPanel::OnChatConnected(bool success, int32_t failure)
{
    if (success) {
        // Being connected does not yet mean being in a room. The outcome of this request arrives
        // through OnEnterRoom.
        m_pChat->JoinTitleRoom();
        return;
    }
    // Nick and login failures have their own texts; any other failure code is shown as a
    // disconnection.
    const char* label = failure == platform::MatchChatClient::CONNECT_NICK_ERROR ? "CHAT_CONERR_NICKERR"
                        : failure == platform::MatchChatClient::CONNECT_LOGIN_FAILED
                            ? "CHAT_CONERR_LOGINFAILED"
                            : "CHAT_CONERR_DISCONNECTED";
    ShowMessage(Text("CHAT_CONERR_TITLE"), Text(label));
}

void GameBrowserPanel::OnNickError(int32_t type, const std::string& nick,
                                   const std::vector<std::string>& suggestions)
{
    // The dialog handles a nick that is in use or invalid. Other nick errors are logged and
    // answered at once with an empty nick, without asking the player.
    if (type != platform::MatchProtocol::NICK_IN_USE && type != platform::MatchProtocol::NICK_INVALID) {
        LogWarning("GameBrowser: Need to handle unique nick error.\n");
        if (m_pChat)
            m_pChat->RetryWithNick(std::string());
        return;
    }
    std::string text = FormatText(
        type == platform::MatchProtocol::NICK_IN_USE ? "CHAT_NICKERR_IN_USE" : "CHAT_NICKERR_INVALID", nick);
    std::string proposal = nick;
    if (!suggestions.empty()) {
        text += "\n" + Text("CHAT_NICKERR_SUGGESTIONS") + "\n";
        for (const std::string& suggestion : suggestions)
            text += suggestion + "\n";
        // The first suggestion is filled in, so OK accepts it directly; without suggestions the
        // refused nick is offered for editing.
        proposal = suggestions[0];
    }
    // The limit of 255 bytes applies to the message, so a long list of suggestions may be cut, but
    // the proposed nick is passed whole.
    ShowNicknameDialog(text.substr(0, 255), proposal);
}
