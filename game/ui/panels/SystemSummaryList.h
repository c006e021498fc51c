#pragma once
// The sortable list of star system cards on the empire pages: one row per
// system, each a SystemSummary in a thin frame (and, for lists that show the
// owners, a bar in the owner's colour). The list sorts by one of thirteen keys,
// chosen by double-clicking a figure of a row (the card's areas are numbered
// like the keys) or from the menu a right-button release over the list opens.
// Rows without a system stay last; equal rows keep name order, A to Z.
#include "engine/ui/List.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/StaticControl.h"
#include "game/ui/panels/SystemSummary.h"

#include <cstdint>
#include <vector>

class StarSystem;
class StrategyPlayer;

class SystemSummaryRow : public StaticControl {
public:
    SystemSummaryRow(StarSystem* system, StrategyPlayer* viewer, uint8_t flags);
    ~SystemSummaryRow() override;

    // The frame in the empire summary's border colour, or the default colour
    // when selected; with the owner option the owner's colour bar first.
    void Draw() override;
    // The card takes the frame's inner rectangle (right of the owner bar).
    void OnResize(const Rect& rect) override;

    StarSystem* GetSystem() const { return m_pSystem; }
    SystemSummary& GetSummary() { return m_Summary; }
    const SystemSummary& GetSummary() const { return m_Summary; }
    static constexpr int32_t kOwnerBarWidth = 6;

private:
    StarSystem* m_pSystem = nullptr;
    SystemSummary m_Summary;
};

class SystemSummaryList : public List {
public:
    enum SortKey : int32_t {
        SORT_NONE = -1,
        SORT_NAME = 0,
        SORT_HAZARD = 1,
        SORT_INFRASTRUCTURE = 2,
        SORT_SIZE = 3,
        SORT_POPULATION = 4,
        SORT_INCOME = 5,
        SORT_COST = 6,
        SORT_RESOURCES = 7,
        SORT_OUTPUT = 8,
        SORT_CONTROLS = 9, // the row's own control area: never a sort
        SORT_GATES = 10,
        SORT_DEFENCE = 11,
        SORT_OWNER = 12,
        SORT_KEY_COUNT = 13,
    };
    static constexpr const char* kGateTech = "DRV_TpGate";

    // The viewer is the player the cards are written for; the flags are the
    // cards' (SystemSummary::FLAG_OWNER also offers the owner key).
    SystemSummaryList(StrategyPlayer* viewer, uint8_t summaryFlags);
    ~SystemSummaryList() override = default;

    void AddSystem(StarSystem* system);
    // Selects the first row that shows the system (scrolled into view when
    // asked); false when no row does.
    bool SelectSystem(StarSystem* system, bool scroll);
    void SelectLast();

    // The same key again turns the order round; another key starts with the
    // largest values first (names A to Z). Then the rows are sorted.
    void SetSortKey(int32_t key);
    int32_t GetSortKey() const { return m_SortKey; }
    bool IsSmallestFirst() const { return m_bSmallestFirst; }
    // -1, 0 or 1 for the key as the player sees the two systems; a missing
    // system compares after any other.
    static int32_t CompareSystems(const StarSystem* a, const StarSystem* b, int32_t key,
                                  const StrategyPlayer* player);
    bool ItemBefore(const SystemSummaryRow& a, const SystemSummaryRow& b) const;
    bool CompareItems(const StaticControl* a, const StaticControl* b) const override;

    int32_t LayoutRows(const Rect& rect) override;
    // The sort menu, then a double-click on a figure, then the list's own clicks.
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnRowClick(const MouseButtonEventData& data);
    bool OpenSortMenu(const MouseButtonEventData& data);
    // The sort menu's entries: the title, then the keys the viewer may sort by.
    std::vector<MenuItem> GetSortMenuEntries() const;

    int32_t GetRowWidth() const { return m_RowWidth; }
    int32_t GetRowHeight() const { return m_RowHeight; }
    SystemSummaryRow* GetRow(int32_t index) const { return static_cast<SystemSummaryRow*>(GetItem(index)); }

private:
    static void OnSortChosen(int32_t id, void* list);

    StrategyPlayer* m_pViewer = nullptr;
    uint8_t m_Flags = 0;
    int32_t m_RowWidth = 0;
    int32_t m_RowHeight = 0;
    int32_t m_RowGap = 0;
    int32_t m_SortKey = SORT_NONE;
    bool m_bSmallestFirst = false;
};
