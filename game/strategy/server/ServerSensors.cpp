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

#include <cstdint>
#include <optional>
#include <span>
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
            StarSystem* system = server.GetStarSystem(i);
            m_Systems.push_back(system ? KnowledgeWords{system->m_SensorWordA, system->m_SensorWordB}
                                       : KnowledgeWords{});
            // Looked up once: the views are shared for every pair of allies.
            m_ServerSystems.push_back(dynamic_cast<ServerSystem*>(system));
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
        ServerSystem* system = m_ServerSystems[static_cast<size_t>(index)];
        // The receiver as the game holds it: the explored view reveals paths to
        // it. Asked for every system of a pair in a row, so kept for the pair.
        if (to != m_pLastTo || !m_bLastToKnown) {
            m_pLastReceiver = to ? m_Server.GetPlayerAt(to->GetPlayerIndex()) : nullptr;
            m_pLastTo = to;
            m_bLastToKnown = true;
        }
        StrategyPlayer* receiver = m_pLastReceiver;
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
    std::span<KnowledgeWords> GetAllShipKnowledge() override { return m_Ships; }

private:
    StrategyServer& m_Server;
    std::vector<KnowledgeWords> m_Systems;
    std::vector<ServerSystem*> m_ServerSystems;
    std::vector<KnowledgeWords> m_Fleets;
    std::vector<KnowledgeWords> m_Ships;
    // Fleet i's ships are m_Ships[m_FirstShip[i]] up to m_FirstShip[i + 1].
    std::vector<int32_t> m_FirstShip;
    const StrategyPlayer* m_pLastTo = nullptr;
    StrategyPlayer* m_pLastReceiver = nullptr;
    bool m_bLastToKnown = false;
};

bool SamePosition(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void StrategyServer::UpdateSensors()
{
    const uint64_t start = GetTimerTicks();
    SensorMap scratch;
    scratch.Build(*this);

    // The cover of each system where fleets stand is kept for each player: a
    // fleet standing at the system with the system's signature is covered by
    // the same source.
    const size_t systemCount = m_Systems.size();
    const size_t playerCount = m_Players.size();
    std::vector<SensorTarget> systemTargets(systemCount);
    std::vector<size_t> coverSlots(systemCount, SIZE_MAX);
    // Cast once here rather than once per player below.
    std::vector<ServerSystem*> serverSystems(systemCount);
    size_t keptCovers = 0;
    for (size_t i = 0; i < systemCount; ++i) {
        serverSystems[i] = dynamic_cast<ServerSystem*>(m_Systems[i].get());
        scratch.DescribeTarget(m_Systems[i].get(), systemTargets[i]);
        if (m_Systems[i]->GetFleetCount() > 0)
            coverSlots[i] = keptCovers++;
    }
    std::vector<SensorCover> covers(playerCount * keptCovers);
    for (size_t p = 0; p < playerCount; ++p) {
        const StrategyPlayer* player = m_Players[p].get();
        const int32_t index = player->GetPlayerIndex();
        const bool advancedSensors = ServerSystem::HasAdvancedSensors(player);
        for (size_t i = 0; i < systemCount; ++i) {
            StarSystem* system = m_Systems[i].get();
            SensorCover fresh;
            SensorCover* cover = coverSlots[i] != SIZE_MAX ? &covers[p * keptCovers + coverSlots[i]] : &fresh;
            system->SetSensorLevelA(index, scratch.DetectLevel(player, systemTargets[i], cover));
            // The owner the player sees follows from the new level.
            if (ServerSystem* server = serverSystems[i])
                server->UpdateVisibleOwner(player, advancedSensors);
        }
    }

    // Fleet by fleet: the detection reads none of the levels written here,
    // and each fleet's ships are walked once for all players, each ship's
    // levels still written in player order.
    std::vector<uint32_t> seen(playerCount);
    std::vector<uint8_t> anyShipSeen(playerCount);
    // Each player's two bits in a ship's word, as StarMapNode::WriteLevel
    // places them, worked out once rather than per ship and player.
    std::vector<uint32_t> shifts(playerCount);
    for (size_t p = 0; p < playerCount; ++p)
        shifts[p] = 2u * (static_cast<uint32_t>(m_Players[p]->GetPlayerIndex()) % StarMapNode::kSensorSlots);
    for (const auto& fleet : m_Fleets) {
        SensorTarget target;
        scratch.DescribeTarget(fleet.get(), target);
        size_t coverSlot = SIZE_MAX;
        if (const IStarSystem* location = fleet->GetLocationSystem()) {
            const int32_t i = location->GetNodeIndex();
            if (i >= 0 && static_cast<size_t>(i) < systemCount) {
                const StarSystem* system = m_Systems[static_cast<size_t>(i)].get();
                if (static_cast<const IStarSystem*>(system) == location &&
                    target.m_Signature == systemTargets[static_cast<size_t>(i)].m_Signature &&
                    SamePosition(fleet->GetPosition(), system->GetPosition()))
                    coverSlot = coverSlots[static_cast<size_t>(i)];
            }
        }
        for (size_t p = 0; p < playerCount; ++p) {
            SensorCover fresh;
            SensorCover* cover = coverSlot != SIZE_MAX ? &covers[p * keptCovers + coverSlot] : &fresh;
            seen[p] = scratch.DetectLevel(m_Players[p].get(), target, cover);
            anyShipSeen[p] = 0;
        }
        for (const auto& ship : fleet->m_Ships) {
            const bool cloaked = ship->HasFlags(SECTIONFLAG_CLOAK);
            const StrategyPlayer* owner = ship->m_pOwner;
            uint32_t levels = ship->m_SensorLevels;
            for (size_t p = 0; p < playerCount; ++p) {
                uint32_t level = seen[p];
                if (owner == m_Players[p].get())
                    level = 3;
                else if (cloaked)
                    level = 0;
                levels = (levels & ~(3u << shifts[p])) | ((level & 3u) << shifts[p]);
                anyShipSeen[p] = anyShipSeen[p] || level > 0;
            }
            ship->m_SensorLevels = levels;
        }
        for (size_t p = 0; p < playerCount; ++p)
            fleet->SetSensorLevelA(m_Players[p]->GetPlayerIndex(), anyShipSeen[p] ? seen[p] : 0);
    }

    // Allies pool what they see: each player receives from every member of
    // its alliance, in player order.
    // The words are copied out only when some pair of allies shares.
    std::optional<ServerKnowledge> knowledge;
    for (const auto& receiver : m_Players) {
        const uint32_t members = receiver->m_Team.m_AllianceMask;
        for (const auto& giver : m_Players) {
            const int32_t index = giver->GetPlayerIndex();
            if (giver != receiver && index >= 0 && index < 32 && (members & (1u << index)) != 0) {
                if (!knowledge)
                    knowledge.emplace(*this);
                MergeKnowledge(*knowledge, giver.get(), receiver.get());
            }
        }
    }
    if (knowledge)
        knowledge->WriteBack();

    const double frequency = GetTimerFrequencyDouble();
    const double seconds = frequency > 0.0 ? static_cast<double>(GetTimerTicks() - start) / frequency : 0.0;
    LogPrint(3, "Sensors: %f seconds to update sensors for all players.\n", seconds);
}
