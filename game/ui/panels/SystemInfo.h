#pragma once
// The development controls of one of the local player's colonies: five rows
// (overharvest, trade, terraforming, infrastructure, ship construction), each
// a caption, a slider and for the last three a value text. Moving one of the
// four share sliders spreads the rest over the other enabled shares by their
// values; the five values are normalised by the system's output rule and
// ordered at once through the strategy client (the client's copy changes at
// the same time), and the panel tells its parent (code 0). A system the local
// player does not own shows no rows and orders nothing.
//
// TradeRangeSlider is the trade row's slider: end captions under its track and
// a tick at every 1500 of production.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>
#include <vector>

class StarSystem;
class StrategyClient;

class TradeRangeSlider : public Slider {
public:
    static constexpr int32_t kTickStep = 1500;

    TradeRangeSlider();
    ~TradeRangeSlider() override;

    // The track above a caption line, the ticks, then the thumb.
    void Draw() override;
    int32_t GetPreferredHeight() const;
    int32_t GetCaptionLineHeight() const;
    // i × 1500 / production for i = 1 .. count, each limited to 0 .. 1.
    void SetTicks(int32_t production, int32_t count);
    const std::vector<float>& GetTicks() const { return m_Ticks; }

private:
    std::vector<float> m_Ticks;
    static Font s_CaptionFont;
    static int32_t s_Instances;
};

class SystemInfo : public Panel {
public:
    enum Row : int32_t {
        ROW_OVERHARVEST = 0,
        ROW_TRADE,
        ROW_TERRAFORMING,
        ROW_INFRASTRUCTURE,
        ROW_SHIPCON,
        ROW_COUNT,
    };
    static constexpr int32_t kSliderGap = 10;
    static constexpr const char* kNoRoomWarning = "SystemInfo: Not enough room for the construction bars!\n";

    // The client orders the rates; it outlives the panel.
    explicit SystemInfo(StrategyClient* client);
    ~SystemInfo() override;

    void SetSystem(StarSystem* system) { m_pSystem = system; }
    StarSystem* GetSystem() const { return m_pSystem; }
    // The rows and values again from the system.
    void Refresh();

    bool OnNotify(Panel* sender, const void* data) override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;

    // The five rows' heights added up.
    int32_t GetRowsHeight() const;
    int32_t GetRowHeight(int32_t row) const { return m_RowHeights[row]; }
    Slider& GetSlider(int32_t row) { return *m_pSliders[row]; }
    const Slider& GetSlider(int32_t row) const { return *m_pSliders[row]; }
    TradeRangeSlider& GetTradeSlider() { return m_Trade; }
    const TextBox& GetCaption(int32_t row) const { return m_Captions[row]; }
    // Null for the rows without a value text.
    const TextBox* GetValueText(int32_t row) const;
    const std::string& GetShipTooltip() const { return m_ShipTooltip; }
    int32_t GetCaptionWidth() const { return m_CaptionWidth; }
    int32_t GetValueWidth() const { return m_ValueWidth; }

private:
    // Whether the local player owns the shown system.
    bool IsOwnSystem() const;
    void ShowRows(bool shown);
    void Rebalance(int32_t moved);
    void RebuildTicks();

    StrategyClient* m_pClient = nullptr;
    StarSystem* m_pSystem = nullptr;
    TextBox m_Captions[ROW_COUNT];
    Slider m_Overharvest;
    TradeRangeSlider m_Trade;
    Slider m_Terraforming;
    Slider m_Infrastructure;
    Slider m_ShipConstruction;
    Slider* m_pSliders[ROW_COUNT] = {};
    TextBox m_Values[3]; // terraforming, infrastructure, ship construction
    int32_t m_RowHeights[ROW_COUNT] = {};
    int32_t m_CaptionWidth = 0;
    int32_t m_ValueWidth = 0;
    float m_OverharvestLimit = -1.0f;
    std::string m_ShipTooltip;
    bool m_bUpdating = false;
};
