/*
 * Draws the bar that names a technology, together with two things its users share: the counted
 * name background sprites and the flashing colour for research that has passed its cost. SetTech
 * picks the icon and name, lays the bar out again and calls Refresh, which fills the percentage
 * and turns texts from the tree. Draw paints background, shadow and icon, then DrawProgress asks
 * GetProgressLook what the bar should show. The bar reads the tree at every draw but the texts do
 * not, so Refresh has to be called when progress changes.
 */
#include "game/ui/panels/TechHeader.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/ui/controls/TechIconCell.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cmath>

namespace {

// Progress at or below this counts as none, so a rounding remainder does not by itself bring up
// the border or the percentage.
constexpr float kProgressEpsilon = 1.1920929e-7f;
constexpr int32_t kHeaderFontHeight = 24;

// The order must match kNamePieceNames, because one index picks both the sprite and its table
// name. NAME_PIECES stays last as the count.
enum NamePiece { CAP_TOP, CAP_FILL, CENTRE_TOP, CENTRE_FILL, NAME_PIECES };
const char* const kNamePieceNames[NAME_PIECES] = {"TECHINFO_NAMEBG_CAPTOP", "TECHINFO_NAMEBG_CAPFILL",
                                                  "TECHINFO_NAMEBG_CENTERTOP", "TECHINFO_NAMEBG_CENTERFILL"};

struct NameBackground {
    Sprite m_Pieces[NAME_PIECES];
    int32_t m_Users = 0;
};

NameBackground& Background()
{
    static NameBackground background;
    return background;
}

// One pulse serves every bar, so bars that flash at the same time flash in step.
struct Pulse {
    float m_Phase = 0.0f;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

Pulse& ThePulse()
{
    static Pulse pulse;
    return pulse;
}

// The size of the cap as the sprite table gives it, loaded or not: layout
// works before the first header exists.
const int32_t* CapRect()
{
    // Fallback for the time before the sprites are loaded, laid out like a sprite's rectangle: x,
    // y, width, height. It is filled again on each such call.
    static int32_t rect[4] = {0, 0, 0, 0};
    const NameBackground& background = Background();
    if (background.m_Users > 0)
        return background.m_Pieces[CAP_TOP].GetRect();
    const SpriteEntry& entry = SpriteTable::Get(kNamePieceNames[CAP_TOP]);
    rect[2] = entry.m_Width;
    rect[3] = entry.m_Height;
    return rect;
}

// One column of the background: the top piece, the fill stretched between and
// the top piece flipped at the bottom.
void DrawColumn(const Sprite& top, const Sprite& fill, const Rect& rect, const float* colour, uint32_t flags)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // Limited to half the height so that the top and its flipped copy never overlap. With a piece
    // 40 high, a column of 64 gets two pieces of 32 and no fill, and a column of 100 gets two of
    // 40 with 20 of fill between.
    const int32_t topHeight = std::min(top.GetRect()[3], rect.height / 2);
    top.Draw(Rect{rect.x, rect.y, rect.width, topHeight}, colour, flags);
    top.Draw(Rect{rect.x, rect.y + rect.height - topHeight, rect.width, topHeight}, colour,
             flags | SPRITE_MIRROR_Y);
    const int32_t between = rect.height - 2 * topHeight;
    if (between > 0)
        fill.Draw(Rect{rect.x, rect.y + topHeight, rect.width, between}, colour, flags);
}

int32_t SpriteWidth(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t SpriteHeight(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

} // namespace

const float kResearchPulseTarget[4] = {1.0f, 0.15294118f, 0.34509805f, 1.0f};

void AcquireNameBackground()
{
    NameBackground& background = Background();
    // Only the first user loads the sprites; later ones just raise the count. Each call needs one
    // ReleaseNameBackground, or the sprites stay loaded.
    if (background.m_Users == 0)
        for (int32_t i = 0; i < NAME_PIECES; ++i)
            background.m_Pieces[i].LoadFromTable(SpriteTable::Get(kNamePieceNames[i]));
    ++background.m_Users;
}

void ReleaseNameBackground()
{
    NameBackground& background = Background();
    // An unmatched release is ignored. A count below zero would make the next acquire skip the
    // loading, which happens only at exactly zero.
    if (background.m_Users <= 0)
        return;
    if (--background.m_Users == 0)
        for (Sprite& piece : background.m_Pieces)
            piece.Clear();
}

int32_t GetNameBackgroundUsers()
{
    return Background().m_Users;
}

int32_t GetNameCapWidth()
{
    return CapRect()[2];
}

int32_t GetNameHeight()
{
    return CapRect()[3];
}

void DrawNameBackground(const Rect& rect, float alpha)
{
    const NameBackground& background = Background();
    if (background.m_Users <= 0)
        return;
    const float colour[4] = {1.0f, 1.0f, 1.0f, alpha};
    const int32_t capW = GetNameCapWidth();
    // A batch is opened, and later closed, only when the caller has none open; otherwise the
    // caller's own batch would end too early.
    const bool batch = !Sprite::IsBatchOpen();
    if (batch)
        Sprite::BeginBatch();
    const Sprite& capTop = background.m_Pieces[CAP_TOP];
    const Sprite& capFill = background.m_Pieces[CAP_FILL];
    DrawColumn(capTop, capFill, Rect{rect.x, rect.y, capW, rect.height}, colour, 0);
    DrawColumn(capTop, capFill, Rect{rect.x + rect.width - capW, rect.y, capW, rect.height}, colour,
               SPRITE_MIRROR_X);
    // In a rectangle narrower than two caps this width is zero or negative, and DrawColumn then
    // draws nothing.
    DrawColumn(background.m_Pieces[CENTRE_TOP], background.m_Pieces[CENTRE_FILL],
               Rect{rect.x + capW, rect.y, rect.width - 2 * capW, rect.height}, colour, 0);
    if (batch)
        Sprite::EndBatch();
}

void UpdateResearchPulse(float frameTime)
{
    Pulse& pulse = ThePulse();
    pulse.m_Phase += frameTime;
    // The cosine below repeats every 1.0 of phase, so dropping whole multiples of 2 causes no
    // visible jump and keeps the float small enough to stay precise.
    if (pulse.m_Phase > 2.0f)
        pulse.m_Phase = std::fmod(pulse.m_Phase, 2.0f);
    // The weight of the target colour: 1 at phase 0, 0.5 at 0.25 and 0 (white) at 0.5. Green, for
    // example, goes from about 0.153 through 0.576 to 1.0.
    const float l = (std::cos(2.0f * 3.14159265f * pulse.m_Phase) + 1.0f) / 2.0f;
    for (int32_t i = 0; i < 4; ++i)
        pulse.m_Colour[i] = l * (kResearchPulseTarget[i] - 1.0f) + 1.0f;
}

void ResetResearchPulse()
{
    ThePulse() = Pulse();
}

const float* GetResearchPulseColour()
{
    // This points at the shared colour itself, so the values read through it change with the next
    // update or reset.
    return ThePulse().m_Colour;
}

// --- TechHeader ---

TechHeader::TechHeader()
{
    SetMouseTransparent(true);
    AcquireNameBackground();
    m_GenericIcon.LoadFromTable(SpriteTable::Get("TECHICON_GENERIC"));
    m_NameShadow.LoadFromTable(SpriteTable::Get("TECHINFO_NAME_SHADOW"));
    m_ProgressBorder.LoadFromTable(SpriteTable::Get("TECHINFO_PROGRESS_BORDER"));
    m_ProgressFill.LoadFromTable(SpriteTable::Get("TECHINFO_PROGRESS_FILL"));
    // The border sprite sets the bar's size. OnResize only positions the bar and never stretches
    // it to the header's width.
    m_BarWidth = SpriteWidth(m_ProgressBorder);
    m_BarHeight = SpriteHeight(m_ProgressBorder);
    for (TextBox* box : {&m_NameBox, &m_PercentBox, &m_TurnsBox}) {
        LoadTextBoxFont(*box, DefaultUIFontDesc(kHeaderFontHeight));
        box->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
        box->SetMouseTransparent(true);
        box->SetParent(this);
    }
    m_NameBox.GetTextBlock().SetAlignment(TextAlign(0, 1, 0));
    m_PercentBox.GetTextBlock().SetAlignment(TextAlign(2, 0, 0));
    m_PercentBox.SetHidden(true);
    m_TurnsBox.GetTextBlock().SetAlignment(TextAlign(2, 0, 0));
    // Room is reserved for three digits, so the name box keeps its width while the percentage
    // grows. The measurement needs the font loaded in the loop above.
    const std::string widest = FormatToString(g_strCommonPercent, "999");
    m_PercentWidth = m_PercentBox.GetTextBlock().GetFont().GetTextWidth(widest.c_str(), false);
}

TechHeader::~TechHeader()
{
    // The boxes are members and are destroyed before the Panel base, so they are unlinked from it
    // first.
    for (TextBox* box : {&m_NameBox, &m_PercentBox, &m_TurnsBox})
        box->SetParent(nullptr);
    ReleaseNameBackground();
}

int32_t TechHeader::GetIconWidth() const
{
    return SpriteWidth(CurrentIcon());
}

int32_t TechHeader::GetPreferredWidth() const
{
    const int32_t iconW = GetIconWidth();
    // Matches OnResize and leaves equal space on both sides. With a bar of 300, a cap of 40 and an
    // icon of 64 the width is 402: the icon starts at 19, the bar runs from 83 to 383, and 19
    // remain on the right.
    return m_BarWidth + 2 * GetNameCapWidth() + iconW - 2 * (iconW / 3);
}

Rect TechHeader::GetContentRect() const
{
    const int32_t left = std::min(m_IconRect.x, m_BarRect.x);
    const int32_t top = std::min(m_IconRect.y, m_BarRect.y);
    const int32_t right = std::max(m_IconRect.x + m_IconRect.width, m_BarRect.x + m_BarRect.width);
    const int32_t bottom = std::max(m_IconRect.y + m_IconRect.height, m_BarRect.y + m_BarRect.height);
    return Rect{left, top, right - left, bottom - top};
}

Rect TechHeader::GetTurnsLineRect() const
{
    const Rect& turns = m_TurnsBox.GetRect();
    return Rect{turns.x, turns.y, turns.width, std::min(turns.height, m_TurnsBox.GetLineHeight())};
}

void TechHeader::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const Sprite& icon = CurrentIcon();
    const int32_t iconW = SpriteWidth(icon);
    const int32_t iconH = SpriteHeight(icon);
    const int32_t lineH = m_PercentBox.GetLineHeight();
    // The icon overlaps the cap by a third of its width and is centred one name height down, the
    // middle of a header two name heights high.
    m_IconRect =
        Rect{rect.x + GetNameCapWidth() - iconW / 3, rect.y + GetNameHeight() - iconH / 2, iconW, iconH};
    m_BarRect = Rect{m_IconRect.x + iconW, rect.y + (rect.height - m_BarHeight) / 2, m_BarWidth, m_BarHeight};
    // Centres a text line in the bar and also serves as the side inset: a bar of 40 with a line of
    // 24 gives 8.
    const int32_t o = (m_BarHeight - lineH) / 2;
    const Rect percent{m_BarRect.x + m_BarWidth - m_PercentWidth - o, m_BarRect.y + o, m_PercentWidth, lineH};
    m_PercentBox.SetRect(percent);
    // The name ends one separation before the percentage. A bar too short for both gives width 0,
    // not a negative one.
    m_NameBox.SetRect(
        Rect{m_BarRect.x + o, m_BarRect.y, std::max(0, percent.x - o - m_BarRect.x - sep), m_BarHeight});
    m_TurnsBox.SetRect(Rect{m_BarRect.x, m_BarRect.y + m_BarHeight,
                            std::max(0, percent.x + percent.width - m_BarRect.x),
                            std::max(0, rect.y + rect.height - (m_BarRect.y + m_BarHeight))});
}

void TechHeader::SetTech(const Tech* tech, TechTree* tree)
{
    m_pTech = tech;
    m_pTree = tree;
    m_bTechIcon = false;
    // The old icon goes first. If the new one has no name, no table entry or fails to load,
    // m_bTechIcon stays false and CurrentIcon returns the generic icon.
    m_TechIcon.Clear();
    if (tech) {
        const std::string iconName = MakeTechIconName(tech);
        if (!iconName.empty() && SpriteTable::HasSprite(iconName) &&
            m_TechIcon.LoadFromTable(SpriteTable::Get(iconName.c_str())))
            m_bTechIcon = true;
        m_NameBox.SetText(tech->GetDisplayName());
    } else {
        m_NameBox.SetText("");
    }
    // The tech's icon may differ in size from the last one, and the bar's position depends on the
    // icon's width, so the layout is redone within the same rectangle.
    OnResize(GetRect());
    Refresh();
}

void TechHeader::Refresh()
{
    if (!m_pTech || !m_pTree)
        return;
    const bool researched = m_pTree->IsResearched(m_pTech);
    const bool researching = m_pTree->IsResearching(m_pTech);
    const float p = m_pTree->GetResearchProgress(m_pTech);
    m_PercentBox.SetHidden(true);
    // Active research shows its percentage even at 0, paused research only once it has some
    // progress, and finished research not at all.
    if (researching || (p > kProgressEpsilon && !researched)) {
        // The cast cuts off the fraction, so 0.999 reads 99% and 100% appears only when the cost
        // is reached.
        m_PercentBox.SetText(FormatToString("%s%%", IntToString(static_cast<int32_t>(p * 100.0f)).c_str()));
        m_PercentBox.SetHidden(false);
    }
    m_TurnsBox.SetHidden(true);
    // Past its cost, active research shows this text in place of a number of turns, hence the
    // early return.
    if (researching && p > 1.0f) {
        m_TurnsBox.SetText(g_strResearchOverbudget);
        m_TurnsBox.SetHidden(false);
        return;
    }
    // At -1 there is no number to show and the box stays hidden.
    const int32_t turns = m_pTree->GetTurnsToResearch(const_cast<Tech*>(m_pTech));
    if (turns != -1) {
        m_TurnsBox.SetText(
            turns == 1
                ? std::string(g_strResearchTurnsleftOneturn)
                : FormatToString(g_strResearchTurnsleftNturns, IntToString(turns).c_str()).substr(0, 127));
        m_TurnsBox.SetHidden(false);
    }
}

void TechHeader::SetAlpha(float alpha)
{
    m_Alpha = alpha;
    // The boxes hold their own colour and must be told here; the sprites pick up m_Alpha when
    // drawn.
    const float colour[4] = {1.0f, 1.0f, 1.0f, alpha};
    for (TextBox* box : {&m_NameBox, &m_PercentBox, &m_TurnsBox})
        box->SetTextColour(colour);
}

void TechHeader::Draw()
{
    const float colour[4] = {1.0f, 1.0f, 1.0f, m_Alpha};
    if (m_bDrawsBackground)
        DrawNameBackground(GetRect(), m_Alpha);
    m_NameShadow.Draw(m_BarRect, colour, 0);
    CurrentIcon().Draw(m_IconRect, colour, 0);
    DrawProgress();
}

TechHeader::ProgressLook TechHeader::GetProgressLook() const
{
    ProgressLook look;
    if (!m_pTech || !m_pTree)
        return look;
    const bool researched = m_pTree->IsResearched(m_pTech);
    const bool researching = m_pTree->IsResearching(m_pTech);
    const float p = m_pTree->GetResearchProgress(m_pTech);
    look.m_bBorder = p > kProgressEpsilon || researched || researching;
    // Starts from a full bar, which is what researched techs keep. Otherwise no progress gives 0,
    // a quarter gives 50 of a 200 wide bar, and anything above 1.0 stays full and pulses.
    look.m_FillWidth = m_BarRect.width;
    if (!researched) {
        if (p <= kProgressEpsilon)
            look.m_FillWidth = 0;
        else if (p <= 1.0f)
            look.m_FillWidth = static_cast<int32_t>(static_cast<float>(m_BarRect.width) * p);
        else
            look.m_bPulsing = true;
    }
    return look;
}

void TechHeader::DrawProgress()
{
    const ProgressLook look = GetProgressLook();
    if (!m_pTech || !m_pTree)
        return;
    const float white[4] = {1.0f, 1.0f, 1.0f, m_Alpha};
    if (look.m_bBorder)
        m_ProgressBorder.Draw(m_BarRect, white, 0);
    if (look.m_FillWidth <= 0)
        return;
    const int32_t* source = m_ProgressFill.GetRect();
    const float p = m_pTree->GetResearchProgress(m_pTech);
    Rect from{source[0], source[1], source[2], source[3]};
    Rect to = m_BarRect;
    float colour[4] = {white[0], white[1], white[2], white[3]};
    if (look.m_bPulsing) {
        const float* pulse = GetResearchPulseColour();
        // The pulse replaces the colour, but its alpha is multiplied by the header's, so a
        // flashing bar still fades with the rest.
        std::copy(pulse, pulse + 3, colour);
        colour[3] = pulse[3] * m_Alpha;
    } else if (look.m_FillWidth < m_BarRect.width) {
        to.width = look.m_FillWidth;
        // The source is cut by the same share as the target, so the fill is uncovered from the
        // left, not squeezed. At 0.25 a sprite 240 wide gives its first 60 pixels.
        from.width = static_cast<int32_t>(static_cast<float>(from.width) * p);
    }
    // Very small progress can round the source down to no width, and then nothing is drawn.
    if (from.width > 0)
        m_ProgressFill.DrawScaled(from, to, colour, 0);
}
