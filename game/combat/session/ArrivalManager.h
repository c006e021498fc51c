#pragma once
// The one entity through which ships enter a running battle from the
// reserves and leave it through their drive: for each ship it runs the
// arrival sequence of the ship's species, and it counts the opening wave's
// ships still on their way. SpawnShips hands it a released group of
// reserves, each ship at its point of its player's field template.
#include "engine/core/Math.h"
#include "engine/core/sim/Entity.h"
#include "game/combat/session/CombatReserve.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/SpawnInfo.h"
#include "game/combat/session/SpawnedShip.h"

#include <cstdint>
#include <memory>
#include <vector>

class CombatFieldTemplate;
class GameCombatSim;
class Orbit;
class ShipBase;

// A freighter's taken spot on the freighter ring.
struct FreighterSpot {
    uint32_t m_ShipId = 0;
    Vec3 m_Position;
    float m_Radius = 0.0f;
};

class ArrivalManager : public InfoEntity, public IBattleRenderable {
public:
    static constexpr int32_t kFactories = 6;
    static constexpr float kThinkInterval = 0.02f;

    ArrivalManager();
    // Finishes every sequence still running.
    ~ArrivalManager() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnCreate() override;
    void OnSpawn() override { SetNextThink(0.0f); }
    void Think() override;
    uint32_t SyncLogState() override;
    // The node-drive tubes of the running arrivals, drawn with the battle.
    Sphere GetRenderBounds() const override;
    float GetVisibleDistance() const override;
    void Render(SceneRenderContext& context) override;

    void AddShip(const SpawnInfo& info);
    void AddShipFromValues(int32_t species, int32_t transport, bool arriving, bool firstWave, bool leaving,
                           const Vec3& position, const Quat& orientation, ShipBase* ship);
    // A sequence of an arriving ship of that player still runs.
    bool HasArrivingShips(int32_t playerIndex) const;
    bool IsFirstWaveArrived() const { return m_bFirstWaveArrived; }
    int32_t GetRunningCount() const { return static_cast<int32_t>(m_SpawnedShips.size()); }
    const std::vector<std::unique_ptr<SpawnedShip>>& GetSpawnedShips() const { return m_SpawnedShips; }
    // The factory slot for an arrival style: slavers arrive like Humans.
    static int32_t FactorySlotFor(int32_t species, const ShipBase* ship);

    bool m_bFirstWaveArrived = true;
    int32_t m_NumFirstWaveShipsRemaining = 0;
    int32_t m_NumFirstWaveShips = 0;

    static ClassDesc s_ClassDesc;

private:
    std::unique_ptr<SpawnedShipFactory> m_Factories[kFactories];
    std::vector<std::unique_ptr<SpawnedShip>> m_SpawnedShips;
};

// The transport a ship leaving through its species' drive takes.
int32_t LeavingTransportFor(int32_t species);
// The centres are at most the sum of the radii apart.
bool SpheresOverlap(const Vec3& a, float radiusA, const Vec3& b, float radiusB);
// A spot for a freighter on the ring around the start direction.
Mat4 TacReserveFreighterSpawnPoint(GameCombatSim& battle, ShipBase& ship, const Mat4& start,
                                   std::vector<FreighterSpot>& spots);
// The orbit of a drive and orbit type, made when the battle has none.
Orbit* FindSpawnOrbit(GameCombatSim& battle, int32_t driveType, int32_t orbitType);
// Hands one released group of reserves to the arrival manager.
void SpawnShips(GameCombatSim& battle, int32_t playerIndex, bool firstPass, std::vector<CombatReserve>& group,
                CombatFieldTemplate& fieldTemplate, std::vector<FreighterSpot>& spots, const Mat4& start,
                const Mat4& gateStart, int32_t playerSpecies);
