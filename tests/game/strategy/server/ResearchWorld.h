#pragma once
// A server world for the research tests: every player researches over a small
// tech catalogue of its own tree, colonies can be made fully developed, the
// English texts are loaded and the client notifications are recorded.
#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/model/ClientNotificationLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace servertest {

// Every hazard level, the techs whose effects the tests check, a plague and
// an AI tech; all branches cost 1000 points.
inline const char* const kResearchTechText = R"(
tech { name DRV_Root
       allows "DRV_Safe RP:1000"
       allows "DRV_Hazard1 RP:1000"
       allows "DRV_Hazard2 RP:1000"
       allows "DRV_Hazard3 RP:1000"
       allows "DRV_TpGate RP:1000" }
tech { name DRV_Safe }
tech { name DRV_Hazard1
       threat 1 }
tech { name DRV_Hazard2
       threat 2 }
tech { name DRV_Hazard3
       threat 3 }
tech { name DRV_TpGate }
tech { name IND_Root
       allows "IND_Waldo RP:1000"
       allows "IND_CruisCon RP:1000" }
tech { name IND_Waldo }
tech { name IND_CruisCon }
tech { name IND_BrdPod }
tech { name BIO_Root
       allows "BIO_Plg RP:1000"
       allows "BIO_UniAnti RP:1000" }
tech { name BIO_Plg
       threat 2 }
tech { name BIO_UniAnti }
tech { name CCC_Root
       allows "CCC_AI RP:1000"
       allows "CCC_AISlv RP:1000"
       allows "CCC_TrnsRez RP:1000" }
tech { name CCC_AI
       threat 1 }
tech { name CCC_AISlv }
tech { name CCC_TrnsRez }
)";

class RecordedNotifications : public IClientNotifications {
public:
    bool PostNotification(int32_t playerIndex, int32_t number) override
    {
        m_Posted.emplace_back(playerIndex, number);
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> m_Posted;
};

class ResearchWorld : public ServerWorld {
public:
    ResearchWorld(int32_t players, int32_t systems, uint32_t seed = 4242)
        : ServerWorld(players, systems, seed)
    {
        techtest::LoadWarnings(kResearchTechText, &m_pMaster);
        for (const auto& tech : m_pMaster->GetTechsInFileOrder())
            tech->m_DisplayName = "Tech " + tech->m_Name;
        for (int32_t i = 0; i < players; ++i) {
            ServerPlayer& player = Player(i);
            player.m_Species = 0;
            player.SetTechTree(std::make_unique<TechTree>(&player, m_pMaster.get()));
            player.GetTechTree()->Init(0, m_Server.GetRandom(), TechTree::BUILD_EVERYTHING);
        }
        m_Server.SetClientNotifications(&m_Notifications);
    }

    Tech* FindTech(const char* name) const { return m_pMaster->FindTech(name); }
    TechEx& Entry(int32_t player, const char* name)
    {
        return *Player(player).GetTechTree()->GetTechEx(FindTech(name));
    }
    // Makes the tech the player's project with that much of its cost done.
    void Research(int32_t player, const char* name, int32_t done)
    {
        ASSERT_TRUE(Player(player).SetResearchProject(FindTech(name)->m_Index));
        Entry(player, name).m_ResearchDone = done;
    }
    // Gives the system to the player as a colony at its ideal climate: full
    // when size and population make it so.
    void Colonise(int32_t system, int32_t player, int32_t size, int32_t population)
    {
        ServerSystem& colony = System(system);
        colony.SetOwner(&Player(player));
        colony.m_Size = size;
        colony.m_Suitability = Player(player).m_IdealSuitability;
        colony.m_Infrastructure = 1.0f;
        colony.m_Population = population;
    }
    // The events of the player's log in the current turn.
    std::vector<PlayerEvent> Events(int32_t player)
    {
        PlayerEventTurn* bucket = Player(player).m_Events.FindTurn(m_Server.m_Frame);
        return bucket ? bucket->m_Events : std::vector<PlayerEvent>();
    }

    std::unique_ptr<MasterTechTree> m_pMaster;
    RecordedNotifications m_Notifications;
};

// Loads the English texts for the life of the object.
class EnglishTexts {
public:
    EnglishTexts()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_bLoaded = StringTable::LoadStrings("Locale/English/Strings.csv");
        FileSystem::Shutdown();
    }
    ~EnglishTexts() { StringTable::ClearLoadedFlags(); }
    bool Loaded() const { return m_bLoaded; }
    static std::string Text(const char* label)
    {
        std::string text;
        StringTable::Find(text, label);
        return text;
    }

private:
    bool m_bLoaded = false;
};

} // namespace servertest
