/*
 * Resolves one encounter with an automatic resolver and then names the battle in the result's
 * descriptor. The constructor hands the resolver pointers to the same encounter and result the
 * handle refers to, so both work on one record. Run fires once, and the resolver must finish first
 * because the colony verdict reads the planet state in the result.
 */
#include "game/strategy/server/AutoResolveCombat.h"

#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolver.h"

#include <bit>

RandomSource& AutoResolveRandom()
{
    // The host resolves and sends the results: its own program-wide source.
    return GetSharedRandomSource();
}

AutoResolverHandle::AutoResolverHandle(RandomSource& random, const TurnEncounter& encounter,
                                       const CombatParticipantList& decisions, CombatResultRecord& result)
    : m_Encounter(encounter), m_Result(result),
      m_pResolver(std::make_unique<AutoResolver>(random, &encounter, &decisions, &result))
{
}

// Defined here because deleting the resolver through the unique_ptr needs its complete type, which
// the header only forward-declares.
AutoResolverHandle::~AutoResolverHandle() = default;

bool AutoResolverHandle::Run(int32_t turn)
{
    if (m_bDone || !m_pResolver) {
        LogWarningLevel(2, "AutoResolverHandle::Run: encounter %d is resolved already.\n",
                        static_cast<int>(m_Encounter.m_ID));
        return false;
    }
    // Set before the resolver starts, so one handle can never draw from the random source twice.
    m_bDone = true;
    m_pResolver->Run();

    CombatDescriptor& battle = m_Result.m_Descriptor;
    battle.m_CombatId = m_Encounter.m_ID;
    battle.m_Turn = turn;
    battle.m_Position = m_Encounter.m_Position;
    battle.m_bAutomatic = true;
    if (const IStarSystem* system = m_Encounter.m_pSystem) {
        battle.m_SystemId = static_cast<int32_t>(system->GetID());
        if (const StrategyPlayer* owner = system->GetOwner()) {
            // The planet state keeps floats as raw bits, hence the bit_cast: 1.0f is stored as
            // 0x3F800000, which a numeric conversion would read as 1065353216.
            battle.m_ColonyOwner = static_cast<int32_t>(owner->GetID());
            // The colony falls with the last of its people.
            battle.m_bColonyDestroyed = m_Result.m_bHasPlanet && system->GetPopulation() > 0 &&
                                        std::bit_cast<float>(m_Result.m_PlanetState[0]) <= 0.0f;
        }
    }
    return true;
}
