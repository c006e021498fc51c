/*
 * Keeps encounter decisions in a flat vector that is searched from the front, so the first entry
 * with a key is the one that counts. SetChoice turns a yes or no into a code and hands it to
 * SetDecision, which fits the code to the participant's state and stores it in the entry Add finds
 * or makes. GetDecision reads without adding anything. CopyEncounter and Merge carry entries
 * between lists, and Fields fixes their order on the stream.
 */
#include "game/strategy/model/CombatParticipantList.h"

#include "engine/core/FieldWalk.h"
#include "game/strategy/model/TurnEncounter.h"

CombatParticipantList::Entry* CombatParticipantList::Find(int32_t encounter, int32_t participant)
{
    for (Entry& entry : m_Entries)
        if (entry.m_Encounter == encounter && entry.m_Participant == participant)
            return &entry;
    return nullptr;
}

const CombatParticipantList::Entry* CombatParticipantList::Find(int32_t encounter, int32_t participant) const
{
    for (const Entry& entry : m_Entries)
        if (entry.m_Encounter == encounter && entry.m_Participant == participant)
            return &entry;
    return nullptr;
}

// The pointer leads into m_Entries, so it holds only until something is next appended to or erased
// from the list.
CombatParticipantList::Entry* CombatParticipantList::Add(const TurnEncounter& encounter,
                                                         const StrategyPlayer* player)
{
    const int32_t participant = encounter.FindParticipant(player);
    if (participant < 0)
        return nullptr;
    if (Entry* existing = Find(encounter.m_ID, participant))
        return existing;
    Entry entry;
    entry.m_Encounter = encounter.m_ID;
    entry.m_Participant = participant;
    m_Entries.push_back(entry);
    return &m_Entries.back();
}

int32_t CombatParticipantList::DefaultDecision(int32_t participantState)
{
    return participantState == TurnEncounter::kPassiveState ? 1 : 5;
}

int32_t CombatParticipantList::GetDecision(int32_t encounter, int32_t participant,
                                           int32_t participantState) const
{
    if (const Entry* entry = Find(encounter, participant))
        return entry->m_Decision;
    return DefaultDecision(participantState);
}

void CombatParticipantList::SetDecision(const TurnEncounter& encounter, const StrategyPlayer* player,
                                        int32_t code)
{
    const TurnEncounter::Participant* participant = encounter.GetParticipant(player);
    Entry* entry = Add(encounter, player);
    if (!participant || !entry)
        return;
    // A passive participant sending 2 is stored as 5. For any other, 0 becomes 1, while 2 is
    // stored as 2.
    const bool yesOrNo = code == 0 || code == 1;
    if (participant->m_State == TurnEncounter::kPassiveState)
        entry->m_Decision = yesOrNo ? code : 5;
    else
        entry->m_Decision = yesOrNo ? 1 : code;
}

void CombatParticipantList::SetChoice(const TurnEncounter& encounter, const StrategyPlayer* player,
                                      bool choice)
{
    const bool lookingOn = encounter.IsPassiveParticipant(player);
    // Each code is one SetDecision leaves unchanged for that kind of participant. A no, 0 or 2,
    // still counts as undecided in IsDecided.
    const int32_t code = lookingOn ? (choice ? 1 : 0) : (choice ? 5 : 2);
    SetDecision(encounter, player, code);
}

void CombatParticipantList::SetValue(const TurnEncounter& encounter, const StrategyPlayer* player,
                                     int32_t value)
{
    // An entry first made here holds decision 6, so GetDecision then answers 6 and no longer the
    // default for the state.
    if (Entry* entry = Add(encounter, player))
        entry->m_Value = value;
}

void CombatParticipantList::CopyEncounter(CombatParticipantList& target, int32_t encounter) const
{
    // Clearing the target first would empty the source as well, so the other encounters are erased
    // in place.
    if (&target == this) {
        std::erase_if(target.m_Entries,
                      [encounter](const Entry& entry) { return entry.m_Encounter != encounter; });
        return;
    }
    target.m_Entries.clear();
    for (const Entry& entry : m_Entries)
        if (entry.m_Encounter == encounter)
            target.m_Entries.push_back(entry);
}

void CombatParticipantList::Merge(const CombatParticipantList& other)
{
    for (const Entry& entry : other.m_Entries) {
        // When other repeats a key, its last entry wins. Merging a list into itself appends
        // nothing, because every key is found.
        if (Entry* mine = Find(entry.m_Encounter, entry.m_Participant))
            *mine = entry;
        else
            m_Entries.push_back(entry);
    }
}

template <class F> void CombatParticipantList::Fields(F& f)
{
    f.List(nullptr, m_Entries, kMaxEntries, [](auto& walker, Entry& entry) {
        // The four ints have no labels, so their order alone tells them apart and must be the same
        // for writer and reader.
        walker.Int(nullptr, entry.m_Encounter);
        walker.Int(nullptr, entry.m_Participant);
        walker.Int(nullptr, entry.m_Decision);
        walker.Int(nullptr, entry.m_Value);
    });
}

DEFINE_FIELD_SAVE_LOAD(CombatParticipantList)
