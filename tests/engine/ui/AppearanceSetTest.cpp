// Appearance sets: the state fallback, the shared empty state and part, and
// parts loaded from sprite table names (no texture system: sprites keep their
// file and rectangle).
#include "engine/ui/AppearanceSet.h"

#include "engine/render/SpriteTable.h"

#include "LoggedCall.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppearanceSetTest, StatesFallBackToIdleThenToTheSharedEmptyState)
{
    AppearanceSet set;
    const AppearanceState& empty = set.GetState(CONTROL_STATE_IDLE);
    EXPECT_EQ(empty.GetPartCount(), 0);
    EXPECT_EQ(empty.m_TextColour[0], 1.0f);

    // Only a mouse-over entry: asked for, it is found; pressed has no idle to fall to.
    AppearanceState* over = set.GetOrCreateState(CONTROL_STATE_MOUSEOVER);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(&set.GetState(CONTROL_STATE_MOUSEOVER), over);
    EXPECT_EQ(&set.GetState(CONTROL_STATE_PRESSED), &empty);
    EXPECT_EQ(set.GetOrCreateState(CONTROL_STATE_MOUSEOVER), over); // not made twice

    AppearanceState* idle = set.GetOrCreateState(CONTROL_STATE_IDLE);
    EXPECT_EQ(&set.GetState(CONTROL_STATE_PRESSED), idle);
    std::string log = qvtest::Logged([&] { EXPECT_EQ(&set.GetState(5), idle); });
    EXPECT_NE(log.find("Control: Appearance requested for unknown control state 5.\n"), std::string::npos)
        << log;
    log = qvtest::Logged([&] { EXPECT_EQ(&set.GetState(-1), idle); });
    EXPECT_NE(log.find("unknown control state -1"), std::string::npos) << log;
    EXPECT_EQ(set.GetOrCreateState(4), nullptr);

    set.Clear();
    EXPECT_EQ(&set.GetState(CONTROL_STATE_MOUSEOVER), &empty);
}

TEST(AppearanceSetTest, SetElementGrowsThePartsAndOutOfRangePartsAreTheEmptyPart)
{
    SpriteTable::Clear();
    SpriteEntry entry;
    entry.m_Name = "TEST_PART";
    entry.m_File = "GUI/Test.tga";
    entry.m_X = 4;
    entry.m_Y = 8;
    entry.m_Width = 12;
    entry.m_Height = 6;
    SpriteTable::AddSprite(entry);

    AppearanceSet set;
    EXPECT_TRUE(set.SetElement(CONTROL_STATE_PRESSED, 3, "TEST_PART"));
    const AppearanceState& pressed = set.GetState(CONTROL_STATE_PRESSED);
    ASSERT_EQ(pressed.GetPartCount(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pressed.GetPart(i).IsEmpty()) << i;
    const Sprite& part = pressed.GetPart(3);
    EXPECT_EQ(part.GetTextureName(), "GUI/Test.tga");
    EXPECT_EQ(part.GetRect()[0], 4);
    EXPECT_EQ(part.GetRect()[3], 6);

    // The shared empty part for both ends; the same object each time.
    const Sprite& below = pressed.GetPart(-1);
    EXPECT_TRUE(below.IsEmpty());
    EXPECT_EQ(&pressed.GetPart(4), &below);

    // A name missing from the table is logged there and leaves an empty part.
    const std::string log = qvtest::Logged([&] { set.SetElement(CONTROL_STATE_IDLE, 0, "NO_SUCH_PART"); });
    EXPECT_NE(log.find("NO_SUCH_PART"), std::string::npos) << log;
    EXPECT_TRUE(set.GetState(CONTROL_STATE_IDLE).GetPart(0).IsEmpty());
    EXPECT_EQ(set.GetState(CONTROL_STATE_IDLE).GetPartCount(), 1);

    // A part number far out of range is refused, not allocated.
    const std::string refused =
        qvtest::Logged([&] { EXPECT_FALSE(set.SetElement(CONTROL_STATE_IDLE, 1 << 30, "TEST_PART")); });
    EXPECT_NE(refused.find("AppearanceSet::GetOrCreatePart"), std::string::npos) << refused;
    EXPECT_EQ(set.GetState(CONTROL_STATE_IDLE).GetPartCount(), 1);

    AppearanceState& shared = *GetGlobalAppearanceSet().GetOrCreateState(CONTROL_STATE_IDLE);
    EXPECT_EQ(&GetGlobalAppearanceSet().GetState(CONTROL_STATE_IDLE), &shared);
    GetGlobalAppearanceSet().Clear();
    SpriteTable::Clear();
}

} // namespace
