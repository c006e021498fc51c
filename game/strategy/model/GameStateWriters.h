#pragma once
// Three positional lists of the game state's saved form: the design list, the
// keyed rate list and the keyed integer-vector list. Each is the entry count
// as an unlabelled int, then the entries' fields unlabelled. Each reader reads
// into a fresh list and replaces the given one only when the whole list was
// read; a bad count or a short list fails with a log line.
#include "engine/core/ISerializable.h"
#include "engine/core/Serializers.h"
#include "game/strategy/galaxy/SystemRecords.h"
#include "game/strategy/model/ShipBlueprint.h"

#include <cstdint>
#include <utility>
#include <vector>

class IDataStream;

// A design as the game-wide design list keeps it: its record and its id.
struct DesignListEntry {
    ShipBlueprint m_Blueprint;
    int32_t m_DesignId = 0;

    // Inline in its list: the blueprint as a child object, then the id.
    template <class F> void Fields(F& f)
    {
        ObjectSerializer<ShipBlueprint> blueprint(m_Blueprint);
        f.Object(nullptr, blueprint);
        f.Int(nullptr, m_DesignId);
    }
};

// Systems' rates by key, in the rates' own stream form.
using KeyedRateList = std::vector<std::pair<int32_t, PlayerRates>>;
using KeyedIntVectorList = std::vector<std::pair<int32_t, std::vector<int32_t>>>;

constexpr int32_t kMaxGameStateListEntries = 1000000;

void WriteDesignList(IDataStream& stream, std::vector<DesignListEntry>& list);
bool ReadDesignList(IDataStream& stream, std::vector<DesignListEntry>& list);
void WriteKeyedRateList(IDataStream& stream, KeyedRateList& list);
bool ReadKeyedRateList(IDataStream& stream, KeyedRateList& list);
void WriteKeyedIntVectorList(IDataStream& stream, KeyedIntVectorList& list);
bool ReadKeyedIntVectorList(IDataStream& stream, KeyedIntVectorList& list);
