#pragma once
// The parties' decisions about the encounters of a turn: one entry of four
// ints per (encounter, participant), keyed by both. The encounter messages
// carry it between the host and the clients.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <vector>

class CombatParticipantList : public ISerializable {
public:
    static constexpr int32_t kMaxEntries = 100000;

    struct Entry {
        int32_t m_Encounter = -1;   // encounter id
        int32_t m_Participant = -1; // index in the encounter's participant list
        int32_t m_Decision = 6;     // decision code
        int32_t m_Value = 0;        // value attached to the decision
    };

    // Codes 0, 2 and 3 leave a participant undecided; every other is a decision.
    static bool IsDecided(int32_t decision) { return decision != 0 && decision != 2 && decision != 3; }

    Entry* Find(int32_t encounter, int32_t participant);
    // Each entry of other replaces the entry with its key, or is appended.
    void Merge(const CombatParticipantList& other);

    // An int count, then per entry its four ints. A count outside 0 to
    // kMaxEntries is refused and fails the stream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    std::vector<Entry> m_Entries;
};
