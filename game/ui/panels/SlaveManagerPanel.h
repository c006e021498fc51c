#pragma once
// The slave manager of a slave-keeping species: a small framed panel over the
// main screen that shows, for one system of the local player, how many slaves
// of each species the system holds against its prisoner capacity and how fast
// they die, and a slider for the system's slave output. Moving the slider
// orders the system's rates at once. The main screen makes the panel only for
// a species that may keep slaves, hands it the selected system and hides it
// when the panel reports Done (notification 1; 0 after an ordered change).
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StarSystem;
class StrategyClient;

// One species' line: its name, a bar filled by count / capacity with the
// count and the death rate on it.
class SlaveRow : public Panel {
public:
    static constexpr int32_t kNameFontHeight = 22;
    static constexpr int32_t kCountFontHeight = 20;

    explicit SlaveRow(int32_t species);
    ~SlaveRow() override;

    // Capacity taken as at least 0, the count clamped into 0..capacity and
    // shown with digit grouping; both labels hidden while the count is below 1.
    void SetSlaves(int32_t count, int32_t capacity);
    void SetDeathRate(float rate);
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override { return true; }
    void OnResize(const Rect& rect) override;

    int32_t GetSpecies() const { return m_Species; }
    int32_t GetCount() const { return m_Count; }
    int32_t GetCapacity() const { return m_Capacity; }
    const Rect& GetBarRect() const { return m_BarRect; }
    // The filled part of the bar: count / capacity of its width, at least 2
    // pixels, from its left; empty while the count is 0.
    Rect GetFillRect() const;
    TextBox& GetName() { return m_Name; }
    TextBox& GetCountLabel() { return m_CountLabel; }
    TextBox& GetDeathRateLabel() { return m_DeathRateLabel; }
    // The line height the panel's row height is made of.
    int32_t GetNameLineHeight() const { return m_Name.GetLineHeight(); }
    int32_t GetNumbersHeight() const
    {
        return m_CountLabel.GetLineHeight() + m_DeathRateLabel.GetLineHeight() + 2;
    }

    // Shared by every row: the widest playable species' name + 20, and the
    // widest count (9,999,999,999) or death rate (9.99) text.
    static int32_t GetNameColumnWidth();
    static int32_t GetNumberColumnWidth();

private:
    int32_t m_Species;
    TextBox m_Name;
    TextBox m_CountLabel;
    TextBox m_DeathRateLabel;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
    Rect m_BarRect;
};

// "SLAVEMAN_OUTPUT" with the percent of the rate: 100 - trunc(-100 x rate).
std::string SlaveOutputText(float rate);
// "SLAVEMAN_DEATHRATE" with the percent trunc(100 x rate).
std::string SlaveDeathRateText(float rate);

class SlaveManagerPanel : public Panel {
public:
    static constexpr int32_t kGap = 15;
    static constexpr int32_t kTitleFontHeight = 32;
    static constexpr int32_t kOutputFontHeight = 22;
    static constexpr int32_t kMessageAFontHeight = 26;
    static constexpr int32_t kMessageBFontHeight = 20;
    static constexpr int32_t kMinContentWidth = 300;

    explicit SlaveManagerPanel(StrategyClient& client);
    ~SlaveManagerPanel() override;

    // No system, another player's system, an own system without slaves or
    // one with slaves.
    void SetSystem(StarSystem* system);
    StarSystem* GetSystem() const { return m_pSystem; }

    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    TextBox& GetTitle() { return m_Title; }
    TextBox& GetSystemName() { return m_SystemName; }
    TextBox& GetOutputLabel() { return m_OutputLabel; }
    Slider& GetSlider() { return m_Slider; }
    LCRButton& GetDoneButton() { return m_Done; }
    TextBox& GetMessageA() { return m_MessageA; }
    TextBox& GetMessageB() { return m_MessageB; }
    const std::vector<std::unique_ptr<SlaveRow>>& GetRows() const { return m_Rows; }
    int32_t GetRowHeight() const { return m_RowHeight; }

private:
    void UpdateOutput(bool moveSlider);
    void SetRowsShown(bool shown);
    void RefreshRows();
    int32_t RowsHeight() const;

    StrategyClient& m_Client;
    TextBox m_Title;
    TextBox m_SystemName;
    TextBox m_OutputLabel;
    Slider m_Slider;
    LCRButton m_Done;
    TextBox m_MessageA;
    TextBox m_MessageB;
    std::vector<std::unique_ptr<SlaveRow>> m_Rows;
    int32_t m_RowHeight = 0;
    // The longest system name of the game: the system name line fits it.
    int32_t m_WidestSystemName = 0;
    StarSystem* m_pSystem = nullptr;
};
