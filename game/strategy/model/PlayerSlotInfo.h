#pragma once
// One player position of a game, in the lobby and in the running game. A slot
// has two halves: the settings a scenario, a saved game or the host fixes (saved
// with labels), and the runtime values the occupant chose or the server
// assigned (positional). The accessors pick the fixed value when the settings
// fix one and the chosen value otherwise.
//
// Slot states: 0 open, 1 closed, 2 computer player, 3 human not ready, 4 human
// ready, 5 human in the running game. Occupants: 0 no one, 1 a computer player,
// 2 a human client.
//
// Passwords: the host holds a slot's password as a salted hash and saves that
// hash under "Pwd"; whatever goes into a positional stream (the form that
// travels between machines) carries only the placeholder (SlotPassword.h), so a
// client learns that a slot has a password and nothing more.
#include "engine/core/ISerializable.h"
#include "game/defs/PlayerColor.h"

#include <cstdint>
#include <string>

// Colours compare by their code bytes: the palette index, or 255 and the three
// components.
bool SameColor(const PlayerColor& a, const PlayerColor& b);

// The settings half. Its saved form is labelled, in field order.
class PlayerSlotSettings : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    bool HasPassword() const { return !m_Password.empty(); }
    // Hashes the clear text and keeps the hash; an empty text clears the
    // password. When no hash can be made the slot keeps a password nobody
    // knows (the placeholder) and the result is false.
    bool SetPassword(const std::string& clearText);
    // A copy that learns only that the slot has a password keeps the placeholder.
    void MarkPasswordSet();
    // True for a slot without password, or an attempt that matches its hash.
    bool CheckPassword(const std::string& attempt) const;
    // The hash, the placeholder (a client's copy) or empty.
    const std::string& GetStoredPassword() const { return m_Password; }

    bool m_bPlay = true;          // "IsPlay": the slot takes part in the game
    bool m_bDead = false;         // "IsDead"
    bool m_bRequired = false;     // "IsReq": a computer player fills it when no human does
    bool m_bFixedName = false;    // "IsFxNm"
    std::string m_FixedName;      // "FxNm": a string-table label ("@...") or a text
    bool m_bFixedSpecies = false; // "IsFxSp"
    int32_t m_FixedSpecies = -1;  // "FxSp"
    bool m_bFixedColor = false;   // "IsFxCr"
    PlayerColor m_FixedColor;     // "FxCrID": code, and components for code 255
    bool m_bFixedBadge = false;   // "IsFxBd"
    std::string m_FixedBadge;     // "FxBd"
    bool m_bFixedAvatar = false;  // "IsFxAv"
    std::string m_FixedAvatar;    // "FxAv"
    int32_t m_Tag = -1;           // "Tag": the profile id the slot is kept for, -1 none
    int32_t m_Team = -1;          // "Team": the fixed team, -1 not fixed

private:
    std::string m_Password; // "Pwd"
};

// The runtime half, positional, in field order.
class PlayerSlotRuntime : public ISerializable {
public:
    static constexpr int32_t kRandomSpecies = 6;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_Occupant = 0; // 0 no one, 1 a computer player, 2 a human client
    int32_t m_State = 0;    // the slot state
    int32_t m_Owner = -1;   // network id of the client that holds the slot
    int32_t m_Fourth = -1;  // the holder's profile id
    std::string m_Text;     // the holder's profile name
    int32_t m_Team = -1;
    int32_t m_Species = kRandomSpecies;
    PlayerColor m_Color;
    std::string m_Badge;
    std::string m_Avatar;
    bool m_bPasswordWaived = false; // the holder entered the slot's password
    std::string m_Name;             // the chosen player name
};

// A whole slot: the settings half and the runtime half, each as an unlabelled
// child object, then the further integer (the player's rank in a loaded or
// running game, -1 none).
class PlayerSlotInfo : public ISerializable {
public:
    enum Occupant : int32_t { OCCUPANT_NONE = 0, OCCUPANT_COMPUTER = 1, OCCUPANT_HUMAN = 2 };
    enum State : int32_t {
        STATE_OPEN = 0,
        STATE_CLOSED = 1,
        STATE_COMPUTER = 2,
        STATE_NOT_READY = 3,
        STATE_READY = 4,
        STATE_PLAYING = 5,
    };

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // Effective values: the fixed one when the settings fix it.
    int32_t GetTeam() const;
    int32_t GetSpecies() const;
    void GetColor(PlayerColor& out) const;
    std::string GetBadge() const;
    std::string GetAvatar() const;
    // The fixed name localized when the name is fixed, else the chosen name.
    std::string GetName() const;
    const std::string& GetSlotName() const { return m_Runtime.m_Name; }

    int32_t GetState() const { return m_Runtime.m_State; }
    int32_t GetOwner() const { return m_Runtime.m_Owner; }
    int32_t GetOccupant() const { return m_Runtime.m_Occupant; }
    bool IsDead() const { return m_Settings.m_bDead; }
    int32_t GetFourth() const { return m_Runtime.m_Fourth; }
    int32_t GetFurtherSetting() const { return m_FurtherSetting; }
    bool IsInUse() const;
    bool IsHuman() const { return m_Runtime.m_Occupant == OCCUPANT_HUMAN; }
    bool IsComputer() const { return m_Runtime.m_Occupant == OCCUPANT_COMPUTER; }
    // Whether the slot may be put into that state: 3-5 while a human holds it,
    // else only 2 for a required slot, else 0-2.
    bool AllowsChoice(int32_t state) const;
    // No password, or its holder entered it.
    bool IsPasswordFree() const;

    PlayerSlotSettings m_Settings;
    PlayerSlotRuntime m_Runtime;
    int32_t m_FurtherSetting = -1;

    // Kept by the host while a game runs, never saved or sent: the strategy
    // player the slot became (-1 none) and the client that runs its computer
    // player (-1 none).
    int32_t m_PlayerId = -1;
    int32_t m_AIRunner = -1;
};

// A slot's settings with the player's rank, as the game summary saves its
// players: "Slot" (the settings half), then "Rank".
class RankedSlot : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    PlayerSlotSettings m_Slot;
    int32_t m_Rank = -1;
};
