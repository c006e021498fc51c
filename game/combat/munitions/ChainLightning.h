#pragma once
// One strike of chain lightning ("ChainLightning"): an instant hit from a
// source to a target, dealt once when the strike is set up, whose look stays
// stretched between the two for the weapon's volley duration. The first
// strike forks once, on its first think, into up to "branches" strikes from
// its target to other players' entities around its own source; branches do
// not fork again.
#include "engine/core/Frame.h"
#include "engine/core/Math.h"
#include "engine/core/sim/Entity.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/TargetRef.h"

#include <cstdint>
#include <memory>

class ChainLightning;
class ParticleSystemHandle;

// Hangs on the strike's source; left without a parent, the strike ends.
class ChainLightningFrame : public Frame {
public:
    void OnParentChanged(Frame* previousParent) override;

    ChainLightning* m_pOwner = nullptr;
};

class ChainLightning : public InfoEntity {
public:
    static constexpr uint32_t kDirectHitFlag = 0x8000000;
    // The shapes the strike's ray passes through, and those the branch search skips.
    static constexpr uint32_t kRayMask = 0x36;
    static constexpr uint32_t kBranchMask = 0x26;
    static constexpr int kMaxBranchCandidates = 64;

    ~ChainLightning() override;
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Keeps the look stretched to the target; ends without target or launcher.
    void Update() override;
    // Every 0.1 s: ends at the expiry time; the first think forks.
    void Think() override;
    uint32_t SyncLogState() override;

    // Sets the strike up and deals its damage; false, with a log line,
    // without a lightning edict or a source frame.
    bool Init(const std::shared_ptr<PayloadEdict>& edict, Frame* source, const Vec3& sourceOffset,
              const TargetRef& target, int32_t branches);

    const TargetRef& GetTarget() const { return m_Target; }
    float GetLength() const { return m_Length; }
    float GetRange() const { return m_Range; }
    bool IsBranched() const { return m_bBranched; }
    int32_t GetBranchAllowance() const { return m_BranchAllowance; }
    Vec3 GetSourcePoint() const;

    static ClassDesc s_ClassDesc;

private:
    // d and the length from the source to the target's world position.
    Vec3 AimVector();
    void SpawnBranches();

    EdictRef m_Edict;
    ParticleSystemHandle* m_pEffect = nullptr;
    int32_t m_BranchAllowance = 0;
    float m_ExpiryTime = 0.0f;
    float m_Range = 0.0f;
    float m_Length = 0.0f;
    TargetRef m_Target;
    bool m_bPlanetTarget = false;
    ChainLightningFrame m_Frame;
    bool m_bBranched = false;
};

// The first strike of the edict at the record's target, from the muzzle;
// null, with a log line, when the battle cannot make one.
ChainLightning* FireChainLightning(PayloadEdict& edict, Frame* muzzle, const TargetRef& target);
