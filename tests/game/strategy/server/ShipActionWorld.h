#pragma once
// A server world for the ship-action and fleet-event tests: designs made in
// memory, fleets of ships placed at systems, the players' events of the
// current turn and the client notifications the rules queue.
#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ClientNotificationLink.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace servertest {

// Every notification in the order queued: (player index, number).
class ShipActionNotifications : public IClientNotifications {
public:
    bool PostNotification(int32_t playerIndex, int32_t number) override
    {
        m_Posted.emplace_back(playerIndex, number);
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> m_Posted;
};

// The English texts, loaded once for the whole test program.
inline void LoadEnglishTexts()
{
    static bool s_bLoaded = false;
    if (s_bLoaded)
        return;
    s_bLoaded = true;
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    StringTable::LoadStrings("Locale/English/Strings.csv");
    FileSystem::Shutdown();
}

// The text of a label, "" when the table has none.
inline std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

class ShipActionWorld : public ServerWorld {
public:
    ShipActionWorld(int32_t players, int32_t systems) : ServerWorld(players, systems)
    {
        LoadEnglishTexts();
        m_Server.SetClientNotifications(&m_Notifications);
        for (int32_t i = 0; i < players; ++i)
            Player(i).m_Species = SPECIES_HUMAN;
    }

    // A design of the class whose ships have the abilities.
    ShipDesign* MakeDesign(uint32_t abilities, int32_t shipClass = 0)
    {
        auto design = std::make_unique<ShipDesign>();
        design->m_AbilityFlags = abilities;
        design->m_ShipClass = shipClass;
        design->m_Summary.m_ShipClass = shipClass;
        m_Designs.push_back(std::move(design));
        return m_Designs.back().get();
    }

    // A fleet of the player standing at the system (none: in flight).
    StarFleet* AddFleet(int32_t player, int32_t system, const char* name = nullptr)
    {
        StarFleet* fleet =
            m_Server.CreateFleet(m_Server.NextObjectID(), &Player(player), Vec3(0.0f, 0.0f, 0.0f), name);
        if (system >= 0)
            System(system).AddFleet(fleet);
        return fleet;
    }

    // A ship of the fleet's owner that keeps the design's abilities as its own.
    StarShip* AddShip(StarFleet* fleet, ShipDesign* design)
    {
        StarShip* ship = m_Server.CreateShip(m_Server.NextObjectID(), fleet->m_pOwner, design);
        ship->m_Flags = design->m_AbilityFlags;
        fleet->AddShip(std::unique_ptr<StarShip>(ship));
        return ship;
    }

    // The player's events of the current turn.
    std::vector<PlayerEvent> Events(int32_t player)
    {
        PlayerEventTurn* bucket = Player(player).m_Events.FindTurn(m_Server.GetCurrentTurn());
        return bucket ? bucket->m_Events : std::vector<PlayerEvent>();
    }

    ShipActionNotifications m_Notifications;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
};

} // namespace servertest
