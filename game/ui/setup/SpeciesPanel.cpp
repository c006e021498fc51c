/*
 * Lays out a title, a player count slider and a row of species toggles, and converts the toggles
 * to and from a bit mask. m_Toggles and m_ToggleSpecies are parallel: index i in both means the
 * same species. The slider's parts are children of this panel, so their notifications arrive in
 * OnNotify, which offers them to m_PlayerCount first and reports a change to the parents as 0.
 * Toggle clicks end in OnNotify, so an owner learns of them by asking for the mask.
 */
#include "game/ui/setup/SpeciesPanel.h"

#include "engine/core/Log.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SpeciesInfo.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/setup/GameSetupLabels.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

NumberSliderDesc PlayerCountDesc()
{
    NumberSliderDesc desc;
    // The space separates the number from the unit.
    desc.m_UnitSuffix = std::string(" ") + g_strGamesetupSpeciesPlayerunits;
    desc.m_Minimum = SpeciesPanel::kMinPlayers;
    desc.m_Maximum = SpeciesPanel::kMaxPlayers;
    desc.m_Step = 1;
    return desc;
}

int32_t SpeciesBit(int32_t species)
{
    // The mask keeps the shift within 0 to 31, and the unsigned 1 lets bit 31 be set. Species 3
    // gives 8; ids 32 apart would share a bit.
    return int32_t(1u << uint32_t(species & 31));
}

} // namespace

SpeciesPanel::SpeciesPanel()
    : m_Title(g_strGamesetupSpeciesTitle, kTitleFontHeight), m_PlayerCount(PlayerCountDesc())
{
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.SetMouseTransparent(true);
    m_Title.SetParent(this);
    m_PlayerCount.GetSlider().SetParent(this);
    m_PlayerCount.GetEditBox().SetParent(this);
    m_PlayerCount.SetValue(kMaxPlayers);
    for (int32_t species : kPlayableSpecies) {
        auto toggle = std::make_unique<GameSetupIconButton>(true);
        char element[64];
        // snprintf cuts the element name at 63 characters.
        std::snprintf(element, sizeof(element), "GAMESETUP_SPECIES_%s", SpeciesName(species));
        toggle->SetIcon(element);
        toggle->SetCaption(SpeciesLocalizedName(species));
        // Without a font system the toggle is still built, just with no font loaded here.
        if (IsFontSystemReady())
            toggle->GetFont().Load(DefaultUIFontDesc(NumberSlider::kFontHeight));
        toggle->SetChecked(true);
        toggle->SetParent(this);
        // Both lists grow in the same step, which keeps their indices matched.
        m_Toggles.push_back(std::move(toggle));
        m_ToggleSpecies.push_back(species);
    }
}

SpeciesPanel::~SpeciesPanel()
{
    // Destroys the toggles from last to first while the panel itself is still whole.
    while (!m_Toggles.empty())
        m_Toggles.pop_back();
}

int32_t SpeciesPanel::GetAllowedSpeciesMask() const
{
    if (int32_t(m_Toggles.size()) != kPlayableSpeciesCount) {
        LogWarningLevel(2, "GameSetup: Allowable species doesn't match usable species.\n");
        // As a mask, -1 has all bits set, so a caller that only tests bits sees every species as
        // allowed.
        return -1;
    }
    int32_t mask = 0;
    for (size_t i = 0; i < m_Toggles.size(); ++i)
        if (m_Toggles[i]->IsChecked())
            mask |= SpeciesBit(m_ToggleSpecies[i]);
    return mask;
}

int32_t SpeciesPanel::SetAllowedSpecies(int32_t mask, bool countOnly)
{
    int32_t count = 0;
    for (size_t i = 0; i < m_ToggleSpecies.size(); ++i) {
        // Bits without a toggle are ignored. If the toggles stood for species 1, 2 and 3, mask 10
        // would check 1 and 3 and return 2. With countOnly a caller can learn the count before any
        // toggle changes.
        const bool allowed = (mask & SpeciesBit(m_ToggleSpecies[i])) != 0;
        count += allowed ? 1 : 0;
        if (!countOnly)
            m_Toggles[i]->SetChecked(allowed);
    }
    return count;
}

void SpeciesPanel::Draw()
{
    const FrameStyle* frame = GetShadowBackgroundFrame();
    if (!frame)
        return;
    Rect around;
    // The reverse of OnResize, which shrinks the framed box to get the edit field's rectangle.
    frame->GetOuterRect(around, m_PlayerCount.GetEditBox().GetRect());
    frame->Draw(around, nullptr);
}

bool SpeciesPanel::OnNotify(Panel* sender, const void* data)
{
    if (m_PlayerCount.OnNotify(sender, data)) {
        const int32_t changed = 0;
        NotifyParents(&changed);
        return true;
    }
    if (!data || *static_cast<const int32_t*>(data) != 0)
        return true;
    for (const auto& toggle : m_Toggles) {
        if (toggle.get() != sender)
            continue;
        // The sender has already changed its state here. If that left no toggle checked, the
        // sender was the last one and is checked again.
        const bool anyChecked = std::any_of(m_Toggles.begin(), m_Toggles.end(),
                                            [](const auto& other) { return other->IsChecked(); });
        if (!anyChecked)
            toggle->SetChecked(true);
    }
    return true;
}

void SpeciesPanel::OnResize(const Rect& rect)
{
    const int32_t separation = GetPanelSeparation();
    const Font& titleFont = m_Title.GetBlock().GetFont();
    // Without a loaded font the width comes from MeasureTextWidth at the title's height.
    const int32_t titleWidth = titleFont.IsLoaded() ? titleFont.GetTextWidth(m_Title.GetText().c_str(), false)
                                                    : MeasureTextWidth(m_Title.GetText(), kTitleFontHeight);
    const int32_t titleHeight = m_Title.GetPreferredHeight(titleWidth);
    m_Title.SetRect(Rect{rect.x, rect.y, titleWidth, titleHeight});

    const FrameStyle* frame = GetShadowBackgroundFrame();
    const int32_t lineHeight = m_PlayerCount.GetEditLineHeight();
    const int32_t h = std::max(
        {frame ? frame->OuterHeight(lineHeight) : lineHeight, m_PlayerCount.GetSlider().GetThumbWidth(), 0});
    const int32_t titleBottom = rect.y + titleHeight;
    const int32_t below = rect.y + rect.height - titleBottom;
    // The count box and the slider, each h high, are centred as a pair below the title. With 80
    // below it and h at 20, the box starts 20 under the title and the slider 40 under it.
    const Rect box{rect.x + (titleWidth - kCountBoxWidth) / 2, titleBottom + (below - 2 * h) / 2,
                   kCountBoxWidth, h};
    Rect edit = box;
    if (frame)
        frame->GetInnerRect(&edit, box);
    m_PlayerCount.GetEditBox().SetRect(edit);
    const int32_t sliderWidth = kCountBoxWidth + 2 * separation;
    m_PlayerCount.GetSlider().SetRect(
        Rect{rect.x + (titleWidth - sliderWidth) / 2, box.y + h, sliderWidth, h});

    const int32_t n = int32_t(m_Toggles.size());
    // Also keeps the division by n below from dividing by zero.
    if (n == 0)
        return;
    const int32_t side = rect.height;
    const int32_t titleRight = rect.x + titleWidth;
    // The room left over is shared among the toggles, up to half a side each. With 700 for six
    // toggles of side 100 the gap is 100 / 6 = 16; with 1200 it would be 100 and is held to 50.
    const int32_t gap = std::min((rect.x + rect.width - titleRight - separation - n * side) / n, side / 2);
    int32_t x = titleRight + separation + gap;
    for (const auto& toggle : m_Toggles) {
        toggle->SetRect(Rect{x, rect.y, side, side});
        x += gap + side;
    }
}
