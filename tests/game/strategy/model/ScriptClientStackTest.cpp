/*
 * Checks the static stack of script clients and the handling of agendas that finish. The first
 * test fills the stack, overflows it and pops past its bottom, so each step relies on the depth
 * left by the one before. The second drives an agenda through AdvanceAgenda until its owner
 * pointer is cleared.
 */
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

TEST(ScriptClientStack, SevenPushesNestAboveTheNullBaseAndPopsRestoreTheOneBefore)
{
    // The stack is shared by the whole process, so it is brought back to its null base first.
    ScriptClientStack::Clear();
    EXPECT_EQ(ScriptClientStack::GetDepth(), 1);
    EXPECT_EQ(ScriptClientStack::Current(), nullptr);
    for (int i = 0; i < ScriptClientStack::kDepth - 1; ++i)
        EXPECT_EQ(PushScriptClient(FakeClient(i)), i + 1) << "the depth before the push";
    EXPECT_EQ(ScriptClientStack::GetDepth(), 8);
    EXPECT_EQ(ScriptClientStack::Current(), FakeClient(6));
    {
        modeltest::LogCapture log(2);
        // A push reports the depth before it, from 1 to 7, so 0 can stand for a refusal.
        EXPECT_EQ(PushScriptClient(FakeClient(7)), 0);
        EXPECT_NE((log.Err() + log.Out()).find("more than 7 script clients"), std::string::npos);
    }
    // The refused push's pop leaves the top in place.
    PopScriptClient();
    EXPECT_EQ(ScriptClientStack::Current(), FakeClient(6));
    PopScriptClient();
    EXPECT_EQ(ScriptClientStack::Current(), FakeClient(5));
    while (ScriptClientStack::GetDepth() > 1)
        PopScriptClient();
    {
        modeltest::LogCapture log(2);
        PopScriptClient();
        EXPECT_NE((log.Err() + log.Out()).find("no script client to restore"), std::string::npos);
    }
    EXPECT_EQ(ScriptClientStack::GetDepth(), 1);
    EXPECT_EQ(ScriptClientStack::Current(), nullptr);
}

class CountingAgenda : public AIAgenda {
public:
    explicit CountingAgenda(int* phases) : m_pPhases(phases) {}
    void Advance(int32_t phase) override { m_pPhases[phase] += 1; }
    bool IsFinished() const override { return m_pPhases[0] + m_pPhases[1] >= 3; }

private:
    // Points to the test's counters, which can still be read after the finished agenda is
    // destroyed.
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
    // Advancing an empty pointer does nothing, so the turn count stays at 2.
    AdvanceAgenda(agenda, AIAgenda::PHASE_TURN);
    EXPECT_EQ(phases[0], 2);
    EXPECT_EQ(phases[1], 1);
}

} // namespace
