/*
 * Turns the command registry into tabbed pages of key bindings. The constructor walks the ids
 * below kCommandCount and groups them by m_Value1 into pages; each page groups its commands by
 * m_Value2 into sections of rows. Layout runs from the outside in: the screen places the tabs, a
 * page places its list, and the list measures a shared key column that its rows read back. The
 * list's fonts must be set before rows are added, because a row loads them in its constructor.
 */
#include "game/ui/panels/HotkeysScreen.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/KeyMap.h"
#include "engine/ui/StandardLayout.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>
#include <map>

namespace {

DECLARE_LOCALIZED_STRING(s_Title, "HOTKEYS_TITLE");
DECLARE_LOCALIZED_STRING(s_Disclaimer, "HOTKEYS_DISCLAIMER");
DECLARE_LOCALIZED_STRING(s_Unbound, "HOTKEYS_UNBOUND");
DECLARE_LOCALIZED_STRING(s_TabGeneral, "HOTKEYS_TAB_GENERAL");
DECLARE_LOCALIZED_STRING(s_TabStrategy, "HOTKEYS_TAB_STRATEGY");
DECLARE_LOCALIZED_STRING(s_TabCombat, "HOTKEYS_TAB_COMBAT");
DECLARE_LOCALIZED_STRING(s_PageGeneral, "HOTKEYS_PAGE_GENERAL");
DECLARE_LOCALIZED_STRING(s_PageStrategy, "HOTKEYS_PAGE_STRATEGY");
DECLARE_LOCALIZED_STRING(s_PageCombat, "HOTKEYS_PAGE_COMBAT");
DECLARE_LOCALIZED_STRING(s_General, "HOTKEYS_SECTION_GENERAL");
DECLARE_LOCALIZED_STRING(s_ShipCommand, "HOTKEYS_SECTION_TAC_SHIPCOMMAND");
DECLARE_LOCALIZED_STRING(s_Camera, "HOTKEYS_SECTION_TAC_CAMERA");
DECLARE_LOCALIZED_STRING(s_Stance, "HOTKEYS_SECTION_TAC_STANCE");
DECLARE_LOCALIZED_STRING(s_TacDisplay, "HOTKEYS_SECTION_TAC_DISPLAY");
DECLARE_LOCALIZED_STRING(s_TacMisc, "HOTKEYS_SECTION_TAC_MISC");
DECLARE_LOCALIZED_STRING(s_Screen, "HOTKEYS_SECTION_STRAT_SCREEN");
DECLARE_LOCALIZED_STRING(s_Command, "HOTKEYS_SECTION_STRAT_COMMAND");
DECLARE_LOCALIZED_STRING(s_Selection, "HOTKEYS_SECTION_STRAT_SELECTION");
DECLARE_LOCALIZED_STRING(s_StratDisplay, "HOTKEYS_SECTION_STRAT_DISPLAY");
DECLARE_LOCALIZED_STRING(s_StratMisc, "HOTKEYS_SECTION_STRAT_MISC");

constexpr int32_t kTitleFontHeight = 30;
constexpr int32_t kDescriptionFontHeight = 20;
constexpr int32_t kHeaderFontHeight = 18;

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kPageShade[4] = {0.0f, 0.0f, 0.0f, 0.5f};
const float kTabShade[4] = {0.0f, 0.0f, 0.0f, 0.7f};

// Falls back to the nominal font height while no font is loaded, so layout still gets usable
// heights.
int32_t LineHeight(const TextBox& box)
{
    const Font& font = box.GetTextBlock().GetFont();
    return font.IsLoaded() ? font.GetLineHeight() : box.GetTextBlock().GetFontHeight();
}

int32_t TextWidth(const TextBox& box)
{
    const Font& font = box.GetTextBlock().GetFont();
    const std::string& text = box.GetTextBlock().GetText();
    if (font.IsLoaded())
        return font.GetTextWidth(text.c_str(), false);
    // Without a font a character counts as half the font height: 10 bytes of text at height 18
    // give 10 * 18 / 2 = 90.
    return static_cast<int32_t>(text.size()) * box.GetTextBlock().GetFontHeight() / 2;
}

void SetUpLine(TextBox& box, const FontDesc& desc, const std::string& text)
{
    LoadTextBoxFont(box, desc);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    box.SetText(text);
    box.SetMouseTransparent(true);
}

const char* CategoryTab(int32_t category)
{
    switch (category) {
    case 0:
        return s_TabGeneral;
    case 1:
        return s_TabStrategy;
    case 2:
        return s_TabCombat;
    default:
        return "";
    }
}

const char* CategoryPage(int32_t category)
{
    switch (category) {
    case 0:
        return s_PageGeneral;
    case 1:
        return s_PageStrategy;
    case 2:
        return s_PageCombat;
    default:
        return "";
    }
}

} // namespace

void RegisterHotkeysScreenLabels()
{
    // Labels are picked by source file name, so this call has to stay in the same file as the
    // declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}

HotkeyRow::HotkeyRow(HotkeyList& owner, const std::string& name, const std::string& key, bool header)
    : m_Owner(owner), m_bHeader(header)
{
    m_Name.SetParent(this);
    m_Key.SetParent(this);
    SetUpLine(m_Name, header ? owner.GetHeaderFont() : owner.GetRowFont(), name);
    SetUpLine(m_Key, owner.GetRowFont(), key);
}

HotkeyRow::~HotkeyRow()
{
    // Members are destroyed before the base class, so the boxes are detached while they and the
    // row still exist.
    m_Name.SetParent(nullptr);
    m_Key.SetParent(nullptr);
}

void HotkeyRow::OnResize(const Rect& rect)
{
    const int32_t keyWidth = m_Owner.GetKeyColumnWidth();
    const int32_t keyHeight = LineHeight(m_Key);
    // Keys share one left edge per list. With x 10, width 300 and a key column of 60, keys start
    // at 250 and the name gets 240 less the separation.
    const int32_t keyX = rect.x + rect.width - keyWidth;
    m_Key.SetRect(Rect{keyX, rect.y + (rect.height - keyHeight) / 2, keyWidth, keyHeight});
    const int32_t nameHeight = LineHeight(m_Name);
    m_Name.SetRect(Rect{rect.x, rect.y + (rect.height - nameHeight) / 2,
                        std::max(0, keyX - rect.x - GetPanelSeparation()), nameHeight});
}

HotkeyList::HotkeyList()
{
    m_HeaderFont = DefaultUIFontDesc(kHeaderFontHeight);
    m_RowFont = DefaultUIFontDesc(DefaultUIFontHeight());
    // Loaded just to measure a line for the scroll step; when it cannot be loaded, the row height
    // keeps its initial 10.
    Font font;
    if (IsFontSystemReady() && font.Load(m_RowFont))
        m_RowHeight = font.GetLineHeight();
    SetScrollStep(std::max(1, m_RowHeight));
}

HotkeyList::~HotkeyList()
{
    // Rows hold a reference to this list, so they are cleared while its members are still alive.
    Clear();
}

void HotkeyList::AddRow(const std::string& name, const std::string& key)
{
    AddItem(new HotkeyRow(*this, name, key, false));
}

void HotkeyList::AddSection(const std::string& title)
{
    // The spacer goes before a section, not after it, so the list neither starts nor ends with an
    // empty row.
    if (GetItemCount() > 0)
        AddItem(new HotkeyRow(*this, "", "", false));
    AddItem(new HotkeyRow(*this, title, "", true));
}

int32_t HotkeyList::LayoutRows(const Rect& rect)
{
    // Must be final before the rows are laid out, since HotkeyRow::OnResize reads it. It is
    // recomputed from 0 on each layout; headers and spacers have empty key texts and do not widen
    // it.
    m_KeyColumnWidth = 0;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        m_KeyColumnWidth = std::max(m_KeyColumnWidth, TextWidth(GetRow(i)->GetKey()));
    m_RowHeight = 10;
    if (GetItemCount() > 0) {
        const HotkeyRow* first = GetRow(0);
        // One height serves the whole list. Fill makes the first row a section header, whose two
        // boxes carry the header font and the row font, so the taller of both is used.
        m_RowHeight = std::max({0, LineHeight(first->GetName()), LineHeight(first->GetKey())});
    }
    return LayoutItemsWithHeight(rect, m_RowHeight);
}

HotkeyPage::HotkeyPage()
{
    m_Description.SetParent(this);
    m_List.SetParent(this);
    SetUpLine(m_Description, DefaultUIFontDesc(kDescriptionFontHeight), "");
}

HotkeyPage::~HotkeyPage()
{
    m_Description.SetParent(nullptr);
    m_List.SetParent(nullptr);
}

bool HotkeyPage::Fill(const std::string& description, CommandRegistry& registry,
                      const std::vector<int32_t>& ids)
{
    m_Description.SetText(description);
    m_Description.UpdateLayout();
    // Grouped by section in ascending order, in the given order within one.
    std::map<int32_t, std::vector<const Command*>> sections;
    // Ids unknown to the registry are skipped. Ids 3, 7 and 9 with m_Value2 of 2, 0 and 2 give
    // section 0 with 7, then section 2 with 3 and 9.
    for (int32_t id : ids)
        if (const Command* command = registry.Find(id))
            sections[command->m_Value2].push_back(command);
    for (const auto& [section, commands] : sections) {
        m_List.AddSection(HotkeysScreen::SectionTitle(section));
        for (const Command* command : commands)
            if (!command->m_Name.empty())
                m_List.AddRow(command->m_Name, HotkeysScreen::KeyText(command->m_Key, command->m_Modifiers));
    }
    return m_List.GetItemCount() > 0;
}

void HotkeyPage::Draw()
{
    GetEditBackgroundFrame().Draw(GetRect(), kPageShade);
}

void HotkeyPage::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetEditBackgroundFrame().GetInnerRect(&inner, rect);
    const int32_t line = LineHeight(m_Description);
    m_Description.SetRect(Rect{inner.x, inner.y, inner.width, line});
    // The list takes what the description leaves: with inner y 100, height 200, a line of 20 and a
    // separation of 5, it starts at 125 and is 175 high.
    const int32_t top = inner.y + line + GetPanelSeparation();
    m_List.SetRect(Rect{inner.x, top, inner.width, std::max(0, inner.y + inner.height - top)});
}

HotkeysScreen::HotkeysScreen(CommandRegistry& registry, int32_t context) : m_Close(g_strCommonOk)
{
    for (Panel* child : {static_cast<Panel*>(&m_Title), static_cast<Panel*>(&m_Disclaimer),
                         static_cast<Panel*>(&m_Tabs), static_cast<Panel*>(&m_Close)})
        child->SetParent(this);
    SetUpLine(m_Title, DefaultUIFontDesc(kTitleFontHeight), s_Title);
    SetUpLine(m_Disclaimer, DefaultUIFontDesc(DefaultUIFontHeight()), s_Disclaimer);
    // Has to follow SetUpLine, which sets the one-line alignment. Word wrap is what lets the
    // text's height depend on the dialog's width in OnResize.
    m_Disclaimer.GetTextBlock().SetAlignment(
        TextAlign(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));

    // The map's ascending keys set the tab order, and ids stay ascending within a category.
    std::map<int32_t, std::vector<int32_t>> categories;
    for (int32_t id = 0; id < kCommandCount; ++id)
        if (const Command* command = registry.Find(id))
            categories[command->m_Value1].push_back(id);
    for (const auto& [category, ids] : categories) {
        auto page = std::make_unique<HotkeyPage>();
        if (!page->Fill(CategoryPage(category), registry, ids))
            continue; // a page without rows gets no tab
        const int32_t tab = m_Tabs.AddTab(CategoryTab(category), std::move(page));
        // Pushed just after the tab is added, so that index i here stays the category of tab i
        // even when a page was skipped.
        m_TabCategories.push_back(category);
        if (category == context)
            m_Tabs.SelectTab(tab);
    }
    // Comes last because the preferred width measures the title, whose font and text must already
    // be set.
    SetRect(Rect{0, 0, GetPreferredWidth(), kHeight});
}

HotkeysScreen::~HotkeysScreen()
{
    // Walks a copy, as detaching a child changes the list of children being iterated.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

std::string HotkeysScreen::KeyText(int32_t key, uint32_t modifiers)
{
    // Key 0 means no binding. A modifier without a name is left out, so the key's name then stands
    // alone; with names "Ctrl" and "F" the result is "Ctrl+F".
    const char* name = key != 0 ? KeyName(key) : nullptr;
    if (!name || !*name)
        return s_Unbound;
    std::string text;
    if (const char* modifier = modifiers ? ModifierName(modifiers) : nullptr; modifier && *modifier)
        text = std::string(modifier) + "+";
    return text + name;
}

const char* HotkeysScreen::TitleText()
{
    return s_Title;
}

const char* HotkeysScreen::SectionTitle(int32_t section)
{
    // Indexed by a command's m_Value2, so the order matters: 1 is s_ShipCommand, 6 is s_Screen.
    // The table holds the labels' addresses and reads them on each call, so a text set after the
    // first call still shows.
    static const char* const* kTitles[] = {&s_General,    &s_ShipCommand,  &s_Camera,   &s_Stance,
                                           &s_TacDisplay, &s_TacMisc,      &s_Screen,   &s_Command,
                                           &s_Selection,  &s_StratDisplay, &s_StratMisc};
    if (section < 0 || section >= static_cast<int32_t>(std::size(kTitles)))
        return "";
    return *kTitles[section];
}

void HotkeysScreen::Draw()
{
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->Draw(GetRect(), kWhite);
    GetEditBackgroundFrame().Draw(m_Tabs.GetRect(), kTabShade);
}

bool HotkeysScreen::OnNotify(Panel* sender, const void* data)
{
    // The payload is tested for null before it is read as an int32_t; a value other than 0 leaves
    // the notification unhandled.
    if (sender == &m_Close && data && *static_cast<const int32_t*>(data) == 0) {
        Close(1);
        return true;
    }
    return false;
}

void HotkeysScreen::OnResize(const Rect& rect)
{
    Rect r = rect;
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->GetInnerRect(&r, rect);
    const int32_t sep = GetPanelSeparation();
    const int32_t titleH = LineHeight(m_Title);
    const int32_t bh = m_Close.GetPreferredHeight();
    // Supplies the title and button places; the space between them is worked out by hand below.
    const StandardLayout layout =
        ComputeStandardLayout(r, titleH, {std::max(kMinButtonWidth, m_Close.GetPreferredWidth())}, bh, sep);
    m_Title.SetRect(layout.m_Title);
    m_Close.SetRect(layout.m_Buttons[0]);
    // The content starts with the description; the key list ends half a frame
    // edge (not a separation) above the button.
    const int32_t disclaimerTop = r.y + titleH + sep;
    const int32_t disclaimerH = m_Disclaimer.GetTextBlock().GetHeight(r.width);
    m_Disclaimer.SetRect(Rect{r.x, disclaimerTop, r.width, disclaimerH});
    // Half the dialog frame's outer margin above the button.
    Rect outer = rect;
    int32_t margin = 0;
    if (const FrameStyle* frame = GetMainMenuDialogFrame()) {
        Rect inner;
        frame->GetInnerRect(&inner, rect);
        margin = inner.x - outer.x;
    }
    const int32_t tabsTop = disclaimerTop + disclaimerH + sep;
    // Without a frame the margin is 0. With r.y 20, height 500, a button of 30 and a margin of 20,
    // the tabs' area ends at 480.
    const int32_t tabsBottom = r.y + r.height - bh - margin / 2;
    Rect tabs{r.x, tabsTop, r.width, std::max(0, tabsBottom - tabsTop)};
    Rect tabsInner = tabs;
    GetEditBackgroundFrame().GetInnerRect(&tabsInner, tabs);
    m_Tabs.SetRect(tabsInner);
}

void HotkeysScreen::OnParentResize(const Rect& parentRect)
{
    const Rect& own = GetRect();
    // Keeps the size and moves the dialog to the parent's centre: 424 wide in a parent of 1024 at
    // x 0 gives x 300.
    SetRect(Rect{parentRect.x + (parentRect.width - own.width) / 2,
                 parentRect.y + (parentRect.height - own.height) / 2, own.width, own.height});
}

int32_t HotkeysScreen::GetPreferredWidth() const
{
    const int32_t content = std::max(kMinWidth, TextWidth(m_Title));
    // The height of 100 is a placeholder, since just the width is returned. Without a frame, the
    // content width is the result.
    Rect outer{0, 0, content, 100};
    if (const FrameStyle* frame = GetMainMenuDialogFrame())
        frame->GetOuterRect(outer, Rect{0, 0, content, 100});
    return outer.width;
}

int32_t HotkeysScreen::GetPreferredHeight(int32_t /*width*/) const
{
    return kHeight;
}
