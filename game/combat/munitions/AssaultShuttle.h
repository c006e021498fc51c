#pragma once
// An assault shuttle: a rider that flies from its carrier to the battle's
// planet, lands as a ground unit that strafes the surface and carries off
// population, lifts off when its time is up, flies back to a free runway of
// a friendly carrier, docks there and hands its prisoners over. States: 0
// idle (docked, or without a planet), 1 clearing its carrier, 2 approaching
// the planet, 3 returning to a carrier, 4 landing on the runway.
#include "game/combat/munitions/RiderBase.h"

#include <cstdint>
#include <vector>

class GameCombatSim;
struct BoardingGroup;

class AssaultShuttle : public RiderBase {
public:
    enum State : int32_t {
        STATE_IDLE = 0,
        STATE_CLEARING = 1,
        STATE_APPROACHING = 2,
        STATE_RETURNING = 3,
        STATE_LANDING = 4,
    };
    // The traffic flag word of an outbound shuttle.
    static constexpr uint32_t kOutboundTraffic = 64;

    AssaultShuttle();
    ~AssaultShuttle() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    void OnUnspawn() override;
    void Update() override;
    void Think() override;
    void OnDeath() override;
    void OnCarrierLost() override;
    bool OnEdictInit(const RiderLaunchInfo& info) override;
    bool TryLaunch() override;
    bool OnUndocked() override;
    bool PrepareFire() override;
    bool CanLaunch() const override;

    // The planet as a target: hostile, owned and populated.
    static bool CanLaunchAtPlanet(const RiderBase& rider);
    // A free runway of the shuttle's player for its weapon.
    bool FindCarrierRunway(RunwayReservation& out) const;
    // Lift-off: the new reservation, home-bound.
    void ReturnVia(const RunwayReservation& reservation);
    void SetRunwayReservation(const RunwayReservation& reservation);
    void ClearRunwayReservation();
    // Keeps a usable reservation: finds another when it was lost, and is
    // lost itself when there is none.
    void EnsureCarrierRunway();

    int32_t GetState() const { return m_State; }
    bool HasLanded() const { return m_bLanded; }
    const RunwayReservation& GetReservation() const { return m_Reservation; }
    const Weapon* GetWeapon() const { return m_pWeapon; }
    uint32_t SyncLogState() override;

    static ClassDesc s_ClassDesc;

private:
    void JoinTraffic(bool returning);
    void ClearCarrier();
    void ApproachPlanet();
    void ReturnToCarrier();
    void Land();

    int32_t m_State = STATE_IDLE;
    RunwayReservation m_Reservation;
    NetworkObjectRef m_CarrierToClear;
    bool m_bLanded = false;
    const Weapon* m_pWeapon = nullptr;
};

// The assault shuttles away from their carriers when the battle ends: those
// in flight, then those on the planet, each as a group of one craft of the
// ship that launched it, with its prisoners.
void CollectFlyingShuttles(const GameCombatSim& battle, std::vector<BoardingGroup>& flying,
                           std::vector<BoardingGroup>& landed);
// The planet's ground units hand their shuttles back through this.
void InstallAssaultShuttleLiftOff();
