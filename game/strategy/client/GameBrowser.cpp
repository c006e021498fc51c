/*
 * Keeps two lists of joinable games, internet and LAN, and turns a chosen row into an address to
 * join. StartMatchingServices begins a check that Think polls; on success Think creates the
 * internet list and starts its first query, whose changes arrive in OnInternetChange. The LAN side
 * does not wait for that check: RefreshLanList starts a scan and Think passes the answers to
 * OnLanAnswer. Both wrap their raw keys in an IListedGameKeys adapter, so ReadGameKeys serves
 * both. Rows are found by handle but selected by index, so a change to a list must keep the index
 * right.
 */
#include "game/strategy/client/GameBrowser.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkConfig.h"
#include "platform/system/MatchServerProtocol.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

DECLARE_LOCALIZED_STRING(s_StatusStaging, "GAMESTATUS_STAGING");
DECLARE_LOCALIZED_STRING(s_StatusPlaying, "GAMESTATUS_PLAYING");
DECLARE_LOCALIZED_STRING(s_StatusExiting, "GAMESTATUS_EXITING");
DECLARE_LOCALIZED_STRING(s_StatusUnknown, "GAMESTATUS_UNKNOWN");
DECLARE_LOCALIZED_STRING(s_GameNameNone, "GAMENAME_NONE");

namespace {

namespace MP = platform::MatchProtocol;

// The keys every list query asks for.
const std::vector<std::string> kListKeys = {"hostname",   "gamever",    "hostport",
                                            "numplayers", "maxplayers", "password"};

// The text of a label the matchmaking host registers.
std::string LabelText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// A value that does not start with a digit counts as 0.
int32_t KeyInt(const std::string* value)
{
    // Only the first character is tested: "12abc" gives 12, while "-3", " 5" and a missing key
    // give 0.
    if (!value || value->empty() || (*value)[0] < '0' || (*value)[0] > '9')
        return 0;
    return static_cast<int32_t>(std::strtol(value->c_str(), nullptr, 10));
}

// Both lists ask this before they build a row. Only presence counts, so an empty hostname still
// passes.
bool HasBasicKeys(const IListedGameKeys& keys)
{
    return keys.FindKey("hostname") && keys.FindKey("numplayers") && keys.FindKey("maxplayers");
}

// An internet game's keys as the server sent them.
class ListedKeys : public IListedGameKeys {
public:
    // Only a reference is held, so the adapter must not outlive the game; the pointers FindKey
    // returns point into that game too.
    explicit ListedKeys(const platform::ListedGame& game) : m_Game(game) {}
    const std::string* FindKey(const std::string& name) const override
    {
        for (const auto& [key, value] : m_Game.m_Keys)
            if (key == name)
                return &value;
        return nullptr;
    }
    const std::string* FindPlayerKey(const std::string& name, int32_t index) const override
    {
        // Player keys are flat in this list: "player" with index 0 is looked up as "player_0".
        return FindKey(name + "_" + std::to_string(index));
    }

private:
    const platform::ListedGame& m_Game;
};

// A LAN game's answer, its key ids named by the service's key names.
class AnswerKeys : public IListedGameKeys {
public:
    AnswerKeys(const platform::QueryAnswer& answer, const platform::MatchmakingKeyNames& names)
        : m_Answer(answer), m_Names(names)
    {
    }
    // Index -1 marks an entry that belongs to the game as a whole and not to one player.
    const std::string* FindKey(const std::string& name) const override { return Find(name, -1); }
    const std::string* FindPlayerKey(const std::string& name, int32_t index) const override
    {
        // The index stays apart from the name here: "player" with index 0 matches an entry whose
        // key is named "player_" and whose index is 0.
        return Find(name + "_", index);
    }

private:
    const std::string* Find(const std::string& name, int32_t index) const
    {
        for (const platform::QueryAnswerEntry& entry : m_Answer.m_Entries)
            if (entry.m_Index == index && m_Names.GetKeyName(entry.m_Key) == name)
                return &entry.m_Value;
        return nullptr;
    }

    const platform::QueryAnswer& m_Answer;
    const platform::MatchmakingKeyNames& m_Names;
};

// A quote inside the text would end the quoted value in the filter early, so "Kessa's" becomes
// "Kessa''s".
std::string QuoteDoubled(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

} // namespace

std::string BuildGameFilterText(const GameListFilter& filter, const std::string& versionText)
{
    if (!filter.m_bApplied)
        return std::string();
    // Collecting the parts first keeps the joining in one place. A minimum of 2 with password
    // games hidden gives "numplayers >= 2 and password = 0". Both player limits test the current
    // player count, not the game's capacity.
    std::vector<std::string> parts;
    if (filter.m_MinPlayers > 0)
        parts.push_back("numplayers >= " + std::to_string(filter.m_MinPlayers));
    if (filter.m_MaxPlayers > 0)
        parts.push_back("numplayers <= " + std::to_string(filter.m_MaxPlayers));
    if (!filter.m_Name.empty())
        parts.push_back("hostname like '%" + QuoteDoubled(filter.m_Name) + "%'");
    if (filter.m_bHidePassword)
        parts.push_back("password = 0");
    if (filter.m_bHideOtherVersions)
        parts.push_back("gamever = '" + QuoteDoubled(versionText) + "'");
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " and ") + part;
    return text;
}

std::string GameStatusText(const std::string& mode)
{
    // Case is ignored, and the open and closed forms of a mode share one text. A game without the
    // key comes here with an empty string and falls through to unknown.
    const char* m = mode.c_str();
    if (strcasecmp(m, "openwaiting") == 0 || strcasecmp(m, "closedwaiting") == 0)
        return s_StatusStaging;
    if (strcasecmp(m, "openplaying") == 0 || strcasecmp(m, "closedplaying") == 0)
        return s_StatusPlaying;
    if (strcasecmp(m, "exiting") == 0)
        return s_StatusExiting;
    return s_StatusUnknown;
}

void ReadGameKeys(const IListedGameKeys& keys, GameSummary& out)
{
    // The optional keys below write only when they are present, so a reused summary would keep
    // values of its previous game without this reset.
    out = GameSummary();
    const std::string* name = keys.FindKey("hostname");
    out.m_Name = name ? *name : std::string(s_GameNameNone);
    out.m_Ping = keys.GetPing();
    const std::string* version = keys.FindKey("gamever");
    out.m_Version = version ? *version : "?";
    out.m_PlayerCount = KeyInt(keys.FindKey("numplayers"));
    out.m_PlayerLimit = KeyInt(keys.FindKey("maxplayers"));
    out.m_MapShape = KeyInt(keys.FindKey("mapshape"));
    out.m_SystemCount = KeyInt(keys.FindKey("numsys"));
    out.m_Turn = KeyInt(keys.FindKey("turn"));
    // The count goes to DecodeRanks together with an array of kSlots entries, so it must not
    // exceed that size: a reported 12 becomes 8.
    out.m_SlotCount = std::clamp(KeyInt(keys.FindKey("numslots")), 0, GameSummary::kSlots);
    out.m_bPassword = KeyInt(keys.FindKey("password")) != 0;
    const std::string* mode = keys.FindKey("gamemode");
    out.m_Status = GameStatusText(mode ? *mode : std::string());

    const std::string* scenario = keys.FindKey("scenario");
    if (scenario && !scenario->empty()) {
        const std::string localized = Localize(scenario->c_str());
        // A localized text that starts with '@' is not taken over; the scenario then stays empty
        // from the reset.
        if (localized.empty() || localized[0] != '@')
            out.m_Scenario = localized;
    }
    const std::string* settings = keys.FindKey("settings");
    if (settings && !settings->empty()) {
        DecodeGameSettings(out.m_Settings, *settings);
        // Tells a reader of the summary whether the settings were reported or are just the
        // defaults.
        out.m_bSettingsKnown = true;
    }
    // The slots must be decoded before the players, who copy their colours from them. All eight
    // are tried whatever m_SlotCount says, and a slot without a key keeps its defaults.
    for (int32_t i = 0; i < GameSummary::kSlots; ++i)
        if (const std::string* slot = keys.FindKey("slot" + std::to_string(i)))
            DecodeSlotSummary(out.m_Slots[i], *slot);
    if (const std::string* ranks = keys.FindKey("ranks"))
        DecodeRanks(out.m_Slots, out.m_SlotCount, *ranks);
    // A game may report more players than the array holds: with 10 reported, 8 are read and
    // m_PlayerCount stays 10.
    const int32_t players = std::min(out.m_PlayerCount, GameSummary::kSlots);
    for (int32_t i = 0; i < players; ++i) {
        GameSummary::Player& player = out.m_Players[i];
        if (const std::string* playerName = keys.FindPlayerKey("player", i))
            player.m_Name = *playerName;
        const std::string* slotText = keys.FindPlayerKey("slot", i);
        const int32_t slot =
            slotText ? static_cast<int32_t>(std::strtol(slotText->c_str(), nullptr, 10)) : -1;
        // The number comes from the other machine and is used as an array index, so it is checked
        // first. Slot "3" copies the colour of m_Slots[3]; a missing or out-of-range slot leaves
        // the player at -1 with the default colour.
        if (slot >= 0 && slot < GameSummary::kSlots) {
            player.m_Slot = slot;
            std::copy(out.m_Slots[slot].m_Color, out.m_Slots[slot].m_Color + 4, player.m_Color);
        }
    }
}

GameBrowser::Config GameBrowser::ConfigFrom(const NetworkConfig& network, const std::string& versionText)
{
    // m_bForceNegotiation is not among the network settings copied here and keeps its default,
    // false.
    Config config;
    config.m_VersionText = versionText;
    config.m_Internet.m_Server = network.m_MatchServer;
    config.m_Internet.m_Game = network.m_MatchmakingGame;
    config.m_Internet.m_GameKey = network.m_MatchmakingKey;
    config.m_LanScanAddress = network.m_LanScanAddress;
    config.m_LanFirstPort = network.GetLanScanFirstPort();
    config.m_LanLastPort = network.GetLanScanLastPort();
    return config;
}

GameBrowser::GameBrowser(platform::IMatchmakingService& service, const Config& config)
    : m_Service(service), m_Config(config)
{
    // LAN answers carry key ids, and AnswerKeys finds them by name through this table, so the
    // names are registered before any scan can start. The service is held by reference and must
    // outlive the browser.
    RegisterMatchmakingKeys(m_Service.GetKeyNames());
}

GameBrowser::~GameBrowser() = default;

void GameBrowser::StartMatchingServices()
{
    // Only starts the check; its result is picked up by a later Think, which therefore has to be
    // called regularly.
    m_pAvailability = m_Service.StartAvailabilityCheck(m_Config.m_Internet.m_Game);
}

void GameBrowser::Think()
{
    if (m_pAvailability) {
        const int32_t result = m_pAvailability->Poll();
        if (result != platform::AVAILABILITY_PENDING) {
            m_bServiceAvailable = result == platform::AVAILABILITY_AVAILABLE;
            // The address is read before the check is released. Releasing it makes this block run
            // once per check, so the message below is not repeated on each Think.
            m_OwnPublicIp = m_pAvailability->GetSeenAddress();
            m_pAvailability.reset();
            if (m_bServiceAvailable) {
                if (InitPeer()) {
                    m_InternetStatus.clear();
                    // The first query starts here, so the screen need not ask for it after the
                    // check succeeds.
                    RefreshInternetList();
                } else {
                    m_pList.reset();
                }
            } else {
                const std::string title = LabelText("MATCHINGSERVICE_UNAVAILABLE_TITLE");
                const char* label = result == platform::AVAILABILITY_UNSUPPORTED
                                        ? "MATCHINGSERVICE_UNSUPPORTED"
                                    : result == platform::AVAILABILITY_TEMPORARILY_UNAVAILABLE
                                        ? "MATCHINGSERVICE_TEMP_UNAVAILABLE"
                                        : "MATCHINGSERVICE_UNKNOWN_ERROR";
                // The status line keeps only the title; the specific reason goes to the message
                // handler, if one is set.
                m_InternetStatus = title;
                if (m_Message)
                    m_Message(title, LabelText(label));
            }
        }
    }
    if (m_pList)
        m_pList->Think();
    // The LAN scanner thinks at most every 0.02 s.
    const auto now = std::chrono::steady_clock::now();
    if (m_pScanner && now - m_LastLanThink >= std::chrono::milliseconds(20)) {
        m_LastLanThink = now;
        m_pScanner->Think(
            [this](uint32_t handle, uint32_t ip, uint16_t port, const platform::QueryAnswer& answer) {
                OnLanAnswer(handle, ip, port, answer);
            });
    }
}

bool GameBrowser::InitPeer()
{
    // The flag is set only by Think after a successful check, so a call before that is refused.
    if (!m_bServiceAvailable) {
        LogWarning("GameBrowserPanel: Matching services not available (or not checked).\n");
        return false;
    }
    if (m_pList) {
        LogWarning("GameBrowserPanel: Matching services already initialized.\n");
        return false;
    }
    m_pList = std::make_unique<platform::InternetGameList>(m_Config.m_Internet);
    return true;
}

void GameBrowser::RefreshInternetList()
{
    if (!m_pList)
        return;
    // The old query is stopped and its rows dropped before the new one starts, so results of two
    // filters do not mix. The filter text is built only here, which means a SetFilter shows no
    // effect until the next refresh.
    m_pList->Stop();
    m_InternetRows.clear();
    m_InternetSelected = -1;
    m_bInternetComplete = false;
    const std::string filter = BuildGameFilterText(m_Filter, m_Config.m_VersionText);
    m_pList->Start(kListKeys, filter, [this](bool success, int32_t change, const platform::ListedGame& game) {
        OnInternetChange(success, change, game);
    });
}

void GameBrowser::OnInternetChange(bool success, int32_t change, const platform::ListedGame& game)
{
    // A failed report changes nothing: the rows already listed stay.
    if (!success)
        return;
    auto find = [this](uint32_t handle) {
        return std::find_if(m_InternetRows.begin(), m_InternetRows.end(),
                            [handle](const Row& row) { return row.m_Handle == handle; });
    };
    const ListedKeys keys(game);
    switch (change) {
    case platform::InternetGameList::CHANGE_ADD:
    case platform::InternetGameList::CHANGE_UPDATE: {
        const bool add = change == platform::InternetGameList::CHANGE_ADD;
        // An update without the basic keys leaves an existing row as it was, and only a refused
        // add is logged.
        if (!HasBasicKeys(keys)) {
            if (add)
                LogPrint(3, "GameBrowser: Not adding game %08x.  Does not have basic keys.\n", game.m_Id);
            break;
        }
        Row row;
        row.m_Handle = game.m_Id;
        row.m_PublicAddress = game.m_PublicAddress;
        row.m_PrivateAddress = game.m_PrivateAddress;
        // The row is built from nothing and replaces the old one whole, so a key missing from this
        // change reads as its default, not as its earlier value.
        ReadGameKeys(keys, row.m_Summary);
        auto found = find(game.m_Id);
        if (add) {
            LogPrint(3, "GameBrowser: Adding game %08x.\n", game.m_Id);
        } else if (found == m_InternetRows.end()) {
            LogPrint(3, "GameBrowser: Adding game %08x (in response to PEER_UDPATE).\n", game.m_Id);
        } else {
            LogPrint(3, "GameBrowser: Updating game %08x.\n", game.m_Id);
        }
        // The handle decides, not the kind of change: an update for an unlisted game adds it, and
        // an add for a listed one overwrites it. No handle gets two rows, and overwriting in place
        // keeps the selection valid.
        if (found == m_InternetRows.end())
            m_InternetRows.push_back(std::move(row));
        else
            *found = std::move(row);
        break;
    }
    case platform::InternetGameList::CHANGE_REMOVE: {
        LogPrint(3, "GameBrowser: Removing game %08x.\n", game.m_Id);
        auto found = find(game.m_Id);
        if (found != m_InternetRows.end()) {
            // The index is taken before the erase, which invalidates the iterator. With row 4
            // selected, removing row 2 moves the selection to 3, still the same game; removing row
            // 4 itself selects none.
            const int32_t index = static_cast<int32_t>(found - m_InternetRows.begin());
            m_InternetRows.erase(found);
            if (m_InternetSelected == index)
                m_InternetSelected = -1;
            else if (m_InternetSelected > index)
                --m_InternetSelected;
        }
        break;
    }
    case platform::InternetGameList::CHANGE_CLEAR:
        LogPrint(3, "GameBrowser: Clearing game list.\n");
        m_InternetRows.clear();
        m_InternetSelected = -1;
        break;
    case platform::InternetGameList::CHANGE_COMPLETE:
        LogPrint(3, "GameBrowser: Game list init complete.\n");
        m_bInternetComplete = true;
        break;
    default:
        break;
    }
}

void GameBrowser::RefreshLanList()
{
    m_LanRows.clear();
    m_LanSelected = -1;
    // The scanner is created by the first refresh and then kept; until then Think and
    // UpdateSelectedGame skip the LAN side.
    if (!m_pScanner)
        m_pScanner = std::make_unique<platform::LanGameScanner>();
    m_LanRefreshTime = std::chrono::steady_clock::now();
    m_pScanner->Scan(m_Config.m_LanScanAddress, m_Config.m_LanFirstPort, m_Config.m_LanLastPort);
}

void GameBrowser::OnLanAnswer(uint32_t handle, uint32_t ip, uint16_t port,
                              const platform::QueryAnswer& answer)
{
    const AnswerKeys keys(answer, m_Service.GetKeyNames());
    auto found = std::find_if(m_LanRows.begin(), m_LanRows.end(),
                              [handle](const Row& row) { return row.m_Handle == handle; });
    if (!HasBasicKeys(keys)) {
        if (found == m_LanRows.end())
            LogPrint(3, "LAN: Not adding game %08x.  Does not have basic keys.\n", handle);
        // As in the internet list, a row already shown survives an answer that lacks the basic
        // keys.
        return;
    }
    Row row;
    row.m_Handle = handle;
    // The address is the one the answer came from. The private address stays empty, since
    // ChooseJoin reads it only for internet games.
    row.m_PublicAddress = MP::AddressText(ip, port);
    ReadGameKeys(keys, row.m_Summary);
    if (found == m_LanRows.end()) {
        LogPrint(3, "LAN: Adding game %08x.\n", handle);
        m_LanRows.push_back(std::move(row));
    } else {
        LogPrint(3, "LAN: Updating game %08x.\n", handle);
        *found = std::move(row);
    }
}

void GameBrowser::SelectInternetRow(int32_t index)
{
    // The size is cast to a signed type so that a negative index compares as negative and is
    // rejected.
    m_InternetSelected = index >= 0 && index < static_cast<int32_t>(m_InternetRows.size()) ? index : -1;
}

void GameBrowser::SelectLanRow(int32_t index)
{
    m_LanSelected = index >= 0 && index < static_cast<int32_t>(m_LanRows.size()) ? index : -1;
}

void GameBrowser::ChooseJoin(const Row& row, bool internet)
{
    GameJoinChoice choice;
    uint32_t ip = 0;
    uint16_t port = 0;
    uint32_t privateIp = 0;
    uint16_t privatePort = 0;
    MP::ParseAddress(row.m_PublicAddress, ip, port);
    // For a LAN row the private address is not even parsed, and hasPrivate is false.
    const bool hasPrivate = internet && MP::ParseAddress(row.m_PrivateAddress, privateIp, privatePort);
    choice.m_Host = MP::IpText(ip);
    choice.m_Port = port;
    if (internet) {
        // The order of these cases matters. Forced negotiation overrides everything, and the
        // same-network case must come before the direct one. Only a game whose private address
        // differs from its public one, seen from another network, is left for negotiation.
        if (m_Config.m_bForceNegotiation) {
            LogPrint(2, "Network: OnJoinGame(), Server requires NAT negotiation.\n");
            // Host and port keep the public address when negotiation is chosen; only the flag
            // tells the join handler to go through the server.
            choice.m_bNegotiate = true;
        } else if (hasPrivate && !m_OwnPublicIp.empty() && MP::IpText(ip) == m_OwnPublicIp) {
            // The game and this machine show the same public address, so they share a router and
            // the private address is used. An own address that is still unknown skips this case,
            // because an empty text proves nothing.
            choice.m_Host = MP::IpText(privateIp);
            choice.m_Port = privatePort;
            LogPrint(2, "Network: OnJoinGame(), Server %s:%d is behind same NAT.\n", choice.m_Host.c_str(),
                     choice.m_Port);
        } else if (!hasPrivate || privateIp == ip) {
            // Its own address is its public one: nothing stands between.
            LogPrint(
                2,
                "Network: OnJoinGame(), Server %s:%d is behind NAT, but can still connect directly to it.\n",
                choice.m_Host.c_str(), choice.m_Port);
        } else {
            LogPrint(2, "Network: OnJoinGame(), Server requires NAT negotiation.\n");
            choice.m_bNegotiate = true;
        }
    }
    choice.m_bPassword = row.m_Summary.m_bPassword;
    // The listing id has a meaning only to the matchmaking server, so a LAN game passes 0.
    choice.m_ListingId = internet ? row.m_Handle : 0;
    if (m_Join)
        m_Join(choice);
}

bool GameBrowser::JoinSelectedInternetGame()
{
    if (m_InternetSelected < 0 || m_InternetSelected >= static_cast<int32_t>(m_InternetRows.size()))
        return false;
    // True means that a row was selected and handed on; it does not report whether the join
    // succeeded, or whether a handler was set.
    ChooseJoin(m_InternetRows[m_InternetSelected], true);
    return true;
}

void GameBrowser::UpdateSelectedGame(bool lan)
{
    if (lan) {
        uint32_t ip = 0;
        uint16_t port = 0;
        // The scanner is tested as well as the selection, because OnLanAnswer is public and can
        // fill rows before any scan has created it. An address that does not parse sends no query.
        if (m_pScanner && m_LanSelected >= 0 && m_LanSelected < static_cast<int32_t>(m_LanRows.size()) &&
            MP::ParseAddress(m_LanRows[m_LanSelected].m_PublicAddress, ip, port))
            m_pScanner->Query(ip, port);
        return;
    }
    // The selection is an index, so it is translated to the handle, which is what the list knows
    // the game by.
    if (m_pList && m_InternetSelected >= 0 &&
        m_InternetSelected < static_cast<int32_t>(m_InternetRows.size()))
        m_pList->UpdateGame(m_InternetRows[m_InternetSelected].m_Handle);
}

bool GameBrowser::JoinSelectedLanGame()
{
    if (m_LanSelected < 0 || m_LanSelected >= static_cast<int32_t>(m_LanRows.size()))
        return false;
    ChooseJoin(m_LanRows[m_LanSelected], false);
    return true;
}

void RegisterGameBrowserLabels()
{
    // The path passed is that of this source file, so the call belongs in the same file as the
    // label declarations at its top.
    RegisterLabelsDeclaredIn(__FILE__);
}
