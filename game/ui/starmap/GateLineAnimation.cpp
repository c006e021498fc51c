/*
 * Runs one gate line after another between randomly drawn systems. Update moves through waiting,
 * growing, whole and leaving; when a wait ends, the old destination becomes the source and a new
 * destination is drawn, so the lines form a chain. Build and Draw pass the current pair to the
 * GateLine, and Build adds the phase and progress, so a frame needs Update, then Build, then Draw.
 * When either system fails the gate test the animation stops, and Reset starts it again.
 */
#include "game/ui/starmap/GateLineAnimation.h"

#include "engine/core/GlobalConsts.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/ui/starmap/GateLine.h"
#include "game/ui/starmap/LineStyle.h"

#include <chrono>
#include <cmath>

float g_GateLineTime = 1.0f;
float g_GateLineWholeLineDelay = 0.0f;
float g_GateLineFinishDelay = 0.0f;
float g_GateLineFinishRandom = 0.0f;

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
GlobalConstEntry s_TimeEntry(&g_GateLineTime, "GATELINE_TIME", ParseConstFloat, kGlobalsFile);
GlobalConstEntry s_WholeEntry(&g_GateLineWholeLineDelay, "GATELINE_WHOLE_LINE_DELAY", ParseConstFloat,
                              kGlobalsFile);
GlobalConstEntry s_FinishEntry(&g_GateLineFinishDelay, "GATELINE_FINISH_DELAY", ParseConstFloat,
                               kGlobalsFile);
GlobalConstEntry s_RandomEntry(&g_GateLineFinishRandom, "GATELINE_FINISH_RANDOM", ParseConstFloat,
                               kGlobalsFile);

// Seeded once from the clock: the lines are decoration, drawn on one machine.
uint32_t& Seed()
{
    // This static is one state shared by all animations, so SetSeed fixes the draws of every one
    // of them.
    static uint32_t s_Seed =
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1)) *
            1664525u +
        1013904223u;
    return s_Seed;
}

// The phase time, never 0: a data file's 0 would divide by zero.
float PhaseTime()
{
    return g_GateLineTime > 0.0f ? g_GateLineTime : 1.0f;
}

} // namespace

void RegisterGateLineLabels()
{
    // The call passes the name of this file, so it belongs in the file that declares the entries
    // above.
    RegisterConstantsDeclaredIn(__FILE__);
}

void GateLineAnimation::SetSeed(uint32_t seed)
{
    Seed() = seed;
}

uint32_t GateLineAnimation::NextRandom()
{
    // Unsigned: the generator wraps as it should, without a signed overflow.
    Seed() = Seed() * 1664525u + 1013904223u;
    return Seed();
}

// The systems list is kept as a pointer and read again at each draw, so it must outlive the
// animation. The source is drawn before the destination, which is compared with it.
GateLineAnimation::GateLineAnimation(DrawDevice* device, const StrategyPlayer* localPlayer,
                                     const std::vector<StarSystem*>* systems, const char* styleFile)
    : m_pLine(std::make_unique<GateLine>(device, styleFile ? styleFile : kStarMapLinesFile)),
      m_pPlayer(localPlayer), m_pSystems(systems)
{
    DrawDelays();
    m_pSource = DrawSystem();
    m_pDestination = DrawDestination();
}

GateLineAnimation::~GateLineAnimation() = default;

bool GateLineAnimation::PassesSystemTest(const StarSystem* system, const StrategyPlayer* player)
{
    return system && !system->IsDestroyed() && system->HasGate(player);
}

StarSystem* GateLineAnimation::DrawSystem()
{
    if (!m_pSystems || m_pSystems->empty())
        return nullptr;
    return (*m_pSystems)[NextRandom() % static_cast<uint32_t>(m_pSystems->size())];
}

StarSystem* GateLineAnimation::DrawDestination()
{
    if (!m_pSystems || m_pSystems->size() < 2)
        return nullptr;
    // As many tries as the list is long: a list whose other entries all are
    // the source would otherwise never end the draw.
    for (size_t tries = 0; tries < m_pSystems->size(); ++tries) {
        StarSystem* system = DrawSystem();
        if (system != m_pSource)
            return system;
    }
    return nullptr;
}

void GateLineAnimation::DrawDelays()
{
    // The low 23 bits divided by 2^23 give r from 0 to just under 1. With a delay of 3, a random
    // part of 2 and r 0.5 the wait is 2; a result of 0 or less means no wait.
    const float r = static_cast<float>(NextRandom() & 0x7FFFFFu) / 8388608.0f;
    m_WholeLineDelay = g_GateLineWholeLineDelay;
    m_FinishDelay = g_GateLineFinishDelay - r * g_GateLineFinishRandom;
}

void GateLineAnimation::Reset()
{
    m_pSource = m_pDestination = nullptr;
    m_bStopped = false;
    m_pSource = DrawSystem();
    m_pDestination = DrawDestination();
    DrawDelays();
    m_Phase = PHASE_WAITING;
    m_Elapsed = m_Progress = 0.0f;
}

void GateLineAnimation::Update(float dt)
{
    if (m_bStopped)
        return;
    // Both ends are tested at each step, whatever the phase, so a gate lost while the line is on
    // its way, or a null system from an empty list, ends the animation.
    if (!PassesSystemTest(m_pSource, m_pPlayer) || !PassesSystemTest(m_pDestination, m_pPlayer)) {
        m_bStopped = true;
        return;
    }
    const float time = PhaseTime();
    m_Elapsed += dt;
    // With a phase time of 2, an elapsed 2.5 gives 0.5 / 2 = 0.25. The end of growing sets the
    // progress to 1 itself, as fmod would send a full phase back to 0.
    m_Progress = std::fmod(m_Elapsed, time) / time;
    switch (m_Phase) {
    case PHASE_WAITING:
        if (m_FinishDelay > 0.0f) {
            m_FinishDelay -= dt;
            break;
        }
        if (PassesSystemTest(m_pDestination, m_pPlayer)) {
            m_pSource = m_pDestination;
            m_pDestination = DrawDestination();
            if (!m_pDestination) {
                m_bStopped = true; // no other gate system to go to
                break;
            }
            // The countdowns use both delays up, so each new line needs fresh ones.
            DrawDelays();
            m_Elapsed = m_Progress = 0.0f;
            m_Phase = PHASE_GROWING;
        }
        break;
    case PHASE_GROWING:
        if (m_Elapsed >= time) {
            m_Elapsed = 0.0f;
            m_Progress = 1.0f;
            m_Phase = PHASE_WHOLE;
        }
        break;
    case PHASE_WHOLE:
        if (m_WholeLineDelay > 0.0f) {
            m_WholeLineDelay -= dt;
            m_Elapsed = time;
            m_Progress = 1.0f;
        } else {
            m_Elapsed = m_Progress = 0.0f;
            m_Phase = PHASE_LEAVING;
        }
        break;
    case PHASE_LEAVING:
        if (m_Elapsed >= time) {
            m_Elapsed = m_Progress = 0.0f;
            m_Phase = PHASE_WAITING;
        }
        break;
    default:
        break;
    }
}

void GateLineAnimation::PrepareLine()
{
    m_pLine->SetSystemRadius(0.5f);
    m_pLine->SetSystems(m_pSource, m_pDestination);
    m_pLine->SetHidden(false);
}

void GateLineAnimation::Build(const Vec3& camera)
{
    if (m_bStopped)
        return;
    PrepareLine();
    // GateLine tests the phase as the numbers 1 and 3, so the values for growing and leaving must
    // agree with them.
    m_pLine->Build(camera, m_Progress, m_Phase);
}

void GateLineAnimation::Draw(const Camera& camera)
{
    // Build lays pieces while waiting too; this test keeps them off the screen.
    if (m_bStopped || m_Phase == PHASE_WAITING)
        return;
    PrepareLine();
    m_pLine->Draw(camera);
}
