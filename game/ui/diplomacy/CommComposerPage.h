#pragma once
// The composer page of the communication screen: the current step's choices
// as 80 x 80 icons in tabs by group, the choices made so far in a strip along
// the bottom with Send, Back and Reset, and a preview line (the pointed
// icon's text, else the finished message's text).
#include "engine/ui/ImageButton.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/List.h"
#include "engine/ui/StaticControl.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/TabControl.h"
#include "game/ui/diplomacy/CommComposer.h"
#include "game/ui/panels/CommIcons.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class StrategyClient;

// One choice: its icon fills the item; a row break has no icon and is hidden.
class CommChoiceItem : public StaticControl {
public:
    CommChoiceItem(const CommChoice& choice, int32_t index, std::unique_ptr<CommIcon> icon,
                   const std::string& caption);
    void OnResize(const Rect& rect) override;

    const CommChoice& GetChoice() const { return m_Choice; }
    int32_t GetChoiceIndex() const { return m_ChoiceIndex; }
    bool IsRowBreak() const { return m_bRowBreak; }
    CommIcon* GetIcon() const { return m_pIcon.get(); }
    const std::string& GetCaption() const { return m_Caption; }

private:
    CommChoice m_Choice;
    int32_t m_ChoiceIndex = -1;
    std::unique_ptr<CommIcon> m_pIcon;
    std::string m_Caption;
    bool m_bRowBreak = false;
};

// Choice items as a centred icon grid; a click on an icon selects its item
// alone and reports the item.
class CommChoiceListView : public List {
public:
    static constexpr int32_t kIconSize = CommIcon::kSize;

    CommChoiceListView();
    int32_t LayoutRows(const Rect& rect) override;
    bool OnNotify(Panel* sender, const void* data) override;
    void SetOnChoice(std::function<void(const CommChoiceItem&)> callback)
    {
        m_OnChoice = std::move(callback);
    }
    // The item whose icon is under the mouse, or null.
    const CommChoiceItem* GetPointedItem() const;

private:
    std::function<void(const CommChoiceItem&)> m_OnChoice;
};

// One tab of choices: its group text and the list filling it.
class CommChoicePage : public TabPage {
public:
    explicit CommChoicePage(const std::string& group);
    void OnResize(const Rect& rect) override;
    const std::string& GetGroup() const { return m_Group; }
    CommChoiceListView& GetList() { return m_List; }

private:
    std::string m_Group;
    CommChoiceListView m_List;
};

class CommComposerPage : public TabPage {
public:
    explicit CommComposerPage(StrategyClient& client);
    ~CommComposerPage() override;

    // Showing or hiding the page starts the composition anew.
    void OnShow() override;
    void OnHide() override;
    void Draw() override;
    void OnResize(const Rect& rect) override;
    bool OnNotify(Panel* sender, const void* data) override;

    void ResetPage();
    // Takes the choice of the current step as a click on its icon does.
    void ChooseItem(const CommChoiceItem& item);
    void GoBack();
    void Send();
    // The preview's text for now: the pointed icon's, else the finished message's.
    std::string GetPreviewText() const;

    CommComposer& GetComposer() { return m_Composer; }
    TabControl* GetChoiceTabs() const { return m_pChoiceTabs.get(); }
    CommChoiceListView& GetChosenStrip() { return m_Chosen; }
    LCRButton& GetSendButton() { return m_SendButton; }
    ImageButton& GetBackButton() { return m_BackButton; }
    ImageButton& GetResetButton() { return m_ResetButton; }
    TextBox& GetPreview() { return m_Preview; }

private:
    void ShowChoices();
    void ReplaceChoiceTabs();
    std::unique_ptr<CommChoiceItem> MakeItem(const CommChoice& choice, int32_t index) const;

    StrategyClient& m_Client;
    CommComposer m_Composer;
    std::unique_ptr<TabControl> m_pChoiceTabs;
    std::vector<std::unique_ptr<TabControl>> m_RetiredTabs;
    TextBox m_Preview;
    CommChoiceListView m_Chosen;
    LCRButton m_SendButton;
    ImageButton m_BackButton;
    ImageButton m_ResetButton;
    Rect m_StripFrame{0, 0, 0, 0};
    Rect m_PreviewFrame{0, 0, 0, 0};
    Rect m_ChoiceFrame{0, 0, 0, 0};
};
