#pragma once
// How a strategy game is set up before it exists: the settings of a new game,
// or the saved game to load, and the session timers. The setup screens and
// the host fill them; the lobby and the game summary read them. All streamed
// positionally.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/PayloadRecords.h"

#include <cstdint>
#include <string>

// The settings of a new game. The setup screens give the unnamed settings
// their meaning.
class GameSettings : public ISerializable {
public:
    GameSettings();

    // The 22 values in member order.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_GameName;
    int32_t m_Setting2 = 0;
    int32_t m_Setting3 = 0;
    int32_t m_Setting4 = 1;
    std::string m_ScenarioName;
    int32_t m_Setting6 = 0;
    std::string m_SettingText;
    int32_t m_SystemCount = 200;
    float m_EncounterRate = 1.0f;
    float m_SystemSettings[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_MaxPlayers = 8;
    uint32_t m_SpeciesMask = 0; // the playable species
    bool m_bAlliances = true;
    int32_t m_TeamCount = 0;
    int32_t m_InitialSavings = 50000;
    int32_t m_InitialColonies = 1;
    int32_t m_InitialTechs = 0;
    float m_IncomeModifier = 1.0f;
    float m_ResearchModifier = 1.0f;
};

// A new game (kind 0, with its settings) or a saved game to load (kind 1, with
// its name). Only the kind's own child is streamed; other kinds stream only
// the kind.
class GameSetupVariant : public ISerializable {
public:
    enum Kind : int32_t { KIND_NEW_GAME = 0, KIND_SAVED_GAME = 1 };

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_Kind = KIND_NEW_GAME;
    GameSettings m_Settings;     // kind 0
    OneStringRecord m_SavedGame; // kind 1
};

class GameSetupParams : public ISerializable {
public:
    // bool, bool (passwords enabled), string, the variant, the timers.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    bool m_bFlag = false;
    bool m_bPasswordsEnabled = false;
    std::string m_Text;
    GameSetupVariant m_Game;
    GameTimers m_Timers;
};
