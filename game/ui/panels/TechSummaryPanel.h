#pragma once
// What the research screen tells of one technology: TechInfo, a small box
// with the technology's benefit lines, the ratings of the weapon it gives or
// a picture and text of the ship section it gives; TechSummaryPanel, a
// header, up to two such boxes and the description in a frame, which floats
// next to the selected technology and fades in and out in stages; and
// ResearchCompleteDialog, the announcement of a completed technology around
// a fully shown summary. Main thread only.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/panels/TechHeader.h"

#include <cstdint>
#include <string>

class StrategyClient;
class Tech;
class TechTree;

// The four ratings of a weapon as bars of a tenth of the width per point:
// damage, range, accuracy and rate of fire, centred in the rectangle.
struct TechWeaponRatings {
    float m_RateOfFire = 0.0f;
    float m_Damage = 0.0f;
    float m_Accuracy = 0.0f;
    float m_Range = 0.0f;
};
void DrawWeaponRatings(const TechWeaponRatings& ratings, const Rect& rect, const float* textColour,
                       float alpha);
// "TECHSHIP_" and the technology's first ship section, "TECHSHIP_" alone
// without one.
std::string MakeTechShipSpriteName(const Tech* tech);

class TechInfo : public Panel {
public:
    enum Mode : int32_t { MODE_BENEFITS = 0, MODE_WEAPON = 1, MODE_SECTION = 2 };

    TechInfo();
    void Draw() override;

    // Mode 0 with the technology (null: an empty box).
    void ShowBenefits(const Tech* tech);
    void ShowSection(const Tech* tech);
    void ShowWeapon(const Tech* tech);
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    void SetFrame(const FrameStyle* frame) { m_pFrame = frame; }
    // The client whose local player's species and weapon upgrades count.
    static void SetClient(StrategyClient* client);

    int32_t GetMode() const { return m_Mode; }
    const Tech* GetTech() const { return m_pTech; }
    const TechWeaponRatings& GetRatings() const { return m_Ratings; }
    const std::string& GetBodyText() const { return m_BodyText; }
    const Sprite& GetPicture() const { return m_Picture; }
    // The benefit lines mode 0 draws: at most two, the first list's first.
    struct Benefit {
        std::string m_Text;
        bool m_bIncrease = true;
    };
    static std::vector<Benefit> CollectBenefits(const Tech* tech);

private:
    Font m_TextFont;
    Font m_BoldFont;
    const FrameStyle* m_pFrame = nullptr;
    Sprite m_Picture;
    std::string m_TitleText;
    std::string m_BodyText;
    TechWeaponRatings m_Ratings;
    Sprite m_Arrow;
    int32_t m_Mode = MODE_BENEFITS;
    const Tech* m_pTech = nullptr;
    float m_Alpha = 1.0f;
};

class TechSummaryPanel : public Panel {
public:
    static constexpr int32_t kBoxHeight = 82;
    static constexpr int32_t kSectionBoxWidth = 164;
    static constexpr int32_t kBoxWidth = 256;
    static constexpr int32_t kDescriptionWidth = 420;

    TechSummaryPanel();
    ~TechSummaryPanel() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    void SetTech(const Tech* tech, TechTree* tree);
    void SetExpanded(bool expanded) { m_bExpanded = expanded; }
    bool IsExpanded() const { return m_bExpanded; }
    void SetFades(float header, float boxes, float description);
    void ApplyFade();
    void AdvanceFade(float frameTime);
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    // (iconW / 2 + capW - iconW / 3, nameH): where the header's icon centre lies.
    Point GetAnchorOffset() const;

    float GetFade(int32_t which) const { return m_Fade[which]; }
    TechHeader& GetHeader() { return m_Header; }
    TechInfo& GetBox(int32_t which) { return which == 0 ? m_Box1 : m_Box2; }
    TextBox& GetDescription() { return m_Description; }
    const Rect& GetFrameRect() const { return m_FrameRect; }

private:
    int32_t FrameHeight() const;
    int32_t DescriptionTextWidth() const;

    bool m_bExpanded = false;
    float m_Fade[3] = {0.0f, 0.0f, 0.0f};
    Rect m_FrameRect;
    TechHeader m_Header;
    TextBox m_Description;
    FrameStyle m_SummaryFrame;
    TechInfo m_Box1;
    TechInfo m_Box2;
};

class ResearchCompleteDialog : public Dialog {
public:
    ResearchCompleteDialog();
    ~ResearchCompleteDialog() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;

    // The size the summary's technology needs.
    int32_t ComputeWidth() const;
    int32_t ComputeHeight() const;
    TechSummaryPanel& GetSummary() { return m_Summary; }
    LCRButton& GetOKButton() { return m_OKButton; }

private:
    TextBox m_Title;
    TechSummaryPanel m_Summary;
    LCRButton m_OKButton;
};
