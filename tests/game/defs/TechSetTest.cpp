/*
 * Exercises a set that keeps its techs as numbered entries sorted into groups, and checks that
 * group sizes, group lookups and each tested entry's group number still agree after entries are
 * added and removed.
 */
#include "game/defs/TechSet.h"
#include "TechTestSupport.h"

#include <gtest/gtest.h>

TEST(TechSetTest, GroupsHoldAlternativesInOrder)
{
    Tech a, b, c;
    TechSet set;
    EXPECT_TRUE(set.IsEmpty());
    set.NewGroup();
    set.AddTech(&a);
    set.AddTech(&b);
    set.NewGroup();
    set.AddTech(&c);

    ASSERT_EQ(set.GetGroupCount(), 2u);
    EXPECT_EQ(set.GetGroupSize(0), 2);
    EXPECT_EQ(set.GetGroupTech(0, 1), &b);
    EXPECT_EQ(set.GetGroupTech(1, 0), &c);
    EXPECT_EQ(set.GetGroupTech(1, 1), nullptr);
    // Entry numbers run on across groups: a and b are entries 0 and 1, so entry 2 is c.
    EXPECT_EQ(set.GetEntry(2).m_Group, 1);
    EXPECT_TRUE(set.Contains(&b));
    Tech other;
    EXPECT_FALSE(set.Contains(&other));
}

TEST(TechSetTest, AddTechWithoutGroupIsRefused)
{
    Tech a;
    TechSet set;
    qvtest::CaptureFd capture(2);
    set.AddTech(&a);
    EXPECT_TRUE(techtest::Contains(capture.Text(), "TechSet::AddTech: no groups\n"));
    EXPECT_EQ(set.GetEntryCount(), 0u);
}

TEST(TechSetTest, RemovingEntriesKeepsGroupsConsistent)
{
    Tech a, b, c, d;
    TechSet set;
    set.NewGroup();
    set.AddTech(&a);
    set.NewGroup();
    set.AddTech(&b);
    set.AddTech(&c);
    set.NewGroup();
    set.AddTech(&d);

    set.RemoveEntry(1); // b: its group keeps c
    ASSERT_EQ(set.GetGroupCount(), 3u);
    EXPECT_EQ(set.GetGroupTech(1, 0), &c);
    EXPECT_EQ(set.GetGroupTech(2, 0), &d);

    set.RemoveEntry(0); // a: its group goes, later groups move up
    ASSERT_EQ(set.GetGroupCount(), 2u);
    EXPECT_EQ(set.GetGroupTech(0, 0), &c);
    EXPECT_EQ(set.GetGroupTech(1, 0), &d);
    // The entries left are c and d, so d is entry 1 and its group number has dropped from 2 to 1.
    EXPECT_EQ(set.GetEntry(1).m_Group, 1);

    set.RemoveEntry(5); // outside: nothing happens
    EXPECT_EQ(set.GetEntryCount(), 2u);
}
