#pragma once
// The fleet manager's layout editor for one fleet: the layout grid of its
// first wave, a list of the first-wave ships and a list of its reserves (each
// a titled frame with a command quota bar), and five squad toggles. It owns
// the layout being edited: the fleet manager loads a fleet's repaired layout
// into it and reads it back to order it. The selection stays in step between
// the grid and the two lists.
#include "engine/render/Sprite.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/ui/panels/LayoutGrid.h"
#include "game/ui/panels/ShipList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class FrameStyle;

// A titled frame around a ship list with its command quota bar; the second
// text under the quota is shown only when the panel is made with it.
class LayoutListPanel : public Panel {
public:
    LayoutListPanel(const char* title, bool secondText);
    ~LayoutListPanel() override;

    ShipList& GetList() { return m_List; }
    TextBox& GetQuotaText() { return m_Quota; }
    TextBox& GetSecondText() { return m_Second; }

    // Its list's selection change goes up as data 0, its order change as data 1.
    bool OnNotify(Panel* sender, const void* data) override;
    void Draw() override;
    void OnResize(const Rect& rect) override;

private:
    std::unique_ptr<Sprite> m_pTitleStrip;
    std::unique_ptr<Sprite> m_pQuotaCap;
    std::unique_ptr<Sprite> m_pQuotaFill;
    TextBox m_Title;
    ShipList m_List;
    TextBox m_Quota;
    TextBox m_Second;
    bool m_bSecondText = false;
    Rect m_TitleRect{0, 0, 0, 0};
    Rect m_QuotaRect{0, 0, 0, 0};
};

class FleetLayoutPanel : public Panel {
public:
    static constexpr int32_t kListColumnWidth = 200;
    static constexpr int32_t kSquadCount = 5;
    static constexpr int32_t kTitleFontHeight = 28;

    FleetLayoutPanel();
    ~FleetLayoutPanel() override;

    // Loads the fleet and a copy of its layout (either may be null).
    void SetFleet(StarFleet* fleet, const FleetLayout* layout);
    StarFleet* GetFleet() const { return m_pFleet; }
    FleetLayout& GetLayout() { return m_Layout; }
    // Keeps the ids of ships of the shown fleet and selects them everywhere.
    void SelectShips(const std::vector<uint32_t>& shipIds);
    const std::vector<uint32_t>& GetSelectedShips() const { return m_Selected; }
    // 0-4 checks that squad toggle alone; other values change nothing.
    void SelectSquad(int32_t index);
    int32_t GetSelectedSquad() const;
    // Takes the ship's row out of both lists; -1 when it is in neither.
    int32_t RemoveShip(const StarShip* ship);

    LayoutGrid& GetGrid() { return m_Grid; }
    LayoutListPanel& GetFirstWave() { return m_FirstWave; }
    LayoutListPanel& GetReserves() { return m_Reserves; }
    TextBox& GetTitle() { return m_Title; }
    LabeledCheckbox& GetSquadToggle(int32_t index) { return m_Squads[static_cast<size_t>(index)]; }

    bool OnNotify(Panel* sender, const void* data) override;
    void Draw() override;
    void OnResize(const Rect& rect) override;

private:
    StarFleet* m_pFleet = nullptr;
    FleetLayout m_Layout;
    std::vector<uint32_t> m_Selected;
    std::unique_ptr<Sprite> m_pTitleBar;
    Rect m_TitleBarRect{0, 0, 0, 0};
    TextBox m_Title;
    LayoutGrid m_Grid;
    LayoutListPanel m_FirstWave;
    LayoutListPanel m_Reserves;
    TextBox m_SquadsLabel;
    std::array<LabeledCheckbox, kSquadCount> m_Squads;
};
