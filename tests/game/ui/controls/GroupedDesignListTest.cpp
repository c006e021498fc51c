// The grouped design list with the shipped skin: the accordion's layout as
// headers are disabled, the notifications of header clicks and list
// selections, selecting designs, tooltips of clipped names, drawn offscreen.
#include "game/ui/controls/GroupedDesignList.h"
#include "ControlsDrawRig.h"
#include "game/defs/Tech.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/controls/TechIconCell.h"

#include <vector>

namespace {

// Keeps the codes in the order they arrive. The data is read without a null test, so a
// notification sent to this owner must carry an int32_t.
class DesignListOwner : public Panel {
public:
    bool OnNotify(Panel* sender, const void* data) override
    {
        m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

// Four designs fall into three groups by ship class: Picket and Lancer in group 0, Warden in group
// 1, and the long-named one in group 2. Group 0 is the open one after set-up, which the tests
// count on.
class GroupedDesignListTest : public qvtest::ControlsDrawRig {
protected:
    void SetUp() override
    {
        ControlsDrawRig::SetUp();
        const char* names[4] = {"Picket", "Lancer", "Warden", "Bastion of the Far Reach Mark Seven"};
        const int32_t classes[4] = {0, 0, 1, 2};
        for (int i = 0; i < 4; ++i) {
            m_Designs[i].m_Blueprint.m_Name = names[i];
            m_Designs[i].m_ShipClass = classes[i];
        }
        m_pList = std::make_unique<GroupedDesignList>("Designs");
        for (ShipDesign& design : m_Designs)
            m_pList->AddDesign(&design);
        // A null design must be ignored: the open group is still expected to have two rows.
        m_pList->AddDesign(nullptr);
        m_Owner.SetRect(Rect{0, 0, kWidth, kHeight});
        m_pList->SetParent(&m_Owner);
        m_pList->SetRect(Rect{20, 0, 200, 300});
    }
    void TearDown() override
    {
        // The list goes before the rig is torn down, mirroring SetUp, where the rig comes up
        // before the list is made.
        m_pList.reset();
        ControlsDrawRig::TearDown();
    }
    // Looks up the open group on each call, so the result follows a change of group between two
    // calls.
    int32_t OpenListHeight() { return m_pList->GetGroup(m_pList->GetOpenGroup()).GetRect().height; }

    // The list hands back these very addresses from GetDesignAt, so the designs have to outlive
    // it. Being declared before m_pList, they are destroyed after it.
    ShipDesign m_Designs[4];
    DesignListOwner m_Owner;
    std::unique_ptr<GroupedDesignList> m_pList;
};

TEST_F(GroupedDesignListTest, OpenListTakesWhatTheHeadersLeaveAndADisabledHeaderHidesItsGroup)
{
    const int32_t title = m_pList->GetTitle().GetRect().height;
    const int32_t header = m_pList->GetHeader(0).GetPreferredHeight();
    ASSERT_GT(title, 0);
    ASSERT_GT(header, 0);
    // Each header costs its height plus a gap of 2, and the open list takes the remainder. With a
    // title of 24 and headers of 20 that is 300 - 24 - 3 * 22 = 210.
    EXPECT_EQ(OpenListHeight(), 300 - title - 3 * (header + 2));
    EXPECT_EQ(m_pList->GetGroup(1).GetRect().height, 0);
    EXPECT_EQ(m_pList->GetGroup(2).GetRect().height, 0);
    EXPECT_EQ(m_pList->GetHeader(1).GetRect().y, m_pList->GetGroup(0).GetRect().y + OpenListHeight() + 2);
    EXPECT_EQ(m_pList->GetRowCount(), 2);
    EXPECT_EQ(m_pList->GetDesignAt(1), &m_Designs[1]);
    // Indices count rows of the open group, not all designs. The list holds four, but group 0 has
    // two, so index 2 is already past the end and gives null.
    EXPECT_EQ(m_pList->GetDesignAt(2), nullptr);
    EXPECT_EQ(m_pList->GetDesignAt(-1), nullptr);

    const int32_t before = OpenListHeight();
    m_pList->GetHeader(1).SetEnabled(false);
    m_pList->Layout();
    // A disabled header gives up its height and its gap. In the example above the open list would
    // grow from 210 to 232, and the third header would follow it directly.
    EXPECT_EQ(OpenListHeight(), before + header + 2);
    EXPECT_TRUE(m_pList->GetHeader(1).IsHidden());
    EXPECT_EQ(m_pList->GetHeader(1).GetRect().height, 0);
    EXPECT_EQ(m_pList->GetHeader(2).GetRect().y, m_pList->GetGroup(0).GetRect().y + OpenListHeight() + 2);

    Frame([&] { m_Owner.Render(Rect{0, 0, kWidth, kHeight}); });
    Save("grouped_design_list.tga");
    const Rect& open = m_pList->GetHeader(0).GetRect();
    EXPECT_GT(CountLit(open.x, open.y, open.x + open.width, open.y + open.height),
              open.width * open.height / 2);
    const Rect& first = m_pList->GetGroup(0).GetRow(0)->GetRect();
    // The threshold is low because the thin strokes of a name light just a small part of its row,
    // unlike the header, whose art fills more than half.
    EXPECT_GT(CountLit(first.x, first.y, first.x + first.width, first.y + first.height), 20)
        << "the name shows";
}

TEST_F(GroupedDesignListTest, HeaderClicksOpenGroupsAndListCodesGoOnShifted)
{
    m_pList->GetHeader(0).OnClick(0, 0, false);
    EXPECT_TRUE(m_Owner.m_Codes.empty()) << "the open group's header sends nothing";
    m_pList->GetHeader(2).OnClick(0, 0, false);
    // One click on a closed header sends two codes: 0, then 1, the same code that a selection in a
    // list is passed on as.
    EXPECT_EQ(m_Owner.m_Codes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(m_pList->GetOpenGroup(), 2);
    EXPECT_EQ(m_pList->GetGroup(0).GetRect().height, 0);
    m_Owner.m_Codes.clear();
    const int32_t selection = LIST_NOTIFY_SELECTION, activation = LIST_NOTIFY_DOUBLE_CLICK, other = 7;
    EXPECT_TRUE(m_pList->OnNotify(&m_pList->GetGroup(2), &selection));
    EXPECT_TRUE(m_pList->OnNotify(&m_pList->GetGroup(2), &activation));
    EXPECT_TRUE(m_pList->OnNotify(&m_pList->GetGroup(2), &other));
    // Three notifications went in and two came out. The unknown code 7 is answered with true, so
    // it counts as handled, but nothing is sent to the owner for it.
    EXPECT_EQ(m_Owner.m_Codes, (std::vector<int32_t>{1, 2}));
}

TEST_F(GroupedDesignListTest, SelectingADesignOpensItsGroup)
{
    EXPECT_TRUE(m_pList->SelectDesign(&m_Designs[2]));
    EXPECT_EQ(m_pList->GetOpenGroup(), 1);
    EXPECT_EQ(m_pList->GetSelectedDesign(), &m_Designs[2]);
    // The id is the row inside the open group: Warden was the third design added but is row 0 of
    // group 1.
    EXPECT_EQ(m_pList->GetSelectedId(), 0);
    EXPECT_TRUE(m_pList->SelectDesign(nullptr));
    EXPECT_EQ(m_pList->GetSelectedDesign(), nullptr);
    // A cruiser design that was never added: its group opens, nothing is selected.
    ShipDesign stranger;
    stranger.m_ShipClass = 2;
    // The group is chosen from the design's ship class before the design is found to be missing. A
    // false result therefore still changes the open group and leaves the id at -1.
    EXPECT_FALSE(m_pList->SelectDesign(&stranger));
    EXPECT_EQ(m_pList->GetOpenGroup(), 2);
    EXPECT_EQ(m_pList->GetSelectedDesign(), nullptr);
    EXPECT_EQ(m_pList->GetSelectedId(), -1);
    m_pList->Clear();
    EXPECT_EQ(m_pList->GetRowCount(), 0);
}

TEST_F(GroupedDesignListTest, OnlyClippedNamesHaveTooltips)
{
    // The group must be open first, since closed groups are laid out with no height and the
    // tooltip is looked up by a point inside a row.
    m_pList->SetOpenGroup(2);
    DesignGroupList& dreadnoughts = m_pList->GetGroup(2);
    const Rect& row = dreadnoughts.GetRow(0)->GetRect();
    std::string text;
    EXPECT_TRUE(dreadnoughts.GetItemTooltip(text, Point{row.x + 2, row.y + 2}));
    EXPECT_EQ(text, m_Designs[3].m_Blueprint.m_Name);
    m_pList->SetOpenGroup(0);
    const Rect& short_row = m_pList->GetGroup(0).GetRow(0)->GetRect();
    // The result alone counts here, as text still holds the long name from the earlier call.
    EXPECT_FALSE(m_pList->GetGroup(0).GetItemTooltip(text, Point{short_row.x + 2, short_row.y + 2}));

    Tech tech;
    tech.m_Name = "WEP_RedLas";
    EXPECT_EQ(MakeTechIconName(&tech), "TECHICON_WEP_RedLas");
    EXPECT_EQ(MakeTechIconName(nullptr), "");
}

} // namespace
