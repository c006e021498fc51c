/*
 * Builds the dialog for loading a saved game and answers what was chosen in it. The list drives
 * the rest: a new selection reaches OnNotify, and OnSelectionChanged copies that game's timers and
 * password state into the panels below the title and decides whether the OK button is enabled. The
 * getters read the current selection, checkboxes and settings file when called, so they need no
 * separate commit step. OnResize places the children from the top down and the buttons from the
 * bottom up, and the list takes what is left between.
 */
#include "game/ui/setup/LoadGamePanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtil.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/GameInfo.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/setup/GameSetupSettings.h"

#include <algorithm>

namespace {

// Without a shadow style the inner rectangle is the outer one.
Rect ShadowInner(const Rect& outer)
{
    Rect inner = outer;
    if (const FrameStyle* frame = GetShadowBackgroundFrame())
        frame->GetInnerRect(&inner, outer);
    return inner;
}

void PrepareText(TextBox& box)
{
    LoadTextBoxFont(box, DefaultUIFontDesc(box.GetFontHeight()));
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.SetMouseTransparent(true);
}

} // namespace

LoadGamePanel::LoadGamePanel(int32_t networkGame, uint8_t networkKind, const std::string& profileName,
                             const std::string& settingsFile)
    : m_NetworkGame(networkGame), m_NetworkKind(networkKind), m_SettingsFile(settingsFile),
      m_Title(g_strGamesetupLoadBtn, kTitleFontHeight),
      m_NameCaption(std::string(g_strGamesetupLoadName) + ":", kFieldFontHeight),
      m_Name(EDIT_SUBMIT | EDIT_FILE_NAME),
      m_ListCaption(std::string(g_strGamesetupLoadSelect) + ":", kFieldFontHeight), m_List(true),
      m_Timers(false), m_Options(networkGame == 1 ? GameOptionsPanel::ITEM_LOBBY_PASSWORD |
                                                        GameOptionsPanel::ITEM_PLAYER_PASSWORD
                                                  : 0),
      m_Load(g_strCommonOk), m_Cancel(g_strCommonCancel)
{
    // Fonts come before any layout because OnResize takes its line heights from them.
    for (TextBox* box : {&m_Title, &m_NameCaption, &m_ListCaption})
        PrepareText(*box);
    m_Name.SetMaxLength(kMaxNameLength);
    Font fieldFont;
    fieldFont.Load(DefaultUIFontDesc(kFieldFontHeight));
    m_Name.GetEditText().SetFont(fieldFont);
    m_Name.SetTextAndValue(profileName, false);
    // The name is checked but never asked for: the profile's name is used.
    m_NameCaption.SetHidden(true);
    // Hiding the two panels frees no room by itself: OnResize and Draw go by m_bNameHidden.
    m_Name.SetHidden(true);
    for (Panel* child : std::initializer_list<Panel*>{&m_Title, &m_NameCaption, &m_Name, &m_ListCaption,
                                                      &m_List, &m_Timers, &m_Options, &m_Load, &m_Cancel})
        child->SetParent(this);
    RefreshSavedGames();
    // Needs both the name and the list in place, as CanLoad looks at the two.
    m_Load.SetEnabled(CanLoad());
}

LoadGamePanel::~LoadGamePanel()
{
    // The children are members, so they are detached in reverse order while the whole panel still
    // exists.
    for (Panel* child : std::initializer_list<Panel*>{&m_Cancel, &m_Load, &m_Options, &m_Timers, &m_List,
                                                      &m_ListCaption, &m_Name, &m_NameCaption, &m_Title})
        child->SetParent(nullptr);
}

void LoadGamePanel::RefreshSavedGames()
{
    FillFromSavedGames(m_List);
}

const GameInfo* LoadGamePanel::GetSelectedInfo() const
{
    // The cast is unchecked, so the list may hold nothing but SavedGameRow items. Use the returned
    // pointer at once and do not keep it across RefreshSavedGames, which fills the list again.
    const auto* row = static_cast<const SavedGameRow*>(m_List.GetLastSelected());
    return row ? &row->GetInfo() : nullptr;
}

bool LoadGamePanel::CanLoad() const
{
    const std::string& name = m_Name.GetText();
    // The name counts even though it is hidden: a profile name that is empty or not valid as a
    // file name keeps OK disabled with a game selected.
    return GetSelectedInfo() && !name.empty() && IsValidFileName(name.c_str());
}

std::string LoadGamePanel::GetGameName() const
{
    // The file's own name: the summary's game name may name another file or none.
    const GameInfo* info = GetSelectedInfo();
    return info ? PathGetBaseName(info->m_FileName) : std::string();
}

float LoadGamePanel::GetQueryBaseTime() const
{
    // Outside a network game there is no limit and the settings file is not consulted. Any value
    // but 0 reads it, whereas the password options need exactly 1.
    if (m_NetworkGame == 0)
        return TimersPanel::kNoLimit;
    float base = TimersPanel::kNoLimit;
    float extra = 0.0f;
    // Both times come from one call, so the extra time is fetched here and dropped. Nothing is
    // cached, and a later call asks for the settings again.
    LoadQueryTimes(m_SettingsFile, base, extra);
    return base;
}

float LoadGamePanel::GetQueryExtraTime() const
{
    if (m_NetworkGame == 0)
        return 0.0f;
    float base = TimersPanel::kNoLimit;
    float extra = 0.0f;
    LoadQueryTimes(m_SettingsFile, base, extra);
    return extra;
}

bool LoadGamePanel::IsLobbyPasswordOn() const
{
    return m_Options.GetLobbyPasswordBox().IsChecked();
}

bool LoadGamePanel::IsPlayerPasswordOn() const
{
    return m_Options.GetPlayerPasswordBox().IsChecked();
}

void LoadGamePanel::OnSelectionChanged()
{
    // With nothing selected the timers and the password box keep their last values; only the OK
    // button follows.
    if (const GameInfo* info = GetSelectedInfo()) {
        m_Timers.SetStrategyTime(info->m_Session.m_Timers.m_StrategyTurnLimit);
        m_Timers.SetCombatTime(info->m_Session.m_Timers.m_CombatLimit);
        // One player with a password is enough to check the box; a game without players clears it.
        const bool passwords =
            std::any_of(info->m_Players.begin(), info->m_Players.end(),
                        [](const RankedSlot& player) { return player.m_Slot.HasPassword(); });
        m_Options.GetPlayerPasswordBox().SetChecked(passwords);
    }
    m_Load.SetEnabled(CanLoad());
}

bool LoadGamePanel::OnNotify(Panel* sender, const void* data)
{
    // Missing data becomes -1, which matches none of the codes handled below.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_List && code == 2) {
        // Refilling can change what is selected, so the OK button is worked out again right after.
        // The timers and options are not updated here.
        RefreshSavedGames();
        m_Load.SetEnabled(CanLoad());
        return true;
    }
    if (sender == &m_List && code == LIST_NOTIFY_SELECTION) {
        OnSelectionChanged();
        return true;
    }
    if (sender == &m_Name && code == 0) {
        m_Load.SetEnabled(CanLoad());
        return true;
    }
    // Everything else, clicks on OK and Cancel included, is reported as not handled here.
    return false;
}

void LoadGamePanel::OnResize(const Rect& rect)
{
    const int32_t s = GetPanelSeparation();
    Rect inner = rect;
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->GetInnerRect(&inner, rect);

    // Both buttons take the wider one's width and are placed from the right edge. In an inner
    // width of 600 with a separation of 5 and buttons of 100, Cancel starts at 495 and OK at 390.
    const int32_t buttonWidth = std::max(m_Load.GetPreferredWidth(), m_Cancel.GetPreferredWidth());
    const int32_t buttonHeight = m_Load.GetPreferredHeight();
    const int32_t buttonTop = inner.y + inner.height - s - buttonHeight;
    const int32_t cancelX = inner.x + inner.width - s - buttonWidth;
    m_Cancel.SetRect(Rect{cancelX, buttonTop, buttonWidth, buttonHeight});
    m_Load.SetRect(Rect{cancelX - s - buttonWidth, buttonTop, buttonWidth, buttonHeight});

    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    // From here y is the top of the next free row; each block below moves it on by its own height
    // and gap.
    int32_t y = inner.y + m_Title.GetLineHeight() + 2 * s;
    if (!m_bNameHidden) {
        m_NameCaption.SetRect(Rect{inner.x + 3 * s, y, inner.width - 2 * s, m_NameCaption.GetLineHeight()});
        const int32_t line = m_Name.GetEditText().GetFont().GetLineHeight();
        const FrameStyle* frame = GetShadowBackgroundFrame();
        // The field is one text line high inside its shadow frame. The box is therefore measured
        // from outside, and ShadowInner gives the field the part within.
        const int32_t boxHeight = frame ? frame->OuterHeight(line) : line;
        const int32_t boxTop = y + m_NameCaption.GetLineHeight();
        const int32_t boxLeft = inner.x + 8 * s;
        m_Name.SetRect(
            ShadowInner(Rect{boxLeft, boxTop, std::max(inner.x + inner.width - s - boxLeft, 0), boxHeight}));
        y = boxTop + boxHeight + 2 * s;
    } else {
        // A hidden name takes no height and y stays put, so the timers move up into its place.
        m_NameCaption.SetRect(Rect{inner.x + 3 * s, y, inner.width - 2 * s, 0});
        m_Name.SetRect(Rect{inner.x + 8 * s, y, 0, 0});
    }

    const int32_t timersHeight = m_Timers.GetPreferredHeight();
    m_Timers.SetRect(Rect{inner.x, y, inner.width, timersHeight});
    y += timersHeight;
    const bool network = m_NetworkGame == 1;
    if (network)
        y += s;
    // Outside a network game the options stay a child but get no height. In one, the icon sets the
    // least height, so a short column of options does not cut it off.
    const int32_t optionsHeight =
        network ? std::max(m_Options.GetFullHeight(), m_Options.GetIconHeight()) : 0;
    m_Options.SetRect(Rect{inner.x, y, inner.width, optionsHeight});
    y += optionsHeight + 10;

    m_ListCaption.SetRect(Rect{inner.x + 3 * s, y, inner.width - 2 * s, m_ListCaption.GetLineHeight()});
    const int32_t listTop = y + m_ListCaption.GetLineHeight() + s;
    const int32_t listLeft = inner.x + 3 * s;
    // The outer box ends one separation above the buttons: with buttonTop at 560, listTop at 300
    // and a separation of 5 it is 255 high. The limits at 0 keep a small window from giving a
    // negative size.
    m_List.SetRect(ShadowInner(Rect{listLeft, listTop, std::max(inner.x + inner.width - s - listLeft, 0),
                                    std::max(buttonTop - s - listTop, 0)}));
}

void LoadGamePanel::Draw()
{
    static const float kShadow[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    // The dialog frame goes first, since the shadow frames lie on top of it.
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->Draw(GetRect(), nullptr);
    if (const FrameStyle* frame = GetShadowBackgroundFrame()) {
        std::vector<const Panel*> framed;
        if (!m_bNameHidden)
            framed.push_back(&m_Name);
        framed.push_back(&m_List);
        for (const Panel* child : framed) {
            Rect around;
            // The reverse of ShadowInner: the children hold their inner rectangles, and the frame
            // around them is worked out again from those. A change to the frame style in one place
            // must be matched in the other.
            frame->GetOuterRect(around, child->GetRect());
            frame->Draw(around, kShadow);
        }
    }
}
