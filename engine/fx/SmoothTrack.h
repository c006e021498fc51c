#pragma once
// A value that glides to a new target over a given time along a cubic Hermite
// curve, so that the value and its rate stay continuous when the target changes
// in mid-move; the angle form keeps its angles in [-pi, pi) and turns the
// shorter way. Cameras advance their tracks by the frame time once a frame and
// evaluate them. Plain values: no allocation, copied freely.
class SmoothTrack {
public:
    void Clear();
    void Advance(float dt) { m_Elapsed += dt; }
    // Either output may be null.
    void Evaluate(float* valueOut, float* velocityOut) const;
    // Starts a new move from where the track is now; a duration below the
    // float epsilon jumps at once.
    void SetTarget(float target, float targetVelocity, float duration);
    float GetTarget() const { return m_Target; }

protected:
    float m_Value = 0.0f;
    float m_Velocity = 0.0f;
    float m_Target = 0.0f;
    float m_TargetVelocity = 0.0f;
    float m_Duration = 0.0f;
    float m_Elapsed = 0.0f;
};

class SmoothAngleTrack : public SmoothTrack {
public:
    void Evaluate(float* valueOut, float* velocityOut) const;
    void SetTarget(float target, float targetVelocity, float duration);
};

// An angle in [-pi, pi).
float WrapAngle(float angle);
// The next distance for a zoom step, in log space: one step multiplies
// (distance - minimum + 1) by e^step; the result stays within minimum..maximum.
float SmoothLogZoom(float step, float current, float minimum, float maximum);
