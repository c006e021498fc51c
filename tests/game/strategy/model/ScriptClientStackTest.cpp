#include "game/strategy/model/ScriptClientStack.h"

#include "ModelTestSupport.h"

#include "game/strategy/model/AIAgenda.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

IStrategyClient* FakeClient(int i)
{
    // Only compared, never called.
    return reinterpret_cast<IStrategyClient*>(static_cast<uintptr_t>(0x1000 + i * 16));
}

TEST(ScriptClientStack, PushesNestEightDeepAndPopsRestoreTheOneBefore)
{
    ScriptClientStack::Clear();
    EXPECT_EQ(ScriptClientStack::Current(), nullptr);
    for (int i = 0; i < ScriptClientStack::kDepth; ++i)
        EXPECT_TRUE(PushScriptClient(FakeClient(i)));
    EXPECT_EQ(ScriptClientStack::Current(), FakeClient(7));
    {
        modeltest::LogCapture log(2);
        EXPECT_FALSE(PushScriptClient(FakeClient(8)));
        EXPECT_NE((log.Err() + log.Out()).find("more than 8 script clients"), std::string::npos);
    }
    // The refused push's pop leaves the top in place.
    PopScriptClient();
    EXPECT_EQ(ScriptClientStack::Current(), FakeClient(7));
    PopScriptClient();
    EXPECT_EQ(ScriptClientStack::Current(), FakeClient(6));
    while (ScriptClientStack::GetDepth() > 0)
        PopScriptClient();
    {
        modeltest::LogCapture log(2);
        PopScriptClient();
        EXPECT_NE((log.Err() + log.Out()).find("no script client to restore"), std::string::npos);
    }
    EXPECT_EQ(ScriptClientStack::Current(), nullptr);
}

class CountingAgenda : public AIAgenda {
public:
    explicit CountingAgenda(int* phases) : m_pPhases(phases) {}
    void Advance(int32_t phase) override { m_pPhases[phase] += 1; }
    bool IsFinished() const override { return m_pPhases[0] + m_pPhases[1] >= 3; }

private:
    int* m_pPhases;
};

TEST(AIAgenda, AnAgendaGoesOnceItReportsItselfFinished)
{
    int phases[2] = {0, 0};
    std::unique_ptr<AIAgenda> agenda = std::make_unique<CountingAgenda>(phases);
    AdvanceAgenda(agenda, AIAgenda::PHASE_TURN);
    AdvanceAgenda(agenda, AIAgenda::PHASE_AFTER_ENCOUNTERS);
    EXPECT_NE(agenda, nullptr);
    AdvanceAgenda(agenda, AIAgenda::PHASE_TURN);
    EXPECT_EQ(agenda, nullptr);
    AdvanceAgenda(agenda, AIAgenda::PHASE_TURN);
    EXPECT_EQ(phases[0], 2);
    EXPECT_EQ(phases[1], 1);
}

} // namespace
