// The design screen's shared pieces: the icon grid's layout and its
// notifications, the weapon information tab's size and mount text, the
// section panel's first icon cell, the bank masks of a weapon and the ship
// size selector's construction technologies.
#include "ControlsDrawRig.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/controls/DesignBankMask.h"
#include "game/ui/controls/IconGrid.h"
#include "game/ui/controls/SectionDescription.h"
#include "game/ui/controls/ShipSizeSelector.h"
#include "game/ui/controls/WeaponListTab.h"

#include <gtest/gtest.h>

#include <vector>

namespace design_pieces_test {

// Keeps what the grid tells its parent.
class GridParent : public Panel {
public:
    // Expects every sender to pass an IconGridNotification, since the cast is unchecked. A
    // GridParent may therefore be the parent of an IconGrid only.
    bool OnNotify(Panel* /*sender*/, const void* data) override
    {
        // Keeps a copy, not the pointer, so the tests can read each notice after the call that
        // sent it has returned.
        m_Notes.push_back(*static_cast<const IconGridNotification*>(data));
        return true;
    }
    std::vector<IconGridNotification> m_Notes;
};

class DesignPiecesTest : public qvtest::ControlsDrawRig {};

TEST_F(DesignPiecesTest, IconGridLaysGroupsInRowsOfTwelveWithDividersBetween)
{
    IconGrid grid;
    const Rect empty = grid.Layout();
    const FrameStyle& frame = GetThinBorderFrame();
    EXPECT_EQ(empty.width, frame.OuterWidth(0)) << "an empty grid is only its frame";
    EXPECT_EQ(empty.height, frame.OuterHeight(0));
    EXPECT_TRUE(grid.GetDividers().empty());

    // Only the addresses of these ints matter: each stands for one item and is compared as a
    // pointer below.
    int data[20] = {};
    // Key 5 goes in before key 1, so the order found below comes from the keys and not from the
    // order of adding. Thirteen items are one more than a row holds.
    for (int i = 0; i < 13; ++i)
        grid.AddItem(5, &data[i]);
    for (int i = 13; i < 15; ++i)
        grid.AddItem(1, &data[i]);
    grid.SetRect(Rect{10, 20, 0, 0});
    const Rect size = grid.Layout();
    // Twelve cells of 68 pixels and the eleven single pixels between them: 816 + 11 = 827 = 69 *
    // 12 - 1.
    EXPECT_EQ(size.width, frame.OuterWidth(69 * 12 - 1)) << "columns: the largest group, at most 12";
    ASSERT_EQ(grid.GetDividers().size(), 1u) << "the last divider is dropped";
    EXPECT_EQ(grid.GetDividers()[0].height, 2);
    // Key 1 comes first; key 5's thirteenth item wraps to a second row.
    const auto& groups = grid.GetGroups();
    const Rect first = groups.at(1)[0]->m_Cell;
    EXPECT_EQ(first.width, 68);
    EXPECT_EQ(groups.at(1)[1]->m_Cell.x - first.x, 69);
    // Index 12 is column 0 of the second row: the same x as item 0 and one 69 pixel step lower.
    const Rect wrapped = groups.at(5)[12]->m_Cell;
    EXPECT_EQ(wrapped.x, groups.at(5)[0]->m_Cell.x);
    EXPECT_EQ(wrapped.y - groups.at(5)[0]->m_Cell.y, 69);
    EXPECT_GT(groups.at(5)[0]->m_Cell.y, grid.GetDividers()[0].y);
    // Key 1's first item was added with i = 13, so the top left cell answers with data[13].
    EXPECT_EQ(grid.HitTest(Point{first.x + 1, first.y + 1})->m_pData, &data[13]);
    // The cell covers first.x to first.x + 67 and its neighbour starts at first.x + 69, so first.x
    // + 68 belongs to neither.
    EXPECT_EQ(grid.HitTest(Point{first.x + 68, first.y + 1}), nullptr) << "the pixel between cells";
}

TEST_F(DesignPiecesTest, IconGridTellsHoverChangesOnlyAndWhatWasReleasedOver)
{
    GridParent parent;
    IconGrid grid;
    grid.SetParent(&parent);
    int a = 0;
    grid.AddItem(0, &a);
    grid.SetRect(Rect{0, 0, 0, 0});
    // The rect that Layout returns is handed back, so the grid covers its one cell before mouse
    // events arrive.
    grid.SetRect(grid.Layout());
    const Rect cell = grid.GetGroups().at(0)[0]->m_Cell;
    grid.OnMouseMove(PointEventData{cell.x + 2, cell.y + 2}, HOVER_INSIDE);
    grid.OnMouseMove(PointEventData{cell.x + 30, cell.y + 30}, HOVER_INSIDE);
    ASSERT_EQ(parent.m_Notes.size(), 1u) << "a move within the cell sends nothing";
    EXPECT_EQ(parent.m_Notes[0].m_Kind, 1);
    EXPECT_EQ(parent.m_Notes[0].m_pData, &a);
    // The position is still inside the cell; HOVER_LEFT alone has to end the hover.
    grid.OnMouseMove(PointEventData{cell.x + 2, cell.y + 2}, HOVER_LEFT);
    ASSERT_EQ(parent.m_Notes.size(), 2u);
    EXPECT_EQ(parent.m_Notes[1].m_pData, nullptr) << "leaving the items: one notice with none";

    // The fourth value is the button and the third, 1, marks a release. Kind 2 is the notice for a
    // release over an item.
    grid.OnMouseButton(MouseButtonEventData{cell.x + 2, cell.y + 2, 1, KEY_MOUSE_MIDDLE, 0});
    ASSERT_EQ(parent.m_Notes.size(), 3u);
    EXPECT_EQ(parent.m_Notes[2].m_Kind, 2);
    EXPECT_EQ(parent.m_Notes[2].m_Button, KEY_MOUSE_MIDDLE);
    // The only cell is 68 pixels wide, so 200 pixels to its right there is no item. The release is
    // still reported, as kind 0 with null data.
    grid.OnMouseButton(MouseButtonEventData{cell.x + 200, cell.y + 2, 1, KEY_MOUSE_LEFT, 0});
    ASSERT_EQ(parent.m_Notes.size(), 4u);
    EXPECT_EQ(parent.m_Notes[3].m_Kind, 0);
    EXPECT_EQ(parent.m_Notes[3].m_pData, nullptr);
    grid.SetParent(nullptr);
}

TEST_F(DesignPiecesTest, WeaponTabCollapsesBy88AndWritesTheMountText)
{
    WeaponListTab tab;
    const Weapon* weapon = nullptr;
    // Takes the first weapon whose turret class has ratings, because the tab has to open expanded
    // for the height comparison below.
    for (const auto& candidate : s_pDefinitions->GetWeaponDictionary()->GetWeapons())
        if (WeaponListTab::ClassHasRatings(candidate->m_TurretClass)) {
            weapon = candidate.get();
            break;
        }
    ASSERT_NE(weapon, nullptr);
    tab.ShowWeapon(weapon);
    EXPECT_TRUE(tab.IsExpanded());
    // Read before collapsing, as the preferred height afterwards has to be this value less 88.
    const int32_t expanded = tab.GetRect().height;
    tab.SetExpanded(false);
    EXPECT_EQ(tab.GetPreferredSize().y, expanded - 88);
    EXPECT_GE(tab.GetPreferredSize().x, 262) << "a short caption still gives 262";

    for (int32_t turretClass : {7, 8, 9, 12, 15, 16, 17})
        EXPECT_FALSE(WeaponListTab::ClassHasRatings(turretClass)) << turretClass;
    for (int32_t turretClass : {0, 1, 3, 13})
        EXPECT_TRUE(WeaponListTab::ClassHasRatings(turretClass)) << turretClass;

    // Count 1 of a class without a size: the name alone; count 3: the plain text.
    tab.SetMount(3, 2, 1);
    // SetMount takes class, size and count. Size 2 is given here too, yet class 3 adds no size
    // word, while class 0 turns the same 2 into "Medium" below.
    EXPECT_EQ(tab.GetCaption().GetText(), weapon->m_DisplayName);
    tab.SetMount(3, 2, 3);
    EXPECT_EQ(tab.GetCaption().GetText(), weapon->m_DisplayName + ", 3 mounts");
    tab.SetMount(0, 2, 2);
    EXPECT_EQ(tab.GetCaption().GetText(), weapon->m_DisplayName + ", 2 Medium mounts");
    // For a sized class a count of 1 is written as "one" with the singular "mount", where class 3
    // showed the bare name.
    tab.SetMount(0, 1, 1);
    EXPECT_EQ(tab.GetCaption().GetText(), weapon->m_DisplayName + ", one Small mount");
    tab.ShowWeapon(nullptr);
    // With no weapon the caption stays empty even when a mount is set afterwards.
    tab.SetMount(0, 3, 0);
    EXPECT_EQ(tab.GetCaption().GetText(), "");
    EXPECT_FALSE(tab.IsExpanded());
}

TEST_F(DesignPiecesTest, SectionPanelIconsStartAtTheFirstWholeCellAfterTheCaption)
{
    EXPECT_EQ(SectionPanel::FirstIconColumn(0, 102, 5, 34), 136) << "ceil(107 / 34) = 4 cells";
    // 29 + 5 = 34 fills exactly one cell, so nothing more is rounded up: 10 + 34 = 44. The left
    // edge is added after the rounding, not before.
    EXPECT_EQ(SectionPanel::FirstIconColumn(10, 29, 5, 34), 44);
    SectionPanel panel(0, 0);
    EXPECT_TRUE(panel.GetDescription().IsHidden()) << "the detail text starts hidden";
}

TEST_F(DesignPiecesTest, BankMaskHoldsTheBanksOfTheWeaponInTheRowsTurretGroup)
{
    // A section with banks 0 and 2 medium standard ones.
    const SectionDictionary::Section* found = nullptr;
    // The size test comes first because banks 0 and 2 are indexed right after it. Bank 1 may be of
    // any class and size.
    for (const auto& section : s_pDefinitions->GetSectionDictionary()->GetSections())
        if (section->m_Banks.size() >= 3 && section->m_Banks[0].m_TurretClass == 0 &&
            section->m_Banks[0].m_TurretSize == 2 && section->m_Banks[2].m_TurretClass == 0 &&
            section->m_Banks[2].m_TurretSize == 2 && section->m_SectionType == 0) {
            found = section.get();
            break;
        }
    ASSERT_NE(found, nullptr);
    ShipDesign design;
    SectionBlueprint& slot = design.m_Blueprint.m_Sections[0];
    slot.m_Key = SectionKey{found->m_Species, found->m_Number};
    const Weapon* weapon = s_pDefinitions->GetWeaponDictionary()->GetWeapons().front().get();
    // The blueprint gets one GunBank for each bank of the section, empty ones included, so that
    // index i means the same bank in both lists.
    for (size_t i = 0; i < found->m_Banks.size(); ++i) {
        GunBank bank;
        bank.m_WeaponId = (i == 0 || i == 2) ? weapon->m_Number : GunBank::kNoWeaponId;
        slot.m_GunBanks.push_back(bank);
    }
    design.Summarize(DesignDefinitions::Current());
    // The blueprint names its section by key only; this makes sure that the key led back to the
    // section picked above before any mask is judged.
    ASSERT_EQ(design.GetSection(0), found);
    // Banks 0 and 2 carry the weapon, so bits 0 and 2 are set: 1 + 4 = 5. Row 0 below gives 0 for
    // the same design and weapon, as these banks belong to row 1, and a null design gives 0 too.
    EXPECT_EQ(DesignBankMask(&design, weapon, 1).m_Masks[0], 5u);
    EXPECT_EQ(DesignBankMask(&design, weapon, 0).m_Masks[0], 0u);
    EXPECT_EQ(DesignBankMask(nullptr, weapon, 1).m_Masks[0], 0u);
}

TEST_F(DesignPiecesTest, SizeSelectorOffersTheLargerHullsByTheirTechnologies)
{
    LCRButton small;
    LCRButton cruiser;
    LCRButton dreadnought;
    // The selector is given the addresses of the three buttons, which are declared before it and
    // so outlive it.
    ShipSizeSelector selector(&small, &cruiser, &dreadnought);
    selector.UpdateForPlayer(nullptr);
    EXPECT_TRUE(cruiser.IsEnabled()) << "nothing changes without a tree";
    // A tree in which nothing has been acquired yet: only the small size stays enabled.
    TechTree tree(nullptr, s_pDefinitions->GetMasterTechTree());
    selector.UpdateForPlayer(&tree);
    EXPECT_TRUE(small.IsEnabled());
    EXPECT_FALSE(cruiser.IsEnabled());
    EXPECT_FALSE(dreadnought.IsEnabled());
    Tech* dread = s_pDefinitions->GetMasterTechTree()->FindTech(ShipSizeSelector::kDreadnoughtTech);
    ASSERT_NE(dread, nullptr);
    // Acquires the dreadnought technology without the cruiser's. Each hull depends on its own
    // technology, so the larger one opens while the cruiser stays disabled.
    tree.AcquireTech(dread, true, true);
    selector.UpdateForPlayer(&tree);
    EXPECT_FALSE(cruiser.IsEnabled());
    EXPECT_TRUE(dreadnought.IsEnabled()) << "the dreadnought alone";
}

} // namespace design_pieces_test
