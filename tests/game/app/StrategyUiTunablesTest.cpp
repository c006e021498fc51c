// The strategy interface's tunable constants and captions, as the program
// registers them at start-up: with an empty globals file each constant is
// reported missing once and keeps its value; with the shipped tree every
// constant has its value and every caption its text.
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringTable.h"
#include "game/app/DefinitionLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The keys of the strategy screens' colours, sizes, blink period and sounds.
const char* const kStrategyUiKeys[] = {
    "CHAT_MSGCOLOR_NORMAL",
    "CHAT_MSGCOLOR_SYSTEM",
    "COMBAT_GUNBANKSEL_DISABLED_CHECKED",
    "COMBAT_GUNBANKSEL_DISABLED_UNCHECKED",
    "COMBAT_GUNBANKSEL_IDLE_CHECKED",
    "COMBAT_GUNBANKSEL_IDLE_UNCHECKED",
    "COMBAT_GUNBANKSEL_MOUSEOVER_CHECKED",
    "COMBAT_GUNBANKSEL_MOUSEOVER_UNCHECKED",
    "COMBAT_GUNBANKSEL_PRESSED_CHECKED",
    "COMBAT_GUNBANKSEL_PRESSED_UNCHECKED",
    "GAMEBROWSER_SERVERBG_COLOR",
    "GAMEINFO_BORDER_COLOR",
    "GAMEINFO_FILL_COLOR",
    "GAMEINFO_GRADIENT_COLOR",
    "GAMELIST_TAB_COLOR",
    "GAMESETUPOPTIONS_DLG_BORDER",
    "GAMESETUPOPTIONS_DLG_FILL",
    "GAMESETUPOPTIONS_DLG_FILLHL",
    "GAMESETUPOPTIONS_DLG_GROUPBG",
    "GAMESETUPOPTION_BG_OFF_DISABLED",
    "GAMESETUPOPTION_BG_OFF_IDLE",
    "GAMESETUPOPTION_BG_OFF_MOUSEOVER",
    "GAMESETUPOPTION_BG_OFF_PRESSED",
    "GAMESETUPOPTION_BG_ON_DISABLED",
    "GAMESETUPOPTION_BG_ON_IDLE",
    "GAMESETUPOPTION_BG_ON_MOUSEOVER",
    "GAMESETUPOPTION_BG_ON_PRESSED",
    "GAMESETUPOPTION_ICON_OFF_DISABLED",
    "GAMESETUPOPTION_ICON_OFF_IDLE",
    "GAMESETUPOPTION_ICON_OFF_MOUSEOVER",
    "GAMESETUPOPTION_ICON_OFF_PRESSED",
    "GAMESETUPOPTION_ICON_ON_DISABLED",
    "GAMESETUPOPTION_ICON_ON_IDLE",
    "GAMESETUPOPTION_ICON_ON_MOUSEOVER",
    "GAMESETUPOPTION_ICON_ON_PRESSED",
    "GAMESETUP_BORDER_COLOR",
    "GAMESETUP_CUSTOM_OPTIONS_HEIGHT",
    "GAMESETUP_CUSTOM_SPECIES_WIDTH",
    "GAMESETUP_FILL_COLOR",
    "GAMESETUP_ICONBUTTON_BORDER_COLOR_OFF",
    "GAMESETUP_ICONBUTTON_BORDER_COLOR_OFFHL",
    "GAMESETUP_ICONBUTTON_BORDER_COLOR_ON",
    "GAMESETUP_ICONBUTTON_BORDER_COLOR_ONHL",
    "GAMESETUP_ICONBUTTON_BORDER_COLOR_PRESSED",
    "GAMESETUP_ICONBUTTON_FILL_COLOR_OFF",
    "GAMESETUP_ICONBUTTON_FILL_COLOR_OFFHL",
    "GAMESETUP_ICONBUTTON_FILL_COLOR_ON",
    "GAMESETUP_ICONBUTTON_FILL_COLOR_ONHL",
    "GAMESETUP_SHADOW_COLOR",
    "ICONBUTTON_BG_COLOR_DISABLED",
    "ICONBUTTON_BG_COLOR_DISABLED_CHECKED",
    "ICONBUTTON_BG_COLOR_IDLE",
    "ICONBUTTON_BG_COLOR_IDLE_CHECKED",
    "ICONBUTTON_BG_COLOR_MOUSEOVER",
    "ICONBUTTON_BG_COLOR_MOUSEOVER_CHECKED",
    "ICONBUTTON_BG_COLOR_PRESSED",
    "ICONBUTTON_BG_COLOR_PRESSED_CHECKED",
    "ICONBUTTON_CHATNOTIFY_COLOR",
    "ICONBUTTON_CHATNOTIFY_PERIOD",
    "ICONBUTTON_ICON_COLOR_DISABLED",
    "ICONBUTTON_ICON_COLOR_DISABLED_CHECKED",
    "ICONBUTTON_ICON_COLOR_IDLE",
    "ICONBUTTON_ICON_COLOR_IDLE_CHECKED",
    "ICONBUTTON_ICON_COLOR_MOUSEOVER",
    "ICONBUTTON_ICON_COLOR_MOUSEOVER_CHECKED",
    "ICONBUTTON_ICON_COLOR_PRESSED",
    "ICONBUTTON_ICON_COLOR_PRESSED_CHECKED",
    "LOBBY_PROGRESS_BORDER_COLOR",
    "LOBBY_PROGRESS_FILL_COLOR",
    "OBJECTIVES_BORDER_COLOR",
    "OBJECTIVES_FILLHL_COLOR",
    "OBJECTIVES_FILL_COLOR",
    "PLAYERSETUP_EDITBG_DISABLED",
    "PLAYERSETUP_EDITBG_IDLE",
    "PLAYERSETUP_EDITBG_MOUSEOVER",
    "PLAYERSETUP_EDITBG_PRESSED",
    "RANKINGS_BORDER_COLOR",
    "RANKINGS_FILLHL_COLOR",
    "RANKINGS_FILL_COLOR",
    "SAVEGAME_BORDER_COLOR",
    "SAVEGAME_FILLHL_COLOR",
    "SAVEGAME_FILL_COLOR",
    "SHIPLIST_CLASS_WIDTH",
    "SLAVERY_BORDER_COLOR",
    "SLAVERY_FILL_COLOR",
    "SOUND_COUNTDOWN_FILE",
    "SOUND_ZEROTIME_FILE",
    "TRADE_FILLHL_COLOR",
    "TRADE_FILL_COLOR",
    "WEAPONPANEL_HEIGHT",
    "WEAPONPANEL_ICONBORDER_OFF_DISABLED",
    "WEAPONPANEL_ICONBORDER_OFF_IDLE",
    "WEAPONPANEL_ICONBORDER_OFF_MOUSEOVER",
    "WEAPONPANEL_ICONBORDER_OFF_PRESSED",
    "WEAPONPANEL_ICONBORDER_ON_DISABLED",
    "WEAPONPANEL_ICONBORDER_ON_IDLE",
    "WEAPONPANEL_ICONBORDER_ON_MOUSEOVER",
    "WEAPONPANEL_ICONBORDER_ON_PRESSED",
    "WEAPONPANEL_ICONSIZE_LARGE",
    "WEAPONPANEL_ICONSIZE_MEDIUM",
    "WEAPONPANEL_ICONSIZE_SMALL",
    "WEAPONPANEL_ICONSIZE_TINY",
    "WEAPONPANEL_WIDTH",
};

// The captions of the front end, lobby, fleet, system and support panels,
// dialogs, key binding screen and combat report.
const char* const kStrategyUiLabels[] = {
    "ACTIONDLG_BTN_CLEARALL",
    "ACTIONDLG_BTN_SELECTALL",
    "ACTIONDLG_QUERY_CANCEL",
    "ACTIONDLG_QUERY_COLONIZE",
    "ACTIONDLG_QUERY_DEPLOY",
    "ACTIONDLG_QUERY_DUMPORE",
    "ACTIONDLG_QUERY_DUMPSLAVES",
    "ACTIONDLG_QUERY_MINE",
    "ACTIONDLG_QUERY_REFINE",
    "ACTIONDLG_QUERY_SCUTTLE",
    "ACTIONDLG_SELTEXT_COLONIZE",
    "ACTIONDLG_SELTEXT_DEPLOYGATE",
    "ACTIONDLG_SELTEXT_DUMPORE",
    "ACTIONDLG_SELTEXT_DUMPSLAVES",
    "ACTIONDLG_SELTEXT_MINE",
    "ACTIONDLG_SELTEXT_REFINE",
    "ACTIONDLG_SELTEXT_SCUTTLE",
    "ACTIONDLG_SELTEXT_STOP",
    "COMBATREPORT_ALLIES",
    "COMBATREPORT_ENEMIES",
    "COMBATREPORT_LOSTSECTION",
    "COMBATREPORT_NOSHIPS",
    "COMBATREPORT_SHIPS_DAMGIVEN",
    "COMBATREPORT_SHIPS_DAMTAKEN",
    "COMBATREPORT_SHIPS_LOST",
    "COMBATREPORT_SHIPS_NAME",
    "COMBATREPORT_SHIPS_TOTAL",
    "COMBATREPORT_WEAPONS_TITLE",
    "COMMON_MOTD",
    "DESIGN_ADDDESIGN_BUTTON_LABEL",
    "DESIGN_REMOVEDESIGN_BUTTON_LABEL",
    "FLEETFILTER_COLONIZE",
    "FLEETFILTER_COMMAND",
    "FLEETFILTER_FREIGHTERS",
    "FLEETFILTER_GATE",
    "FLEETFILTER_INTRANSIT",
    "FLEETFILTER_LABEL_SELECT",
    "FLEETFILTER_MINE",
    "FLEETFILTER_NODEBORE",
    "FLEETFILTER_NONE",
    "FLEETFILTER_PRISON",
    "FLEETFILTER_REFINE",
    "FLEETFILTER_REFUEL",
    "FLEETFILTER_REPAIR",
    "FLEETINFO_BTN_ACTION",
    "FLEETINFO_BTN_MANAGEFLEETS",
    "FLEETINFO_BTN_MOVE",
    "FLEETINFO_TITLE_AT_SYSTEM",
    "FLEETINFO_TITLE_IN_DEEPSPACE",
    "FLEETINFO_TITLE_IN_SECTOR",
    "GAMELIST_BTN_DELETE",
    "GAMELIST_ITEM_NUMPLAYERS",
    "GAMELIST_ITEM_TURN",
    "GAMESETUPFE_BTN_CUSTOM",
    "GAMESETUPFE_BTN_INTERNET",
    "GAMESETUPFE_BTN_LAN",
    "GAMESETUPFE_BTN_SCENARIO",
    "GAMESETUPFE_BTN_SINGLEPLAYER",
    "GAMESETUPFE_TITLE_HOSTMULTI",
    "GAMESETUPFE_TITLE_JOINMULTI",
    "GAMESETUPFE_TITLE_LOADGAME",
    "GAMESETUPFE_TITLE_SINGLEPLAYER",
    "HOTKEYS_DISCLAIMER",
    "HOTKEYS_PAGE_COMBAT",
    "HOTKEYS_PAGE_GENERAL",
    "HOTKEYS_PAGE_STRATEGY",
    "HOTKEYS_SECTION_GENERAL",
    "HOTKEYS_SECTION_STRAT_COMMAND",
    "HOTKEYS_SECTION_STRAT_DISPLAY",
    "HOTKEYS_SECTION_STRAT_MISC",
    "HOTKEYS_SECTION_STRAT_SCREEN",
    "HOTKEYS_SECTION_STRAT_SELECTION",
    "HOTKEYS_SECTION_TAC_CAMERA",
    "HOTKEYS_SECTION_TAC_DISPLAY",
    "HOTKEYS_SECTION_TAC_MISC",
    "HOTKEYS_SECTION_TAC_SHIPCOMMAND",
    "HOTKEYS_SECTION_TAC_STANCE",
    "HOTKEYS_TAB_COMBAT",
    "HOTKEYS_TAB_GENERAL",
    "HOTKEYS_TAB_STRATEGY",
    "HOTKEYS_TITLE",
    "HOTKEYS_UNBOUND",
    "LOBBYSTATUS_BATTLES",
    "LOBBYSTATUS_COMBAT_ROUND",
    "LOBBYSTATUS_PLAYERS",
    "LOBBYSTATUS_QUERYING_ROUND",
    "LOBBYSTATUS_STRATEGY_ROUND",
    "LOBBYSTATUS_TIME",
    "LOBBYSTATUS_TITLE",
    "LOBBY_ATTEMPTPW_QUERYTEXT",
    "LOBBY_BTNLABEL_SUBMIT",
    "LOBBY_BTNLABEL_SUBMITTING",
    "LOBBY_CANCEL",
    "LOBBY_CHANGEPW_QUERYTEXT",
    "LOBBY_LAUNCH",
    "LOBBY_LEAVE",
    "LOBBY_PASSWORDDLG_HOWTOMOVE",
    "LOBBY_PASSWORDDLG_KICKWARNING",
    "LOBBY_PASSWORDDLG_REMAINING_NTURNS",
    "LOBBY_PASSWORDDLG_REMAINING_ONETURN",
    "LOBBY_PASSWORDDLG_REMAINING_TIME_NTURNS",
    "LOBBY_PASSWORDDLG_REMAINING_TIME_ONETURN",
    "LOBBY_PASSWORDDLG_REQUIRED",
    "LOBBY_PASSWORDDLG_TITLE",
    "LOBBY_PLAYERSETUP",
    "LOBBY_READY",
    "LOBBY_SLOTCLOSED",
    "LOBBY_SLOTOPEN",
    "LOBBY_SLOTPASS_ACCEPTED",
    "LOBBY_SLOTPASS_REJECTED",
    "MAINMENU_BTN_CREDITS",
    "MAINMENU_BTN_EXIT",
    "MAINMENU_BTN_HOSTMULTIPLAYER",
    "MAINMENU_BTN_JOINMULTIPLAYER",
    "MAINMENU_BTN_LOADGAME",
    "MAINMENU_BTN_OPTIONS",
    "MAINMENU_BTN_PROFILES",
    "MAINMENU_BTN_SINGLEPLAYER",
    "MAINMENU_BTN_TUTORIAL",
    "MISC_DEPLOYED",
    "NOTEPAD_CLEAR",
    "NOTEPAD_TURN",
    "PLAYERFLEETS_TITLE_FLEETS",
    "PLAYERSETUP_AVATAR_LABEL",
    "PLAYERSETUP_BADGE_LABEL",
    "PLAYERSETUP_COLOR_LABEL",
    "PLAYERSETUP_NAME_LABEL",
    "PLAYERSETUP_SPECIES_LABEL",
    "PLAYERSETUP_TITLE",
    "PLAYERSTATUS_AI",
    "PLAYERSTATUS_DONE",
    "PLAYERSTATUS_ELIMINATED",
    "PLAYERSTATUS_FIGHTING",
    "PLAYERSTATUS_PLAYING",
    "PLAYERSTATUS_QUERYING",
    "PLAYERSTATUS_STAGING",
    "PROFILEMAN_BADGES_EMPTY",
    "PROFILEMAN_BADGES_TITLE",
    "PROFILEMAN_BTN_CREATE",
    "PROFILEMAN_BTN_DELETE",
    "PROFILEMAN_CREATEDLG_TEXT",
    "PROFILEMAN_DELETEDLG_TEXT",
    "PROFILEMAN_STATS_GAMES",
    "PROFILEMAN_STATS_LOSSES",
    "PROFILEMAN_STATS_SPECIES",
    "PROFILEMAN_STATS_WINS",
    "PROFILEMAN_SWITCHDLG_TEXT",
    "PROFILEMAN_TITLE",
    "RANKINGS_SHIPSBUILT",
    "RANKINGS_SHIPSINSERVICE",
    "RANKINGS_SHIPSKILLED",
    "RANKINGS_SHIPSLOST",
    "RANKINGS_TITLE",
    "SAVEGAMEDLG_CONFIRM_DELETE",
    "SAVEGAMEDLG_CONFIRM_OVERWRITE",
    "SAVEGAMEDLG_FILEEDIT_LABEL",
    "SAVEGAMEDLG_SAVE_FAILED",
    "SAVEGAMEDLG_SAVE_SUCCESSFUL",
    "SAVEGAMEDLG_TITLE",
    "SHIPSET_TITLE_SATS",
    "SHIPSET_TITLE_SHIPS",
    "SHIPSTATS_STAT_ARMOR",
    "SHIPSTATS_STAT_CONCOST",
    "SHIPSTATS_STAT_MASS",
    "SHIPSTATS_STAT_NODESPEED",
    "SHIPSTATS_STAT_RANGE",
    "SHIPSTATS_STAT_SAVCOST",
    "SHIPSTATS_STAT_SPEED",
    "SHIPSTATS_STAT_TACSPEED",
    "SHIPSTATS_STAT_TACTURN",
    "SHIPSTATS_TITLE",
    "SHIPSTATS_TURRETS_LARGE",
    "SHIPSTATS_TURRETS_MEDIUM",
    "SHIPSTATS_TURRETS_SMALL",
    "SHIPSTATS_TURRETS_SPECIAL",
    "SHIPSTATS_TURRETS_TITLE",
    "SHIPSTATS_UNAVAILABLE",
    "SLAVEMAN_DEATHRATE",
    "SLAVEMAN_NOSLAVES",
    "SLAVEMAN_NOSYSTEM",
    "SLAVEMAN_OUTPUT",
    "SLAVEMAN_TITLE",
    "SPINNERPANEL_Tooltip",
    "STATUS_BTN_DIPLOMACY",
    "STATUS_BTN_INTEL",
    "STATUS_BTN_RANKS",
    "STATUS_HEADING_NAME",
    "STATUS_HEADING_ROUNDS",
    "STATUS_HEADING_STATUS",
    "STATUS_HEADING_TIME",
    "STRATEGY_LOCAL_PLAYER",
    "SUPPORT_REFUEL_ALL",
    "SUPPORT_REFUEL_AVAIL",
    "SUPPORT_REFUEL_BARTITLE_AVAIL",
    "SUPPORT_REFUEL_BARTITLE_REQ",
    "SUPPORT_REFUEL_REQ",
    "SUPPORT_REFUEL_SHIPTYPE",
    "SUPPORT_REFUEL_TITLE",
    "SUPPORT_REPAIR_ALL",
    "SUPPORT_REPAIR_AVAIL",
    "SUPPORT_REPAIR_BARTITLE_AVAIL",
    "SUPPORT_REPAIR_BARTITLE_REQ",
    "SUPPORT_REPAIR_REQ",
    "SUPPORT_REPAIR_SHIPTYPE",
    "SUPPORT_REPAIR_TITLE",
    "SUPPORT_REQUIRED_NONE",
    "SUPPORT_UNDO_ALL",
    "SURRENDERDLG_CONFIRM_MSG",
    "SURRENDERDLG_CONFIRM_MSG_TOPLAYER",
    "SURRENDERDLG_CONFIRM_TITLE",
    "SURRENDERDLG_CONFIRM_TITLE_TOPLAYER",
    "SURRENDERDLG_NOPLAYERS",
    "SURRENDERDLG_SURRENDERTO",
    "SURRENDERDLG_TITLE",
    "SYSINFO_BTNTTIP_ABANDON",
    "SYSINFO_BTNTTIP_SLAVES",
    "SYSINFO_BTN_BUILD",
    "SYSINFO_BTN_CANCELABANDON",
    "SYSINFO_BTN_DESIGN",
    "SYSINFO_BTN_RESEARCH",
    "SYSINFO_INFRASTRUCTURE",
    "SYSINFO_OVERHARVEST",
    "SYSINFO_SHIPCON",
    "SYSINFO_TERRAFORMING",
    "SYSINFO_TRADE",
    "SYSINFO_TRADERANGE_LEFT",
    "SYSINFO_TRADERANGE_RIGHT",
    "SYSSUM_ABANDONING",
    "SYSSUM_COST",
    "SYSSUM_COSTPROHIBITIVE",
    "SYSSUM_DEFSATS",
    "SYSSUM_GATES",
    "SYSSUM_HAZARD",
    "SYSSUM_INCOME",
    "SYSSUM_INFRASTRUCTURE",
    "SYSSUM_LONGESTLINE",
    "SYSSUM_NAME",
    "SYSSUM_OUTPUT",
    "SYSSUM_OWNER",
    "SYSSUM_POPULATION",
    "SYSSUM_RESOURCES",
    "SYSSUM_SIZE",
    "SYSSUM_UNEXPLORED",
    "TIMERSDLG_TITLE",
    "TOOLTIP_BARBUTTON_CHAT",
    "TOOLTIP_BARBUTTON_ENEMYNODES",
    "TOOLTIP_BARBUTTON_FLEETLINES",
    "TOOLTIP_BARBUTTON_INFO_BUILD",
    "TOOLTIP_BARBUTTON_INFO_DESIGN",
    "TOOLTIP_BARBUTTON_INFO_FLEETMAN",
    "TOOLTIP_BARBUTTON_INFO_SENSORS",
    "TOOLTIP_BARBUTTON_OBJECTIVES",
    "TOOLTIP_BARBUTTON_POLMAP",
    "TOOLTIP_BARBUTTON_SENSORNET",
    "TOOLTIP_BARBUTTON_STARS",
    "TOOLTIP_BARBUTTON_TOGGLE",
    "TOOLTIP_BARBUTTON_TRADE",
    "TOOLTIP_NOTES_CLOSE",
    "WEAPONLIST_MOUNTINFO_1MOUNT",
    "WEAPONLIST_MOUNTINFO_NMOUNTS",
    "WEAPONLIST_MOUNTINFO_NMOUNTS_NODESC",
};

// Counts the places where part begins in text. The search goes on one character after each hit, so
// overlapping hits count: "aa" occurs twice in "aaa". An empty part matches at each position and
// at the end, which gives 4 for a text of three characters.
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Tells whether a constant still has the zero value of its type. The entry holds an untyped
// pointer, so its parser function is what tells the type of the variable behind it. An entry with
// a parser not listed here counts as not zero.
bool IsZero(const GlobalConstEntry& entry)
{
    if (entry.m_Parser == ParseConstColor) {
        // A colour is four floats in a row, and all four must be zero. Opaque black, 0 0 0 1, is
        // therefore a value and not zero.
        const auto* color = static_cast<const float*>(entry.m_pVariable);
        return color[0] == 0.0f && color[1] == 0.0f && color[2] == 0.0f && color[3] == 0.0f;
    }
    if (entry.m_Parser == ParseConstInt)
        return *static_cast<const int32_t*>(entry.m_pVariable) == 0;
    if (entry.m_Parser == ParseConstFloat)
        return *static_cast<const float*>(entry.m_pVariable) == 0.0f;
    // For a string constant, empty is what zero is for a number.
    if (entry.m_Parser == ParseConstString)
        return static_cast<const std::string*>(entry.m_pVariable)->empty();
    return false;
}

// The values of the keys above, put back when the snapshot goes, so that
// the tests of this program see the constants as they found them.
class ValueSnapshot {
public:
    // Saves the current value of each listed key. The lookup with at() throws for a key that is
    // not registered, so the snapshot has to be made after registration.
    ValueSnapshot()
    {
        for (const char* key : kStrategyUiKeys) {
            // The snapshot keeps this pointer to the registry's entry and later writes through it,
            // so the entry and its variable must outlive the snapshot.
            const GlobalConstEntry* entry = GlobalConsts::GetEntries().at(key);
            // Made anew for each key, so the bytes a smaller constant does not fill stay zero. The
            // parser decides which half is used: strings are copied as objects, because a byte
            // copy of a std::string would share its buffer, while numbers and colours are copied
            // byte by byte.
            Value value;
            if (entry->m_Parser == ParseConstString)
                value.m_Text = *static_cast<const std::string*>(entry->m_pVariable);
            else
                std::memcpy(value.m_Bytes, entry->m_pVariable, SizeOf(*entry));
            m_Values.emplace_back(entry, value);
        }
    }
    // Runs on each way out of a test, a failed ASSERT included, so loaded values do not leak into
    // the next test. Strings are assigned, so that each keeps a buffer of its own; the rest goes
    // back byte by byte.
    ~ValueSnapshot()
    {
        for (const auto& [entry, value] : m_Values) {
            if (entry->m_Parser == ParseConstString)
                *static_cast<std::string*>(entry->m_pVariable) = value.m_Text;
            else
                std::memcpy(entry->m_pVariable, value.m_Bytes, SizeOf(*entry));
        }
    }
    // Compares each variable with its saved value and stops at the first difference. It can be
    // called while the snapshot lives and changes nothing itself.
    bool Unchanged() const
    {
        for (const auto& [entry, value] : m_Values) {
            // Numbers and colours are compared by their bytes, which is stricter than comparing
            // floats: a 0.0 that became -0.0 would count as changed.
            const bool same = entry->m_Parser == ParseConstString
                                  ? *static_cast<const std::string*>(entry->m_pVariable) == value.m_Text
                                  : std::memcmp(entry->m_pVariable, value.m_Bytes, SizeOf(*entry)) == 0;
            if (!same)
                return false;
        }
        return true;
    }

private:
    // Holds a saved value in one of two forms: m_Text for a string constant, m_Bytes for the
    // others. The entry's parser tells which one is valid, so a Value means nothing without the
    // entry it is paired with.
    struct Value {
        // Room for the largest plain value, a colour of four 4-byte floats. SizeOf must never
        // return more than this, or the copies would run past the array.
        unsigned char m_Bytes[16] = {};
        std::string m_Text;
    };
    // Gives 16 bytes for a colour and 4 for anything else, which fits the 32-bit integers and
    // floats. The callers deal with strings first, so a string entry never gets here. A new kind
    // of constant with another size needs its own case, and perhaps a larger m_Bytes.
    static size_t SizeOf(const GlobalConstEntry& entry) { return entry.m_Parser == ParseConstColor ? 16 : 4; }
    // Pairs in the order of the key list. The entry pointers belong to the registry and are not
    // freed here.
    std::vector<std::pair<const GlobalConstEntry*, Value>> m_Values;
};

// Loads a file with no keys in it and checks both effects of a missing key: a single report in the
// log and an untouched variable. The table, the snapshot and the file have to be ready before the
// load.
TEST(StrategyUiTunables, AnEmptyGlobalsFileReportsEachConstantOnceAndChangesNone)
{
    RegisterDefinitionLabels();
    // Holds only the keys listed above, so the load is about these constants and not about
    // whatever else the program registers.
    GlobalConstTable table;
    for (const char* key : kStrategyUiKeys) {
        auto it = GlobalConsts::GetEntries().find(key);
        // Has to stop the test: the next lines use the iterator, and for a missing key that would
        // be the end of the map.
        ASSERT_NE(it, GlobalConsts::GetEntries().end()) << key << " is not registered";
        // Looks for the file name anywhere in the path, so an entry passes with or without a
        // folder in front of "globals.txt".
        EXPECT_NE(it->second->m_DataFile.find("globals.txt"), std::string::npos) << key;
        // The table gets the registry's own entry pointer, so a load through it writes to the
        // program's real variables. That is why the values are saved first.
        table.emplace(key, it->second);
    }
    // A missing key leaves its variable as it was: zero before loading, or
    // the fallback a few interface controls keep for a tree without the key.
    const ValueSnapshot before;
    qvtest::ScopedTempDir dir;
    // Opening the stream creates the file, and the temporary object closes it at the end of the
    // statement. The file must exist but be empty, so that the load fails to find the keys and not
    // the file.
    std::ofstream(dir.Path() / "globals.txt").flush();
    // The temporary folder is the only root given, so the shipped globals file cannot be picked up
    // instead of the empty one.
    FileSystem::Initialise({dir.Path().string()});
    // Descriptor 2 is standard error, where the loader's reports go. The capture starts just
    // before the load, so the log holds little else.
    qvtest::CaptureFd err(2);
    // Missing keys are reported but are no failure: the load of an empty file still returns true.
    EXPECT_TRUE(GlobalConsts::LoadFile("globals.txt", table));
    const std::string log = err.Text();
    // Standard error is given back once the text has been copied, so output from the checks below
    // goes where it normally does.
    err.Restore();
    FileSystem::Shutdown();
    // The expected line fixes the text on both sides of the key. Without that,
    // GAMESETUPOPTIONS_DLG_FILL would also be counted in the line for GAMESETUPOPTIONS_DLG_FILLHL.
    // A count of 0 means the key was not reported, 2 that it was reported twice.
    for (const char* key : kStrategyUiKeys)
        EXPECT_EQ(CountOf(log, std::string("[globals.txt] ") + key + " expected but not found."), 1u) << key;
    // Checked while the snapshot still holds the values from before the load; its destructor
    // writes them back only afterwards.
    EXPECT_TRUE(before.Unchanged());
}

// Loads the real globals file and the English string table, then looks at the log, at a few values
// and at each caption. The log shows that nothing was missing; the later checks show that the data
// arrived.
TEST(StrategyUiTunables, TheShippedTreeHasEveryValueAndEveryCaption)
{
    RegisterDefinitionLabels();
    GlobalConstTable table;
    // Builds the same table as the test above, which is the one that asserts that each key is
    // registered.
    for (const char* key : kStrategyUiKeys)
        if (auto it = GlobalConsts::GetEntries().find(key); it != GlobalConsts::GetEntries().end())
            table.emplace(key, it->second);
    // This load does change the variables. The snapshot has to exist before it, so that its
    // destructor can put the earlier values back when the test ends.
    const ValueSnapshot before;
    // The root here is the shipped tree itself, so the paths below start with its Data and Locale
    // folders.
    FileSystem::Initialise({qvtest::DataDir().string()});
    // One capture spans both loads, so a single log holds the reports on constants and on
    // captions.
    qvtest::CaptureFd err(2);
    EXPECT_TRUE(GlobalConsts::LoadFile("Data/globals.txt", table));
    ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    const std::string log = err.Text();
    err.Restore();
    // The same words the test above counts for each missing key; here they must not occur at all.
    // On failure the whole log is printed, which names the key.
    EXPECT_EQ(log.find("expected but not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found in script"), std::string::npos) << log;
    const auto& entries = GlobalConsts::GetEntries();
    // Samples from the list: a clean log says the keys were found, and these checks say that a
    // value reached the variable behind them.
    EXPECT_FALSE(IsZero(*entries.at("GAMESETUP_BORDER_COLOR")));
    EXPECT_FALSE(IsZero(*entries.at("WEAPONPANEL_HEIGHT")));
    EXPECT_FALSE(IsZero(*entries.at("SOUND_COUNTDOWN_FILE")));
    // Fetched once before the loop and searched for each label. The search compares the text of
    // the labels, not their addresses.
    const std::vector<std::string> registered = StringTable::GetRegisteredLabels();
    for (const char* label : kStrategyUiLabels) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), label), registered.end())
            << label << " is not registered";
        // Declared inside the loop, so each label starts with an empty text and cannot pass on the
        // caption found for the one before it.
        std::string text;
        // A check apart from the registration above: a label can be registered and still have no
        // line in the table, or have a line with an empty caption. Both cases fail here.
        EXPECT_TRUE(StringTable::Find(text, label) && !text.empty()) << label << " has no text";
    }
    // The flags belong to the string table as a whole and not to this test, so they are cleared
    // before the next test can see them.
    StringTable::ClearLoadedFlags();
    FileSystem::Shutdown();
}

} // namespace
