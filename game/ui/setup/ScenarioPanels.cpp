/*
 * Fills a drop list from scenario records and shows a chosen record as a player count, three text
 * pages and a captioned picture. The entries of m_List and the records in m_Scenarios run in
 * parallel, so the selected index finds the record. Record pointers handed out point into that
 * vector and hold until SetScenarios replaces it. A selection reaches ScenarioListPanel::OnNotify,
 * which refreshes the count and tells the parents; the tabs and the picture take their record
 * through ShowScenario.
 */
#include "game/ui/setup/ScenarioPanels.h"

#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/RectHelpers.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kListStyleFlags = LISTBOX_STYLE_SIDE_ARROWS | LISTBOX_STYLE_DOWN_ARROW;

// Sets up a text that is just displayed: no scroll bar, and the mouse passes through it.
void PrepareText(TextBox& box, int32_t fontHeight)
{
    LoadTextBoxFont(box, DefaultUIFontDesc(fontHeight));
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.SetMouseTransparent(true);
}

} // namespace

ScenarioListPanel::ScenarioListPanel(bool tutorial)
    : m_Count(std::string(), kFontHeight), m_bTutorial(tutorial)
{
    InitListBoxStyle(&m_ListStyle, kListStyleFlags);
    // The style is passed by address. m_ListStyle is declared before m_List, so it is destroyed
    // after it.
    m_List.SetStyle(&m_ListStyle);
    Font font;
    font.Load(DefaultUIFontDesc(kFontHeight));
    m_List.SetFont(font);
    m_List.SetParent(this);
    PrepareText(m_Count, kFontHeight);
    m_Count.SetParent(this);
}

ScenarioListPanel::~ScenarioListPanel()
{
    // The controls are members and are destroyed before the Panel base, so they are detached while
    // both sides still exist.
    m_Count.SetParent(nullptr);
    m_List.SetParent(nullptr);
}

void ScenarioListPanel::Refresh()
{
    std::vector<ScenarioKeyFile> scenarios;
    ScenarioList::Refresh(m_bTutorial ? kTutorialFolder : kFolder, scenarios);
    SetScenarios(std::move(scenarios));
}

void ScenarioListPanel::SetScenarios(std::vector<ScenarioKeyFile> scenarios)
{
    // Entries and records are replaced together and in the same order; entry i must stay the entry
    // of m_Scenarios[i].
    m_List.ClearEntries();
    m_Scenarios = std::move(scenarios);
    for (const ScenarioKeyFile& scenario : m_Scenarios)
        m_List.AddEntry(scenario.m_DisplayName, 0);
    // The count may still describe a record that has just been replaced.
    UpdatePlayerCount();
}

const ScenarioKeyFile* ScenarioListPanel::GetSelectedScenario() const
{
    const int32_t index = m_List.GetSelectedIndex();
    // Covers both no selection and an index past the records, so an empty list gives null.
    if (index < 0 || size_t(index) >= m_Scenarios.size())
        return nullptr;
    return &m_Scenarios[size_t(index)];
}

void ScenarioListPanel::UpdatePlayerCount()
{
    const ScenarioKeyFile* scenario = GetSelectedScenario();
    if (!scenario) {
        m_Count.SetText(std::string());
        return;
    }
    // All slots are looked at, not just the first m_NumPlayers. With 6 players and two slots not
    // playable the text says 4; with 1 player and three such slots the sum is -2 and is shown as
    // 0.
    int32_t count = scenario->m_NumPlayers;
    for (const PlayerSlotSettings& slot : scenario->m_Slots)
        if (!slot.m_bPlay)
            --count;
    const std::string number = std::to_string(std::max(count, 0));
    char text[128];
    m_Count.SetText(FormatStringArgs(text, sizeof(text), g_strGamesetupScenarioNumplayers, number.c_str()));
}

bool ScenarioListPanel::OnNotify(Panel* sender, const void* data)
{
    if (sender == &m_List && data && *static_cast<const int32_t*>(data) == 0) {
        // The count is updated before the parents hear of the selection, so they find the panel up
        // to date. The code they receive is a local, valid only during the call.
        UpdatePlayerCount();
        const int32_t code = 0;
        NotifyParents(&code);
    }
    return true;
}

void ScenarioListPanel::OnResize(const Rect& rect)
{
    // The count keeps its 150 at the right edge and the list takes the rest less the separation.
    // In a panel 100 wide the count gets all 100 and the list a width of 0.
    const int32_t countWidth = std::min(kCountWidth, rect.width);
    m_Count.SetRect(Rect{rect.x + rect.width - countWidth, rect.y, countWidth, rect.height});
    m_List.SetRect(Rect{rect.x, rect.y, std::max(rect.width - countWidth - GetPanelSeparation(), 0),
                        m_List.GetPreferredHeight()});
}

const ScenarioKeyFile* ScenarioListPanel::FindScenario(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    for (const ScenarioKeyFile& scenario : m_Scenarios)
        if (scenario.m_KeyFilePath == path)
            return &scenario;
    return nullptr;
}

int32_t ScenarioListPanel::IndexOfScenario(const ScenarioKeyFile* scenario) const
{
    // Compares addresses, not contents, so a copy of a listed record gives -1. A null record ends
    // the loop at once.
    for (size_t i = 0; scenario && i < m_Scenarios.size(); ++i)
        if (&m_Scenarios[i] == scenario)
            return int32_t(i);
    return -1;
}

ScenarioTextPage::ScenarioTextPage() : m_Text(std::string(), ScenarioListPanel::kFontHeight)
{
    LoadTextBoxFont(m_Text, DefaultUIFontDesc(ScenarioListPanel::kFontHeight));
    // Long texts scroll, the bar on the left.
    m_Text.SetStyleFlags(TEXTBOX_SCROLLBAR_LEFT | TEXTBOX_SHOW_SCROLLBAR, true);
    m_Text.SetParent(this);
}

ScenarioTextPage::~ScenarioTextPage()
{
    m_Text.SetParent(nullptr);
}

void ScenarioTextPage::SetText(const std::string& text)
{
    m_Text.SetText(text);
}

void ScenarioTextPage::OnResize(const Rect& rect)
{
    m_Text.SetRect(rect);
}

ScenarioInfoTabs::ScenarioInfoTabs()
{
    // The tabs are added in the order of the Page enum, whose values serve as page indices in
    // GetTextPage.
    for (const char* caption : {g_strGamesetupScenarioPagetitleDesc, g_strGamesetupScenarioPagetitleRules,
                                g_strGamesetupScenarioPagetitleObjs})
        AddTab(caption, std::make_unique<ScenarioTextPage>());
    SelectTab(PAGE_DESCRIPTION);
}

ScenarioInfoTabs::~ScenarioInfoTabs() = default;

ScenarioTextPage& ScenarioInfoTabs::GetTextPage(int32_t page) const
{
    // The cast is unchecked. It holds because the constructor adds nothing but ScenarioTextPage
    // pages, and page must be the index of an existing one.
    return *static_cast<ScenarioTextPage*>(GetPage(page));
}

void ScenarioInfoTabs::OnResize(const Rect& rect)
{
    int32_t tabs = 0;
    for (int32_t i = 0; i < GetTabCount(); ++i)
        tabs += GetTabButton(i)->GetPreferredWidth();
    // Must come before the base layout, which uses the indent. With a width of 800 and tabs of 450
    // together, the indent is 800 - (450 + 50) = 300.
    SetTabsLeft(std::max(rect.width - (tabs + kTabMargin), 0));
    TabControl::OnResize(rect);
    // The tab control stretches its last tab past the right edge by the
    // indent; pushed right, that would carry its caption out of the panel.
    if (LCRButton* last = GetTabCount() > 0 ? GetTabButton(GetTabCount() - 1) : nullptr) {
        Rect button = last->GetRect();
        // Ends the button at the panel's right edge: in a panel from 0 to 800, a last tab at 650
        // becomes 150 wide.
        button.width = std::max(rect.x + rect.width - button.x, 0);
        last->SetRect(button);
    }
}

void ScenarioInfoTabs::ShowScenario(const ScenarioKeyFile* scenario)
{
    GetTextPage(PAGE_DESCRIPTION).SetText(scenario ? scenario->m_Description : std::string());
    GetTextPage(PAGE_RULES).SetText(scenario ? scenario->m_Rules : std::string());
    GetTextPage(PAGE_OBJECTIVES).SetText(scenario ? scenario->m_Objectives : std::string());
}

ScenarioImagePanel::ScenarioImagePanel() : m_Caption(std::string(), kFontHeight)
{
    PrepareText(m_Caption, kFontHeight);
    m_Caption.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    m_Caption.SetParent(this);
}

ScenarioImagePanel::~ScenarioImagePanel()
{
    m_Caption.SetParent(nullptr);
}

void ScenarioImagePanel::ShowScenario(const ScenarioKeyFile* scenario)
{
    // Cleared first, so that a null record leaves no earlier picture behind.
    m_Sprite.Clear();
    if (scenario) {
        // The picture is a sprite table element; the key files name a picture
        // file of their own, which is loaded whole.
        const std::string name = scenario->m_Image.empty() ? std::string(kNoImage) : scenario->m_Image;
        // The name is tried as a table element, then as a file, and if both fail the static
        // picture is looked up.
        if (const SpriteEntry* entry = SpriteTable::Find(name))
            m_Sprite.LoadFromTable(*entry);
        else if (!m_Sprite.Load(name, nullptr))
            if (const SpriteEntry* fallback = SpriteTable::Find(kNoImage))
                m_Sprite.LoadFromTable(*fallback);
        m_Caption.SetText(scenario->m_DisplayName);
    } else {
        m_Caption.SetText(std::string());
    }
    // The layout depends on the caption's text and the sprite's size, and both may have changed.
    OnResize(GetRect());
}

void ScenarioImagePanel::Draw()
{
    static const float kWhite[4] = {1, 1, 1, 1};
    // m_PictureRect is all zero until the first layout, and then nothing is drawn.
    if (!m_Sprite.IsEmpty() && m_PictureRect.width > 0 && m_PictureRect.height > 0)
        m_Sprite.Draw(m_PictureRect, kWhite, 0);
}

void ScenarioImagePanel::OnResize(const Rect& rect)
{
    // The limit keeps the area above the caption from getting a negative height.
    const int32_t captionHeight = std::min(m_Caption.GetPreferredHeight(rect.width), rect.height);
    m_Caption.SetRect(Rect{rect.x, rect.y + rect.height - captionHeight, rect.width, captionHeight});
    const Rect area{rect.x, rect.y, rect.width, rect.height - captionHeight};
    Rect picture{0, 0, m_Sprite.GetRect()[2], m_Sprite.GetRect()[3]};
    // A 400 by 200 sprite in an area of 200 by 270 becomes 200 by 100 and is centred 85 below the
    // area's top.
    FitRectAspect(picture, area);
    m_PictureRect = CenterRectIn(picture, area);
}
