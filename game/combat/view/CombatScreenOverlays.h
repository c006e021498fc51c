#pragma once
// What the combat screen draws over every view: the location banner (the
// battle's name fading in and out once the screen opens) and the screen
// tint (a colour fade over the whole screen that entities start, a blast's
// flash for one). Both run on the application clock's seconds.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"

#include <string>

class LocationBanner {
public:
    static constexpr float kMaxAlpha = 0.8f;

    // An empty text makes the banner inactive.
    void Show(const std::string& text, double now);
    // Inactive after 4.5 s; the alpha rises from 1 s to 2 s, holds to 3.5 s and falls to 4.5 s.
    void Update(double now);
    void Draw() const;
    void SetRect(const Rect& rect) { m_Rect = rect; }

    bool IsActive() const { return m_bActive; }
    float GetAlpha() const { return m_Alpha; }
    const std::string& GetText() const { return m_Text; }

private:
    Font m_Font;
    bool m_bFontTried = false;
    std::string m_Text;
    bool m_bActive = false;
    double m_ShownAt = 0.0;
    float m_Alpha = 0.0f;
    Rect m_Rect{0, 0, 0, 0};
};

class ScreenTint {
public:
    // The colour at that time: the end colour once the fade is over (or has no length).
    void GetColour(double now, float out[4]) const;
    // From the colour now (transparent black when its alpha is 0.001 or less) to colour.
    void FlashTint(const float colour[4], float seconds, double now);
    void Draw(double now) const;
    void SetRect(const Rect& rect) { m_Rect = rect; }

private:
    Rect m_Rect{0, 0, 0, 0};
    float m_Start[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_End[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    double m_StartTime = 0.0;
    double m_EndTime = 0.0;
};
