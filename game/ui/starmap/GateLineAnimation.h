#pragma once
// One moving gate line of the local player's gate network (players of the
// Rezid species): it picks two of the player's gate systems, grows a line from
// the source to the destination (phase 1), shows it whole (2), lets it leave
// towards the destination (3) and waits (0) before the destination becomes
// the next source. A system that stops being one of the player's gate systems
// stops the animation until the star map resets it. The star map advances and
// builds it every second frame and draws it every frame. Its picks come from a
// generator of the interface's own, never the simulation's.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class DrawDevice;
class GateLine;
class StarSystem;
class StrategyPlayer;

// Seconds per phase and the delays (Data/globals.txt).
extern float g_GateLineTime;           // GATELINE_TIME
extern float g_GateLineWholeLineDelay; // GATELINE_WHOLE_LINE_DELAY
extern float g_GateLineFinishDelay;    // GATELINE_FINISH_DELAY
extern float g_GateLineFinishRandom;   // GATELINE_FINISH_RANDOM

class GateLineAnimation {
public:
    enum Phase : int32_t { PHASE_WAITING = 0, PHASE_GROWING = 1, PHASE_WHOLE = 2, PHASE_LEAVING = 3 };

    // systems: the local player's gate systems (not owned; the star map keeps
    // the list while the animation lives).
    GateLineAnimation(DrawDevice* device, const StrategyPlayer* localPlayer,
                      const std::vector<StarSystem*>* systems, const char* styleFile = nullptr);
    ~GateLineAnimation();
    GateLineAnimation(const GateLineAnimation&) = delete;
    GateLineAnimation& operator=(const GateLineAnimation&) = delete;

    // Advances by dt seconds.
    void Update(float dt);
    // Lays the line's pieces for the camera position (skipped while stopped).
    void Build(const Vec3& camera);
    // Draws what was built last, except while stopped or waiting.
    void Draw(const Camera& camera);
    // Chooses two systems again, clears the stopped flag and redraws the delays.
    void Reset();

    // A system a gate line may use: present, not destroyed, with the player's gate.
    static bool PassesSystemTest(const StarSystem* system, const StrategyPlayer* player);
    // The class-wide generator (seed * 1664525 + 1013904223), seeded once.
    static void SetSeed(uint32_t seed);
    static uint32_t NextRandom();

    bool IsStopped() const { return m_bStopped; }
    int32_t GetPhase() const { return m_Phase; }
    float GetProgress() const { return m_Progress; }
    float GetElapsed() const { return m_Elapsed; }
    StarSystem* GetSource() const { return m_pSource; }
    StarSystem* GetDestination() const { return m_pDestination; }
    float GetWholeLineDelay() const { return m_WholeLineDelay; }
    float GetFinishDelay() const { return m_FinishDelay; }
    GateLine& GetLine() { return *m_pLine; }

private:
    // A uniformly drawn list member, or null for an empty list.
    StarSystem* DrawSystem();
    // A destination other than the source; null when the list holds none.
    StarSystem* DrawDestination();
    void DrawDelays();
    void PrepareLine();

    std::unique_ptr<GateLine> m_pLine;
    const StrategyPlayer* m_pPlayer = nullptr;
    const std::vector<StarSystem*>* m_pSystems = nullptr;
    StarSystem* m_pSource = nullptr;
    StarSystem* m_pDestination = nullptr;
    float m_Elapsed = 0.0f;
    float m_Progress = 0.0f;
    float m_WholeLineDelay = 0.0f;
    float m_FinishDelay = 0.0f;
    int32_t m_Phase = PHASE_WAITING;
    bool m_bStopped = false;
};

void RegisterGateLineLabels();
