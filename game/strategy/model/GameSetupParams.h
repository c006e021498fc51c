#pragma once
// How a strategy game is set up before it exists: the settings of a new game,
// or the saved game to load, and the session timers. The setup screens and
// the host fill them; the lobby and the game summary read them. All streamed
// positionally.
#include "engine/core/ISerializable.h"
#include "game/defs/PlayerColor.h"
#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/SlotPassword.h"

#include <cstdint>
#include <string>
#include <vector>

class PlayerSlotList;
class RandomSource;
class SpeciesAINames;

// The settings of a new game. The setup screens give the unnamed settings
// their meaning.
class GameSettings : public ISerializable {
public:
    GameSettings();

    // The 22 values in member order.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::string m_GameName;
    int32_t m_Setting2 = 0;
    int32_t m_Setting3 = 0;
    int32_t m_Setting4 = 1;
    std::string m_ScenarioName;
    int32_t m_Setting6 = 0;
    std::string m_SettingText; // the custom map file (Maps/); empty for a generated galaxy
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
    template <class F> void Fields(F& f);

    // What the setup screens show: for a new game the file its game would be
    // saved as; for a saved game the game name its summary holds ("" when the
    // file cannot be read); "" for any other kind.
    std::string GetDisplayName() const;

    int32_t m_Kind = KIND_NEW_GAME;
    GameSettings m_Settings;     // kind 0
    OneStringRecord m_SavedGame; // kind 1
};

// One used lobby slot as the host launches the game, positional. The password
// is the one the slot's holder set, as the host's list keeps it (a hash); what
// travels to other machines carries only the placeholder.
class PlayerSetupRecord : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_ProfileId = -1;
    SlotPasswordText m_Password;
    bool m_bPlayable = true;
    std::string m_Name;
    int32_t m_Team = -1;
    int32_t m_Species = -1; // 0-5: a random species is drawn before launch
    PlayerColor m_Color;
    std::string m_Badge;
    std::string m_Avatar;
    bool m_bLaunch = false; // the slot's entry in the host's launch list
    // Set by the network server's launch and rejoin (streamed after the fields
    // above): no client plays the entry, the player's network id (0 unknown)
    // and the lobby slot it came from (-1 none).
    bool m_bAI = false;
    int32_t m_PlayerId = 0;
    int32_t m_SlotIndex = -1;
};

class GameSetupParams : public ISerializable {
public:
    // More records than a slot list has slots: a list that claims more is broken.
    static constexpr int32_t kMaxPlayerSetups = 64;

    // bool, bool (passwords enabled), string, the variant, the timers, then the
    // player setup records (a count and one child each). A bad count fails the
    // stream (logged).
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // The host's launch step: one record per used slot, in slot order, from
    // the slot's effective values. A forced species replaces every slot's
    // species, a forced random one drawn once first; a slot still without a
    // species 0-5 gets one drawn the same way, uniformly among the allowed
    // species (all six when none is allowed). launchFlags holds the host's
    // launch list by slot index (false past its end): the slots whose client
    // is seated; every other record is a computer player's (m_bAI). In a new
    // game a computer player whose slot does not fix its name then takes a
    // name of its species from aiNames: from a drawn place in the list on,
    // the first name no earlier record has; the drawn one when all are taken.
    void FillPlayerSetups(const PlayerSlotList& slots, const std::vector<bool>& launchFlags,
                          RandomSource& random, const SpeciesAINames& aiNames);

    bool m_bFlag = false;
    bool m_bPasswordsEnabled = false;
    std::string m_Text;
    GameSetupVariant m_Game;
    GameTimers m_Timers;
    std::vector<PlayerSetupRecord> m_PlayerSetups;
    // A new game's seed, drawn by the host at launch so that every machine
    // creates the same game (streamed last).
    uint32_t m_Seed = 0;
};
