#pragma once
// What a host tells about the game it hosts: its settings record, the form of
// it that is published to the matchmaking side, and the browser's record of
// one player slot (MatchmakingSummary.h). The host keeps its game password as
// a salted hash; nothing that leaves the host (the published form, the text
// forms that answer queries) holds more than whether there is one.
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/MatchmakingSummary.h"
#include "game/strategy/model/SlotPassword.h"

#include <cstdint>
#include <string>

class PlayerSlotList;

class HostSettings {
public:
    HostSettings() = default;
    HostSettings(const HostSettings& other) = default;
    HostSettings& operator=(const HostSettings& other) = default;

    // A password is asked of joining players: the flag is set and a password
    // is stored.
    bool RequiresPassword() const { return m_bPassword && m_Password.IsSet(); }
    // Keeps the hash of the clear text; an empty text clears it.
    bool SetPassword(const std::string& clearText) { return m_Password.SetClearText(clearText); }
    bool CheckPassword(const std::string& attempt) const { return m_Password.Check(attempt); }

    int32_t m_Id = 0;
    std::string m_GameName;
    bool m_bPassword = false;
    SlotPasswordText m_Password; // the hash; never a clear text
    int32_t m_MapShape = 0;
    int32_t m_SystemCount = 0;
    std::string m_ScenarioName;
    std::string m_SettingsText;
    int32_t m_Turn = 1;
    // A new game's set-up record or the saved game it loads.
    GameSetupVariant m_Setup;
    int32_t m_MaxPlayers = 0;
    // The time limits the lobby stores until the game runs.
    GameTimers m_Timers;
};

// The settings as the host hands them to the reporting side.
class PublishedHostSettings {
public:
    static constexpr uint8_t kFlagPassword = 0x01;

    void Assign(const HostSettings& settings);

    int32_t m_Id = 0;
    std::string m_GameName;
    uint8_t m_Flags = 0;
    GameSetupVariant m_Setup;
    std::string m_SettingsText;
    int32_t m_MapShape = 0;
    int32_t m_SystemCount = 0;
    int32_t m_Turn = 1;
    int32_t m_MaxPlayers = 0;
};

// The browser's record of the slot at the index, from the slot's effective
// values; the defaults for an index outside the list.
SlotSummary BuildSlotSummary(const PlayerSlotList& slots, int32_t index);
