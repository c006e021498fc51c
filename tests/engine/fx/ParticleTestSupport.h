#pragma once
// Small helpers of the particle effect tests: effects in memory, written and
// read as text, and curves set to one value.
#include "TestSupport.h"
#include "engine/core/TextFileStream.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleTracker.h"
#include "engine/fx/ValueCurve.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qvtest {

inline void SetConstant(ValueCurve& curve, float value)
{
    curve.SetKeys({ValueKey{value, 0.0f}});
}

// The group curves of a data type.
inline void SetCreation(ParticleTracker& tracker, int dataType, float value, float variation = 0.0f)
{
    const int group = tracker.FindGroup(dataType);
    ASSERT_GE(group, 0) << dataType;
    SetConstant(tracker.GetCreationCurve(group), value);
    SetConstant(tracker.GetVariationCurve(group), variation);
}

// The text a system writes, read back through a file in the current directory.
inline std::string WriteEffect(ParticleSystem& system, const char* path = "written.effect")
{
    std::unique_ptr<TextFileStream> out(CreateTextFileStream(path, "wt"));
    EXPECT_TRUE(out);
    if (!out)
        return {};
    system.Save(*out);
    EXPECT_TRUE(out->Close());
    return ReadFile(path);
}

// Reads a system from text; false when the stream failed.
inline bool ReadEffect(ParticleSystem& system, const std::string& text)
{
    TextFileStream in;
    if (!in.OpenReadBuffer(text.data(), text.size()))
        return false;
    system.Load(in);
    return !in.HasFailed();
}

// A looping effect of one point emitter with one tracker of the kind, whose
// particles live long and do not move unless a test says so.
inline ParticleTracker* AddSimpleTracker(ParticleSystem& system, int kind = 0)
{
    ParticleEmitter* emitter = system.GetEmitterCount() > 0 ? system.GetEmitter(0) : system.AddEmitter();
    ParticleTracker* tracker = emitter->AddTracker(kind);
    SetCreation(*tracker, 0, 100.0f);
    system.SetLength(100.0f);
    return tracker;
}

} // namespace qvtest
