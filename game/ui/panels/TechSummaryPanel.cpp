/*
 * Builds the floating summary of a technology and the dialog that announces finished research.
 * SetTech hands the tech to the header, sets the description and decides which of section picture,
 * weapon ratings and benefits go into the two boxes; it then lays everything out. The fades are
 * stored in the panel and passed to its children by ApplyFade, while AdvanceFade moves them on in
 * steps. The boxes look up the local player through one client pointer shared by all of them, so
 * SetClient has to come before SetTech for section names and player-dependent ratings.
 */
#include "game/ui/panels/TechSummaryPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/StandardLayout.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/WeaponTechLabels.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cmath>

namespace {

DECLARE_LOCALIZED_STRING(s_DoneTitle, "RESEARCH_DONEDLG_TITLE");

// Fade per unit of frame time: one value needs a sixth of a unit to go from 0 to 1.
constexpr float kFadeRate = 6.0f;
constexpr int32_t kDoneTitleFontHeight = 80;

// Shared by every TechInfo and not owned here. It must stay valid while set; null is allowed and
// means no player.
StrategyClient* s_pClient = nullptr;

StrategyPlayer* LocalPlayer()
{
    return s_pClient ? s_pClient->GetLocalPlayer() : nullptr;
}

int32_t LocalSpecies()
{
    const StrategyPlayer* player = LocalPlayer();
    // Without a player the first species stands in, so a picture can still be looked up.
    return player ? player->GetSpeciesIndex() : 0;
}

// The widest of the four rating labels in the default font, measured once.
int32_t RatingLabelWidth(const Font& font)
{
    // -1 means not measured yet. A font that isn't loaded leaves it so, and the next call tries
    // again; meanwhile the result is 0.
    static int32_t width = -1;
    if (width < 0 && font.IsLoaded()) {
        width = 0;
        for (const char* label : {g_strTechweaponRateoffire, g_strTechweaponDamage,
                                  WeaponTechAccuracyCaption(), WeaponTechRangeCaption()})
            width = std::max(width, font.GetTextWidth(label, false));
    }
    return std::max(width, 0);
}

} // namespace

void RegisterTechSummaryLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

std::string MakeTechShipSpriteName(const Tech* tech)
{
    std::string name = "TECHSHIP_";
    // Only the first section names the picture. Without a tech or sections the result is the bare
    // prefix, not an empty string.
    if (tech && !tech->m_ShipSections.empty())
        name += tech->m_ShipSections[0];
    return name;
}

void DrawWeaponRatings(const TechWeaponRatings& ratings, const Rect& rect, const float* textColour,
                       float alpha)
{
    GUIResources* gui = GUIResources::Get();
    if (!gui)
        return;
    const Font& font = gui->GetDefaultFont();
    const int32_t sep = GetPanelSeparation();
    const int32_t margin = g_BrimTextMargin;
    const int32_t lineH = font.GetLineHeight();
    const int32_t labelW = RatingLabelWidth(font);
    struct Row {
        const char* m_Label;
        float m_Rating;
    };
    const Row rows[4] = {{g_strTechweaponDamage, ratings.m_Damage},
                         {WeaponTechRangeCaption(), ratings.m_Range},
                         {WeaponTechAccuracyCaption(), ratings.m_Accuracy},
                         {g_strTechweaponRateoffire, ratings.m_RateOfFire}};
    float labelColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (textColour)
        std::copy(textColour, textColour + 4, labelColour);
    // The fade multiplies the caller's own alpha, so a half transparent colour at half fade ends
    // up at a quarter.
    labelColour[3] *= alpha;
    const float shade[4] = {0.0f, 0.0f, 0.0f, 0.5f * alpha};
    float barColour[4];
    std::copy(g_BrimDefaultColor, g_BrimDefaultColor + 4, barColour);
    barColour[3] *= alpha;
    // The 13 separations are 6 left of the label, 1 between label and bar, and 6 right of the bar.
    // In a narrow rectangle this can go negative, which is why it is clamped wherever it is used
    // as a width.
    const int32_t barW = rect.width - 13 * sep - labelW;
    int32_t y = rect.y + (rect.height - 4 * lineH - 4 * margin) / 2;
    for (const Row& row : rows) {
        const Rect label{rect.x + 6 * sep, y, labelW, lineH};
        font.DrawText(row.m_Label, label, nullptr, labelColour, false);
        const Rect back{rect.x + 7 * sep + labelW, y, std::max(barW, 0), lineH};
        gui->GetSelection().Draw(back, shade, 0);
        const int32_t rating = static_cast<int32_t>(std::lround(row.m_Rating));
        // A rating of 10 fills the bar. With a bar of 200, 7.4 rounds to 7 and gives 140, while 12
        // would give 240 and is cut to 200. Multiplying before dividing keeps the integer division
        // from losing the fraction.
        const int32_t width = std::clamp(rating * barW / 10, 0, std::max(barW, 0));
        if (width > 0)
            gui->GetSelection().Draw(Rect{back.x, y, width, lineH}, barColour, 0);
        y += lineH + margin;
    }
}

// --- TechInfo ---

TechInfo::TechInfo()
{
    SetMouseTransparent(true);
    if (GUIResources* gui = GUIResources::Get()) {
        m_TextFont = gui->GetDefaultFont();
        // Changes a copy of the default description, so the shared default font keeps its look.
        // The copy differs only in its shadow style.
        FontDesc bold = gui->GetDefaultFontDesc();
        bold.m_Style |= FONT_STYLE_SHADOW;
        m_BoldFont.Load(bold);
    }
    m_Arrow.LoadFromTable(SpriteTable::Get("TECHINFO_BENEFIT_ARROW"));
}

void TechInfo::SetClient(StrategyClient* client)
{
    s_pClient = client;
}

std::vector<TechInfo::Benefit> TechInfo::CollectBenefits(const Tech* tech)
{
    std::vector<Benefit> out;
    if (!tech)
        return out;
    // At most two benefits are kept, and increases come first: a tech with two increases and one
    // decrease loses the decrease.
    for (const std::string& text : tech->m_IncreaseTexts)
        if (out.size() < 2)
            out.push_back(Benefit{text, true});
    for (const std::string& text : tech->m_DecreaseTexts)
        if (out.size() < 2)
            out.push_back(Benefit{text, false});
    return out;
}

void TechInfo::ShowBenefits(const Tech* tech)
{
    // A null tech is how SetTech empties a box: Draw then paints nothing and the panel's layout
    // gives the box no room.
    m_Mode = MODE_BENEFITS;
    m_pTech = tech;
}

void TechInfo::ShowSection(const Tech* tech)
{
    m_Mode = MODE_SECTION;
    m_pTech = tech;
    m_Picture.Clear();
    const int32_t species = LocalSpecies();
    const std::string picture = MakeTechShipSpriteName(tech);
    // The table is asked first, so the species sprite is tried only for a known name. If either
    // step fails, the generic ship picture is loaded instead.
    if (!SpriteTable::HasSprite(picture) || !LoadSpeciesSprite(&m_Picture, picture.c_str(), species))
        LoadSpeciesSprite(&m_Picture, "TECHSHIP_GENERIC", species);
    // Cleared before the early return below, so that text from the previous tech can't remain over
    // the new picture.
    m_BodyText.clear();
    m_TitleText.clear();
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const SectionDictionary* sections = definitions ? definitions->GetSectionDictionary() : nullptr;
    if (!tech || !s_pClient || !sections)
        return;
    // Every section is looked up, so each missing one is logged, but only the first supplies the
    // text. If the first is missing, the text stays empty even when later ones are found.
    for (size_t i = 0; i < tech->m_ShipSections.size(); ++i) {
        std::string path;
        SpeciesSectionPath(path, (tech->m_ShipSections[i] + ".shipsection").c_str(), species);
        const SectionDictionary::Section* section = sections->GetSection(path);
        if (!section) {
            LogWarningLevel(2, "TechInfo: Section %s not found for tech %s.\n", path.c_str(),
                            tech->GetName().c_str());
            continue;
        }
        if (i == 0)
            m_BodyText = section->m_DisplayName;
    }
}

void TechInfo::ShowWeapon(const Tech* tech)
{
    m_Mode = MODE_WEAPON;
    m_pTech = tech;
    // Reset first, so a tech whose weapon isn't found shows default ratings and not those of the
    // tech before it.
    m_Ratings = TechWeaponRatings();
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    const Weapon* weapon = tech && weapons ? weapons->FindWeapon(tech->m_WeaponFileName) : nullptr;
    if (!weapon)
        return;
    const StrategyPlayer* player = LocalPlayer();
    WeaponRatings ratings;
    // The ratings take the local player's combat techs into account; without a player they are
    // computed with none.
    weapon->ComputeRatings(ratings, player ? player->m_CombatTechs.m_Low : 0u);
    m_Ratings.m_RateOfFire = ratings.m_FireRate;
    m_Ratings.m_Damage = ratings.m_Damage;
    m_Ratings.m_Accuracy = ratings.m_Accuracy;
    m_Ratings.m_Range = ratings.m_Range;
}

void TechInfo::Draw()
{
    if (!m_pTech)
        return;
    const Rect& r = GetRect();
    const float colour[4] = {1.0f, 1.0f, 1.0f, m_Alpha};
    const int32_t sep = GetPanelSeparation();
    switch (m_Mode) {
    case MODE_BENEFITS: {
        const std::vector<Benefit> benefits = CollectBenefits(m_pTech);
        // Leaves before the frame is drawn, so a tech without benefits doesn't show an empty box.
        if (benefits.empty())
            return;
        if (m_pFrame)
            m_pFrame->Draw(r, colour);
        const int32_t n = static_cast<int32_t>(benefits.size());
        // The arrow is drawn at half its sprite size, and each text line takes the same height.
        const int32_t aw = m_Arrow.GetRect()[2] / 2;
        const int32_t ah = m_Arrow.GetRect()[3] / 2;
        // Divides the spare height into n + 3 gaps: two above the first row, one between rows and
        // two below the last. In a box of 100 with two arrows of 20 the gap is 12, so the rows
        // start at 24 and 56 and 24 remain below. The minimum of 1 keeps rows apart in a box that
        // is too low.
        const int32_t d = std::max((r.height - n * ah) / (n + 3), 1);
        const TextAlign align(0, 1, 0);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t y = r.y + 2 * d + k * (ah + d);
            // One sprite serves both directions: a decrease shows the arrow flipped upside down.
            m_Arrow.Draw(Rect{r.x + 4 * sep, y, aw, ah}, colour,
                         benefits[k].m_bIncrease ? 0 : SPRITE_MIRROR_Y);
            // The text starts 3 separations after the arrow and ends 4 before the right edge, the
            // same margin the arrow has on the left.
            m_TextFont.DrawText(benefits[k].m_Text.c_str(),
                                Rect{r.x + 7 * sep + aw, y, r.width - 11 * sep - aw, ah}, &align, colour,
                                false);
        }
        return;
    }
    case MODE_WEAPON: {
        if (m_pFrame)
            m_pFrame->Draw(r, colour);
        // Fully opaque on purpose: DrawWeaponRatings applies m_Alpha itself, and passing the faded
        // colour would apply it twice, turning 0.5 into 0.25.
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        DrawWeaponRatings(m_Ratings, r, white, m_Alpha);
        return;
    }
    // Section mode ends up here. The picture is drawn first because the texts lie on top of it.
    default: {
        m_Picture.Draw(r, colour, 0);
        const int32_t margin = g_BrimTextMargin;
        const Rect inner{r.x + margin, r.y + margin, r.width - 2 * margin, r.height - 2 * margin};
        const TextAlign title(2, 2, 0);
        const TextAlign body(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP);
        m_BoldFont.DrawText(m_TitleText.c_str(), inner, &title, colour, false);
        m_BoldFont.DrawText(m_BodyText.c_str(), inner, &body, colour, false);
        return;
    }
    }
}

// --- TechSummaryPanel ---

TechSummaryPanel::TechSummaryPanel()
{
    SetMouseTransparent(true);
    m_Header.SetParent(this);
    m_Description.GetTextBlock().SetAlignment(
        TextAlign(1, 1, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    m_Description.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Description.SetMouseTransparent(true);
    m_Description.SetParent(this);
    m_SummaryFrame.SetElements("TECHINFO_SUMMARYBG_CORNER", "TECHINFO_SUMMARYBG_CENTER",
                               "TECHINFO_SUMMARYBG_HEDGE", "TECHINFO_SUMMARYBG_VEDGE");
    for (TechInfo* box : {&m_Box1, &m_Box2}) {
        box->SetFrame(GetTechBenefitFrame());
        box->SetParent(this);
    }
}

TechSummaryPanel::~TechSummaryPanel()
{
    // The children are members and are destroyed before the Panel base, so they are unlinked from
    // it first.
    for (Panel* child : {static_cast<Panel*>(&m_Header), static_cast<Panel*>(&m_Description),
                         static_cast<Panel*>(&m_Box1), static_cast<Panel*>(&m_Box2)})
        child->SetParent(nullptr);
}

Point TechSummaryPanel::GetAnchorOffset() const
{
    const int32_t iconW = m_Header.GetIconWidth();
    // The centre of the header's icon, measured from the panel's top left corner, so a caller can
    // place the panel with its icon over a given point. It repeats the icon position of
    // TechHeader::OnResize and must change with it: an icon of 64 and a cap of 40 give x = 32 + 40
    // - 21 = 51.
    return Point{iconW / 2 + GetNameCapWidth() - iconW / 3, GetNameHeight()};
}

int32_t TechSummaryPanel::DescriptionTextWidth() const
{
    const int32_t sep = GetPanelSeparation();
    // The frame's outer width here must equal the one OnResize gives m_FrameRect, or the text
    // would wrap at a different width than it was measured for. The 4 separations are 2 on each
    // side of the text.
    return m_SummaryFrame.InnerWidth(sep + kDescriptionWidth) - 4 * sep;
}

int32_t TechSummaryPanel::FrameHeight() const
{
    const int32_t sep = GetPanelSeparation();
    if (m_Description.GetText().empty())
        return 0;
    // Same sum as in OnResize. It is computed afresh because callers need the height before the
    // panel has been given a rectangle.
    const int32_t t = m_Description.GetPreferredHeight(DescriptionTextWidth());
    return t > 0 ? m_SummaryFrame.OuterHeight(t + 4 * sep) : 0;
}

int32_t TechSummaryPanel::GetPreferredHeight() const
{
    const int32_t sep = GetPanelSeparation();
    const bool boxes = m_Box1.GetTech() || m_Box2.GetTech();
    const int32_t frame = FrameHeight();
    // The boxes and the description each bring one separation, and only when present. The total
    // has to agree with the positions in OnResize, or the description would run past the panel's
    // lower edge.
    return 2 * GetNameHeight() + (boxes ? kBoxHeight + sep : 0) + (frame > 0 ? frame + sep : 0);
}

void TechSummaryPanel::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const int32_t nameH = GetNameHeight();
    m_Header.SetRect(Rect{rect.x, rect.y, rect.width, 2 * nameH});
    const bool present[2] = {m_Box1.GetTech() != nullptr, m_Box2.GetTech() != nullptr};
    const int32_t d = present[0] || present[1] ? kBoxHeight : 0;
    const int32_t rowTop = rect.y + 2 * nameH + (d > 0 ? sep : 0);
    TechInfo* boxes[2] = {&m_Box1, &m_Box2};
    int32_t widths[2] = {0, 0};
    // A box counts as present when it has a tech; absent ones keep width 0 and add nothing to the
    // total.
    for (int32_t i = 0; i < 2; ++i)
        if (present[i])
            widths[i] = boxes[i]->GetMode() == TechInfo::MODE_SECTION ? kSectionBoxWidth : kBoxWidth;
    const int32_t total = widths[0] + widths[1] + (present[0] && present[1] ? sep : 0);
    // Centres whatever is present: a single box sits in the middle, two share the middle with one
    // separation between them.
    int32_t x = rect.x + (rect.width - total) / 2;
    for (int32_t i = 0; i < 2; ++i) {
        if (!present[i]) {
            boxes[i]->SetRect(Rect{});
            continue;
        }
        boxes[i]->SetRect(Rect{x, rowTop, widths[i], kBoxHeight});
        x += widths[i] + sep;
    }
    const int32_t a = sep + kDescriptionWidth;
    const int32_t textW = DescriptionTextWidth();
    const int32_t t = m_Description.GetText().empty() ? 0 : m_Description.GetPreferredHeight(textW);
    const int32_t frameH = t > 0 ? m_SummaryFrame.OuterHeight(t + 4 * sep) : 0;
    // With boxes the frame starts one separation below them. Without, rowTop is the header's lower
    // edge and d is 0, so the same formula puts it one separation below the header.
    m_FrameRect = Rect{rect.x + (rect.width - a) / 2, rowTop + d + sep, a, frameH};
    Rect inner;
    m_SummaryFrame.GetInnerRect(&inner, m_FrameRect);
    m_Description.SetRect(Rect{inner.x + 2 * sep, inner.y + 2 * sep, textW, t});
    m_Description.SetHidden(t <= 0);
}

void TechSummaryPanel::Draw()
{
    // Without a description the frame has no height. Only the frame is painted here, with the
    // description's fade, so that both appear together.
    if (m_FrameRect.height <= 0)
        return;
    const float colour[4] = {1.0f, 1.0f, 1.0f, m_Fade[2]};
    m_SummaryFrame.Draw(m_FrameRect, colour);
}

void TechSummaryPanel::SetTech(const Tech* tech, TechTree* tree)
{
    m_Header.SetTech(tech, tree);
    m_Description.SetText(tech ? tech->GetDescription() : std::string());
    const bool s = tech && tech->m_bHasShip && !tech->m_ShipSections.empty();
    const bool wp = tech && tech->m_bHasWeapon;
    const bool b = tech && !TechInfo::CollectBenefits(tech).empty();
    // There are two boxes for three kinds of content, in the order section, weapon, benefits. A
    // tech with a ship section and a weapon therefore doesn't show its benefits, while one with
    // only benefits shows them in the first box.
    if (s) {
        m_Box1.ShowSection(tech);
        if (wp)
            m_Box2.ShowWeapon(tech);
        else
            m_Box2.ShowBenefits(b ? tech : nullptr);
    } else if (wp) {
        m_Box1.ShowWeapon(tech);
        m_Box2.ShowBenefits(b ? tech : nullptr);
    } else {
        m_Box1.ShowBenefits(b ? tech : nullptr);
        m_Box2.ShowBenefits(nullptr);
    }
    // The boxes and the description fade in anew for the new tech. The header's fade is kept, so
    // its bar doesn't blink when the tech changes.
    m_Fade[1] = 0.0f;
    m_Fade[2] = 0.0f;
    ApplyFade();
    // Comes last because the layout depends on the box modes and the text set above. The panel
    // keeps its current rectangle, so a caller that wants it to fit must read GetPreferredHeight
    // after this call.
    OnResize(GetRect());
}

void TechSummaryPanel::SetFades(float header, float boxes, float description)
{
    // Only stores the values. The children follow at the next ApplyFade, which AdvanceFade also
    // calls.
    m_Fade[0] = header;
    m_Fade[1] = boxes;
    m_Fade[2] = description;
}

void TechSummaryPanel::ApplyFade()
{
    m_Header.SetAlpha(m_Fade[0]);
    m_Box1.SetAlpha(m_Fade[1]);
    m_Box2.SetAlpha(m_Fade[1]);
    const float colour[4] = {1.0f, 1.0f, 1.0f, m_Fade[2]};
    m_Description.SetTextColour(colour);
}

void TechSummaryPanel::AdvanceFade(float frameTime)
{
    const float rate = kFadeRate * frameTime;
    if (m_bExpanded) {
        // Each part starts once the one before it is half visible, tested on the value just
        // updated. With steps of 0.25 from zero, the header reaches 0.5 in the second step and the
        // boxes start at 0.25; in the third they reach 0.5 and the description starts. The sixth
        // step completes all three.
        m_Fade[0] = std::min(m_Fade[0] + rate, 1.0f);
        if (m_Fade[0] >= 0.5f)
            m_Fade[1] = std::min(m_Fade[1] + rate, 1.0f);
        if (m_Fade[1] >= 0.5f)
            m_Fade[2] = std::min(m_Fade[2] + rate, 1.0f);
    } else {
        // Closing runs in the opposite order: the description goes first, and the header starts to
        // fade only when the boxes are at half or below.
        m_Fade[2] = std::max(m_Fade[2] - rate, 0.0f);
        if (m_Fade[2] <= 0.5f)
            m_Fade[1] = std::max(m_Fade[1] - rate, 0.0f);
        if (m_Fade[1] <= 0.5f)
            m_Fade[0] = std::max(m_Fade[0] - rate, 0.0f);
    }
    ApplyFade();
}

// --- ResearchCompleteDialog ---

ResearchCompleteDialog::ResearchCompleteDialog()
    : m_Title(s_DoneTitle, kDoneTitleFontHeight), m_OKButton(g_strCommonOk)
{
    // The dialog draws the name background itself, so it holds its own count beside the one the
    // summary's header already took as a member.
    AcquireNameBackground();
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kDoneTitleFontHeight));
    m_Title.SetText(s_DoneTitle);
    m_Title.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.SetParent(this);
    m_Summary.SetParent(this);
    m_OKButton.SetParent(this);
    // The sound belongs to construction, so it plays once for each dialog created, not each time
    // it is shown.
    PlayUIEvent("UI_RES_COMPLETE");
}

ResearchCompleteDialog::~ResearchCompleteDialog()
{
    m_Title.SetParent(nullptr);
    m_Summary.SetParent(nullptr);
    m_OKButton.SetParent(nullptr);
    // The header inside m_Summary is destroyed after this body and then gives up its own count.
    ReleaseNameBackground();
}

int32_t ResearchCompleteDialog::ComputeWidth() const
{
    // The cast is there only to reach GetHeader from a const method; nothing is changed through
    // it.
    return GetThinBorderFrame().OuterWidth(
        const_cast<TechSummaryPanel&>(m_Summary).GetHeader().GetPreferredWidth());
}

int32_t ResearchCompleteDialog::ComputeHeight() const
{
    const int32_t sep = GetPanelSeparation();
    // From top to bottom: title, separation, summary, separation, button. The summary's height
    // depends on its tech, so SetTech must come before this is asked.
    return GetThinBorderFrame().OuterHeight(sep + 2 * GetNameHeight() + m_Summary.GetPreferredHeight() + sep +
                                            m_OKButton.GetPreferredHeight());
}

void ResearchCompleteDialog::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const Rect title{inner.x, inner.y, inner.width, 2 * GetNameHeight()};
    m_Title.SetRect(title);
    // The title is two name lines high, so only the button comes from the standard layout.
    const StandardLayout layout = ComputeStandardLayout(inner, 0, {m_OKButton.GetPreferredWidth()},
                                                        m_OKButton.GetPreferredHeight(), sep);
    // One button width went into the layout, so the first entry is the OK button's.
    m_OKButton.SetRect(layout.m_Buttons[0]);
    const int32_t w = m_Summary.GetHeader().GetPreferredWidth();
    m_Summary.SetRect(Rect{inner.x + (inner.width - w) / 2, title.y + title.height + sep, w,
                           m_Summary.GetPreferredHeight()});
}

void ResearchCompleteDialog::OnParentResize(const Rect& parentRect)
{
    const Rect& r = GetRect();
    // Moves the dialog to the parent's centre and keeps its size, so the size must have been set
    // beforehand.
    SetRect(Rect{parentRect.x + (parentRect.width - r.width) / 2,
                 parentRect.y + (parentRect.height - r.height) / 2, r.width, r.height});
}

void ResearchCompleteDialog::Draw()
{
    // The fill goes first so that the border and the title's background lie on top of it.
    GetThinBorderFillFrame(0).Draw(GetRect(), g_BarcolorResearchbg);
    GetThinBorderFrame().Draw(GetRect(), g_BarcolorResearch);
    DrawNameBackground(m_Title.GetRect(), 1.0f);
}

bool ResearchCompleteDialog::OnNotify(Panel* sender, const void* data)
{
    // The null test has to come before the read. Only code 0 from the OK button closes the dialog,
    // with result 1; other notifications change nothing, and the answer is true in either case.
    if (sender == &m_OKButton && data && *static_cast<const int32_t*>(data) == 0)
        Close(1);
    return true;
}
