#pragma once
// A player's event log: its events grouped by turn, in the order the turns
// were first used. The turn processing posts the events; the events panel
// reads them.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

struct PlayerEvent {
    std::string m_Description;                  // "EvDsc"
    std::string m_Message;                      // "EvMsg"
    std::string m_Image;                        // "EvImg"
    int32_t m_Location = 0;                     // "EvLoc"
    Vec3 m_Position{FLT_MAX, FLT_MAX, FLT_MAX}; // "EvPos"; all FLT_MAX for none
    int32_t m_Action = 0;                       // "EvAct"
    int32_t m_CombatId = 0;                     // "EvCID"
};

struct PlayerEventTurn {
    int32_t m_Turn = 0;                // "EvTurn"
    std::vector<PlayerEvent> m_Events; // "NumEvs"
};

class PlayerEvents : public ISerializable {
public:
    static constexpr int32_t kMaxTurns = 100000;
    static constexpr int32_t kMaxEventsPerTurn = 100000;

    // "NumTurns"; per turn "EvTurn" and "NumEvs"; per event "EvDsc", "EvMsg",
    // "EvImg", "EvLoc", "EvPos" (three floats), "EvAct", "EvCID".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // The last entry of the turn; event i of that turn; null when none.
    PlayerEventTurn* FindTurn(int32_t turn);
    PlayerEvent* GetEvent(int32_t turn, int32_t index);
    // An event of the entry equal to this one in all but its combat id.
    static const PlayerEvent* FindEqualEvent(const PlayerEventTurn& entry, const PlayerEvent& event);
    // Events located at the object lose their location.
    void ClearLocation(int32_t objectId);

    std::vector<PlayerEventTurn> m_Turns;
};
