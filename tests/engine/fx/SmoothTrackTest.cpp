// Smooth tracks, angle tracks and the logarithmic zoom step.
#include "engine/fx/SmoothTrack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

TEST(SmoothTrackTest, ClearedJumpingAndHermiteMoves)
{
    SmoothTrack track;
    track.Clear();
    // Non-zero start values prove that Evaluate writes both outputs for a cleared track.
    float value = 1.0f, velocity = 1.0f;
    track.Evaluate(&value, &velocity);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(velocity, 0.0f);

    track.SetTarget(4.0f, 2.0f, 1e-8f);
    track.Advance(-5.0f);
    track.Evaluate(&value, &velocity);
    EXPECT_EQ(value, 4.0f) << "a duration below epsilon jumps";
    EXPECT_EQ(velocity, 2.0f);

    track.SetTarget(0.0f, 0.0f, 0.0f);
    // The zero-duration target before this puts the track at rest at 0. Half-way through a Hermite
    // move with still ends the value is 5 and the rate 1.5 x 10 / 2 = 7.5.
    track.SetTarget(10.0f, 0.0f, 2.0f);
    track.Advance(1.0f);
    track.Evaluate(&value, &velocity);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_FLOAT_EQ(velocity, 7.5f);

    // A new target half-way keeps the value and the rate at that instant.
    track.SetTarget(-20.0f, 0.0f, 3.0f);
    float after = 0.0f, rate = 0.0f;
    track.Evaluate(&after, &rate);
    EXPECT_FLOAT_EQ(after, 5.0f);
    EXPECT_FLOAT_EQ(rate, 7.5f);
    // Running past the 3 s duration must land exactly on the target and not extrapolate the curve.
    track.Advance(10.0f);
    track.Evaluate(&after, nullptr);
    EXPECT_EQ(after, -20.0f);
    EXPECT_EQ(track.GetTarget(), -20.0f);
}

TEST(SmoothTrackTest, AnglesWrapAndTurnTheShorterWay)
{
    // The range is half open, from -pi up to but not including pi, so both ends give -pi.
    EXPECT_FLOAT_EQ(WrapAngle(kPi), -kPi);
    EXPECT_FLOAT_EQ(WrapAngle(-kPi), -kPi);
    EXPECT_NEAR(WrapAngle(7.0f), 7.0f - 2.0f * kPi, 1e-6f);

    SmoothAngleTrack up;
    up.SetTarget(3.0f, 0.0f, 0.0f);
    // From 3 to -3 directly is a turn of 6; with the target raised by 2 pi to 3.283 it is only
    // 0.283. GetTarget shows the raised number, while Evaluate wraps its result.
    up.SetTarget(-3.0f, 0.0f, 1.0f);
    EXPECT_NEAR(up.GetTarget(), -3.0f + 2.0f * kPi, 1e-5f) << "the target is raised";
    up.Advance(0.5f);
    float value = 0.0f;
    up.Evaluate(&value, nullptr);
    // Rounding may put the wrapped value on either side of the seam, hence the absolute value.
    EXPECT_NEAR(std::fabs(value), kPi, 0.01f) << "half-way it crosses the seam";
    up.Advance(0.5f);
    up.Evaluate(&value, nullptr);
    EXPECT_NEAR(value, -3.0f, 1e-5f);

    SmoothAngleTrack down;
    down.SetTarget(-3.0f, 0.0f, 0.0f);
    down.SetTarget(3.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(down.GetTarget(), 3.0f) << "this time the start is raised";
    down.Advance(0.25f);
    down.Evaluate(&value, nullptr);
    EXPECT_TRUE(value > 3.0f || value < -3.0f) << value;

    SmoothAngleTrack seam;
    seam.SetTarget(kPi, 0.0f, 0.0f);
    seam.Evaluate(&value, nullptr);
    EXPECT_FLOAT_EQ(value, -kPi);
}

TEST(SmoothTrackTest, LogZoomStaysWithinItsLimits)
{
    EXPECT_FLOAT_EQ(SmoothLogZoom(0.0f, 50.0f, 0.0f, 200.0f), 50.0f);
    EXPECT_FLOAT_EQ(SmoothLogZoom(0.0f, -3.0f, 0.0f, 200.0f), 0.0f);
    EXPECT_FLOAT_EQ(SmoothLogZoom(0.0f, -0.5f, 0.0f, 200.0f), 0.0f);
    // e^100 is beyond the range of a float, yet the result must still be the maximum.
    EXPECT_FLOAT_EQ(SmoothLogZoom(100.0f, 50.0f, 0.0f, 200.0f), 200.0f);
    EXPECT_FLOAT_EQ(SmoothLogZoom(-100.0f, 50.0f, 10.0f, 200.0f), 10.0f);
    // One step multiplies (distance - minimum + 1) by e^step.
    EXPECT_NEAR(SmoothLogZoom(0.5f, 19.0f, 0.0f, 200.0f), 20.0f * std::exp(0.5f) - 1.0f, 1e-4f);
}

} // namespace
