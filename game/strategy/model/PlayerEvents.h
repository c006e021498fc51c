#pragma once
// A player's event log: its events grouped by turn, one bucket per turn in the
// order the turns were first used (ascending in play). The turn processing
// files events through PostPlayerEvent on every machine, so the logs stay the
// same everywhere; the events panel reads them.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

class StarMapNode;

struct PlayerEvent {
    std::string m_Description;                  // "EvDsc"
    std::string m_Message;                      // "EvMsg"
    std::string m_Image;                        // "EvImg": the event label, which names its picture
    int32_t m_Location = 0;                     // "EvLoc"
    Vec3 m_Position{FLT_MAX, FLT_MAX, FLT_MAX}; // "EvPos"; all FLT_MAX for none
    int32_t m_Action = 0;                       // "EvAct"
    int32_t m_CombatId = 0;                     // "EvCID": only the encounter results set it
};

struct PlayerEventTurn {
    int32_t m_Turn = 0;                // "EvTurn"
    std::vector<PlayerEvent> m_Events; // "NumEvs"
};

class PlayerEvents : public ISerializable {
public:
    static constexpr int32_t kMaxTurns = 100000;
    static constexpr int32_t kMaxEventsPerTurn = 100000;
    // Buckets more than this many turns older than the newest event go, all
    // but the newest of them.
    static constexpr int32_t kKeptTurns = 50;

    // "NumTurns"; per turn "EvTurn" and "NumEvs"; per event "EvDsc", "EvMsg",
    // "EvImg", "EvLoc", "EvPos" (three floats), "EvAct", "EvCID". Loading
    // empties the log first; files older than the action and combat id lack
    // those two, which then keep their defaults. A missing field or a count out
    // of range fails the stream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // The bucket of the turn (the last one should a file hold two); null when none.
    PlayerEventTurn* FindTurn(int32_t turn);
    // The bucket of the turn, appended empty at the end when there is none.
    PlayerEventTurn& GetBucket(int32_t turn);
    // Event i of that turn; null when none.
    PlayerEvent* GetEvent(int32_t turn, int32_t index);
    // Files the event in the turn's bucket unless an equal one is there, then
    // prunes for the turn.
    void AddEvent(int32_t turn, const PlayerEvent& event);
    // The turn's bucket receives the events; then the log is pruned for the turn.
    void SetBucket(int32_t turn, std::vector<PlayerEvent> events);
    // Drops the leading buckets older than turn - kKeptTurns except the newest
    // of them, so one old bucket always stays.
    void Prune(int32_t turn);
    // The first event of the bucket equal to this one in action, location,
    // position, message, label and summary (the combat id does not count);
    // null when none or without a bucket.
    static const PlayerEvent* IsDuplicate(const PlayerEventTurn* bucket, const PlayerEvent& event);
    // Events located at the object lose their location.
    void ClearLocation(int32_t objectId);

    std::vector<PlayerEventTurn> m_Turns;
};

// What a rule step of the turn tells a player. The position comes from the
// location node, or else from the second object; a null label is "".
struct PlayerEventDescription {
    std::string m_Summary;
    std::string m_Message;
    const StarMapNode* m_pLocation = nullptr;
    const StarMapNode* m_pPositionSource = nullptr;
    int32_t m_Turn = 0;
    const char* m_pLabel = nullptr;
    int32_t m_Action = 0;
};

// The one way the turn's rule steps file an event: builds the entry from the
// description and adds it to the log for the description's turn.
void PostPlayerEvent(PlayerEvents& log, PlayerEventDescription description);
