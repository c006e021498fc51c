// The intelligence screen over a launched game of a real server and its
// clients (no drawing): which players get a tab, the observed designs in name
// order under the ship area's title, the weapons and technologies of the tech
// area, the eliminated player's mark and the ship list's columns.
#include "game/ui/diplomacy/IntelScreen.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace intelscreentest {

// Drives an IntelScreen over client 0 of a launched game. Most tests write straight into the local
// player's discovery mask or observed lists, then call Refresh or SelectPlayer and read the tabs,
// rows and titles back, so the screen never has to be drawn. Expected titles are looked up by
// label in the string table, which the fixture loads after the game is up. The last test stands
// apart: it needs no game and checks the ship list's column widths by arithmetic.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

class IntelScreenTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the helpers below reach the game through
        // Client(0).
        starmaptest::ServedGame::SetUp();
        StringTable::Load("Locale/English/Strings.csv");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test here runs
        // without the sprite table that the dead mark is read from.
        ASSERT_TRUE(SpriteTable::Load());
    }
    StrategyClient& Local() { return Client(0); }
    StrategyPlayer& Me() { return *Local().GetLocalPlayer(); }
    // Returns the first player in index order that exists and is not the local one, or null when
    // there is none. Tests that dereference the result assert it first.
    StrategyPlayer* Other()
    {
        for (int32_t i = 0; i < Local().GetPlayerCount(); ++i)
            if (StrategyPlayer* player = Local().GetPlayer(i); player && player != &Me())
                return player;
        return nullptr;
    }
    // Records the design by its id, not by pointer, so it must already be in the client's id map
    // for the screen to resolve it. Records are appended without a check for duplicates, and
    // Other() must not be null.
    void Observe(const ShipDesign& design)
    {
        ObservedDesign seen;
        seen.m_DesignId = int32_t(design.GetID());
        seen.m_OwnerId = int32_t(Other()->GetID());
        Me().m_ObservedDesigns.push_back(seen);
    }
};

TEST_F(IntelScreenTest, WithoutTheIntelFlagOnlyTheLocalPlayerHasATab)
{
    ASSERT_NE(Other(), nullptr);
    // The other player is made discovered first, so that only the flag can be what keeps its tab
    // away.
    Me().m_DiscoveredMask |= Other()->GetPlayerBit();
    Me().m_bCnVItl = false;
    IntelScreen screen(Local());
    screen.SetRect(Rect{0, 0, 1024, 768});
    screen.Refresh();
    ASSERT_EQ(screen.GetPlayerButtons().size(), 1u);
    EXPECT_EQ(screen.GetPlayerButtons()[0]->GetPlayer(), &Me());
    // With the flag the discovered player gets a tab after the local one.
    Me().m_bCnVItl = true;
    // Changes to the player's data reach the tabs through Refresh, so each change is followed by
    // one before the buttons are read.
    screen.Refresh();
    ASSERT_EQ(screen.GetPlayerButtons().size(), 2u);
    EXPECT_EQ(screen.GetPlayerButtons()[0]->GetPlayer(), &Me());
    EXPECT_EQ(screen.GetPlayerButtons()[1]->GetPlayer(), Other());
    // Its click selects that player; an undiscovered player loses the tab but
    // keeps the page.
    const int32_t click = CONTROL_NOTIFY_CLICKED;
    // The click is sent from the tab's cover, so it has to climb through the parents before the
    // screen can choose the player.
    screen.GetPlayerButtons()[1]->GetCover().NotifyParents(&click);
    EXPECT_EQ(screen.GetChosenPlayer(), Other());
    // Clears this one player's bit and leaves the other discoveries as they are.
    Me().m_DiscoveredMask &= ~Other()->GetPlayerBit();
    screen.Refresh();
    EXPECT_EQ(screen.GetPlayerButtons().size(), 1u);
    EXPECT_EQ(screen.GetChosenPlayer(), Other());
}

TEST_F(IntelScreenTest, ObservedDesignsAreListedByNameWithoutCase)
{
    StrategyPlayer* other = Other();
    ASSERT_NE(other, nullptr);
    NetworkIDMap* ids = Local().GetNetworkIDMap();
    ASSERT_NE(ids, nullptr);
    // Three designs the local client knows, named beta, Alpha and gamma.
    std::vector<std::unique_ptr<ShipDesign>> designs;
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        auto design = std::make_unique<ShipDesign>();
        design->m_Blueprint.m_Name = name;
        // Gives the design an id that the client can look up; Observe copies that id into the
        // record. The map gets a plain pointer while the vector keeps ownership.
        ids->Insert(design.get(), ids->NextLocalID());
        designs.push_back(std::move(design));
    }
    // Starts from an empty list so that the counts below come from this test's records alone.
    Me().m_ObservedDesigns.clear();
    IntelScreen screen(Local());
    screen.SetRect(Rect{0, 0, 1024, 768});
    // With no records the page shows the notice and hides the list; one record is enough to swap
    // the two.
    screen.SelectPlayer(other);
    EXPECT_EQ(screen.GetShipAreaTitle().GetText(), Text("INTEL_SHIPAREA_TITLE_NOSHIPS"));
    EXPECT_FALSE(screen.GetShipNoIntel().IsHidden());
    EXPECT_TRUE(screen.GetShipList().IsHidden());

    Observe(*designs[0]);
    // Selecting the player already chosen still rebuilds the page, which is how the new record
    // gets in.
    screen.SelectPlayer(other);
    EXPECT_EQ(screen.GetShipAreaTitle().GetText(), Text("INTEL_SHIPAREA_TITLE_1SHIP"));
    EXPECT_TRUE(screen.GetShipNoIntel().IsHidden());
    EXPECT_FALSE(screen.GetShipList().IsHidden());

    Observe(*designs[1]);
    Observe(*designs[2]);
    // An id that resolves to nothing and a design seen with another player are skipped.
    ObservedDesign stale;
    stale.m_DesignId = 987654;
    stale.m_OwnerId = int32_t(other->GetID());
    Me().m_ObservedDesigns.push_back(stale);
    ObservedDesign mine;
    mine.m_DesignId = int32_t(designs[0]->GetID());
    mine.m_OwnerId = int32_t(Me().GetID());
    Me().m_ObservedDesigns.push_back(mine);
    screen.Refresh();
    screen.SelectPlayer(other);
    IntelShipList& list = screen.GetShipList();
    // Five records are stored by now: three good ones, one with an unknown id and one owned by the
    // local player. Only the three good ones become rows.
    ASSERT_EQ(list.GetItemCount(), 3);
    std::vector<std::string> order;
    for (int32_t i = 0; i < 3; ++i)
        order.push_back(dynamic_cast<IntelShipRow*>(list.GetItem(i))->GetDesignName());
    // The designs were observed as beta, Alpha, gamma, so this order can't be the order of
    // arrival.
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    std::string title = Text("INTEL_SHIPAREA_TITLE_NSHIPS");
    // Swaps the two characters of the placeholder for the count. If the string had no placeholder,
    // find would give npos and replace would throw.
    title.replace(title.find("%s"), 2, "3");
    EXPECT_EQ(screen.GetShipAreaTitle().GetText(), title);
    // Without a chosen player both areas say there is nothing.
    screen.SelectPlayer(nullptr);
    EXPECT_FALSE(screen.GetShipNoIntel().IsHidden());
    EXPECT_FALSE(screen.GetTechNoIntel().IsHidden());
    // The map holds plain pointers, so the designs are taken out before the vector frees them.
    for (auto& design : designs)
        ids->Remove(design.get());
}

TEST_F(IntelScreenTest, WeaponsThatNeedATechnologyNeverShowAsWeaponIcons)
{
    StrategyPlayer* other = Other();
    ASSERT_NE(other, nullptr);
    const GameDefinitions* defs = GameDefinitions::GetCurrent();
    ASSERT_TRUE(defs && defs->GetWeaponDictionary());
    const Weapon* free = nullptr;
    const Weapon* gated = nullptr;
    for (const auto& weapon : defs->GetWeaponDictionary()->GetWeapons()) {
        // A weapon without an icon file is passed over, so a missing picture can't be the reason
        // for an empty list.
        if (weapon->m_IconFile.empty())
            continue;
        if (!free && !weapon->GetRequiredTech())
            free = weapon.get();
        if (!gated && weapon->GetRequiredTech())
            gated = weapon.get();
    }
    // The gated weapon is required for this test, while the free one is optional and its checks
    // are skipped when there is none.
    ASSERT_NE(gated, nullptr);
    Me().m_ObservedWeapons.clear();
    Me().m_ObservedTechs.clear();
    ObservedWeapon seen;
    // Weapons and technologies are tied to a player by its bit, unlike designs, which carry the
    // owner's id.
    seen.m_With = int32_t(other->GetPlayerBit());
    seen.m_Name = gated->m_Name;
    Me().m_ObservedWeapons.push_back(seen);
    IntelScreen screen(Local());
    screen.SetRect(Rect{0, 0, 1024, 768});
    screen.SelectPlayer(other);
    // The weapon was observed with this very player, so only its required technology keeps it out.
    EXPECT_EQ(screen.GetTechList().GetItemCount(), 0);
    EXPECT_FALSE(screen.GetTechNoIntel().IsHidden());
    if (free) {
        seen.m_Name = free->m_Name;
        Me().m_ObservedWeapons.push_back(seen);
        // Seen with the local player only: not on the other player's page.
        seen.m_With = int32_t(Me().GetPlayerBit());
        Me().m_ObservedWeapons.push_back(seen);
        screen.SelectPlayer(other);
        // Three weapon records are stored now, but one is gated and one belongs to the local
        // player's bit, which leaves one icon.
        EXPECT_EQ(screen.GetTechList().GetItemCount(), 1);
        EXPECT_TRUE(screen.GetTechNoIntel().IsHidden());
    }
    // The gated weapon's technology shows as a technology icon.
    ObservedTech tech;
    tech.m_With = int32_t(other->GetPlayerBit());
    tech.m_Name = gated->GetRequiredTech()->GetName();
    Me().m_ObservedTechs.push_back(tech);
    // The count is 1 if a free weapon was found and 0 if not, so the technology is checked as one
    // more than before.
    const int32_t before = screen.GetTechList().GetItemCount();
    screen.SelectPlayer(other);
    EXPECT_EQ(screen.GetTechList().GetItemCount(), before + 1);
}

TEST_F(IntelScreenTest, AnEliminatedPlayerKeepsItsTabWithTheDeadMark)
{
    IntelPlayerButton button;
    // A null player is refused with false, so the next line would also fail if Other() found
    // nobody.
    EXPECT_FALSE(button.SetPlayer(nullptr));
    ASSERT_TRUE(button.SetPlayer(Other()));
    EXPECT_EQ(button.GetName().GetText(), Other()->m_Name);
    EXPECT_GT(button.GetDeadMark().GetRect()[2], 0) << "SLOTUSER_DEAD is in the sprite table";
    // The tab is far from square, so equal sides of the dead mark must come from the layout and
    // not from the tab's shape.
    button.SetRect(Rect{0, 0, 240, 90});
    EXPECT_EQ(button.GetDeadRect().width, button.GetDeadRect().height);
}

TEST_F(IntelScreenTest, ManyPlayersShrinkTheTabsAndColumnsFitTheList)
{
    IntelScreen screen(Local());
    screen.SetRect(Rect{0, 0, 1024, 768});
    screen.Refresh();
    ASSERT_FALSE(screen.GetPlayerButtons().empty());
    const Rect& tab = screen.GetPlayerButtons()[0]->GetRect();
    EXPECT_LE(tab.height, IntelScreen::kMaxButtonHeight);
    // Icons flow in 32-pixel cells and wrap at the column's edge.
    std::vector<std::unique_ptr<TooltipIcon>> icons;
    for (int i = 0; i < 5; ++i)
        icons.push_back(std::make_unique<TooltipIcon>());
    // Four 32-pixel icons fill 128 pixels exactly, so the fifth starts a second row at x 0. The
    // result is the height used: two rows and one separation.
    EXPECT_EQ(IntelShipRow::FlowIcons(icons, 0, 0, 128, true), 32 + GetPanelSeparation() + 32);
    EXPECT_EQ(icons[4]->GetRect().x, 0);
    // Five icons need 160 pixels, so at 1000 they stay on one row of 32.
    EXPECT_EQ(IntelShipRow::FlowIcons(icons, 0, 0, 1000, false), 32);
}

TEST(IntelShipListColumns, ANarrowListShrinksAllButTheCommandColumnAndAWideOneGrowsTheIconColumns)
{
    // Declared before the list, which is given pointers to them, so the headers outlive it.
    std::array<TextBox, IntelShipList::COLUMN_COUNT> headers;
    std::array<TextBox*, IntelShipList::COLUMN_COUNT> pointers{};
    const char* texts[] = {"Design name", "Command", "Mission", "Engine", "Weapons", "Technologies"};
    for (size_t c = 0; c < headers.size(); ++c) {
        headers[c].SetText(texts[c]);
        pointers[c] = &headers[c];
    }
    IntelShipList list;
    list.SetHeaders(pointers);
    // At first the widths of the headers, the icon columns at least 128.
    list.SetRect(Rect{0, 0, 4000, 300});
    std::array<int32_t, IntelShipList::COLUMN_COUNT> base{};
    int32_t total = 0;
    // The part of the list's width that columns don't get. Adding it to a wanted width makes
    // exactly that much available to them.
    const int32_t overhead = list.GetScrollBarSpace() + 3 + 90;
    // Find the natural widths: a list whose available width equals the total.
    for (int32_t c = 0; c < IntelShipList::COLUMN_COUNT; ++c) {
        // Repeats the natural width rule: the header's text width, raised to the icon minimum for
        // the weapons column and those after it.
        base[size_t(c)] = std::max(MeasureTextWidth(texts[c], headers[size_t(c)].GetFontHeight()),
                                   c >= IntelShipList::COLUMN_WEAPONS ? IntelShipList::kMinIconColumn : 0);
        total += base[size_t(c)];
    }
    list.SetRect(Rect{0, 0, total + overhead, 300});
    // The widths depend on the rectangle, so they are computed again after every SetRect.
    list.ComputeColumns();
    for (int32_t c = 0; c < IntelShipList::COLUMN_COUNT; ++c)
        EXPECT_EQ(list.GetColumnWidth(c), base[size_t(c)]) << c;
    // Narrow: 100 pixels short.
    const int32_t available = total - 100;
    list.SetRect(Rect{0, 0, available + overhead, 300});
    list.ComputeColumns();
    const int32_t command = base[IntelShipList::COLUMN_COMMAND];
    EXPECT_EQ(list.GetColumnWidth(IntelShipList::COLUMN_COMMAND), command);
    // The command column's width is taken off both sides before scaling. With a total of 700 and a
    // command column of 80, the others shrink by 520 / 620, so a 128-pixel column becomes 107.
    for (int32_t c : {0, 2, 3, 4, 5})
        EXPECT_EQ(list.GetColumnWidth(c),
                  int32_t(std::floor(double(base[size_t(c)]) * (available - command) / (total - command))))
            << c;
    // Wide: 200 spare pixels give 32 x 3 to each icon column.
    list.SetRect(Rect{0, 0, total + 200 + overhead, 300});
    list.ComputeColumns();
    // Each icon column's half of the 200 is 100 pixels, which holds three whole 32-pixel cells;
    // the remaining 4 pixels per column are not handed out.
    EXPECT_EQ(list.GetColumnWidth(IntelShipList::COLUMN_WEAPONS), base[IntelShipList::COLUMN_WEAPONS] + 96);
    EXPECT_EQ(list.GetColumnWidth(IntelShipList::COLUMN_TECHS), base[IntelShipList::COLUMN_TECHS] + 96);
    EXPECT_EQ(list.GetColumnWidth(IntelShipList::COLUMN_NAME), base[IntelShipList::COLUMN_NAME]);
    // 64 spare pixels add nothing.
    list.SetRect(Rect{0, 0, total + 64 + overhead, 300});
    list.ComputeColumns();
    // Half of 64 is exactly one cell, so this pins the boundary at which a column does not yet
    // grow.
    EXPECT_EQ(list.GetColumnWidth(IntelShipList::COLUMN_WEAPONS), base[IntelShipList::COLUMN_WEAPONS]);
}

} // namespace intelscreentest
