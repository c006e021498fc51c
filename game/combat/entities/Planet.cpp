#include "game/combat/entities/Planet.h"

#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/PlanetConstants.h"
#include "game/combat/session/BattleResults.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"

#include <bit>
#include <cmath>
#include <utility>

namespace {

const EntityFactoryOf<Planet> s_PlanetFactory;

class BattlePlanetLinks : public ICombatPlanetLinks {
public:
    ICombatPlanet* GetCombatPlanet() const override
    {
        GameCombatSim* battle = GameCombatSim::GetInstance();
        return battle ? battle->GetCombatPlanet() : nullptr;
    }
};

BattlePlanetLinks s_Links;

} // namespace

ClassDesc Planet::s_ClassDesc("planet", "Actor", &s_PlanetFactory);

void InstallCombatPlanetLinks()
{
    SetCombatPlanetLinks(&s_Links);
}

void Planet::Init(int32_t ownerIndex, const PlanetClientContext& context, const CombatPlanetFigures& values,
                  const std::string& name, int32_t lastValue)
{
    m_PlayerIndex = ownerIndex;
    m_Context = context;
    m_Population = values.m_Population;
    m_Infrastructure = values.m_Infrastructure;
    m_Suitability = values.m_Suitability;
    m_Resources = values.m_Resources;
    m_Name = name;
    m_LastValue = lastValue;
    m_bDead = false;
    m_Bounds = Sphere{m_Position, kRadius};
    m_Traffic = Sphere{m_Position, kTrafficRadius};
    LogPrint(4, "Planet::Init: %s, owner %i, population %.2f\n", m_Name.c_str(), ownerIndex + 1,
             static_cast<double>(m_Population));
    // The orbits around the planet take its new centre and size.
    if (GameCombatSim* battle = GetBattle(); battle && battle->GetCombatPlanet() == this)
        battle->NotifyPlanetChanged();
}

void Planet::DamagePlanet(int32_t attacker, int32_t, float population, float infrastructure, int32_t,
                          uint32_t)
{
    if (m_bDead)
        return;
    const float popTaken = std::fmin(std::fmax(population, 0.0f), m_Population);
    const float infraTaken = std::fmin(std::fmax(infrastructure, 0.0f), m_Infrastructure);
    m_Population -= popTaken;
    m_Infrastructure -= infraTaken;

    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (!battle)
        return;
    battle->NotePlanetDamaged();
    if (attacker < 0)
        return;
    CombatPlayer* shooter = battle->GetPlayer(attacker);
    if (!shooter)
        return;
    // The planet's suitability takes nothing from a hit here.
    RecordPlanetDamage(*battle, m_PlayerIndex, attacker, popTaken, infraTaken, 0.0f);
    if (!shooter->m_Options.m_bNPC)
        shooter->AddCapturedPopulation(static_cast<int32_t>(popTaken));
}

bool Planet::AddLandingRecord(std::unique_ptr<PlanetLandingRecord> record)
{
    if (!record) {
        LogPrint(2, "Planet::AddLandingRecord: no record\n");
        return false;
    }
    // The kind, rates and end time take effect with the planet's assault handling.
    m_LandingRecords.push_back(std::move(record));
    return true;
}

void Planet::GetState(int32_t (&outValues)[4]) const
{
    outValues[0] = static_cast<int32_t>(m_Population);
    outValues[1] = static_cast<int32_t>(m_Infrastructure);
    outValues[2] = static_cast<int32_t>(m_Suitability);
    outValues[3] = m_Resources;
}

uint32_t Planet::SyncLogState()
{
    uint32_t sum = Actor::SyncLogState();
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Population), "m_Population");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Infrastructure), "m_Infrastructure");
    sum += static_cast<uint32_t>(SyncLog::LogBool(m_bHoldFire, "m_bHoldFire"));
    return sum;
}

float Planet::GetTacSensorRange() const
{
    return m_Bounds.radius + PLANET_TAC_SENSOR_RANGE;
}
