// The names of a new galaxy's systems: colonies after their owner's species,
// the systems around each home after its player's species, the rest from the
// general names. Every name is drawn from the server's random source in this
// fixed order, so every machine names the galaxy alike.
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/strategy/server/SystemNameGenerator.h"

namespace {

// Rounds in which every player names one more system near its home.
constexpr int32_t kHomeNamingRounds = 10;
// How far from a home (squared) a system still takes its player's names.
constexpr double kHomeNamingRangeSquared = 80.0 * 80.0;

} // namespace

void StrategyServer::NameSystems()
{
    SystemNameGenerator generator(SystemNameGenerator::kDefaultFile);
    RandomSource& random = *m_pRNG;

    for (const auto& system : m_Systems)
        if (system->m_Name.empty() && system->m_pOwner)
            system->m_Name = generator.GetName(random, system->m_pOwner->m_Species);

    for (int32_t round = 0; round < kHomeNamingRounds; ++round) {
        for (const auto& player : m_Players) {
            const auto* home = dynamic_cast<const StarSystem*>(player->m_pHomeSystem);
            if (!home)
                continue;
            // The scripts' uniform draw in [0, 1): it is compared with 1, so
            // it never stops the player, but every machine makes it.
            const double draw =
                static_cast<double>(random.GetGenerator().NextUInt32()) * 2.3283064365386963e-10;
            if (draw >= 1.0)
                continue;
            StarSystem* nearest = nullptr;
            double nearestDistance = 0.0;
            for (const auto& system : m_Systems) {
                if (system.get() == home || !system->m_Name.empty() || system->m_pOwner)
                    continue;
                const double distance = DistanceSquared(system->m_Position, home->m_Position);
                if (distance > kHomeNamingRangeSquared)
                    continue;
                // Of equally near systems the last in order is taken.
                if (!nearest || distance <= nearestDistance) {
                    nearest = system.get();
                    nearestDistance = distance;
                }
            }
            if (nearest)
                nearest->m_Name = generator.GetName(random, player->m_Species);
        }
    }

    for (const auto& system : m_Systems)
        if (system->m_Name.empty())
            system->m_Name = generator.GetName(random, -1);
}
