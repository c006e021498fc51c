#pragma once
// The intelligence screen: what the local player has seen of a player, the
// ship designs it saw that player field and the weapons and technologies it
// saw it use. The local player always has a tab (a player button) for
// itself; the other players it has discovered have tabs while it may view
// intelligence ("CnVItl"). The main screen makes it once and parents it over
// itself while it is shown; every turn start refreshes it.
#include "engine/ui/ImageButton.h"
#include "engine/ui/List.h"
#include "engine/ui/Panel.h"
#include "engine/ui/StaticControl.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/TooltipIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScreenBar;
class ShipDesign;
class StrategyClient;
class StrategyPlayer;
class Tech;
class TitleBar;
class Weapon;

// The screen as the main screen sees it.
class IIntelScreen : public Panel {
public:
    // Rebuilds the player buttons and both pages, then lays itself out again.
    virtual void Refresh() = 0;
    virtual void SelectPlayer(const StrategyPlayer* player) = 0;
};

// One player's tab: badge, avatar, name, the player's colour bar and, for an
// eliminated player, the "SLOTUSER_DEAD" mark; a click selects the player.
class IntelPlayerButton : public Panel {
public:
    static constexpr int32_t kNameFontHeight = 24;

    IntelPlayerButton();
    ~IntelPlayerButton() override;

    // False for null; otherwise the name, avatar and badge of the player.
    bool SetPlayer(const StrategyPlayer* player);
    const StrategyPlayer* GetPlayer() const { return m_pPlayer; }

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    TextBox& GetName() { return m_Name; }
    ImageButton& GetCover() { return m_Cover; }
    const Rect& GetDeadRect() const { return m_DeadRect; }
    const Sprite& GetDeadMark() const { return m_Dead; }

private:
    const StrategyPlayer* m_pPlayer = nullptr;
    TextBox m_Name;
    Sprite m_Avatar;
    Sprite m_Badge;
    Sprite m_Dead;
    Rect m_AvatarRect;
    Rect m_BadgeRect;
    Rect m_DeadRect;
    ImageButton m_Cover;
};

class IntelShipList;

// One observed design: its name and section texts in their columns, its
// weapon and technology icons flowed in theirs.
class IntelShipRow : public StaticControl {
public:
    static constexpr int32_t kIconSize = 32;

    IntelShipRow(IntelShipList* list, const ShipDesign* design);
    ~IntelShipRow() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    // Lays the icons out in 32-pixel cells from (x, y), wrapping at x +
    // width; the height they take (0 without icons).
    static int32_t FlowIcons(std::vector<std::unique_ptr<TooltipIcon>>& icons, int32_t x, int32_t y,
                             int32_t width, bool place);

    std::array<TextBox, 4>& GetTexts() { return m_Texts; }
    std::vector<std::unique_ptr<TooltipIcon>>& GetWeaponIcons() { return m_WeaponIcons; }
    std::vector<std::unique_ptr<TooltipIcon>>& GetTechIcons() { return m_TechIcons; }
    const std::string& GetDesignName() const { return m_DesignName; }

private:
    IntelShipList* m_pList;
    std::string m_DesignName;
    std::array<TextBox, 4> m_Texts;
    std::vector<std::unique_ptr<TooltipIcon>> m_WeaponIcons;
    std::vector<std::unique_ptr<TooltipIcon>> m_TechIcons;
};

class IntelShipList : public List {
public:
    enum Column {
        COLUMN_NAME,
        COLUMN_COMMAND,
        COLUMN_MISSION,
        COLUMN_ENGINE,
        COLUMN_WEAPONS,
        COLUMN_TECHS,
        COLUMN_COUNT
    };
    static constexpr int32_t kColumnGap = 15;
    static constexpr int32_t kMinIconColumn = 128;

    IntelShipList();
    void SetHeaders(const std::array<TextBox*, COLUMN_COUNT>& headers) { m_Headers = headers; }
    void SetHeaderRow(int32_t top, int32_t height)
    {
        m_HeaderTop = top;
        m_HeaderHeight = height;
    }
    // The column widths from the headers and the rows' texts, fitted into
    // the list's width (see the screen's notes).
    void ComputeColumns();
    int32_t LayoutRows(const Rect& rect) override;

    int32_t GetColumnWidth(int32_t column) const { return m_Widths[size_t(column)]; }
    int32_t GetColumnLeft(int32_t column) const { return m_Lefts[size_t(column)]; }

private:
    std::array<TextBox*, COLUMN_COUNT> m_Headers{};
    int32_t m_HeaderTop = 0;
    int32_t m_HeaderHeight = 0;
    std::array<int32_t, COLUMN_COUNT> m_Widths{};
    std::array<int32_t, COLUMN_COUNT> m_Lefts{};
};

// An icon of the tech area as a list entry (the engine's IconCell is a
// table cell, not a list entry).
class IntelIconCell : public StaticControl {
public:
    IntelIconCell();
    ~IntelIconCell() override;
    void OnResize(const Rect& rect) override { m_Icon.SetRect(rect); }
    TooltipIcon& GetIcon() { return m_Icon; }

private:
    TooltipIcon m_Icon;
};

// The 48-pixel icons of the tech area, 2 pixels apart.
class IntelIconList : public List {
public:
    static constexpr int32_t kIconSize = 48;
    static constexpr int32_t kIconGap = 2;

    IntelIconList();
    int32_t LayoutRows(const Rect& rect) override;
    // False (nothing added) when the icon's sprite cannot be loaded.
    bool AddWeaponIcon(const Weapon& weapon);
    bool AddTechIcon(const Tech& tech);
};

class IntelScreen : public IIntelScreen {
public:
    static constexpr int32_t kAreaFontHeight = 24;
    static constexpr int32_t kHeaderFontHeight = 20;
    static constexpr int32_t kTechAreaHeight = 200;
    static constexpr int32_t kMaxButtonHeight = 120;
    static constexpr int32_t kMinButtonWidth = 200;

    explicit IntelScreen(StrategyClient& client);
    ~IntelScreen() override;

    void Refresh() override;
    void SelectPlayer(const StrategyPlayer* player) override;

    void UpdatePlayerButtons();
    void UpdateShips();
    void UpdateTechs();

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    const StrategyPlayer* GetChosenPlayer() const { return m_pChosen; }
    const std::vector<std::unique_ptr<IntelPlayerButton>>& GetPlayerButtons() const { return m_Buttons; }
    TextBox& GetShipAreaTitle() { return m_ShipTitle; }
    TextBox& GetShipNoIntel() { return m_ShipNoIntel; }
    TextBox& GetTechNoIntel() { return m_TechNoIntel; }
    IntelShipList& GetShipList() { return m_ShipList; }
    IntelIconList& GetTechList() { return m_TechList; }
    ScreenBar& GetScreenBar() { return *m_pScreenBar; }
    const Rect& GetMainArea() const { return m_MainArea; }

private:
    IntelPlayerButton* FindButton(const StrategyPlayer* player) const;

    StrategyClient& m_Client;
    const StrategyPlayer* m_pChosen = nullptr;
    std::unique_ptr<TitleBar> m_pTitleBar;
    std::unique_ptr<ScreenBar> m_pScreenBar;
    std::vector<std::unique_ptr<IntelPlayerButton>> m_Buttons;
    Rect m_MainArea;
    Rect m_TechArea;
    Rect m_ShipArea;
    Rect m_Separator;
    TextBox m_TechTitle;
    IntelIconList m_TechList;
    TextBox m_TechNoIntel;
    TextBox m_ShipTitle;
    std::array<TextBox, IntelShipList::COLUMN_COUNT> m_Headers;
    IntelShipList m_ShipList;
    TextBox m_ShipNoIntel;
};
