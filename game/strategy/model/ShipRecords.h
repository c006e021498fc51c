#pragma once
// A player's ship production and loss counters: four per ship class and five
// per design. The server counts into them as ships are built, lost and
// destroyed; the statistics and end-of-game screens show them.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <vector>

class IStrategySim;
class StrategyPlayer;

class ShipRecords : public ISerializable {
public:
    static constexpr int32_t kClassCount = 3;
    static constexpr int32_t kMaxDesigns = 100000;

    struct ClassCounts {
        int32_t m_Built = 0;     // "srb"
        int32_t m_Lost = 0;      // "srl"
        int32_t m_Killed = 0;    // "srk"
        int32_t m_InService = 0; // "sri"
    };
    struct DesignCounts {
        int32_t m_DesignId = 0;  // "srd"
        int32_t m_ShipClass = 0; // "src"
        int32_t m_Built = 0;     // "srb"
        int32_t m_Lost = 0;      // "srl"
        int32_t m_InService = 0; // "sri"
    };

    // A lost ship of the design and class: with flag set, the class's and the
    // design's (when it has an entry) loss counters grow by one.
    void RecordLoss(int32_t designId, int32_t shipClass, bool flag);
    DesignCounts* FindDesign(int32_t designId);
    // A new ship of the design and class: the class's and the design's built
    // counters grow by one (the design gets an entry when it has none).
    void AddBuilt(int32_t designId, int32_t shipClass);
    // Counts the ships in service again from the player's fleets in the game,
    // by class and by design, and drops the entries of designs the player
    // deleted that have no ship left. Nothing without a game or a player.
    void RecountInService(const IStrategySim* game, const StrategyPlayer* player);
    // One of the four per-class counters ("srb", "srl", "srk", "sri"); 0
    // below 1 and for a class or counter out of range.
    enum ClassCounter : int32_t {
        COUNTER_BUILT = 0,
        COUNTER_LOST = 1,
        COUNTER_KILLED = 2,
        COUNTER_IN_SERVICE = 3
    };
    int32_t GetClassCount(int32_t counter, int32_t shipClass) const;

    // "srnc" (3) and per class "srb", "srl", "srk", "sri"; "srbd" and per
    // design "srd", "src", "srb", "srl", "sri".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    ClassCounts m_Classes[kClassCount];
    std::vector<DesignCounts> m_Designs;

private:
    // The design's entry, appended as (id, class, 0, 0, 0) when missing; null
    // when the list is full.
    DesignCounts* FindOrAddDesign(int32_t designId, int32_t shipClass);
};
