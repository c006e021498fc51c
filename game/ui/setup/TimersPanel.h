#pragma once
// The time limits of a game as an icon panel: the strategy turn time and the
// battle time, and, where players answer questions during a turn, the
// answer (query) base and extra times. The strategy and query base rows end
// one unit past their last step; that end means no limit, which shows the
// row's max text and reads back as the largest float.
#include "game/ui/setup/IconPanels.h"

#include <cfloat>
#include <cstdint>
#include <vector>

class TimersPanel : public IconPanel {
public:
    static constexpr float kNoLimit = FLT_MAX;
    static constexpr int32_t kStrategyMin = 60, kStrategyMax = 601, kStrategyStep = 15,
                             kStrategyInitial = 601;
    static constexpr int32_t kCombatMin = 60, kCombatMax = 600, kCombatStep = 15, kCombatInitial = 240;
    static constexpr int32_t kQueryBaseMin = 10, kQueryBaseMax = 121, kQueryBaseStep = 5,
                             kQueryBaseInitial = 121;
    static constexpr int32_t kQueryExtraMin = 0, kQueryExtraMax = 30, kQueryExtraStep = 1,
                             kQueryExtraInitial = 10;

    explicit TimersPanel(bool showQueryRows);
    ~TimersPanel() override;

    // Clamped into the row's range, the fraction dropped; the largest float
    // lands on the maximum.
    void SetStrategyTime(float seconds);
    void SetCombatTime(float seconds);
    void SetQueryBaseTime(float seconds);
    void SetQueryExtraTime(float seconds);
    // The saved setting: 0 is no limit.
    void SetStrategyTimeSetting(int32_t seconds);
    float GetStrategyTime() const;
    float GetCombatTime() const;
    float GetQueryBaseTime() const;
    float GetQueryExtraTime() const;

    // Every notification stops here; the query base row's change shows or
    // hides the extra row.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredWidth() const;

    SliderRow& GetStrategyRow() { return m_Strategy; }
    SliderRow& GetCombatRow() { return m_Combat; }
    SliderRow& GetQueryBaseRow() { return m_QueryBase; }
    SliderRow& GetQueryExtraRow() { return m_QueryExtra; }
    const std::vector<SliderRow*>& GetShownRows() const { return m_ShownRows; }

private:
    static void SetClamped(SliderRow& row, float seconds);
    void UpdateQueryExtraVisibility();

    SliderRow m_Strategy;
    SliderRow m_Combat;
    SliderRow m_QueryBase;
    SliderRow m_QueryExtra;
    std::vector<SliderRow*> m_ShownRows;
};
