#pragma once
// The bar that names a technology on the research screen: its icon, its name
// and a progress bar with the percentage and the turns left (or that the
// research has passed its cost), drawn on the three-column name background.
// The floating summary, the research status box and the labels that fly into
// and out of the status box are tech headers.
//
// Also here: the name background, four sprites every user shares through a
// count (AcquireNameBackground in a constructor, ReleaseNameBackground in the
// destructor), and the research pulse, the colour a progress bar flashes in
// once its research has passed its cost. Main thread only.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>

class Tech;
class TechTree;

// The shared name background and its sizes (capW: the cap's width, nameH:
// its height; a header is 2 x nameH high).
void AcquireNameBackground();
void ReleaseNameBackground();
int32_t GetNameBackgroundUsers();
int32_t GetNameCapWidth();
int32_t GetNameHeight();
// The background over the rectangle: a cap column at each end (the right one
// mirrored) and the centre column between, each its top piece, the same
// piece flipped at the bottom and the fill stretched between; white at alpha.
void DrawNameBackground(const Rect& rect, float alpha);

// The pulse swings between white and its target once a second; the research
// screen advances it once a draw.
void UpdateResearchPulse(float frameTime);
void ResetResearchPulse();
const float* GetResearchPulseColour();
extern const float kResearchPulseTarget[4];

class TechHeader : public Panel {
public:
    TechHeader();
    ~TechHeader() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    void SetTech(const Tech* tech, TechTree* tree);
    // The texts from the tree's progress and turns.
    void Refresh();
    void SetAlpha(float alpha);
    float GetAlpha() const { return m_Alpha; }
    void SetDrawsBackground(bool draws) { m_bDrawsBackground = draws; }
    // barW + 2 x capW + iconW - 2 x (iconW / 3).
    int32_t GetPreferredWidth() const;
    // The smallest rectangle holding the icon and the bar.
    Rect GetContentRect() const;
    // The first line of the turns text under the bar.
    Rect GetTurnsLineRect() const;
    const Rect& GetIconRect() const { return m_IconRect; }
    const Rect& GetBarRect() const { return m_BarRect; }
    int32_t GetIconWidth() const;
    const Tech* GetTech() const { return m_pTech; }

    // What the progress bar shows, for tests and drawing: the border, the
    // fill's width (0: none) and whether it pulses.
    struct ProgressLook {
        bool m_bBorder = false;
        int32_t m_FillWidth = 0;
        bool m_bPulsing = false;
    };
    ProgressLook GetProgressLook() const;

    TextBox& GetNameBox() { return m_NameBox; }
    TextBox& GetPercentBox() { return m_PercentBox; }
    TextBox& GetTurnsBox() { return m_TurnsBox; }

private:
    void DrawProgress();
    const Sprite& CurrentIcon() const { return m_bTechIcon ? m_TechIcon : m_GenericIcon; }

    bool m_bDrawsBackground = true;
    Rect m_IconRect;
    Sprite m_GenericIcon;
    Sprite m_TechIcon;
    Sprite m_NameShadow;
    bool m_bTechIcon = false;
    TextBox m_NameBox;
    Sprite m_ProgressBorder;
    Sprite m_ProgressFill;
    int32_t m_BarWidth = 0;
    int32_t m_BarHeight = 0;
    Rect m_BarRect;
    TextBox m_PercentBox;
    int32_t m_PercentWidth = 0;
    TextBox m_TurnsBox;
    float m_Alpha = 1.0f;
    const Tech* m_pTech = nullptr;
    TechTree* m_pTree = nullptr;
};
