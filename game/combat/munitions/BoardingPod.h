#pragma once
// A boarding pod: a rider launched at an enemy ship. Before launch it picks a
// spot on the target's hull that no other pod has taken, then flies there
// (set on its way directly, not by thrust), latches on and keeps the ship
// disabled while the ship's boarding fight runs; the pod is one of the
// ship's boarding parties, so the ship's own resolution decides, and the pod
// hands its crew over or dies with the defenders' victory. A pod whose
// target goes before it latches on flies home to a free runway, as a
// shuttle does.
#include "game/combat/entities/BoardingRecord.h"
#include "game/combat/munitions/RiderBase.h"

#include <cstdint>

class CombatPlayer;
class ParticleSystemHandle;

// Whether the player's pods may board the ship: a crewed ship (no platform),
// no rebel player, a first section with health left (2^-23 counts) and a
// ship the player has contact with.
bool IsBoardableShip(const CombatPlayer* player, const ShipBase* ship);

class BoardingPod : public RiderBase {
public:
    // The least health a first section needs to be boarded (2^-23).
    static constexpr float kMinSectionHealth = 1.1920929e-7f;
    // Aligned with its spot within these.
    static constexpr float kAlignDistance = 10.0f;
    static constexpr float kAlignCosine = 0.34202014f; // cos 70 degrees

    BoardingPod();
    ~BoardingPod() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnUnspawn() override;
    void Update() override;
    void OnCollision(const CollisionInfo& info) override;
    void OnDeath() override;
    void OnCarrierLost() override { DestroySelf(); }
    bool OnEdictInit(const RiderLaunchInfo& info) override;
    bool TryLaunch() override;
    bool PrepareFire() override;
    bool CanLaunch() const override;
    void OnBoardingWon(IBoardingBattle& battle) override;
    void OnBoardingLost(IBoardingBattle& battle) override;

    // The target while it is a ship the owner may board; else null.
    ShipBase* GetBoardedShip() const;
    // Boarding spots of other pods on the ship.
    int32_t CountPodsOnShip(const ShipBase& ship) const;
    // The ship's class takes no more pods: destroyers none, cruisers 5,
    // dreadnoughts 10, any other class 1.
    bool ShipIsFull(const ShipBase& ship) const;
    static int32_t PodLimitOf(int32_t shipClass);
    // The face of the ship's first section's collision mesh farthest from
    // the pod's line of flight that turns away from it; first keeping clear
    // of other pods' spots, then anywhere.
    bool ChooseBoardingPoint(ShipBase& ship, BoardingRecord& out);

    bool IsAttached() const { return m_bAttached; }
    const BoardingRecord& GetRecord() const { return m_Record; }
    const RunwayReservation& GetReservation() const { return m_Reservation; }

    static ClassDesc s_ClassDesc;

private:
    // The root's world placement with the dock node on the spot.
    bool GetSpotPlacement(Mat4& out);
    bool IsAlignedWith(const Mat4& placement) const;
    void Approach(ShipBase& ship, float dt);
    void Attach(ShipBase& ship);
    void HoldOn(ShipBase& ship, float dt);
    void ReturnToCarrier();
    void ReleaseHandSteering();
    void DropReservation();
    void StopBoardingEffect();

    BoardingRecord m_Record;
    bool m_bAttached = false;
    RunwayReservation m_Reservation;
    const Weapon* m_pWeapon = nullptr;
    ParticleSystemHandle* m_pBoardingEffect = nullptr;
    NetworkObjectRef m_AttachedShip;
    // Its approach holds its own steering off (a motion lock of its own).
    bool m_bSteeredByHand = false;
};
