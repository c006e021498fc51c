// The turning ship preview and the section columns drawn offscreen from
// shipped sections: a design without an aft section shows two sections and
// hides the aft column, a drag stops at a quarter turn either way, a
// highlighted bank marks its mounts and draws their arcs, a preview without a
// middle section draws nothing, a mount missing from the model is reported
// and uses the model's origin; the columns' layout in the order fore, middle,
// aft over the 3D view.
#include "ControlsDrawRig.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/render/Model.h"
#include "engine/render/SimplePainter.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/controls/DesignSectionView.h"
#include "game/ui/controls/ShipPreview.h"
#include "game/ui/controls/TechIconCell.h"

#include <cmath>
#include <vector>

namespace ship_preview_test {

// Adds a panel manager and a painter to the drawing rig. The manager is needed for mouse capture,
// the painter for the firing arcs.
class ShipPreviewTest : public qvtest::ControlsDrawRig {
protected:
    void SetUp() override
    {
        // The base creates the window and the device that the manager and the painter are made
        // from, so it has to run first.
        qvtest::ControlsDrawRig::SetUp();
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        m_pPainter = CreateSimplePainter(m_Device);
        ASSERT_NE(m_pPainter, nullptr);
    }
    void TearDown() override
    {
        // Painter and manager go before the rig's own teardown, because both were created with its
        // device.
        SafeRelease(m_pPainter);
        DestroyPanelManager(m_Manager);
        qvtest::ControlsDrawRig::TearDown();
    }
    // The weapon of each bank as the section file names it.
    static std::vector<const Weapon*> BankWeapons(const SectionDictionary::Section& section)
    {
        std::vector<const Weapon*> weapons;
        for (const SectionBank& bank : section.m_Banks)
            weapons.push_back(s_pDefinitions->GetWeaponDictionary()->FindWeapon(bank.m_Weapon));
        return weapons;
    }
    // A cruiser section of the type with a bank whose weapon shows an arc.
    static const SectionDictionary::Section* ArmedSection(int32_t type, int32_t& outBank)
    {
        for (const auto& section : s_pDefinitions->GetSectionDictionary()->GetSections()) {
            if (section->m_ShipClass != 1 || section->m_SectionType != type || section->m_Model.empty() ||
                section->m_Species != 0)
                continue;
            // A section qualifies through a single bank with an arc; outBank then names the first
            // such bank.
            const std::vector<const Weapon*> weapons = BankWeapons(*section);
            for (size_t b = 0; b < weapons.size(); ++b)
                if (ShipPreview::ShowsFiringArc(weapons[b])) {
                    outBank = int32_t(b);
                    return section.get();
                }
        }
        return nullptr;
    }
    // Draws through the rig's Frame, which refreshes the pixels the counting helpers read. A count
    // therefore describes the latest frame and has to be taken before the next one.
    void DrawPreview(ShipPreview& preview)
    {
        Frame([&] { preview.Draw(); });
    }
    // Pixels near the arc colour (70, 100, 130).
    int CountArcPixels() const
    {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t c = m_Pixels.Rgb(x, y);
                const int r = int(c >> 16) & 0xFF, g = int(c >> 8) & 0xFF, b = int(c) & 0xFF;
                if (std::abs(r - 70) < 12 && std::abs(g - 100) < 12 && std::abs(b - 130) < 12)
                    ++count;
            }
        return count;
    }

    PanelManager* m_Manager = nullptr;
    SimplePainter* m_pPainter = nullptr;
};

TEST_F(ShipPreviewTest, ADesignWithoutAftSectionShowsTwoSectionsAndHidesTheAftColumn)
{
    SectionColumnsDesc desc;
    desc.m_bSeparators = 1;
    DesignSectionView view(desc);
    // Slot 2 is left unset, which is the missing aft section the checks below look for.
    ShipDesign design;
    design.m_pSections[0] = FindSection(1, SECTION_MISSION);
    design.m_pSections[1] = FindSection(1, SECTION_COMMAND);
    ASSERT_NE(design.m_pSections[0], nullptr);
    ASSERT_NE(design.m_pSections[1], nullptr);
    view.SetDesign(&design);
    view.SetRect(Rect{0, 0, kWidth, kHeight});
    ShipPreview& preview = view.GetPreview();
    preview.SetPainter(m_pPainter);
    // The models and the ready state are checked only after an update has run.
    preview.UpdateBy(0.1f);
    EXPECT_TRUE(preview.IsReady());
    EXPECT_NE(preview.GetModel(1), nullptr);
    EXPECT_EQ(preview.GetModel(2), nullptr);
    EXPECT_EQ(view.GetSectionDef(2), nullptr);
    EXPECT_EQ(view.GetSectionDef(0), design.m_pSections[0]);
    EXPECT_FALSE(view.GetDescription(0).IsHidden());
    EXPECT_FALSE(view.GetDescription(1).IsHidden());
    EXPECT_TRUE(view.GetDescription(2).IsHidden());
    // The description text comes from the section's name; it shows with the details.
    std::string text;
    // Looks the text up under the same key the view uses, so the check follows the string table
    // instead of fixed wording.
    ASSERT_TRUE(StringTable::Find(text, ("SECTIONDESC_" + design.m_pSections[0]->m_Name).c_str()));
    EXPECT_EQ(view.GetDescription(0).GetDescription().GetText(), text);
    EXPECT_TRUE(view.GetDescription(0).GetDescription().IsHidden());
    view.ShowSectionDetails(true);
    EXPECT_FALSE(view.GetDescription(0).GetDescription().IsHidden());

    Frame([&] { view.Render(view.GetRect()); });
    Save("design_section_view.tga");
    // The margins keep the outer edges, where the frame is drawn, out of the count.
    const int lit = CountLit(20, 20, kWidth - 20, kHeight - 40);
    EXPECT_GT(lit, 500) << "the two sections stand in the view";

    // Drawn alone, two sections cover less than three.
    ShipPreview alone;
    alone.SetRect(Rect{0, 0, kWidth, kHeight});
    alone.SetSection(0, design.m_pSections[0]);
    alone.SetSection(1, design.m_pSections[1]);
    alone.UpdateBy(0.0f);
    DrawPreview(alone);
    // Kept now, because the next drawing replaces the pixels.
    const int two = CountLit(0, 0, kWidth, kHeight);
    alone.SetSection(2, FindSection(1, SECTION_ENGINE));
    // A step of zero lets the preview take in the added section without moving time on.
    alone.UpdateBy(0.0f);
    DrawPreview(alone);
    EXPECT_GT(CountLit(0, 0, kWidth, kHeight), two);
    Save("ship_preview_three.tga");
}

TEST_F(ShipPreviewTest, ColumnsRunForeMiddleAftOverTheView)
{
    DesignSectionView view(SectionColumnsDesc{});
    // A negative height is held at 0 instead of enlarging the columns beyond the view.
    view.SetTabStripHeight(-5);
    EXPECT_EQ(view.GetTabStripHeight(), 0);
    view.SetTabStripHeight(20);
    view.SetRect(Rect{0, 0, 400, 300});
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, Rect{0, 0, 400, 300});
    // The frame's thickness on one side, worked out from the inner rectangle so that the test
    // follows the frame style.
    const int32_t b = (400 - inner.width) / 2;
    // Three columns share the inner width with four borders and two gaps of two pixels. With a
    // border of 3, for example, the inner width is 394 and a is (394 - 12 - 4) / 3 = 126. The
    // columns then start at 0, 134 and 268, and the last ends exactly at 394.
    const int32_t a = (inner.width - 4 * b - 4) / 3;
    // The last rectangle holds marker values, so a write for the invalid index 3 would show.
    Rect fore, middle, aft, untouched{1, 2, 3, 4};
    // The index is the section slot, not the place on screen: slot 1 is the left column, 0 the
    // middle and 2 the right.
    view.GetTabRect(1, fore);
    view.GetTabRect(0, middle);
    view.GetTabRect(2, aft);
    view.GetTabRect(3, untouched);
    EXPECT_EQ(untouched.x, 1);
    EXPECT_EQ(fore.x, inner.x);
    EXPECT_EQ(middle.x, inner.x + 2 * b + a + 2);
    EXPECT_EQ(aft.x, inner.x + 2 * (2 * b + a + 2));
    EXPECT_EQ(fore.width, a);
    // The tab strip takes the lowest 20 pixels of the inner area; descriptions and preview lose
    // the same height.
    EXPECT_EQ(fore.y, inner.y + inner.height - 20);
    EXPECT_EQ(view.GetDescription(1).GetRect().height, inner.height - 20);
    // The boundary lies past the fore column and its border, at the left edge of the two-pixel
    // gap.
    EXPECT_EQ(view.GetColumnBoundary(0), inner.x + b + a);
    EXPECT_EQ(view.GetPreview().GetRect().width, inner.width);
    EXPECT_EQ(view.GetPreview().GetRect().height, inner.height - 20);
}

TEST_F(ShipPreviewTest, DraggingTurnsTheShipAndStopsAtAQuarterTurn)
{
    ShipPreview preview;
    // The preview has to hang under the manager's root for the capture checked below to reach this
    // manager.
    preview.SetParent(m_Manager->GetRootPanel());
    preview.SetRect(Rect{0, 0, kWidth, kHeight});
    preview.SetSection(0, FindSection(1, SECTION_MISSION));
    preview.UpdateBy(0.0f);
    ASSERT_TRUE(preview.IsReady());
    // Kept to show later that turning moves the camera.
    const Vec3 rest = preview.GetCamera().GetPosition();

    // A move without a press only remembers where the mouse is.
    EXPECT_TRUE(preview.OnMouseMove(PointEventData{100, 50}, HOVER_INSIDE));
    EXPECT_FLOAT_EQ(preview.GetSpin(), 0.0f);
    // The third value is 0 for the press and 1 for the release further down. The press also takes
    // the mouse capture.
    EXPECT_TRUE(preview.OnMouseButton(MouseButtonEventData{100, 50, 0, KEY_MOUSE_LEFT, 0}));
    EXPECT_TRUE(preview.IsDragging());
    EXPECT_EQ(m_Manager->GetCapture(), &preview);
    // The earlier move and the press were both at x 100, so this one covers 45 pixels, exactly one
    // radian.
    preview.OnMouseMove(PointEventData{145, 50}, HOVER_INSIDE);
    EXPECT_NEAR(preview.GetSpin(), 1.0f, 1e-5f) << "45 pixels turn by one radian";
    const Vec3 turned = preview.GetCamera().GetPosition();
    EXPECT_GT(std::fabs(turned.x - rest.x) + std::fabs(turned.y - rest.y), 10.0f) << "the camera moved";
    // Another 90 pixels would bring the spin to 3 radians; it is held at a quarter turn, about
    // 1.5708.
    preview.OnMouseMove(PointEventData{235, 50}, HOVER_INSIDE);
    EXPECT_FLOAT_EQ(preview.GetSpin(), 1.5707964f);
    // 635 pixels to the left are far more than the half turn between the two limits, so the spin
    // ends at the negative one.
    preview.OnMouseMove(PointEventData{-400, 50}, HOVER_INSIDE);
    EXPECT_FLOAT_EQ(preview.GetSpin(), -1.5707964f);
    EXPECT_TRUE(preview.OnMouseButton(MouseButtonEventData{-400, 50, 1, KEY_MOUSE_LEFT, 0}));
    EXPECT_FALSE(preview.IsDragging());
    EXPECT_EQ(m_Manager->GetCapture(), nullptr);
    preview.OnMouseMove(PointEventData{0, 50}, HOVER_INSIDE);
    EXPECT_FLOAT_EQ(preview.GetSpin(), -1.5707964f) << "released, moves turn nothing";
    // The preview is a local while the manager lives until TearDown, so it leaves the root panel
    // before it is destroyed.
    preview.SetParent(nullptr);
}

TEST_F(ShipPreviewTest, AHighlightedBankMarksItsMountsAndDrawsTheirArcs)
{
    int32_t bank = -1;
    const SectionDictionary::Section* section = ArmedSection(SECTION_MISSION, bank);
    ASSERT_NE(section, nullptr);
    ShipPreview preview;
    preview.SetPainter(m_pPainter);
    preview.SetRect(Rect{0, 0, kWidth, kHeight});
    preview.SetSection(0, section);
    preview.UpdateBy(0.0f);
    // Mounts take their frames from the section's model, so the banks are set once the section has
    // been through an update.
    preview.SetSectionBanks(0, BankWeapons(*section));
    // There is one entry per mount, not per bank; several mounts may name the same bank.
    ASSERT_EQ(preview.GetMounts(0).size(), section->m_Mounts.size());

    DrawPreview(preview);
    // Knowing the weapons is not enough to show arcs; a bank has to be highlighted first.
    EXPECT_EQ(preview.GetArcsDrawn(), 0);
    const int before = CountArcPixels();

    preview.HighlightBank(0, bank);
    int highlighted = 0, marked = 0;
    for (const ShipPreview::MountEntry& entry : preview.GetMounts(0)) {
        if (entry.m_Bank != bank)
            continue;
        ++highlighted;
        EXPECT_TRUE(entry.m_bHighlighted);
        EXPECT_NE(entry.m_pFrame, nullptr);
        // The test for null only protects the read below. A mount without a marker still fails,
        // because marked then falls short of highlighted.
        if (entry.m_pMarker && entry.m_pMarker->GetSystem()) {
            ++marked;
            EXPECT_FLOAT_EQ(entry.m_pMarker->GetSystem()->GetParam(6), 2.0f) << "a cruiser's marker scale";
        }
    }
    EXPECT_EQ(marked, highlighted);
    // Moves time on a little after highlighting, so the markers are updated before they are drawn.
    preview.UpdateBy(0.1f);
    DrawPreview(preview);
    Save("ship_preview_arcs.tga");
    // Each highlighted mount contributes one arc, so the two counts agree.
    EXPECT_EQ(preview.GetArcsDrawn(), highlighted);
    EXPECT_GT(CountArcPixels(), before + 20) << "the arcs show in their colour";

    // Clearing takes away the marks and the markers but leaves the mount entries in place.
    preview.ClearMountMarkers();
    for (const ShipPreview::MountEntry& entry : preview.GetMounts(0)) {
        EXPECT_FALSE(entry.m_bHighlighted);
        EXPECT_EQ(entry.m_pMarker, nullptr);
    }
    // A list of the wrong length drops the mounts.
    preview.SetSectionBanks(
        0, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_TRUE(preview.GetMounts(0).empty());
}

TEST_F(ShipPreviewTest, WithoutAMiddleSectionNothingIsDrawn)
{
    ShipPreview preview;
    preview.SetRect(Rect{0, 0, kWidth, kHeight});
    // Only the fore slot is filled. Slot 0 is the middle section, and without it the preview never
    // becomes ready, even though another section is set.
    preview.SetSection(1, FindSection(1, SECTION_COMMAND));
    preview.UpdateBy(0.0f);
    EXPECT_FALSE(preview.IsReady());
    DrawPreview(preview);
    // Exactly zero is expected, so even a single lit pixel from the fore section would fail the
    // test.
    EXPECT_EQ(CountLit(0, 0, kWidth, kHeight), 0);
}

TEST_F(ShipPreviewTest, AMountMissingFromTheModelIsReportedAndUsesTheOrigin)
{
    const SectionDictionary::Section* real = FindSection(1, SECTION_MISSION);
    ASSERT_NE(real, nullptr);
    // Borrows a real model, so that the mount's name is the one thing that cannot be resolved. It
    // is declared before the preview that points to it and so outlives it.
    SectionDictionary::Section broken;
    broken.m_Model = real->m_Model;
    broken.m_DisplayName = "Broken Hull";
    broken.m_ShipClass = 1;
    broken.m_Mounts.push_back(SectionMount{"NoSuchMount", -0.5f, 0.5f, 0.0f, 0.0f});
    SectionBank bank;
    // The bank covers the one mount above. Its weapon stays unset, matching the null passed later.
    bank.m_MountCount = 1;
    broken.m_Banks.push_back(bank);

    ShipPreview preview;
    preview.SetRect(Rect{0, 0, kWidth, kHeight});
    preview.SetSection(0, &broken);
    preview.UpdateBy(0.0f);
    // Starts after the update, so the captured text comes from setting the banks and not from
    // loading the model.
    qvtest::LogCapture log(2);
    // One null weapon for one bank: the length fits, so the mount is kept although its bank has no
    // weapon.
    preview.SetSectionBanks(0, {nullptr});
    const std::string text = log.Text();
    EXPECT_NE(text.find("ShipPreview: Unable to find mount NoSuchMount for"), std::string::npos) << text;
    EXPECT_NE(text.find("Broken Hull."), std::string::npos) << text;
    ASSERT_EQ(preview.GetMounts(0).size(), 1u);
    // The entry falls back to the model's root instead of null, so it still has a frame to take a
    // position from.
    EXPECT_EQ(preview.GetMounts(0)[0].m_pFrame, &preview.GetModel(0)->GetRoot());
}

TEST_F(ShipPreviewTest, SectionTechCellsComeAndGoWithTheSectionAndNameTheirTech)
{
    int32_t bank = -1;
    const SectionDictionary::Section* section = ArmedSection(SECTION_MISSION, bank);
    ASSERT_NE(section, nullptr);
    SectionDescription description(0, SECTION_MISSION);
    description.SetSection(section);
    // The expected cells come from the same static function, one cell per technology.
    const std::vector<const Tech*> techs = SectionDescription::WeaponTechs(*section);
    ASSERT_EQ(description.GetTechIcons().size(), techs.size());
    for (const auto& cell : description.GetTechIcons()) {
        EXPECT_TRUE(cell->IsHidden()) << "cells start hidden";
        EXPECT_EQ(cell->GetParent(), &description);
    }
    // Has no banks and a name without a description text, so both the cells and the text of the
    // previous section must disappear.
    SectionDictionary::Section bare;
    bare.m_Name = "NoSuchSection";
    // In place before SetSection, because the missing string is reported during that call.
    qvtest::LogCapture log(2);
    description.SetSection(&bare);
    EXPECT_NE(log.Text().find("String not found: SECTIONDESC_NoSuchSection."), std::string::npos);
    EXPECT_TRUE(description.GetTechIcons().empty()) << "a new section removes the old cells";
    EXPECT_EQ(description.GetDescription().GetText(), "");

    // The armed section's weapons may need no technology, in which case there is no cell to try.
    if (!techs.empty()) {
        // Made with true, the cell is visible from the start, unlike the cells a description
        // creates.
        TechIconCell cell(techs[0], true);
        EXPECT_FALSE(cell.IsHidden());
        InputEvent event;
        event.type = InputEventType::TooltipRequest;
        event.tooltip = PointEventData{10, 20};
        EXPECT_TRUE(cell.OnEvent(event));
        // The cell answers tooltip requests but returns false for an activation, leaving that
        // event untaken.
        event.type = InputEventType::Activation;
        EXPECT_FALSE(cell.OnEvent(event));
    }
    // A cell may be built without a technology; it then has nothing to describe.
    TechIconCell empty(nullptr, false);
    InputEvent event;
    event.type = InputEventType::TooltipRequest;
    EXPECT_FALSE(empty.OnEvent(event)) << "without a technology the request is not taken";
}

} // namespace ship_preview_test
