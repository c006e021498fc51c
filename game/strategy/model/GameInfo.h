#pragma once
// The game summary: the first object of a saved game ("Summary"), read by the
// load screens before the rest of the game and by the server's load to give
// the players back their profile ids and passwords.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/GameTimerState.h"
#include "game/strategy/model/PlayerSlotInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class IStrategySim;

class GameInfo : public ISerializable {
public:
    // More entries than any game has players or slots: a summary that claims
    // more is broken.
    static constexpr int32_t kMaxPlayers = 32;

    // The five options default to a fresh game settings record's.
    GameInfo();

    // Fills the summary from the running game: its checksum (in a sync-log
    // frame of its own), name, turn, map, options, scenario and limits, the
    // number of systems, and one entry per player but the non-player player,
    // ranked (0 for an eliminated player). Without withChecksum the checksum
    // stays 0: a caller that reads only the players spares the walk over the
    // whole game.
    void InitFromGame(const IStrategySim& game, bool withChecksum = true);

    // Fields an older file lacks keep their defaults; such files may hold the
    // slots alone ("Slots", ranks then 0) and the limits in their flat form.
    // A summary cut short or with impossible counts fails the stream (logged)
    // and leaves this one as it was.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::string m_FileName;            // not saved: set by the summary-only reader
    std::string m_GameName;            // "GameName"
    int32_t m_Turn = 0;                // "Turn"
    int32_t m_NumSystems = 0;          // "NumSys"
    int32_t m_Checksum = 0;            // "Checksum"
    std::vector<RankedSlot> m_Players; // "Players"
    GameTimerState m_Session;          // "Session"
    int32_t m_MapShape = 7;            // "MapShape"
    float m_IncomeModifier = 1.0f;     // "IncMod"
    float m_ResearchModifier = 1.0f;   // "ResMod"
    bool m_bAlliances = true;          // "Alliances"
    bool m_bTeams = false;             // "Teams"
    bool m_bEncounters = true;         // "Encounters"
    std::string m_Scenario;            // "Scenario": empty for a custom game
};
