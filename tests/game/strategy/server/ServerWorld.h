#pragma once
// A small strategy server for the rule-step tests: players and star systems
// made through the server's own factories under fixed ids, so two worlds (or
// two processes) hold the same objects under the same ids.
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <cstdint>
#include <string>

namespace servertest {

// Ids far above the ones the server hands out itself.
inline uint32_t PlayerId(int32_t i)
{
    return 0x10000000u + static_cast<uint32_t>(i) * 0x10u;
}
inline uint32_t SystemId(int32_t i)
{
    return 0x20000000u + static_cast<uint32_t>(i) * 0x10u;
}

class ServerWorld {
public:
    ServerWorld(int32_t players, int32_t systems, uint32_t seed = 4242) : m_Server(seed)
    {
        SpeciesInfo::Init();
        for (int32_t i = 0; i < players; ++i) {
            StrategyPlayer* player = m_Server.AddPlayer(PlayerId(i));
            player->m_Name = "Player " + std::to_string(i);
        }
        for (int32_t i = 0; i < systems; ++i) {
            StarSystem* system = m_Server.CreateSystem(SystemId(i));
            system->m_Name = "System " + std::to_string(i);
            system->m_Position = Vec3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f);
        }
    }

    ServerPlayer& Player(int32_t i) { return *m_Server.GetServerPlayer(i); }
    ServerSystem& System(int32_t i) { return *m_Server.GetServerSystem(i); }

    StrategyServer m_Server;
};

} // namespace servertest
