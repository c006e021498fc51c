#pragma once
// The battle's lists for sensing and its per-frame visibility pass.
//
// Lists: the jammer ships of this frame, the sensor shadow casters
// (asteroids: position, radius, sensor-shadow distance), the lingering
// shadows left by dying bodies (growing for DYING_SHADOW_TIME, then
// destroyed), the mines, and the battle's moon.
//
// The pass, once a frame after the players' updates: the jammer list is
// made afresh from the fielded ships with a living jammer section; every
// player rebuilds its cover once; then for every fielded ship and every mine
// each player's visibility is written into the actor's seen bytes. A player
// that newly sees a mine (it did not see it on the previous pass) spots it.
// Every player hostile to an ordinary ship's owner that can aim at it with
// sensors notes it as sensed, and a cloaked one as a stealth ship.
//
// Everything runs in insertion order on the battle's update, so every
// machine reaches the same picture.
#include "engine/core/Geometry.h"
#include "game/combat/session/TargetGrid.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class CombatPlayer;
class EntityBase;
class GameCombatSim;
class Moon;
class ShipBase;

// An asteroid's sensor shadow; its owner keeps it current and removes it.
struct SensorShadowCaster {
    Vec3 m_Position = {0.0f, 0.0f, 0.0f};
    float m_Radius = 0.0f;
    float m_ShadowDistance = 0.0f;
};

// The shadow a dying body leaves: it grows from its start radius and is
// destroyed DYING_SHADOW_TIME after its start.
struct LingeringShadow {
    Sphere m_Shadow;
    float m_StartRadius = 0.0f;
    float m_StartTime = 0.0f;
};

class BattleSensing {
public:
    explicit BattleSensing(GameCombatSim* battle = nullptr) : m_pBattle(battle) {}
    BattleSensing(const BattleSensing&) = delete;
    BattleSensing& operator=(const BattleSensing&) = delete;

    // The pass over the battle's players and fielded ships at battle time.
    void RunVisibilityPass();
    // The pass over the given players (indexed by player index) and ships.
    void RunVisibilityPass(const std::vector<CombatPlayer*>& players, const std::vector<ShipBase*>& ships,
                           float now);

    // Jammers: the pass lists the fielded ships with a living jammer section;
    // a ship may register itself as well (once per pass; null ignored).
    void RegisterJammer(ShipBase* ship);
    const std::vector<ShipBase*>& GetJammers() const { return m_Jammers; }

    // Shadow casters, held in insertion order (null and repeats ignored).
    void AddShadowCaster(const SensorShadowCaster* caster);
    void RemoveShadowCaster(const SensorShadowCaster* caster);
    const std::vector<const SensorShadowCaster*>& GetShadowCasters() const { return m_ShadowCasters; }

    // Takes the record (null ignored); the pass grows it and destroys it
    // once its time is over.
    void AddLingeringShadow(std::unique_ptr<LingeringShadow> shadow);
    int32_t GetLingeringShadowCount() const { return static_cast<int32_t>(m_LingeringShadows.size()); }
    const LingeringShadow* GetLingeringShadow(int32_t index) const;
    // Grows every lingering shadow to the time and drops the finished ones.
    void UpdateLingeringShadows(float now);

    // Mines (null and repeats ignored).
    void AddMine(Actor* mine);
    void RemoveMine(Actor* mine);
    int32_t GetMineCount() const { return static_cast<int32_t>(m_Mines.size()); }

    // The moon: the battle's terrain moon unless one was set.
    void SetMoon(Moon* moon) { m_pMoon = moon; }
    Moon* GetMoon() const;

    // Whether the point lies in an asteroid's, a lingering or the moon's shadow.
    bool IsPointInShadow(const Vec3& point) const;

    // Forgets an entity that went (jammer, mine or moon); the target grid
    // is out of date from then on.
    void ForgetEntity(const EntityBase* formerAddress);

    // The weapon banks' index of the battle's actors: the battle's pass
    // builds it for the weapons step that follows and closes it after.
    TargetGrid& GetTargetGrid() { return m_TargetGrid; }
    void BuildTargetGrid();

private:
    struct MineRecord {
        Actor* m_pMine = nullptr;
        // Bit per player index: seen on the latest pass.
        uint32_t m_SeenBy = 0;
    };

    GameCombatSim* m_pBattle = nullptr;
    std::vector<ShipBase*> m_Jammers;
    std::vector<const SensorShadowCaster*> m_ShadowCasters;
    std::vector<std::unique_ptr<LingeringShadow>> m_LingeringShadows;
    std::vector<MineRecord> m_Mines;
    Moon* m_pMoon = nullptr;
    std::vector<CombatPlayer*> m_PlayerScratch;
    TargetGrid m_TargetGrid;
};
