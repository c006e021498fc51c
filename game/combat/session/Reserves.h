#pragma once
// The battle's reserves: every combat player's queue of ships waiting to be
// fielded. At the start the reserves place the players around the
// battlefield and field the opening wave; every five seconds after that they
// release, per player, as many ships as its command points allow and hand
// them to the arrival code. Players reorder their queues with two combat
// commands.
#include "engine/core/Math.h"
#include "engine/core/sim/Entity.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatFieldTemplate.h"
#include "game/combat/session/CombatReserve.h"

#include <cstdint>
#include <vector>

class CombatPlayer;
class GameCombatSim;
class ShipBase;
class ShipLaunchParams;

// Where the combat view's opening camera looks for a player.
struct IntroView {
    Vec3 m_Centre;
    float m_Radius = 0.0f;
    Quat m_Orientation;
};

// Hears of every change to the local player's queue (the HUD's reserves panel).
class ReservesListener {
public:
    virtual ~ReservesListener() = default;
    virtual void OnReservesChanged() = 0;
};

class Reserves : public InfoEntity {
public:
    static constexpr int32_t kMaxPlayers = 14;
    static constexpr float kDeployInterval = 5.0f;

    Reserves();
    ~Reserves() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnCreate() override;
    void OnSpawn() override { SetNextThink(0.0f); }
    void Think() override;
    uint32_t SyncLogState() override;

    // Queues the entry for the player: ships without command cost go first.
    ShipBase* AddReserve(const CombatReserve& entry, int32_t playerIndex);
    ShipBase* AddReserveFromParams(const ShipLaunchParams& record);
    ShipBase* AddReserveShip(ShipBase* ship);
    // The ship of a launch record, built and not spawned: a Wraith, a
    // defence platform, an asteroid monitor or a Ship by its first section.
    static ShipBase* CreateReserveShip(GameCombatSim& battle, const ShipLaunchParams& record);
    // The encounters build the asteroid monitors ("_AsteroidMonitor" as the
    // first section); without a maker such a record builds a Ship.
    using MonitorMaker = ShipBase* (*)(GameCombatSim& battle, const ShipLaunchParams& record);
    static void SetMonitorMaker(MonitorMaker maker);

    void MoveReserves(int32_t playerIndex, int32_t insertionId, const std::vector<int32_t>& ids);
    void PickReserves(int32_t playerIndex, int32_t id);
    std::vector<ShipBase*> GetReserveShips(int32_t playerIndex) const;
    int32_t CountReserveShips(int32_t playerIndex) const;
    int32_t CountAllReserveShips() const;
    bool HasQueuedCommandShip(int32_t playerIndex) const;
    bool GetIntroView(int32_t playerIndex, IntroView& out) const;

    // After every reserve is queued and the launch templates are built.
    void Init();
    // A player's template from its fleet formation; marks the opening wave.
    void BuildTemplate(int32_t playerIndex, const std::vector<FleetTemplatePosition>& positions);
    void Deploy(int32_t playerIndex);
    void SortQueue(int32_t playerIndex);

    const std::vector<CombatReserve>& GetQueue(int32_t playerIndex) const;
    CombatFieldTemplate& GetTemplate(int32_t playerIndex) { return m_FieldTemplate[Clamp(playerIndex)]; }
    const Mat4& GetStartPoint(int32_t playerIndex) const { return m_StartPoint[Clamp(playerIndex)]; }
    float GetApproach(int32_t playerIndex) const { return m_Approach[Clamp(playerIndex)]; }
    bool IsFirstPass() const { return m_bFirstPass; }
    // Tests and the set-up set the angles before placing the players.
    void SetApproach(int32_t playerIndex, float angle) { m_Approach[Clamp(playerIndex)] = angle; }
    void PlacePlayers();
    // The one listener (null: none); the queue never owns it.
    void SetListener(ReservesListener* listener) { m_pListener = listener; }
    ReservesListener* GetListener() const { return m_pListener; }

    static ClassDesc s_ClassDesc;

private:
    static int32_t Clamp(int32_t index)
    {
        return index < 0 ? 0 : (index >= kMaxPlayers ? kMaxPlayers - 1 : index);
    }
    GameCombatSim* Battle() const;
    Orbit* GetPlayerOrbit(int32_t playerIndex);
    int32_t FirstWaveTransport(int32_t playerIndex) const;
    void ComputeStartTransforms(bool firstPass, int32_t playerIndex, Mat4& start, Mat4& gateStart);
    void FindStartReference(int32_t playerIndex);
    void RetreatReserves(int32_t playerIndex);
    void FieldPlatforms(std::vector<CombatReserve>& group);
    void SeparateStartPoints(float gap);
    void FormInitialSquads(int32_t playerIndex);
    // Tells the listener when the player is the local one.
    void NotifyQueueChanged(int32_t playerIndex);

    struct EnemyReference {
        bool m_bFound = false;
        Vec3 m_Position;
    };

    CombatFieldTemplate m_FieldTemplate[kMaxPlayers];
    int32_t m_PlayerByApproach[kMaxPlayers] = {};
    std::vector<CombatReserve> m_Reserve[kMaxPlayers];
    Mat4 m_StartPoint[kMaxPlayers];
    EnemyReference m_EnemyReference[kMaxPlayers];
    float m_Approach[kMaxPlayers] = {};
    std::vector<FreighterSpot> m_FreighterSpots[kMaxPlayers];
    bool m_bFirstPass = true;
    ReservesListener* m_pListener = nullptr;
};

// Plays the speech event in the voice of the player's species.
void CombatPlayerSpeech(const CombatPlayer& player, int32_t event);

// The command capacity of a ship: above 12 it is a command ship.
int32_t CommandCapacityOf(const ShipBase* ship);
