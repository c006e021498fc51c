#pragma once
// The three panels of the scenario setup screen that show the scenarios:
// ScenarioListPanel, the drop list of the scenarios beside the number of
// empires the chosen one takes; ScenarioImagePanel, the scenario's picture
// fitted above its name; and ScenarioInfoTabs, the description, rules and
// objectives pages. The screen reads the key files into the list's records
// and shows the selected record in the other two.
#include "engine/render/Sprite.h"
#include "engine/ui/DropList.h"
#include "engine/ui/DropListStyle.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/ui/controls/TabControl.h"

#include <cstdint>
#include <string>
#include <vector>

class ScenarioListPanel : public Panel {
public:
    static constexpr int32_t kFontHeight = 16;
    static constexpr int32_t kCountWidth = 150;
    static constexpr const char* kFolder = "Scenarios/";
    static constexpr const char* kTutorialFolder = "Scenarios/Tutorial/";

    explicit ScenarioListPanel(bool tutorial);
    ~ScenarioListPanel() override;

    // The records read afresh from the folder (the tutorial one with the
    // flag), one entry each, valued 0 so that the selected index is the
    // record's; nothing is selected.
    void Refresh();
    // The number of empires of the selected record: its players minus those
    // marked not playable, never below 0; empty without a selection.
    void UpdatePlayerCount();
    // The drop list's selection (data 0) updates the count and goes on to the
    // parents as 0; everything else stops here.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    int32_t GetPreferredHeight() const { return m_List.GetPreferredHeight(); }

    // The first record whose key file path is the text exactly; null for an
    // empty text or none.
    const ScenarioKeyFile* FindScenario(const std::string& path) const;
    // -1 for null or a record not in the list.
    int32_t IndexOfScenario(const ScenarioKeyFile* scenario) const;
    const ScenarioKeyFile* GetSelectedScenario() const;
    const std::vector<ScenarioKeyFile>& GetScenarios() const { return m_Scenarios; }
    // The records as given, one entry each (tests build their own).
    void SetScenarios(std::vector<ScenarioKeyFile> scenarios);

    bool IsTutorial() const { return m_bTutorial; }
    DropList& GetList() { return m_List; }
    TextBox& GetCountText() { return m_Count; }

private:
    std::vector<ScenarioKeyFile> m_Scenarios;
    DropListStyle m_ListStyle;
    DropList m_List;
    TextBox m_Count;
    bool m_bTutorial = false;
};

// One page of the description tabs: a text over the whole page.
class ScenarioTextPage : public TabPage {
public:
    ScenarioTextPage();
    ~ScenarioTextPage() override;

    void SetText(const std::string& text);
    void OnResize(const Rect& rect) override;
    TextBox& GetTextBox() { return m_Text; }

private:
    TextBox m_Text;
};

class ScenarioInfoTabs : public TabControl {
public:
    static constexpr int32_t kTabMargin = 50;
    enum Page : int32_t { PAGE_DESCRIPTION = 0, PAGE_RULES, PAGE_OBJECTIVES, PAGE_COUNT };

    ScenarioInfoTabs();
    ~ScenarioInfoTabs() override;

    // The tabs pushed right: the indent is the width left beside the tabs
    // and a margin, or 0 when nothing is left.
    void OnResize(const Rect& rect) override;
    // The record's description, rules and objectives; null empties them.
    void ShowScenario(const ScenarioKeyFile* scenario);
    ScenarioTextPage& GetTextPage(int32_t page) const;
};

class ScenarioImagePanel : public Panel {
public:
    static constexpr int32_t kFontHeight = 24;
    static constexpr const char* kNoImage = "EVENTS_IMAGE_STATIC";

    ScenarioImagePanel();
    ~ScenarioImagePanel() override;

    // The record's picture (the static picture when it names none) and its
    // name; null clears both. The panel lays itself out again.
    void ShowScenario(const ScenarioKeyFile* scenario);
    void Draw() override;
    // The caption along the bottom as tall as its wrapped text; the picture
    // fitted to the area above it, its proportions kept, centred there.
    void OnResize(const Rect& rect) override;

    Sprite& GetSprite() { return m_Sprite; }
    const Rect& GetPictureRect() const { return m_PictureRect; }
    TextBox& GetCaption() { return m_Caption; }

private:
    Sprite m_Sprite;
    Rect m_PictureRect{0, 0, 0, 0};
    TextBox m_Caption;
};
