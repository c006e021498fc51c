// The design screen's pieces over the shipped data, without a game: the
// weapon selector's list, groups, clicks and placement; the weapon banks
// panel's selection and group mode; the section panels' option groups; the
// composition's autonomous-mission rule, linked options, weapons on like
// banks and loading a design without weapons; and the naming dialog's blank
// name. The running game's screen is driven in tests/game/app.
#include "game/ui/controls/ControlsDrawRig.h"

#include "engine/ui/InputEvent.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/WeaponGroupSet.h"
#include "game/ui/panels/CreateDesignDialog.h"
#include "game/ui/panels/DesignSectionPanel.h"
#include "game/ui/panels/WeaponBanksDialog.h"
#include "game/ui/panels/WeaponSelectorPopup.h"
#include "game/ui/screens/DesignScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace design_screen_test {

// Keeps the codes and records its children tell it.
class Listener : public Panel {
public:
    // The data comes without a type, so the sender decides how it is read: m_pBanks sends a
    // WeaponBanksNotification, any other child an int32_t code. Either is copied, as the pointer
    // is only used during the call.
    bool OnNotify(Panel* sender, const void* data) override
    {
        if (sender == m_pBanks)
            m_Banks.push_back(*static_cast<const WeaponBanksNotification*>(data));
        else
            m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    // Must be set before the banks panel first notifies, or its record would be read as a code. It
    // stays null in the selector's test, where only codes arrive.
    Panel* m_pBanks = nullptr;
    // Cleared by the tests before a click, so that a comparison covers that click alone.
    std::vector<int32_t> m_Codes;
    std::vector<WeaponBanksNotification> m_Banks;
};

class DesignScreenTest : public qvtest::ControlsDrawRig {
protected:
    // The constructor runs before SetUp, so the size is in place by then; MakeScreen gives the
    // screen the same size.
    DesignScreenTest()
    {
        m_Width = 1024;
        m_Height = 768;
    }
    const DefaultWeaponTable* Defaults() const { return s_pDefinitions->GetDefaultWeaponTable(); }
    const WeaponDictionary* Weapons() const { return s_pDefinitions->GetWeaponDictionary(); }
    static const SectionDictionary::Section* Section(const char* name)
    {
        return s_pDefinitions->GetSectionDictionary()->FindSectionByName(name, 0);
    }
    // The index of the named section among the slot's choices, -1 when absent.
    static int32_t ChoiceOf(const DesignScreen& screen, int32_t slot, const char* name)
    {
        // The choices are kept per slot, so the index found is only good for SelectSection on that
        // same slot.
        const auto& choices = screen.GetChoices(slot);
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].m_pSection->m_Name == name)
                return static_cast<int32_t>(i);
        return -1;
    }
    std::unique_ptr<DesignScreen> MakeScreen()
    {
        // With null for its first argument the screen works from the shipped data alone. The
        // caller owns it.
        auto screen = std::make_unique<DesignScreen>(nullptr, 0);
        screen->SetRect(Rect{0, 0, m_Width, m_Height});
        return screen;
    }
};

TEST_F(DesignScreenTest, SelectorListsEveryFittingWeaponWithoutAPlayerInItsGroups)
{
    WeaponSelectorPopup popup(Defaults(), Weapons());
    EXPECT_EQ(popup.GetGrid().GetGroupCount(), 0u) << "no mount: nothing fits";
    for (int32_t size = 0; size < 4; ++size) {
        std::vector<Weapon*> fitting;
        // Player -1 here and a null player in Fill both leave technologies out of account, so the
        // two counts have to agree for each size of class 0.
        Defaults()->ListFittingWeapons(-1, fitting, nullptr, nullptr, 0, size);
        popup.Fill(nullptr, 0, size);
        EXPECT_EQ(popup.GetGrid().GetItemCount(), fitting.size())
            << "whatever the technologies, size " << size;
    }
    struct Case {
        int32_t turretClass;
        int32_t turretSize;
        int32_t key;
    };
    // Sizes 3, 2 and 1 of class 0 give the keys 0, 1 and 2, and size 0 shares key 2 with size 1.
    // Classes 1 and 11 follow the same scale in these rows, while 2, 10, 12 and 15 land on key 3
    // whatever size they have here.
    const Case cases[] = {{0, 3, 0}, {0, 2, 1},  {0, 1, 2},  {0, 0, 2},  {1, 3, 0},
                          {2, 3, 3}, {10, 1, 3}, {12, 2, 3}, {15, 0, 3}, {11, 2, 1}};
    for (const Case& c : cases) {
        Weapon weapon;
        weapon.m_TurretClass = c.turretClass;
        weapon.m_TurretSize = c.turretSize;
        EXPECT_EQ(WeaponSelectorPopup::GroupKey(weapon), c.key) << c.turretClass << "/" << c.turretSize;
    }
}

TEST_F(DesignScreenTest, SelectorClicksApplyByButtonAndAlwaysClose)
{
    Listener parent;
    WeaponSelectorPopup popup(Defaults(), Weapons());
    popup.SetParent(&parent);
    popup.Fill(nullptr, 0, 1);
    // Two different weapons are needed: item 1 plays the bank's own weapon, item 0 the one hovered
    // and clicked.
    ASSERT_GT(popup.GetGrid().GetItemCount(), 1u);
    const auto& items = popup.GetGrid().GetGroups().begin()->second;
    const auto* current = static_cast<const Weapon*>(items[1]->m_pData);
    popup.SetWeapon(current);
    popup.PlaceAt(Point{400, 100}, Rect{0, 0, 1024, 700});
    // Read after PlaceAt, so the mouse points below match where the cells lie now.
    const Rect cell = items[0]->m_Cell;
    const auto* hovered = static_cast<const Weapon*>(items[0]->m_pData);

    // Hovering shows the cell's weapon; leaving the cells the bank's own again.
    popup.GetGrid().OnMouseMove(PointEventData{cell.x + 5, cell.y + 5}, HOVER_INSIDE);
    EXPECT_EQ(popup.GetInfoBox().GetWeapon(), hovered);
    popup.GetGrid().OnMouseMove(PointEventData{cell.x + 5, cell.y + 5}, HOVER_LEFT);
    EXPECT_EQ(popup.GetInfoBox().GetWeapon(), current);

    struct Case {
        int32_t button;
        std::vector<int32_t> codes;
    };
    // The order counts: the left button sends 1 and then 0, the right one 2 and then 0, the middle
    // one 0 alone. So the parent hears how to apply the weapon before it hears of the closing.
    const Case cases[] = {{KEY_MOUSE_MIDDLE, {0}}, {KEY_MOUSE_LEFT, {1, 0}}, {KEY_MOUSE_RIGHT, {2, 0}}};
    for (const Case& c : cases) {
        parent.m_Codes.clear();
        popup.GetGrid().OnMouseButton(MouseButtonEventData{cell.x + 5, cell.y + 5, 1, c.button, 0});
        EXPECT_EQ(parent.m_Codes, c.codes) << c.button;
    }
    // The hover was ended above, so the box shows this weapon because of the clicks and not
    // because of the mouse.
    EXPECT_EQ(popup.GetInfoBox().GetWeapon(), hovered) << "the clicked weapon is the one applied";
    // Unlinks the two local objects before either is destroyed, so neither destructor has to deal
    // with the other.
    popup.SetParent(nullptr);
}

TEST_F(DesignScreenTest, SelectorPutsTheTabBelowOrAboveTheAnchorAsTheGridFits)
{
    WeaponSelectorPopup popup(Defaults(), Weapons());
    popup.SetIconSize(32);
    popup.Fill(nullptr, 0, 1);
    popup.SetWeapon(static_cast<const Weapon*>(popup.GetGrid().GetGroups().begin()->second[0]->m_pData));
    const Rect bounds{0, 0, 1024, 700};
    const int32_t gridHeight = popup.GetGrid().GetRect().height;
    const WeaponListTab& tab = popup.GetInfoBox();

    popup.PlaceAt(Point{300, 100}, bounds);
    EXPECT_TRUE(tab.PointsDown()) << "the grid fits below the anchor";
    // The tab is placed by its icon and not by its own left edge, so the anchor has to meet the
    // icon's middle.
    const Rect& icon = tab.GetIconRect();
    EXPECT_EQ(icon.x + icon.width / 2, 300) << "the tab's icon is centred on the anchor";
    // Going down from the tab's top come two corners, the ratings and a gap of 3 before the grid
    // begins; sideways it is the tab's side and the same gap.
    EXPECT_EQ(popup.GetGrid().GetRect().y,
              tab.GetRect().y + 2 * tab.GetCornerHeight() + tab.GetRatingsHeight() + 3);
    EXPECT_EQ(popup.GetGrid().GetRect().x, tab.GetRect().x + tab.GetTabSide() + 3);

    // The first anchor that no longer fits. With a grid 200 high it is 501, and the grid would end
    // at 701, one pixel past the bound of 700.
    popup.PlaceAt(Point{300, 700 - gridHeight + 1}, bounds);
    EXPECT_FALSE(tab.PointsDown()) << "past the bottom: the tab at the top";
    const Rect& box = tab.GetRect();
    const Rect& grid = popup.GetGrid().GetRect();
    // The same distances as before, now measured up from the bottom edge of the tab.
    EXPECT_EQ(grid.y + grid.height,
              box.y + box.height - 2 * tab.GetCornerHeight() - tab.GetRatingsHeight() - 3);

    // So near the edge, centring the icon on the anchor would push the tab out to the left, so
    // staying inside wins over centring.
    popup.PlaceAt(Point{2, 100}, bounds);
    EXPECT_EQ(tab.GetRect().x, 0) << "kept inside on the left";
    // The popup has to reach as far right as the wider of tab and grid, plus a margin of 11.
    const Rect& whole = popup.GetRect();
    EXPECT_EQ(whole.x + whole.width,
              std::max(tab.GetRect().x + tab.GetRect().width, grid.x + grid.width) + 11);
}

TEST_F(DesignScreenTest, BanksPanelSelectsOutsideGroupModeAndAssignsGroupsInIt)
{
    Listener parent;
    WeaponBanksDialog banks(s_pDefinitions->GetSectionDictionary(), Weapons(), Defaults(), nullptr);
    banks.SetParent(&parent);
    // Set before the first click, since the listener picks its cast by this pointer.
    parent.m_pBanks = &banks;
    const SectionDictionary::Section* torpedo = Section("DETorpedo");
    ASSERT_NE(torpedo, nullptr);
    // Adding only yields an entry number for the row; ShowEntry then makes it the one on show, and
    // -1 later empties the row again.
    const int32_t entry = banks.GetWeaponPanel().AddWeaponIcon(0, torpedo->m_FilePath);
    ASSERT_GE(entry, 0);
    banks.ShowEntry(0, entry);
    banks.SetRect(Rect{10, 10, WeaponBanksDialog::kWidth, WeaponBanksDialog::kHeight});
    ASSERT_GE(banks.GetWeaponPanel().GetIconCount(0), 1);
    const Rect r = banks.GetWeaponPanel().GetIcon(0, 0)->m_ScreenRect;
    // The middle of the icon, so that drawing it a pixel larger or smaller cannot move its edge
    // across the mouse.
    const int32_t x = r.x + r.width / 2;
    const int32_t y = r.y + r.height / 2;

    banks.OnMouseMove(PointEventData{x, y}, HOVER_INSIDE);
    // One pixel on each side is two in width: an icon 40 wide is drawn 42 wide when hovered and 38
    // when pressed.
    EXPECT_EQ(banks.DrawRectOf(0, 0).width, r.width + 2) << "the hovered icon one larger on every side";
    // The third value is 0 for a press and 1 for a release; the selection below waits for the
    // release.
    banks.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0});
    EXPECT_EQ(banks.DrawRectOf(0, 0).width, r.width - 2) << "the pressed one smaller";
    // Emptied between press and release, so the two records that follow come from the release
    // alone.
    parent.m_Banks.clear();
    banks.OnMouseButton(MouseButtonEventData{x, y, 1, KEY_MOUSE_LEFT, 0});
    ASSERT_EQ(parent.m_Banks.size(), 2u);
    // Kind 0 comes first and reports a change, then kind 2 for the selection that moved to this
    // icon.
    EXPECT_EQ(parent.m_Banks[0].m_Kind, 0);
    EXPECT_TRUE(parent.m_Banks[0].m_bChanged);
    EXPECT_EQ(parent.m_Banks[1].m_Kind, 2);

    // In group mode the click assigns the checked group, even to the selected
    // icon; kind 2 only follows a moved selection.
    banks.SetGroupMode(true);
    banks.GetGroupSelector().SetChecked(2);
    parent.m_Banks.clear();
    banks.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0});
    banks.OnMouseButton(MouseButtonEventData{x, y, 1, KEY_MOUSE_LEFT, 0});
    ASSERT_EQ(parent.m_Banks.size(), 1u);
    EXPECT_EQ(parent.m_Banks[0].m_Kind, 3);
    WeaponGroupSet groups;
    // Reads the assignment back out of the panel, so the stored group is checked and not just the
    // notification.
    banks.GetGroups(groups);
    EXPECT_EQ(groups.GroupOfBank(0, 0), 2);

    // A row with no entry: clicks there select nothing.
    banks.ShowEntry(0, -1);
    parent.m_Banks.clear();
    // The same point that hit the icon before; with no entry in the row there is nothing under it.
    banks.OnMouseButton(MouseButtonEventData{x, y, 1, KEY_MOUSE_LEFT, 0});
    EXPECT_TRUE(parent.m_Banks.empty());
    // The selection was on that icon and has to go as well, or it would refer to something no
    // longer on show.
    EXPECT_EQ(banks.GetSelectedIcon(), nullptr);
    banks.SetParent(nullptr);
}

TEST_F(DesignScreenTest, OptionGroupsHoldOneChoiceAndARequiredGroupExactlyOne)
{
    DesignSectionPanel panel(nullptr, nullptr, 1);
    panel.SetRect(Rect{0, 0, 300, 400});
    const SectionDictionary::Section* command = Section("DECommand");
    ASSERT_NE(command, nullptr);
    panel.ShowSection(command);
    const auto& groups = panel.GetOptionList().GetGroups();
    ASSERT_FALSE(groups.empty());
    DesignOptionGroup& free = *groups.front();
    // The clicks below need a group that may stand empty and has a second box to move the choice
    // to.
    ASSERT_FALSE(free.IsRequired());
    ASSERT_GE(free.GetBoxCount(), 2u);
    // A click toggles the box and tells the group, which decides.
    free.GetBox(0).OnClick(0, 0, false);
    EXPECT_TRUE(free.GetBox(0).IsChecked());
    // Box 1 checks itself through the toggle; clearing box 0 is the group's part.
    free.GetBox(1).OnClick(0, 0, false);
    EXPECT_FALSE(free.GetBox(0).IsChecked()) << "one choice per group";
    EXPECT_TRUE(free.GetBox(1).IsChecked());
    // The toggle has cleared the box already, and a free group lets that stand, where a required
    // one checks it again.
    free.GetBox(1).OnClick(0, 0, false);
    EXPECT_FALSE(free.GetBox(1).IsChecked()) << "the checked option clicked again: none";

    std::vector<std::string> checked;
    // Options go in and come out by name, the form in which a blueprint's sections hold them too.
    panel.GetOptionList().SetCheckedFromNames({free.GetOptions()[0]->m_Name});
    panel.GetOptionList().GetCheckedOptions(checked);
    EXPECT_EQ(checked, std::vector<std::string>{free.GetOptions()[0]->m_Name});

    // The required groups of a section start with their first option checked.
    const SectionDictionary::Section* required = nullptr;
    // Looks for the first section with a default option instead of asking for one by name, so the
    // test does not hang on one section of the data.
    for (const auto& section : s_pDefinitions->GetSectionDictionary()->GetSections())
        for (bool isDefault : section->m_OptionIsDefault)
            if (isDefault && !required)
                required = section.get();
    ASSERT_NE(required, nullptr);
    panel.ShowSection(required);
    for (const auto& group : panel.GetOptionList().GetGroups())
        if (group->IsRequired()) {
            EXPECT_TRUE(group->GetBox(0).IsChecked());
            // The click clears the box first, so it is the group that has to check it again.
            group->GetBox(0).OnClick(0, 0, false);
            EXPECT_TRUE(group->GetBox(0).IsChecked()) << "clicking it keeps it checked";
        }
}

TEST_F(DesignScreenTest, OptionListsShowOnlyTheNamedOptionsAndAnswerHitsThere)
{
    // The 2 given here is the id that HitTest reports further down.
    DesignSectionPanel panel(nullptr, nullptr, 2);
    panel.SetRect(Rect{0, 0, 300, 500});
    panel.ShowSection(Section("DECommand"));
    DesignOptionList& list = panel.GetOptionList();
    ASSERT_GE(list.GetGroups().size(), 2u);
    const Tech* first = list.GetGroups()[0]->GetOptions()[0];
    const Tech* kept = list.GetGroups()[1]->GetOptions()[0];
    // Marked before ShowOptions, which takes the mark into account when it decides what to hide.
    list.SetAlwaysShown(kept, true);
    // An empty list means that no option is named, not that the filter is off.
    list.ShowOptions({});
    EXPECT_TRUE(list.GetGroups()[0]->GetBox(0).IsHidden()) << "an empty list leaves the always-shown only";
    EXPECT_FALSE(list.GetGroups()[1]->GetBox(0).IsHidden());
    std::string shouted = first->m_Name;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : shouted)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    list.ShowOptions({shouted});
    EXPECT_FALSE(list.GetGroups()[0]->GetBox(0).IsHidden()) << "names match ignoring case";

    // Box 0 of group 0 is on show again since the call above, so it can be hit.
    const Rect box = list.GetGroups()[0]->GetBox(0).GetRect();
    const Tech* hit = nullptr;
    int32_t id = -1;
    EXPECT_TRUE(list.HitTest(Point{box.x, box.y}, hit, id)) << "the left and top edges are inside";
    EXPECT_EQ(hit, first);
    EXPECT_EQ(id, 2);
    // Two of the three lists are null, so the group has to pass over them to reach the real one.
    OptionListGroup lists(nullptr, nullptr, &list);
    EXPECT_TRUE(lists.HitTest(Point{box.x + 1, box.y + 1}, hit, id));
    // Hiding the group ends its hits although the list in it is not hidden itself.
    lists.SetHidden(true);
    EXPECT_FALSE(lists.HitTest(Point{box.x + 1, box.y + 1}, hit, id));
    // One pixel further left misses, while the edge itself was a hit above.
    EXPECT_FALSE(list.HitTest(Point{box.x - 1, box.y}, hit, id));
}

TEST_F(DesignScreenTest, AnAutonomousMissionClearsCommandAndEngineUntilANormalOneReturns)
{
    auto screen = MakeScreen();
    const int32_t platform = ChoiceOf(*screen, 0, "DEDefencePlatform");
    const int32_t torpedo = ChoiceOf(*screen, 0, "DETorpedo");
    ASSERT_GE(platform, 0);
    ASSERT_GE(torpedo, 0);
    // A normal mission comes first so that the command and engine slots hold a choice; both are
    // noted to compare with what returns at the end.
    screen->SelectSection(0, torpedo);
    const int32_t command = screen->GetSelectedChoice(1);
    const int32_t engine = screen->GetSelectedChoice(2);
    ASSERT_GE(command, 0);
    ASSERT_GE(engine, 0);
    screen->SelectSection(0, platform);
    EXPECT_TRUE(screen->IsAutonomousMode());
    EXPECT_EQ(screen->GetSelectedChoice(1), -1);
    EXPECT_EQ(screen->GetSelectedChoice(2), -1);
    EXPECT_TRUE(screen->GetSectionPanel(1).IsHidden());
    // The index is a valid one that the slot held a moment ago, so the refusal comes from the
    // autonomous mission alone.
    screen->SelectSection(1, command);
    EXPECT_EQ(screen->GetSelectedChoice(1), -1) << "refused while autonomous";
    // No SelectSection follows for slots 1 and 2: the screen itself has to bring back what they
    // held before the platform.
    screen->SelectSection(0, torpedo);
    EXPECT_FALSE(screen->IsAutonomousMode());
    EXPECT_EQ(screen->GetSelectedChoice(1), command);
    EXPECT_EQ(screen->GetSelectedChoice(2), engine);
}

TEST_F(DesignScreenTest, TheLinkedOptionGoesOnEverySectionOrNone)
{
    auto screen = MakeScreen();
    // The sections are named outright because each of the three must offer the linked option,
    // which the first loop asserts.
    screen->SelectSection(0, ChoiceOf(*screen, 0, "DETorpedo"));
    screen->SelectSection(1, ChoiceOf(*screen, 1, "DECommand"));
    screen->SelectSection(2, ChoiceOf(*screen, 2, "DEFusion"));
    ASSERT_EQ(screen->GetLinkedOptions().size(), 1u);
    const Tech* stealth = screen->GetLinkedOptions()[0];
    for (int32_t slot = 0; slot < 3; ++slot)
        ASSERT_TRUE(screen->GetSectionPanel(slot).GetOptionList().OffersOption(stealth)) << slot;
    // Checking the option changes this one list only. OnOptionsChanged then carries the state of
    // the slot it is given to the other slots and the design, so it has to come second.
    screen->GetSectionPanel(1).GetOptionList().SetOptionChecked(stealth, true);
    screen->OnOptionsChanged(1);
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(screen->GetSectionPanel(slot).GetOptionList().IsOptionChecked(stealth)) << slot;
    // The boxes are only half of it; the blueprint of each section must name the option too.
    for (const SectionBlueprint& section : screen->GetCurrentDesign().m_Blueprint.m_Sections)
        EXPECT_NE(std::find(section.m_Options.begin(), section.m_Options.end(), stealth->m_Name),
                  section.m_Options.end());
    // Taken off from slot 2 although it was put on from slot 1, so the link has to work from
    // either.
    screen->GetSectionPanel(2).GetOptionList().SetOptionChecked(stealth, false);
    screen->OnOptionsChanged(2);
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(screen->GetSectionPanel(slot).GetOptionList().IsOptionChecked(stealth)) << slot;
}

TEST_F(DesignScreenTest, WeaponsGoOnlyOnBanksTheyFitAndLikeBanksTakeThemTogether)
{
    auto screen = MakeScreen();
    screen->SelectSection(0, ChoiceOf(*screen, 0, "DETorpedo"));
    WeaponPanel& panel = screen->GetWeaponBanks().GetWeaponPanel();
    // The first bank that has a like bank in a shown section.
    int32_t row = -1;
    int32_t index = -1;
    // Compares every bank with every other by turret class and size. A bank is like itself, so the
    // same row and index are left out. The row < 0 conditions end the two outer loops once a pair
    // is found.
    for (int32_t r = 0; r < 3 && row < 0; ++r)
        for (int32_t i = 0; i < panel.GetIconCount(r) && row < 0; ++i)
            for (int32_t r2 = 0; r2 < 3; ++r2)
                for (int32_t i2 = 0; i2 < panel.GetIconCount(r2); ++i2)
                    if ((r2 != r || i2 != i) &&
                        panel.GetIcon(r2, i2)->m_pBank->m_TurretClass ==
                            panel.GetIcon(r, i)->m_pBank->m_TurretClass &&
                        panel.GetIcon(r2, i2)->m_pBank->m_TurretSize ==
                            panel.GetIcon(r, i)->m_pBank->m_TurretSize) {
                        row = r;
                        index = i;
                    }
    ASSERT_GE(row, 0) << "a composition with two like banks";
    const SectionBank& bank = *panel.GetIcon(row, index)->m_pBank;
    std::vector<Weapon*> fitting;
    Defaults()->ListFittingWeapons(-1, fitting, nullptr, nullptr, bank.m_TurretClass, bank.m_TurretSize);
    const Weapon* other = nullptr;
    // Leaves out the weapon already mounted, since applying that one again would show no change.
    // The last one that differs is kept.
    for (Weapon* weapon : fitting)
        if (weapon != panel.GetIcon(row, index)->m_pWeapon)
            other = weapon;
    ASSERT_NE(other, nullptr);
    const Weapon* misfit = nullptr;
    // A weapon that this mount cannot take, to show below that ApplyWeapon checks the fit.
    for (const auto& weapon : Weapons()->GetWeapons())
        if (!WeaponFitsMount(weapon.get(), bank.m_TurretClass, bank.m_TurretSize))
            misfit = weapon.get();
    ASSERT_NE(misfit, nullptr);

    // ApplyWeapon works on the selected icon, so the selection has to come first.
    screen->GetWeaponBanks().SelectIcon(row, index);
    const Weapon* before = panel.GetIcon(row, index)->m_pWeapon;
    screen->ApplyWeapon(misfit, false);
    EXPECT_EQ(panel.GetIcon(row, index)->m_pWeapon, before) << "a weapon that does not fit is not applied";
    // With true the weapon goes on the like banks as well; the loops below look at all three rows,
    // so a like bank in another section counts too.
    screen->ApplyWeapon(other, true);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t i = 0; i < panel.GetIconCount(r); ++i) {
            const WeaponPanel::BankIcon& icon = *panel.GetIcon(r, i);
            const bool like = icon.m_pBank->m_TurretClass == bank.m_TurretClass &&
                              icon.m_pBank->m_TurretSize == bank.m_TurretSize;
            if (like)
                EXPECT_EQ(icon.m_pWeapon, other) << r << "/" << i;
            else
                EXPECT_NE(icon.m_pWeapon, other) << r << "/" << i;
        }
}

TEST_F(DesignScreenTest, ADesignWithoutWeaponsLoadsTheDefaultOfEveryBank)
{
    auto screen = MakeScreen();
    screen->SelectSection(0, ChoiceOf(*screen, 0, "DETorpedo"));
    ShipDesign design;
    // Takes the sections from the screen, so that clearing the banks next leaves a design with its
    // sections but no weapons.
    screen->BuildDesign(&design);
    for (SectionBlueprint& section : design.m_Blueprint.m_Sections)
        section.m_GunBanks.clear();
    // Called after the banks are cleared, so that the design is prepared from the changed
    // blueprint before the screen loads it.
    design.Prepare();
    screen->LoadDesign(&design);
    WeaponPanel& panel = screen->GetWeaponBanks().GetWeaponPanel();
    // Counts the banks compared; without it the test would pass with no icons at all.
    int32_t checked = 0;
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t i = 0; i < panel.GetIconCount(row); ++i) {
            const WeaponPanel::BankIcon& icon = *panel.GetIcon(row, i);
            // The turret class and size lead to a weapon's path, and the path to the weapon that
            // the icon must show.
            const std::string path =
                Defaults()->FindDefaultWeapon(icon.m_pBank->m_TurretClass, icon.m_pBank->m_TurretSize);
            EXPECT_EQ(icon.m_pWeapon, Weapons()->FindWeapon(path)) << row << "/" << i;
            ++checked;
        }
    EXPECT_GT(checked, 0);
}

TEST_F(DesignScreenTest, AcceptingABlankNameKeepsTheDesignsOwnName)
{
    auto screen = MakeScreen();
    ShipDesign design;
    screen->BuildDesign(&design);
    design.m_Blueprint.m_Name = "Lancer";
    CreateDesignDialog dialog(screen.get(), design.m_Blueprint, WeaponGroupSet());
    EXPECT_EQ(dialog.GetText(), "Lancer");
    // Nothing is left of this once the blanks are cut off, so the dialog falls back on the name in
    // the blueprint.
    dialog.SetText("   ");
    EXPECT_TRUE(dialog.OnAccept());
    ASSERT_FALSE(screen->GetListedDesigns().empty());
    EXPECT_EQ(screen->GetListedDesigns().back()->m_Blueprint.m_Name, "Lancer");
    CreateDesignDialog again(screen.get(), design.m_Blueprint, WeaponGroupSet());
    // The blanks go again and leave "Lancer", which the first design has taken, so the new one
    // gets "Mk 2" after its name.
    again.SetText(" Lancer ");
    EXPECT_TRUE(again.OnAccept());
    EXPECT_EQ(screen->GetListedDesigns().back()->m_Blueprint.m_Name, "Lancer Mk 2");
    // Each accept added a design of its own; the second did not replace the first.
    EXPECT_EQ(screen->GetNewDesignCount(), 2u);
}

} // namespace design_screen_test
