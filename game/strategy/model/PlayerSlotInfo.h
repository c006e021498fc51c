#pragma once
// One player position of a game, in the lobby and in the running game. A slot
// has two halves: the settings a scenario, a saved game or the host fixes (saved
// with labels), and the current settings the holder chose or the list's
// operations gave it (positional). The accessors pick the fixed value when the
// settings fix one and the chosen value otherwise.
//
// The current half holds two words about who is in the slot: the occupant (the
// slot list's state: 0 open, 1 a computer player, 2 held by a client) and the
// slot state, the lobby's setting (0 open, 1 closed, 2 computer player, 3 human
// not ready, 4 human ready, 5 human in the running game).
//
// Passwords: the slot's own password ("Pwd") and the one its holder set. The
// host holds each as a salted hash and saves that hash; whatever goes into a
// positional stream (the form that travels between machines) carries only the
// placeholder (SlotPassword.h), so a client learns that a password exists and
// nothing more.
#include "engine/core/ISerializable.h"
#include "game/defs/PlayerColor.h"
#include "game/strategy/model/SlotPassword.h"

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
    template <class F> void Fields(F& f);

    bool HasPassword() const { return m_Password.IsSet(); }
    // Hashes the clear text and keeps the hash; an empty text clears the
    // password. When no hash can be made the slot keeps a password nobody
    // knows (the placeholder) and the result is false.
    bool SetPassword(const std::string& clearText) { return m_Password.SetClearText(clearText); }
    // Takes a password as another half or copy holds it (no second hash).
    void CopyPassword(const SlotPasswordText& password) { m_Password = password; }
    // A copy that learns only that the slot has a password keeps the placeholder.
    void MarkPasswordSet() { m_Password.MarkSet(); }
    // True for a slot without password, or an attempt that matches its hash.
    bool CheckPassword(const std::string& attempt) const { return m_Password.Check(attempt); }
    const SlotPasswordText& GetPassword() const { return m_Password; }
    // The hash, the placeholder (a client's copy) or empty.
    const std::string& GetStoredPassword() const { return m_Password.GetStored(); }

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
    SlotPasswordText m_Password; // "Pwd"
};

// The current half, positional, in field order. Its defaults are an open slot.
class PlayerSlotRuntime : public ISerializable {
public:
    static constexpr int32_t kRandomSpecies = 6;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_Occupant = 0;   // the list's state: 0 open, 1 a computer player, 2 held by a client
    int32_t m_State = 0;      // the lobby's setting of the slot
    int32_t m_Owner = -1;     // client id of the holder
    int32_t m_ProfileId = -1; // profile id of the holder
    std::string m_Name;       // the chosen player name
    int32_t m_Team = -1;
    int32_t m_Species = kRandomSpecies;
    PlayerColor m_Color;
    std::string m_Badge;
    std::string m_Avatar;
    // The slot's password is known to this copy: set or accepted for its holder.
    bool m_bPasswordKnown = false;
    SlotPasswordText m_Password; // the password the holder set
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
    template <class F> void Fields(F& f);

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
    // The holder's profile id.
    int32_t GetFourth() const { return m_Runtime.m_ProfileId; }
    int32_t GetFurtherSetting() const { return m_FurtherSetting; }
    bool IsInUse() const;
    bool IsHuman() const { return m_Runtime.m_Occupant == OCCUPANT_HUMAN; }
    bool IsComputer() const { return m_Runtime.m_Occupant == OCCUPANT_COMPUTER; }
    // Whether the slot may be put into that state: 3-5 while a human holds it,
    // else only 2 for a required slot, else 0-2.
    bool AllowsChoice(int32_t state) const;
    // No fixed password, or its password is known.
    bool IsPasswordFree() const;

    PlayerSlotSettings m_Settings;
    PlayerSlotRuntime m_Runtime;
    // The rank of the slot's player in a loaded or running game (0 for one
    // eliminated), -1 none.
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
    template <class F> void Fields(F& f);

    PlayerSlotSettings m_Slot;
    int32_t m_Rank = 0;
};
