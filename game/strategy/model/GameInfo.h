#pragma once
// The game summary: the first object of a saved game ("Summary"), read by the
// load screen before the rest of the game.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/GameTimerState.h"
#include "game/strategy/model/PlayerSlotInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class GameInfo : public ISerializable {
public:
    static constexpr int32_t kMaxPlayers = 32;

    // Load reads into a fresh summary and keeps it only when everything was
    // read; a damaged summary leaves this one as it was (logged).
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_GameName;            // "GameName"
    int32_t m_Turn = 0;                // "Turn"
    int32_t m_NumSystems = 0;          // "NumSys"
    int32_t m_Checksum = 0;            // "Checksum"
    std::vector<RankedSlot> m_Players; // "Players"
    GameTimerState m_Session;          // "Session"
    int32_t m_MapShape = 0;            // "MapShape"
    float m_IncomeModifier = 1.0f;     // "IncMod"
    float m_ResearchModifier = 1.0f;   // "ResMod"
    bool m_bAlliances = false;         // "Alliances"
    bool m_bTeams = false;             // "Teams"
    bool m_bEncounters = false;        // "Encounters"
    std::string m_Scenario;            // "Scenario": empty for a custom game
};
