#pragma once
// The progress bar that the loading screens draw while a game or a battle
// loads: a skinned track, a bar that moves a tenth of the way towards the
// target progress at every draw, a dot at the bar's end and a pulsing glow
// over it. The bar works out its pieces and draws each with its skin's
// sprite (the pieces are cells of one sheet).
#include "engine/render/Sprite.h"
#include "game/app/LoadingScreen.h"

#include <cstdint>
#include <vector>

// The bar's skin, from the sprite table.
struct LoadBar {
    Sprite m_TrackLeft;
    Sprite m_TrackMiddle;
    Sprite m_TrackRight;
    Sprite m_BarLeft;
    Sprite m_BarMiddle;
    Sprite m_BarRight;
    Sprite m_Dot;
    Sprite m_Glow;
    // Glow pulses per unit of pulse phase.
    double m_PulseRate = 2.0;

    // Loads every sprite from its sprite table entry (LOADBAR_TRACK_L, ...).
    void Load();
};

class LoadProgressBar {
public:
    static constexpr float kStepFraction = 0.1f;
    static constexpr double kPhaseStep = 0.03;

    // Makes the skin and loads its sprites.
    LoadProgressBar();

    void SetPosition(int32_t x, int32_t y)
    {
        m_X = x;
        m_Y = y;
    }
    void SetWidth(int32_t width) { m_Width = width; }
    // The value the bar moves towards, 0 to 1 (outside that range it counts
    // as the nearer end).
    void SetProgress(float target) { m_Target = target; }
    // Draws the track, moves the shown progress a tenth of the way to the
    // target and draws the bar, its dot and its glow.
    void Draw();

    float GetShownProgress() const { return m_Shown; }
    float GetTargetProgress() const { return m_Target; }
    double GetPulsePhase() const { return m_PulsePhase; }
    LoadBar& GetSkin() { return m_Bar; }
    // The bar's width at the last draw (never less than its two caps and one).
    int32_t GetBarWidth() const { return m_BarWidth; }
    // What the last draw showed: three track pieces, three bar pieces, the
    // dot and the glow.
    const std::vector<LoadingQuad>& GetLastDrawn() const { return m_LastDrawn; }

private:
    LoadBar m_Bar;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    float m_Shown = 0.0f;
    float m_Target = 0.0f;
    double m_PulsePhase = 0.0;
    int32_t m_BarWidth = 0;
    std::vector<LoadingQuad> m_LastDrawn;
};
