#pragma once
// The parties' decisions about the encounters of a turn: one entry of four
// ints per (encounter, participant), keyed by both. The encounter messages
// carry it between the host and the clients.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <vector>

class TurnEncounter;
class StrategyPlayer;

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
    // The decision of a participant without an entry: a passive participant
    // (state 2) ignores the encounter (1), any other leaves it to the rules (5).
    static int32_t DefaultDecision(int32_t participantState);

    Entry* Find(int32_t encounter, int32_t participant);
    const Entry* Find(int32_t encounter, int32_t participant) const;
    // The entry for the player in the encounter: the existing one, or a new
    // default entry with that key; null for a player not in the encounter.
    Entry* Add(const TurnEncounter& encounter, const StrategyPlayer* player);
    // The participant's decision, DefaultDecision without an entry.
    int32_t GetDecision(int32_t encounter, int32_t participant, int32_t participantState) const;
    // Stores the player's decision in its entry for the encounter (added when
    // missing; nothing for a player not in the encounter). A looking-on
    // participant (state 2) keeps codes 0 and 1 and gets 5 for any other; any
    // other participant gets 1 for codes 0 and 1 and every other code as given.
    void SetDecision(const TurnEncounter& encounter, const StrategyPlayer* player, int32_t code);
    // A yes/no answer made into the participant's decision code: 1 or 0 for a
    // looking-on participant, 5 or 2 for any other. Computer players and
    // timed-out answers go this way.
    void SetChoice(const TurnEncounter& encounter, const StrategyPlayer* player, bool choice);
    void SetValue(const TurnEncounter& encounter, const StrategyPlayer* player, int32_t value);
    // Replaces the target's entries by this list's entries of the encounter, in order.
    void CopyEncounter(CombatParticipantList& target, int32_t encounter) const;
    // Each entry of other replaces the entry with its key, or is appended.
    void Merge(const CombatParticipantList& other);

    // An int count, then per entry its four ints. A count outside 0 to
    // kMaxEntries is refused and fails the stream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<Entry> m_Entries;
};
