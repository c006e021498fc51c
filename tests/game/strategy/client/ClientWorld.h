#pragma once
// A strategy client holding a small view of a game: players and star systems
// under fixed ids, the local player resolved, the orders open as at the start
// of the player's turn, and every message the client sends kept.
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnMessages.h"

#include <memory>
#include <string>
#include <vector>

namespace clienttest {

inline uint32_t PlayerId(int32_t i)
{
    return 0x10000000u + static_cast<uint32_t>(i) * 0x10u;
}
inline uint32_t SystemId(int32_t i)
{
    return 0x20000000u + static_cast<uint32_t>(i) * 0x10u;
}
// A computer player's relation values about a player for one turn: its
// value at the turn's start and at its end.
inline IntTripleFloatPairRecord Relation(uint32_t ai, uint32_t judged, int32_t turn, float start, float end)
{
    IntTripleFloatPairRecord record;
    record.m_A = static_cast<int32_t>(ai);
    record.m_B = static_cast<int32_t>(judged);
    record.m_C = turn;
    record.m_D = start;
    record.m_E = end;
    return record;
}

class ClientWorld {
public:
    explicit ClientWorld(int32_t players, int32_t systems, bool withSender = true) : m_Client(7)
    {
        SpeciesInfo::Init();
        for (int32_t i = 0; i < players; ++i) {
            StrategyPlayer* player = m_Client.AddPlayer(PlayerId(i));
            player->m_Name = "Player " + std::to_string(i);
            player->m_Species = SPECIES_HUMAN;
        }
        for (int32_t i = 0; i < systems; ++i) {
            StarSystem* system = m_Client.CreateSystem(SystemId(i));
            system->m_Name = "System " + std::to_string(i);
            system->m_Position = Vec3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f);
        }
        m_Client.SetLocalPlayerId(PlayerId(0));
        m_Client.ResolveLocalPlayer();
        if (withSender)
            m_Client.SetSendCallback([this](NetMessage& message) {
                if (auto* endTurn = dynamic_cast<SNMEndTurn*>(&message))
                    m_Sent.push_back(endTurn->m_pOrders ? *endTurn->m_pOrders : PlayerOrders());
            });
        // The player's turn has started.
        m_Client.SetOrdersClosed(false);
    }

    StrategyPlayer& Player(int32_t i) { return *m_Client.GetPlayer(i); }
    StarSystem& System(int32_t i) { return *m_Client.GetSystem(i); }

    // A fleet of the player standing at the system (-1: in flight).
    StarFleet* AddFleet(int32_t player, int32_t system)
    {
        StarFleet* fleet = m_Client.CreateFleet(m_Client.NextObjectID(), &Player(player),
                                                system >= 0 ? System(system).m_Position : Vec3(), nullptr);
        if (system >= 0)
            System(system).AddFleet(fleet);
        return fleet;
    }
    ShipDesign* MakeDesign(uint32_t abilities)
    {
        auto design = std::make_unique<ShipDesign>();
        design->m_AbilityFlags = abilities;
        m_Designs.push_back(std::move(design));
        return m_Designs.back().get();
    }
    StarShip* AddShip(StarFleet* fleet, ShipDesign* design)
    {
        StarShip* ship = m_Client.CreateShip(m_Client.NextObjectID(), fleet->m_pOwner, design);
        ship->m_Flags = design->m_AbilityFlags;
        fleet->AddShip(std::unique_ptr<StarShip>(ship));
        return ship;
    }

    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    StrategyClient m_Client;
    std::vector<PlayerOrders> m_Sent;
};

// The texts of the notes in the record, in order.
inline std::vector<std::string> NoteTexts(const PlayerOrders& orders)
{
    std::vector<std::string> texts;
    for (const PlayerNote& note : orders.m_Notes)
        texts.push_back(note.m_Text);
    return texts;
}

} // namespace clienttest
