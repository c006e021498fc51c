#pragma once
// Every order a player gives in a battle is a combat command: made and shown
// on the issuing machine (OnIssued, presentation only), carried through the
// lockstep inside an NMCommand, and executed on every machine alike when the
// update that carries it is applied (Execute, which reads only the command's
// fields and the battle). A command holds indices and network ids, never
// entities.
//
// The fields travel unlabelled in one fixed order per class; lists are child
// objects of a count and their elements. A list longer than a selection can
// be (kMaxCommandList) fails the read, and a body the stream could not give
// whole is dropped by the receiver (ReadNetMessage), so a command never runs
// on fields it did not receive.
#include "engine/core/Math.h"
#include "engine/core/Serializers.h"
#include "engine/net/NetMessage.h"

#include <cstdint>
#include <memory>
#include <vector>

class GameCombatSim;

// The most ships a selection (and so any command list) holds.
constexpr int32_t kMaxCommandList = 256;

// The banks a command reaches: one mask per bank group (0 to 2), bit i for
// the group's bank i.
struct WeaponBankMask {
    uint32_t m_Masks[3] = {0, 0, 0};

    static WeaponBankMask All() { return WeaponBankMask{{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}}; }
    bool Selects(int group, int bank) const
    {
        return group >= 0 && group < 3 && bank >= 0 && bank < 32 && (m_Masks[group] & (1u << bank)) != 0;
    }
    bool operator==(const WeaponBankMask&) const = default;
};

// A ship of a waypoint order and its destination (both floats FLT_MAX when the
// issuer gave none).
struct WaypointSlot {
    int32_t m_ShipId = 0;
    float m_X = 3.4028235e38f;
    float m_Y = 3.4028235e38f;
    bool operator==(const WaypointSlot&) const = default;
};

// A formation slot's offset from the group's centre.
struct OffsetPair {
    float m_X = 0.0f;
    float m_Y = 0.0f;
    bool operator==(const OffsetPair&) const = default;
};

// A ship of an attack order and the banks of it that take the target.
struct BankTargetedId {
    int32_t m_ShipId = 0;
    WeaponBankMask m_Banks = WeaponBankMask::All();
    bool operator==(const BankTargetedId&) const = default;
};

// Each shape's element as an unlabelled child object.
struct WeaponBankMaskIo {
    static void Save(IDataStream& s, const WeaponBankMask& v);
    static void Load(IDataStream& s, WeaponBankMask& v);
};
struct WaypointSlotIo {
    static void Save(IDataStream& s, const WaypointSlot& v);
    static void Load(IDataStream& s, WaypointSlot& v);
};
struct OffsetPairIo {
    static void Save(IDataStream& s, const OffsetPair& v);
    static void Load(IDataStream& s, OffsetPair& v);
};
struct BankTargetedIdIo {
    static void Save(IDataStream& s, const BankTargetedId& v);
    static void Load(IDataStream& s, BankTargetedId& v);
};

// The shapes of the commands' fields on the engine's container serializers;
// each wraps a member for one read or write (f.Object(nullptr, adapter)).
// Reads refuse more than kMaxCommandList elements.
class IdListField : public BoxedValueVectorSerializer<int32_t> {
public:
    explicit IdListField(std::vector<int32_t>& ids)
        : BoxedValueVectorSerializer<int32_t>(ids, kMaxCommandList)
    {
    }
};
class PlainListField : public ValueVectorSerializer<int32_t> {
public:
    explicit PlainListField(std::vector<int32_t>& values)
        : ValueVectorSerializer<int32_t>(values, kMaxCommandList)
    {
    }
};
template <typename T, typename Io> class StructListField : public StructVectorSerializer<T, Io> {
public:
    explicit StructListField(std::vector<T>& elements)
        : StructVectorSerializer<T, Io>(elements, kMaxCommandList)
    {
    }
};
using WaypointSlotListField = StructListField<WaypointSlot, WaypointSlotIo>;
using OffsetPairListField = StructListField<OffsetPair, OffsetPairIo>;
using BankTargetedListField = StructListField<BankTargetedId, BankTargetedIdIo>;
using WeaponBankMaskField = StructElement<WeaponBankMask, WeaponBankMaskIo>::Wrapper;
// A quaternion as a child object of four floats x, y, z, w.
class QuatField : public ISerializable {
public:
    explicit QuatField(Quat& value) : m_Value(value) {}
    void Save(IDataStream& s) override;
    void Load(IDataStream& s) override;

private:
    Quat& m_Value;
};

class CombatCommand : public NetMessage {
public:
    // The issuing machine's immediate, local effect.
    virtual void OnIssued() {}
    // The shared effect on every machine's battle.
    virtual void Execute(GameCombatSim& battle) {}
    // The ship network ids the command orders (null for player commands).
    virtual const std::vector<int32_t>* GetNamedShips() const { return nullptr; }
};

// The command that carries a command, when it is one of the battle's classes.
CombatCommand* AsCombatCommand(NetMessage* message);

// The host's check of a command from a client that runs the player: every
// ship it names must be one of that player's (an id that no longer resolves
// names nobody's ship and passes). False with a log line otherwise.
bool MayOrderShips(const CombatCommand& command, GameCombatSim& battle, int32_t senderPlayer);

// Offers the 22 command classes for the wire order's first ids; called once
// at start-up before RegisterAllMessages.
void OfferCombatCommands();
// Whether the type id is one of the battle's command classes.
bool IsCombatCommandType(int32_t typeID);

// A copy of a command of our own, made through a bit stream of that many
// bytes, as the network would carry it. Null when it does not fit (outRead
// false) or does not read back whole (outRead true).
std::unique_ptr<NetMessage> CopyCommand(NetMessage& command, int32_t bufferBytes, bool& outRead);
