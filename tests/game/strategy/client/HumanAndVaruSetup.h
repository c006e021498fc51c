#pragma once
// The new game of the client tests that run a real server: a Human and a Varu
// player on twenty systems, from a fixed seed.
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/GameSetupParams.h"

#include <string>

namespace clienttest {

inline GameSetupParams HumanAndVaruSetup(int32_t initialColonies)
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = 4242;
    setup.m_Game.m_Settings.m_SystemCount = 20;
    setup.m_Game.m_Settings.m_InitialColonies = initialColonies;
    for (int32_t species : {SPECIES_HUMAN, SPECIES_VARU}) {
        PlayerSetupRecord entry;
        entry.m_Name = std::string("Player ") + SpeciesName(species);
        entry.m_Species = species;
        setup.m_PlayerSetups.push_back(entry);
    }
    return setup;
}

} // namespace clienttest
