#pragma once
// The list of every command a player can bind to a key, with the key bound to
// it now: one tab per command category (general, strategy, battle), each page
// in sections with their headers, the keys in one right-aligned column. It
// only shows the bindings (the profile's key bindings are applied by the
// application); its one button closes it. Opened in a battle its combat tab
// is selected, in a strategy game the strategy tab, elsewhere the general one.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/List.h"
#include "engine/ui/StaticControl.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/TabControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CommandRegistry;
class HotkeyList;

// One line of a page: a binding's name and its key, a section header or an
// empty spacer.
class HotkeyRow : public StaticControl {
public:
    HotkeyRow(HotkeyList& owner, const std::string& name, const std::string& key, bool header);
    ~HotkeyRow() override;
    void OnResize(const Rect& rect) override;

    const TextBox& GetName() const { return m_Name; }
    const TextBox& GetKey() const { return m_Key; }
    bool IsHeader() const { return m_bHeader; }

private:
    HotkeyList& m_Owner;
    TextBox m_Name;
    TextBox m_Key;
    bool m_bHeader = false;
};

class HotkeyList : public List {
public:
    HotkeyList();
    ~HotkeyList() override;

    void AddRow(const std::string& name, const std::string& key);
    // An empty row first when the list has rows already, then the header.
    void AddSection(const std::string& title);
    int32_t LayoutRows(const Rect& rect) override;

    int32_t GetKeyColumnWidth() const { return m_KeyColumnWidth; }
    int32_t GetRowHeight() const { return m_RowHeight; }
    HotkeyRow* GetRow(int32_t index) const { return static_cast<HotkeyRow*>(GetItem(index)); }
    const FontDesc& GetHeaderFont() const { return m_HeaderFont; }
    const FontDesc& GetRowFont() const { return m_RowFont; }

private:
    FontDesc m_HeaderFont;
    FontDesc m_RowFont;
    int32_t m_KeyColumnWidth = 0;
    int32_t m_RowHeight = 10;
};

class HotkeyPage : public TabPage {
public:
    HotkeyPage();
    ~HotkeyPage() override;

    // Sets the page's description and lists the commands of the ids in their
    // sections; false when no row was added (the page gets no tab).
    bool Fill(const std::string& description, CommandRegistry& registry, const std::vector<int32_t>& ids);
    void Draw() override;
    void OnResize(const Rect& rect) override;

    const TextBox& GetDescription() const { return m_Description; }
    HotkeyList& GetList() { return m_List; }

private:
    TextBox m_Description;
    HotkeyList m_List;
};

class HotkeysScreen : public Dialog {
public:
    static constexpr int32_t kCommandCount = 90;
    static constexpr int32_t kMinWidth = 400;
    static constexpr int32_t kMinButtonWidth = 80;
    static constexpr int32_t kHeight = 560;

    // context: the category whose tab is selected (2 in a battle, 1 in a
    // strategy game, else 0).
    HotkeysScreen(CommandRegistry& registry, int32_t context);
    ~HotkeysScreen() override;

    // The text of a binding: the modifier's name and "+" before the key's;
    // HOTKEYS_UNBOUND without a key or a name for it.
    static std::string KeyText(int32_t key, uint32_t modifiers);
    static const char* SectionTitle(int32_t section);
    // HOTKEYS_TITLE, which also captions the options menu's input button.
    static const char* TitleText();

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight(int32_t width) const override;

    const TextBox& GetTitle() const { return m_Title; }
    const TextBox& GetDisclaimer() const { return m_Disclaimer; }
    TabControl& GetTabs() { return m_Tabs; }
    const LCRButton& GetCloseButton() const { return m_Close; }
    // The category of each tab, in tab order.
    const std::vector<int32_t>& GetTabCategories() const { return m_TabCategories; }

private:
    TextBox m_Title;
    TextBox m_Disclaimer;
    TabControl m_Tabs;
    LCRButton m_Close;
    std::vector<int32_t> m_TabCategories;
};

void RegisterHotkeysScreenLabels();
