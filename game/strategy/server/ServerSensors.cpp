// The sensors update of the turn: what every player sees of every system,
// fleet and ship, the systems' owner records that follow from it, and the
// pooling of sensor knowledge among allies.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/KnowledgeSharing.h"
#include "game/strategy/model/SensorMap.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <vector>

namespace {

// The server's objects as the knowledge pooling walks them. Systems and
// fleets keep their current level in sensor word A and the previous turn's in
// word B; a ship keeps only the current one. The words are copied in, pooled,
// and copied back.
class ServerKnowledge : public IKnowledgeGame {
public:
    explicit ServerKnowledge(StrategyServer& server) : m_Server(server)
    {
        const int32_t systems = server.GetSystemCount();
        for (int32_t i = 0; i < systems; ++i) {
            const StarSystem* system = server.GetStarSystem(i);
            m_Systems.push_back(system ? KnowledgeWords{system->m_SensorWordA, system->m_SensorWordB}
                                       : KnowledgeWords{});
        }
        const int32_t fleets = server.GetFleetCount();
        m_FirstShip.reserve(static_cast<size_t>(fleets) + 1);
        for (int32_t i = 0; i < fleets; ++i) {
            const StarFleet* fleet = server.GetStarFleet(i);
            m_Fleets.push_back(fleet ? KnowledgeWords{fleet->m_SensorWordA, fleet->m_SensorWordB}
                                     : KnowledgeWords{});
            m_FirstShip.push_back(static_cast<int32_t>(m_Ships.size()));
            if (fleet)
                for (const auto& ship : fleet->m_Ships)
                    m_Ships.push_back({ship->m_SensorLevels, 0});
        }
        m_FirstShip.push_back(static_cast<int32_t>(m_Ships.size()));
    }

    void WriteBack()
    {
        for (int32_t i = 0; i < GetSystemCount(); ++i)
            if (StarSystem* system = m_Server.GetStarSystem(i))
                system->m_SensorWordA = m_Systems[static_cast<size_t>(i)].m_Current;
        for (int32_t i = 0; i < GetFleetCount(); ++i) {
            StarFleet* fleet = m_Server.GetStarFleet(i);
            if (!fleet)
                continue;
            fleet->m_SensorWordA = m_Fleets[static_cast<size_t>(i)].m_Current;
            for (int32_t s = 0; s < GetFleetShipCount(i); ++s)
                fleet->m_Ships[static_cast<size_t>(s)]->m_SensorLevels = GetShipKnowledge(i, s).m_Current;
        }
    }

    int32_t GetPlayerCount() const override { return m_Server.GetPlayerCount(); }
    StrategyPlayer* GetPlayer(int32_t index) const override { return m_Server.GetPlayerAt(index); }
    int32_t GetSystemCount() const override { return static_cast<int32_t>(m_Systems.size()); }
    KnowledgeWords& GetSystemKnowledge(int32_t system) override
    {
        return m_Systems[static_cast<size_t>(system)];
    }
    void ShareSystemViews(int32_t index, const StrategyPlayer* from, const StrategyPlayer* to) override
    {
        ServerSystem* system = m_Server.GetServerSystem(index);
        // The receiver as the game holds it: the explored view reveals paths to it.
        StrategyPlayer* receiver = to ? m_Server.GetPlayerAt(to->GetPlayerIndex()) : nullptr;
        if (!system || !from || receiver != to)
            return;
        // Each runs whatever the earlier ones did.
        system->ShareVisited(from, receiver);
        system->ShareRecentBattle(from, receiver);
        system->ShareVisibleOwner(from, receiver);
        system->ShareKnownEncounter(from, receiver);
        system->ShareExploredView(from, receiver);
    }
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    KnowledgeWords& GetFleetKnowledge(int32_t fleet) override { return m_Fleets[static_cast<size_t>(fleet)]; }
    int32_t GetFleetShipCount(int32_t fleet) const override
    {
        return m_FirstShip[static_cast<size_t>(fleet) + 1] - m_FirstShip[static_cast<size_t>(fleet)];
    }
    KnowledgeWords& GetShipKnowledge(int32_t fleet, int32_t ship) override
    {
        return m_Ships[static_cast<size_t>(m_FirstShip[static_cast<size_t>(fleet)] + ship)];
    }

private:
    StrategyServer& m_Server;
    std::vector<KnowledgeWords> m_Systems;
    std::vector<KnowledgeWords> m_Fleets;
    std::vector<KnowledgeWords> m_Ships;
    // Fleet i's ships are m_Ships[m_FirstShip[i]] up to m_FirstShip[i + 1].
    std::vector<int32_t> m_FirstShip;
};

} // namespace

void StrategyServer::UpdateSensors()
{
    const uint64_t start = GetTimerTicks();
    SensorMap scratch;
    scratch.Build(*this);

    for (const auto& player : m_Players) {
        const int32_t index = player->GetPlayerIndex();
        for (const auto& system : m_Systems)
            system->SetSensorLevelA(index, scratch.DetectLevel(player.get(), system.get()));
    }
    // Fleet by fleet, each player's level in turn: the detection reads none
    // of the levels written here, and each fleet's ships are walked while
    // they are at hand rather than once per player.
    for (const auto& fleet : m_Fleets) {
        for (const auto& player : m_Players) {
            const int32_t index = player->GetPlayerIndex();
            const uint32_t seen = scratch.DetectLevel(player.get(), fleet.get());
            bool anyShipSeen = false;
            for (const auto& ship : fleet->m_Ships) {
                uint32_t level = seen;
                if (ship->m_pOwner == player.get())
                    level = 3;
                else if (ship->HasFlags(SECTIONFLAG_CLOAK))
                    level = 0;
                ship->m_SensorLevels = StarMapNode::WriteLevel(ship->m_SensorLevels, index, level);
                anyShipSeen = anyShipSeen || level > 0;
            }
            fleet->SetSensorLevelA(index, anyShipSeen ? seen : 0);
        }
    }

    // The owner each player sees follows from the new levels.
    for (const auto& player : m_Players)
        for (int32_t i = 0; i < GetSystemCount(); ++i)
            if (ServerSystem* system = GetServerSystem(i))
                system->UpdateVisibleOwner(player.get());

    // Allies pool what they see: each player receives from every member of
    // its alliance, in player order.
    ServerKnowledge knowledge(*this);
    for (const auto& receiver : m_Players) {
        const uint32_t members = receiver->m_Team.m_AllianceMask;
        for (const auto& giver : m_Players) {
            const int32_t index = giver->GetPlayerIndex();
            if (giver != receiver && index >= 0 && index < 32 && (members & (1u << index)) != 0)
                MergeKnowledge(knowledge, giver.get(), receiver.get());
        }
    }
    knowledge.WriteBack();

    const double frequency = GetTimerFrequencyDouble();
    const double seconds = frequency > 0.0 ? static_cast<double>(GetTimerTicks() - start) / frequency : 0.0;
    LogPrint(3, "Sensors: %f seconds to update sensors for all players.\n", seconds);
}
