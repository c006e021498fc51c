#pragma once
// Small positional records that strategy messages and the game state carry as
// elements or children. Every field is unlabelled; what the numbers mean is
// the sender's and the receiver's (both ends must agree).
#include "engine/core/ISerializable.h"
#include "engine/net/NetClientRecord.h"
#include "game/defs/PlayerColor.h"

#include <cstdint>
#include <string>

// Two ints and a flag.
class IntPairFlagRecord : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_A = -1;
    int32_t m_B = -1;
    bool m_bFlag = false;
};

// An AI relation entry: three ints and two floats.
class IntTripleFloatPairRecord : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_A = 0;
    int32_t m_B = 0;
    int32_t m_C = 0;
    float m_D = 0.0f;
    float m_E = 0.0f;
};

// One player's place in the encounter phase: undecided encounters, whether it
// is in a battle, and the battle time left.
class EncounterProgressEntry : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_Undecided = 0;
    bool m_bInBattle = false;
    float m_TimeLeft = 0.0f;
};

// One string.
class OneStringRecord : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_Text;
};

// A connected user: its name, the slot it holds (255 none) and a status byte.
class UserNameEntry : public ISerializable {
public:
    static constexpr uint8_t kNoSlot = 255;

    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_Name;
    uint8_t m_Slot = kNoSlot;
    uint8_t m_Status = 255;
};

// The AI's custom data kept in a saved game: a description and a value.
class AICustomDataRecord : public ISerializable {
public:
    static constexpr size_t kMaxDescription = 511;

    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_Description;
    int32_t m_Value = 0;
};

// One entry of the strategy network client's list of players: positional, in
// member order. The client fixes what the values mean.
class NetworkClientEntry : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_A = 0;
    std::string m_B;
    bool m_bC = false;
    std::string m_D;
    int32_t m_E = 0;
    int32_t m_F = 0;
    PlayerColor m_Color;
    std::string m_G;
    std::string m_H;
    bool m_bI = false;
};

// The strategy network client's own state, positional, in member order.
class ClientStateRecord : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::string m_Text1;
    int32_t m_Int1 = 0;
    int32_t m_Int2 = 0;
    int32_t m_Int3 = 0;
    std::string m_Text2;
    int32_t m_Int4 = 0;
    std::string m_Text3;
    int32_t m_Int5 = 0;
    float m_Floats[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_Int6 = 0;
    int32_t m_Int7 = 0;
    bool m_bFlag = false;
    int32_t m_Ints[4] = {0, 0, 0, 0};
    float m_Tail[2] = {0.0f, 0.0f};
};
