#pragma once
// Five figures of one ship design in two columns, caption left and value
// right: construction cost, savings cost, range, armour and speed (speed and
// node speed for designs that have one). The refuel and repair panels show
// the selected ship's design with it; without a design it shows
// SHIPSTATS_UNAVAILABLE.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"

#include <array>
#include <cstdint>
#include <string>

class ShipDesign;

class CompactShipStats : public Panel {
public:
    static constexpr int32_t kRows = 5;
    static constexpr int32_t kWidthPadding = 15;
    static constexpr int32_t kOwnFontHeight = 12;

    // useDefaultFont: the GUI's default font; otherwise Arial 12, bold.
    explicit CompactShipStats(bool useDefaultFont);
    ~CompactShipStats() override;

    // Null clears the design.
    void SetDesign(const ShipDesign* design);
    void Draw() override;

    bool HasDesign() const { return m_bHasDesign; }
    const std::string& GetCaption(int32_t row) const { return m_Captions[static_cast<size_t>(row)]; }
    const std::string& GetValue(int32_t row) const { return m_Values[static_cast<size_t>(row)]; }
    // The widest caption, the width of "9999999" and 15 pixels.
    int32_t GetNaturalWidth() const { return m_NaturalWidth; }
    int32_t GetLineHeight() const;
    static const char* GetUnavailableText();

private:
    Font m_Font;
    int32_t m_FontHeight = kOwnFontHeight;
    std::array<std::string, kRows> m_Captions;
    std::array<std::string, kRows> m_Values;
    bool m_bHasDesign = false;
    int32_t m_NaturalWidth = 0;
};
