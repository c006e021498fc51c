#pragma once
// The battle's planet ("planet"): its owner, population, infrastructure,
// suitability and resources, its bounding and traffic spheres, its hold-fire
// state, and the damage it takes, booked into the two players' reports. It
// is also the battle planet the strategy side reads at the end of a battle
// (ICombatPlanet). Defences and the plague model join this class later.
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/PlanetLandingRecord.h"
#include "game/defs/PlagueHitList.h"
#include "game/defs/PlanetClientContext.h"
#include "game/strategy/model/CombatPlanetLinks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Planet : public Actor, public ICombatPlanet {
public:
    // Populated while the population is at least this.
    static constexpr float kPopulatedMinimum = 0.99999988f;
    static constexpr float kRadius = 600.0f;
    static constexpr float kTrafficRadius = 900.0f;
    // The planet crash's damage flag.
    static constexpr uint32_t kDamageCrash = 16;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    uint32_t SyncLogState() override;

    void Init(int32_t ownerIndex, const PlanetClientContext& context, const CombatPlanetFigures& values,
              const std::string& name, int32_t lastValue);
    // Takes population and infrastructure damage from the attacking player
    // (-1 for none); the planet owner's and the attacker's reports record it,
    // and the population taken is the attacker's capture (not a non-player's).
    void DamagePlanet(int32_t attacker, int32_t unused1, float population, float infrastructure,
                      int32_t unused2, uint32_t flags);
    // A ship crashing into the planet adds to its resources.
    void AddResourceBonus(int32_t amount) { m_Resources += amount; }

    // A ship that landed hands over its record; the planet keeps them in
    // landing order. False, with a log line, for an empty record.
    bool AddLandingRecord(std::unique_ptr<PlanetLandingRecord> record);
    const std::vector<std::unique_ptr<PlanetLandingRecord>>& GetLandingRecords() const
    {
        return m_LandingRecords;
    }

    bool IsUnpopulated() const { return m_Population < kPopulatedMinimum; }
    bool IsDead() const { return m_bDead; }
    float GetPopulation() const { return m_Population; }
    float GetInfrastructure() const { return m_Infrastructure; }
    const std::string& GetName() const { return m_Name; }
    const PlanetClientContext& GetContext() const { return m_Context; }
    bool GetHoldFire() const { return m_bHoldFire; }
    void SetHoldFire(bool on) { m_bHoldFire = on; }
    const Sphere& GetBoundingSphere() const { return m_Bounds; }
    const Sphere& GetTrafficSphere() const { return m_Traffic; }
    // The owner's tactical sensor reach: bounding radius + PLANET_TAC_SENSOR_RANGE.
    float GetTacSensorRange() const;

    // ICombatPlanet: population, infrastructure, suitability, resources.
    void GetState(int32_t (&outValues)[4]) const override;
    PlagueHitList GetPlagueHits() const override { return m_PlagueHits; }

    static ClassDesc s_ClassDesc;

private:
    std::string m_Name;
    PlanetClientContext m_Context;
    float m_Population = 0.0f;
    float m_Infrastructure = 0.0f;
    float m_Suitability = 0.0f;
    int32_t m_Resources = 0;
    int32_t m_LastValue = 0;
    bool m_bDead = false;
    bool m_bHoldFire = false;
    Sphere m_Bounds;
    Sphere m_Traffic;
    PlagueHitList m_PlagueHits;
    std::vector<std::unique_ptr<PlanetLandingRecord>> m_LandingRecords;
};

// The strategy side's way to the running battle's planet.
void InstallCombatPlanetLinks();
