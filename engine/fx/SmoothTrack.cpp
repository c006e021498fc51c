/*
 * Moves values smoothly towards targets and steps zoom distances. SetTarget samples the running
 * move with Evaluate and makes that sample the start of the next one, which is what keeps value
 * and rate unbroken; Advance only adds time. The angle form uses the same fields but wraps its
 * results.
 */
#include "engine/fx/SmoothTrack.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/MathOps.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// The Hermite value and rate of a move between two values with tangents.
void Hermite(float start, float startVelocity, float target, float targetVelocity, float duration,
             float elapsed, float* valueOut, float* velocityOut)
{
    float k = 1.0f / duration;
    float t = k * elapsed;
    // Velocities are per unit of time while the curve runs over t = 0..1, so they are scaled by
    // the duration, and the rate is scaled back by k. With a duration of 2, a velocity of 3
    // becomes a tangent of 6.
    float m0 = startVelocity * duration;
    float m1 = targetVelocity * duration;
    HermiteWeights weights;
    if (valueOut) {
        HermiteBasis(weights, t);
        HermiteEvaluate(weights, start, m0, target, m1, valueOut);
    }
    if (velocityOut) {
        HermiteBasisDerivative(weights, t);
        HermiteEvaluate(weights, start, m0, target, m1, velocityOut);
        *velocityOut *= k;
    }
}

} // namespace

float WrapAngle(float angle)
{
    // fmod keeps the sign of its input, hence the correction below. For 4.0 the remainder is 0.858
    // and the result -2.283; for -4.0 it is -0.858, raised to 5.425, and the result is 2.283. Pi
    // itself gives -pi.
    float r = std::fmod(angle + kPi, kTwoPi);
    if (r < 0.0f)
        r += kTwoPi;
    return -kPi + r;
}

void SmoothTrack::Clear()
{
    *this = SmoothTrack();
}

void SmoothTrack::Evaluate(float* valueOut, float* velocityOut) const
{
    // A track that jumped has no move to interpolate, whatever its elapsed time.
    if (m_Duration < kFloatEpsilon || m_Elapsed + kFloatEpsilon >= m_Duration) {
        if (valueOut)
            *valueOut = m_Target;
        if (velocityOut)
            *velocityOut = m_TargetVelocity;
        // Time past the end holds the target; the curve is not carried on beyond it.
        return;
    }
    Hermite(m_Value, m_Velocity, m_Target, m_TargetVelocity, m_Duration, m_Elapsed, valueOut, velocityOut);
}

void SmoothTrack::SetTarget(float target, float targetVelocity, float duration)
{
    if (duration < kFloatEpsilon) {
        m_Value = target;
        m_Velocity = targetVelocity;
        m_Duration = 0.0f;
    } else {
        float value = 0.0f, velocity = 0.0f;
        // Must run before the fields change, as it reads the old move from them.
        Evaluate(&value, &velocity);
        m_Value = value;
        m_Velocity = velocity;
        m_Duration = duration;
    }
    m_Target = target;
    m_TargetVelocity = targetVelocity;
    m_Elapsed = 0.0f;
}

// Hides the base method and does not override it: a call through a SmoothTrack reference gets the
// unwrapped form.
void SmoothAngleTrack::Evaluate(float* valueOut, float* velocityOut) const
{
    if (m_Duration < kFloatEpsilon || m_Elapsed >= m_Duration) {
        if (valueOut)
            *valueOut = WrapAngle(m_Target);
        if (velocityOut)
            *velocityOut = m_TargetVelocity;
        return;
    }
    float value = 0.0f;
    Hermite(m_Value, m_Velocity, m_Target, m_TargetVelocity, m_Duration, m_Elapsed, &value, velocityOut);
    if (valueOut)
        *valueOut = WrapAngle(value);
}

void SmoothAngleTrack::SetTarget(float target, float targetVelocity, float duration)
{
    if (duration < kFloatEpsilon) {
        m_Value = m_Target = WrapAngle(target);
        m_Velocity = m_TargetVelocity = targetVelocity;
        m_Duration = 0.0f;
        m_Elapsed = 0.0f;
        return;
    }
    float value = 0.0f, velocity = 0.0f;
    Evaluate(&value, &velocity);
    m_Value = WrapAngle(value);
    m_Velocity = velocity;
    m_Target = WrapAngle(target);
    m_TargetVelocity = targetVelocity;
    m_Duration = duration;
    m_Elapsed = 0.0f;
    // Turn the shorter way: the lower end moves up a full turn when that is nearer.
    float& lo = m_Target <= m_Value ? m_Target : m_Value;
    float hi = m_Target <= m_Value ? m_Value : m_Target;
    // From 3.0 to -3.0 the gap is 6.0 one way and 0.283 the other, so the target becomes 3.283. An
    // end may thus lie above pi, and GetTarget returns it so; Evaluate wraps.
    if (hi - lo > (lo + kTwoPi) - hi)
        lo += kTwoPi;
}

float SmoothLogZoom(float step, float current, float minimum, float maximum)
{
    double limit = std::log(double(maximum) + 1.0);
    // A distance more than one below the minimum counts as the minimum.
    double shifted = double(current) - minimum + 1.0;
    double v = (shifted > 0.0 ? std::log(shifted) : 0.0) + step;
    if (v < 0.0)
        v = 0.0;
    if (v > limit)
        v = limit;
    // With minimum 10, maximum 100, current 10 and step 1, the log is 0, v is 1 and the result
    // 11.718. The limit above leaves out the minimum, so here v could still reach 110; the last
    // clamp cuts that to 100.
    double r = double(minimum) + std::exp(v) - 1.0;
    if (r < minimum)
        r = minimum;
    if (r > maximum)
        r = maximum;
    return float(r);
}
