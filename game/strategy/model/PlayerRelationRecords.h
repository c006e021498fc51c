#pragma once
// What a strategy player keeps about the other players: a diplomatic history
// per player ("dipstats"), intelligence reports ("preps"), the designs it has
// seen ("odes") and its gifts ("aid"); and the counter of its fleet name
// generator ("FNG"). The turn processing, the alliances and the intelligence
// screens fill them; these classes fix their fields, defaults and saved forms.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <string>

class DiplomacyStats : public ISerializable {
public:
    // "other", then the nine shorts in member order.
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_OtherId = 0;     // "other"
    int16_t m_LastNap = -1;    // "lastnap"
    int16_t m_LastNapBty = 0;  // "lastnapbty"
    int16_t m_BrokenNap = 0;   // "bknnap"
    int16_t m_BtyNap = 0;      // "btynap"
    int16_t m_LastAlly = -1;   // "lastally"
    int16_t m_LastAllyBty = 0; // "lastallybty"
    int16_t m_BrokenAlly = 0;  // "bknally"
    int16_t m_BtyAlly = 0;     // "btyally"
    int16_t m_DeadHome = 0;    // "deadhome"
};

// What the observer knows of another player. The known mask says which of the
// figures below are real knowledge (the bit is given with each field).
class PlayerReport : public ISerializable {
public:
    enum KnownBit : int32_t {
        KNOWN_SAVINGS = 0x1,
        KNOWN_EXACT = 0x2,
        KNOWN_ESTIMATE = 0x4,
        KNOWN_HOME = 0x8,
        KNOWN_COLONIES = 0x10,
        KNOWN_SHIPS = 0x20,
        KNOWN_SATELLITES = 0x40,
        KNOWN_ENGINE = 0x80,
        KNOWN_SHIPCLASS = 0x100,
        KNOWN_MISSILE = 0x200,
    };

    // Takes what a newer report knows; levels only ever rise.
    void Merge(const PlayerReport& newer);
    // Bit number n of the known mask (0 to 31; others change nothing, test false).
    void SetKnown(int32_t bit, bool on);
    bool IsKnown(int32_t bit) const;

    // "mmsl" is optional: reports of older games lack it.
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_ObserverId = 0;     // "oid"
    int32_t m_PlayerId = 0;       // "pid"
    int32_t m_KnownMask = 0;      // "flds"
    int32_t m_Savings = 0;        // "sav"
    float m_ExactFigure = 10.0f;  // "isc" (0x2)
    float m_Estimate = 10.0f;     // "ise" (0x4)
    int32_t m_HomeSystemId = 0;   // "home" (0x8)
    int32_t m_Colonies = 0;       // "ncol" (0x10)
    int32_t m_EngineLevel = 0;    // "mpwr" (0x80)
    int32_t m_ShipClassLevel = 0; // "mcls" (0x100)
    int32_t m_MissileLevel = 0;   // "mmsl" (0x200)
    int32_t m_Ships = 0;          // "nshp" (0x20)
    int32_t m_Satellites = 0;     // "nsat" (0x40)
};

// A design of another player that the owner has seen.
class ObservedDesign : public ISerializable {
public:
    // The two turns are optional on loading.
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int16_t m_FirstTurn = 0; // "otnF"
    int16_t m_LastTurn = 0;  // "otnL"
    int32_t m_DesignId = 0;  // "odid"
    int32_t m_OwnerId = 0;   // "opid"
};

// The owner's gifts to one other player. A turn count of kEndless never runs out.
class AidRecord : public ISerializable {
public:
    static constexpr int32_t kEndless = 2147483647;

    bool IsActive() const;
    // Brings shares, amounts and turn counts into range, and clears a gift
    // whose amount or turns are gone.
    void Normalize();

    // Older files hold the research share as the fraction "aidra"; "aidrai"
    // overrides it when both are there.
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_RecipientId = 0;   // "aidto"
    int32_t m_ResearchShare = 0; // "aidrai", percent
    int32_t m_ResearchTurns = 0; // "aidrt"
    int32_t m_Savings = 0;       // "aidsa", per turn
    int32_t m_SavingsTurns = 0;  // "aidst"
    // The giver's id, stamped by the giver's list; not saved (the list is the giver's).
    int32_t m_GiverId = 0;
};

// The counter of the player's fleet name generator.
class NameCounterRecord : public ISerializable {
public:
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // The next fleet name; the counter moves on by one.
    std::string NextName();

    int32_t m_Counter = 0; // "FNGNum"
};
