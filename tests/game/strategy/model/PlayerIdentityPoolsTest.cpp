/*
 * Checks the pools that hand out player colours and names so that no entry is given twice. Each
 * pool keeps its entries beside a parallel list of availability flags, plus a default for when
 * nothing can be drawn. Take claims a particular entry and TakeRandom claims one of those still
 * free, using the caller's random source.
 */
#include "engine/core/RandomSource.h"
#include "game/strategy/model/ChoiceList.h"
#include "game/strategy/model/PlayerColorPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

PlayerColor Coded(uint8_t code)
{
    // The code identifies the colour; the red component is only derived from it, so code 5 gives 5
    // / 255, about 0.02.
    PlayerColor color;
    color.m_Code[0] = code;
    color.m_Red = static_cast<float>(code) / 255.0f;
    return color;
}

PlayerColorPool ThreeColours()
{
    PlayerColorPool pool;
    // Code 0 is not among the pool's entries, so a result of 0 can only be the default.
    pool.m_Default = Coded(0);
    for (uint8_t code : {3, 5, 7}) {
        pool.m_Colors.push_back(Coded(code));
        // Both lists must grow together, as a flag belongs to the colour at the same index.
        pool.m_Available.push_back(true);
    }
    return pool;
}

TEST(PlayerIdentityPools, AColourIsTakenOnceByItsCode)
{
    PlayerColorPool pool = ThreeColours();
    PlayerColor other = Coded(5);
    other.m_Red = 0.0f; // the components do not matter, the code does
    EXPECT_TRUE(pool.Take(other));
    EXPECT_FALSE(pool.Take(Coded(5)));
    // A code the pool does not hold is refused just like one already taken.
    EXPECT_FALSE(pool.Take(Coded(9)));
    EXPECT_EQ(pool.GetFreeCount(), 2);
}

TEST(PlayerIdentityPools, ADrawTakesTheKthFreeEntryInPoolOrder)
{
    PlayerColorPool pool = ThreeColours();
    ASSERT_TRUE(pool.Take(Coded(3)));
    ASSERT_TRUE(pool.Take(Coded(7)));
    RandomSource random(11);
    // A twin with the same seed. It is advanced by hand, and equal checksums then show how many
    // numbers the pool drew.
    RandomSource before(11);
    // One free entry: that one, drawing once (a bound of 0 still draws).
    EXPECT_EQ(pool.TakeRandom(&random).m_Code[0], 5);
    before.GetGenerator().NextBelow(0);
    EXPECT_EQ(random.StateChecksum(), before.StateChecksum());
    EXPECT_EQ(pool.GetFreeCount(), 0);
    // None left, or no random source: the default, drawing nothing.
    EXPECT_EQ(pool.TakeRandom(&random).m_Code[0], 0);
    EXPECT_EQ(random.StateChecksum(), before.StateChecksum());
    EXPECT_EQ(ThreeColours().TakeRandom(nullptr).m_Code[0], 0);

    // The same seed hands out the same colours in the same order.
    PlayerColorPool left = ThreeColours();
    PlayerColorPool right = ThreeColours();
    RandomSource a(99);
    RandomSource b(99);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(left.TakeRandom(&a).m_Code[0], right.TakeRandom(&b).m_Code[0]);
    // Three draws from three entries empty the pool, so no colour came up twice.
    EXPECT_EQ(left.GetFreeCount(), 0);
}

TEST(PlayerIdentityPools, NamesAreTakenByExactName)
{
    ChoiceList badges("Plain");
    badges.m_Names = {"Star", "star", "Comet"};
    badges.m_Available = {true, true, true};
    // Matching respects case and spaces: "star" leaves "Star" free, and "Star " with a trailing
    // space matches neither.
    EXPECT_TRUE(badges.Take("star"));
    EXPECT_FALSE(badges.Take("star"));
    EXPECT_FALSE(badges.Take("Star "));
    EXPECT_TRUE(badges.Take("Star"));
    RandomSource random(5);
    // Only "Comet" is left, so the result does not depend on the seed.
    EXPECT_EQ(badges.TakeRandom(&random), "Comet");
    EXPECT_EQ(badges.GetFreeCount(), 0);
    EXPECT_EQ(badges.TakeRandom(&random), "Plain");
}

} // namespace
