#pragma once
// The sequence that shows one ship entering or leaving the battle through its
// species' drive. The arrival manager runs one per ship; a factory per
// arrival style picks the class from the ship's SpawnInfo.
#include "engine/core/Frame.h"
#include "game/combat/session/SpawnInfo.h"

#include <cstdint>
#include <memory>
#include <string>

class NodeDriveTube;
class ParticleSystemHandle;

class SpawnedShip {
public:
    // Copies the record, sets the ship's arriving flag and notes its id.
    explicit SpawnedShip(const SpawnInfo& info);
    // Finishes the ship (every class but the direct one), releases the
    // effects and clears the ship's arriving flag.
    virtual ~SpawnedShip();
    SpawnedShip(const SpawnedShip&) = delete;
    SpawnedShip& operator=(const SpawnedShip&) = delete;

    // Advances the sequence to the battle's time.
    virtual void Update() = 0;
    virtual bool IsDone() const = 0;
    // Puts the ship into its final state (unspawned when leaving).
    virtual void Finish() = 0;
    bool IsFirstWave() const { return m_Info.m_bFirstWave; }
    virtual uint32_t SyncLogState() = 0;

    const SpawnInfo& GetInfo() const { return m_Info; }

protected:
    SpawnInfo m_Info;
};

// Picks and makes the sequence of one arrival style.
class SpawnedShipFactory {
public:
    virtual ~SpawnedShipFactory() = default;
    // index: the number of sequences the arrival manager runs already.
    virtual std::unique_ptr<SpawnedShip> Create(const SpawnInfo& info, int32_t index) = 0;
};

// The six factories by arrival manager slot: 0 node drive (Human, slavers),
// 1 Rezid, 2 Rededo, 3 Roru, 4 node drive (Varu), 5 direct.
std::unique_ptr<SpawnedShipFactory> MakeSpawnedShipFactory(int32_t slot);

// A particle effect of a sequence: spawned through the battle's particle
// systems under a holder frame of its own (no parent, so it stays where it is
// put), stopped at once and restarted when the sequence starts. Headless
// battles have no particle systems: then nothing is made and every call is
// harmless.
class ArrivalEffect {
public:
    ArrivalEffect() = default;
    ~ArrivalEffect();
    ArrivalEffect(const ArrivalEffect&) = delete;
    ArrivalEffect& operator=(const ArrivalEffect&) = delete;

    void Create(const std::string& name);
    void Place(const Mat4& transform);
    void Restart();
    void Release();
    bool Exists() const { return m_pHandle != nullptr; }

private:
    Frame m_Holder;
    ParticleSystemHandle* m_pHandle = nullptr;
};

// Places the ship at once (leaving: unspawns it).
class SpawnedShipDirect : public SpawnedShip {
public:
    explicit SpawnedShipDirect(const SpawnInfo& info);
    void Update() override;
    bool IsDone() const override { return true; }
    void Finish() override;
    uint32_t SyncLogState() override;
};

// A Rezid ship sliding out of (or back into) its player's deployed gate.
class SpawnedShipRezidGate : public SpawnedShip {
public:
    // accumulator: the player's gate delay, grown by half the travel time for
    // an opening-wave ship.
    SpawnedShipRezidGate(const SpawnInfo& info, float& accumulator);
    ~SpawnedShipRezidGate() override;
    void Update() override;
    bool IsDone() const override { return m_bDone; }
    void Finish() override;
    uint32_t SyncLogState() override;

    float GetStartTime() const { return m_StartTime; }
    float GetEndTime() const { return m_EndTime; }

private:
    bool m_bDone = false;
    bool m_bFirstTime = true;
    float m_StartTime = 0.0f;
    float m_EndTime = 0.0f;
    float m_Distance = 0.0f;
    Vec3 m_PlaneNormal;
    Vec3 m_PlanePoint;
    Vec3 m_StartPosition;
    Vec3 m_FinalDestination;
    Quat m_FinalOrientation;
    ArrivalEffect m_Effect;
};

// A Rezid ship arriving by farcast: it slides in from behind its destination
// through a clip plane.
class SpawnedShipFarcast : public SpawnedShip {
public:
    SpawnedShipFarcast(const SpawnInfo& info, int32_t index);
    ~SpawnedShipFarcast() override;
    void Update() override;
    bool IsDone() const override { return m_bDone; }
    void Finish() override;
    uint32_t SyncLogState() override;

    float GetStartTime() const { return m_StartTime; }

private:
    bool m_bDone = false;
    bool m_bFirstTime = true;
    float m_StartTime = 0.0f;
    ArrivalEffect m_Effect;
};

// A Roru ship flickering into (or out of) view while it slides.
class SpawnedShipRoru : public SpawnedShip {
public:
    SpawnedShipRoru(const SpawnInfo& info, int32_t index);
    ~SpawnedShipRoru() override;
    void Update() override;
    bool IsDone() const override { return m_bDone; }
    void Finish() override;
    uint32_t SyncLogState() override;

    float GetStartTime() const { return m_StartTime; }
    // The sequence's own fade; the ship gets it clamped to 0..1.
    float GetFade() const { return m_Fade; }

private:
    void ApplyFade(ShipBase& ship, float fade);

    bool m_bDone = false;
    bool m_bFirstTime = true;
    float m_StartTime = 0.0f;
    float m_Fade = 0.0f;
};

// A Rededo ship revealed (or hidden) by a plane sweeping along its hull.
class SpawnedShipRededo : public SpawnedShip {
public:
    SpawnedShipRededo(const SpawnInfo& info, int32_t index);
    ~SpawnedShipRededo() override;
    void Update() override;
    bool IsDone() const override { return m_bDone; }
    void Finish() override;
    uint32_t SyncLogState() override;

    float GetStartTime() const { return m_StartTime; }
    // How far the plane has swept, 0 to 1 along the hull from its rear.
    float GetProgress() const { return m_Progress; }

private:
    ArrivalEffect m_Effect;
    bool m_bDone = false;
    bool m_bFirstTime = true;
    Mat4 m_EffectTransform;
    float m_ShipLength = 0.0f;
    float m_StartTime = 0.0f;
    float m_Progress = 0.0f;
};

// A Human, Varu or slaver ship sliding out of its node-drive tube, which then
// closes behind it; leaving ships fade out.
class SpawnedShipNodeDrive : public SpawnedShip {
public:
    static constexpr int32_t kStageWaiting = 0;
    static constexpr int32_t kStageSliding = 1;
    static constexpr int32_t kStageClosing = 2;
    static constexpr int32_t kStageVanishing = 3;
    static constexpr int32_t kStageDone = 4;

    SpawnedShipNodeDrive(const SpawnInfo& info, int32_t index);
    ~SpawnedShipNodeDrive() override;
    void Update() override;
    bool IsDone() const override { return m_Stage == kStageDone; }
    void Finish() override;
    uint32_t SyncLogState() override;

    int32_t GetStage() const { return m_Stage; }
    float GetStageEndTime() const { return m_StageEndTime; }
    float GetFade() const { return m_Fade; }
    const NodeDriveTube* GetTube() const { return m_pTube.get(); }
    NodeDriveTube* GetTube() { return m_pTube.get(); }

private:
    void ApplyFade(ShipBase& ship, float fade);

    int32_t m_Stage = kStageWaiting;
    float m_StageEndTime = 0.0f;
    std::unique_ptr<NodeDriveTube> m_pTube;
    ArrivalEffect m_EntryEffect;
    float m_StartDelay = 0.0f;
    float m_Fade = 0.0f;
};
