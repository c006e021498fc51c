// The ship groups' option chooser: the order options are asked in, what
// happens to the current option, refusals, and the variation of the scores
// drawn from the battle's seed.
#include "game/combat/entities/OptionChooser.h"

#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// An option that records every call in the shared log and accepts as told.
class LoggedOption : public ChooserOption {
public:
    LoggedOption(std::string name, float score, std::vector<std::string>& log)
        : m_Name(std::move(name)), m_Score(score), m_Log(log)
    {
    }
    bool Start(bool continuing) override
    {
        m_Log.push_back(m_Name + (continuing ? ".continue" : ".start"));
        return continuing ? m_bGoesOn : m_bAccepts;
    }
    void Stop() override { m_Log.push_back(m_Name + ".stop"); }
    float Score() override { return m_Score; }

    std::string m_Name;
    float m_Score;
    bool m_bAccepts = true;
    bool m_bGoesOn = true;
    std::vector<std::string>& m_Log;
};

using Log = std::vector<std::string>;

TEST(OptionChooser, AsksFromTheBestScoreDownAndStopsEachRefusal)
{
    CombatSim battle(11);
    OptionChooser chooser(battle.GetSeedState());
    Log log;
    LoggedOption first("a", 0.5f, log), second("b", 0.9f, log), third("c", 0.0f, log);
    for (LoggedOption* o : {&first, &second, &third}) {
        o->m_bAccepts = false;
        chooser.AddOption(o);
    }
    chooser.AddOption(nullptr);
    EXPECT_EQ(chooser.GetOptionCount(), 3);
    chooser.Choose();
    EXPECT_EQ(log, (Log{"b.start", "b.stop", "a.start", "a.stop", "c.start", "c.stop"}));
    EXPECT_EQ(chooser.GetCurrent(), -1);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(chooser.IsTried(i));

    // The third accepts: asked last, it becomes the current option.
    third.m_bAccepts = true;
    log.clear();
    chooser.Choose();
    EXPECT_EQ(log, (Log{"b.start", "b.stop", "a.start", "a.stop", "c.start"}));
    EXPECT_EQ(chooser.GetCurrent(), 2);
}

TEST(OptionChooser, TheCurrentOptionGoesOnOrMakesWay)
{
    uint32_t seed = 3;
    OptionChooser chooser(seed);
    Log log;
    LoggedOption low("low", 0.2f, log), high("high", 0.9f, log);
    chooser.AddOption(&low);
    chooser.AddOption(&high);
    chooser.Choose();
    EXPECT_EQ(log, (Log{"high.start"}));
    EXPECT_EQ(chooser.GetCurrent(), 1);

    // Chosen again and agreeing: asked with continuing, not stopped.
    log.clear();
    chooser.Choose();
    EXPECT_EQ(log, (Log{"high.continue"}));
    EXPECT_EQ(chooser.GetCurrent(), 1);

    // Refusing to go on: stopped, and the next best starts fresh.
    high.m_bGoesOn = false;
    log.clear();
    chooser.Choose();
    EXPECT_EQ(log, (Log{"high.continue", "high.stop", "low.start"}));
    EXPECT_EQ(chooser.GetCurrent(), 0);

    // A different option wins: the current is stopped before it is asked. It
    // refuses, so the old one is started again, fresh.
    low.m_Score = 0.1f;
    high.m_bAccepts = false;
    log.clear();
    chooser.Choose();
    EXPECT_EQ(log, (Log{"low.stop", "high.start", "high.stop", "low.start"}));
    EXPECT_EQ(chooser.GetCurrent(), 0);
}

TEST(OptionChooser, OneStepPerOptionAndNoneWithoutOptions)
{
    uint32_t seed = 77;
    OptionChooser chooser(seed);
    chooser.Choose();
    EXPECT_EQ(seed, 77u) << "nothing is drawn without options";
    EXPECT_EQ(chooser.GetCurrent(), -1);

    Log log;
    LoggedOption a("a", 0.5f, log), b("b", 0.5f, log), c("c", 0.5f, log);
    for (LoggedOption* o : {&a, &b, &c})
        chooser.AddOption(o);
    uint32_t expected = 77;
    float factors[3];
    for (float& f : factors)
        f = 0.8f + RandomFloat(expected) * 0.4f;
    chooser.Choose();
    EXPECT_EQ(seed, expected) << "one step per option";
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(chooser.GetScore(i), 0.5f * factors[i]) << i;

    // The guarded calls refuse indices outside the options.
    log.clear();
    for (int32_t index : {-1, -5, 3, 100}) {
        EXPECT_FALSE(chooser.StartOption(index, false)) << index;
        chooser.StopOption(index);
    }
    EXPECT_TRUE(log.empty());
}

TEST(OptionChooser, JitterScoreLimitsAndSteps)
{
    struct Case {
        float value;
        float floor;
        float low, high; // the result lies within
    };
    const Case cases[] = {
        {0.5f, 0.8f, 0.4f, 0.6f},  {0.95f, 0.8f, 0.76f, 1.0f}, {3.0f, 0.8f, 1.0f, 1.0f},
        {-0.5f, 0.8f, 0.0f, 0.0f}, {0.3f, 1.0f, 0.3f, 0.3f},   {7.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        for (uint32_t start : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
            uint32_t seed = start;
            const float v = JitterScore(c.value, seed, c.floor);
            EXPECT_GE(v, c.low) << c.value;
            EXPECT_LE(v, c.high) << c.value;
            EXPECT_EQ(seed, start * 1664525u + 1013904223u) << "one step";
        }
    }
    uint32_t seed = 1;
    EXPECT_EQ(JitterScore(std::nanf(""), seed, 0.8f), 0.0f);
}

} // namespace
