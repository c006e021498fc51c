#pragma once
// The time limits as the game summary keeps them, and the system lines a
// client shows when the host changes them.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/GameTimers.h"

#include <string>
#include <vector>

// Saved as the child object "TMRS". Games saved before it existed hold the
// flat keys "STL", "CTL", "QTL" and "QTLE" (the last two may be absent).
class GameTimerState : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    GameTimers m_Timers;
};

// One line of the chat log: the string-table label and the text it became.
struct TimerChangeLine {
    const char* m_Label = "";
    std::string m_Text;
};

// What a client shows when the limits change from before to after: a line for
// each of the turn, battle and query limits that changed, with the new value's
// whole seconds as minutes and seconds ("2:05"; "unlimited" lines for no
// limit), and then the notice, when any of them changed. The extra query time
// alone shows nothing.
std::vector<TimerChangeLine> DescribeTimerChange(const GameTimers& before, const GameTimers& after);

// Registers the labels of those lines with the string table. The game calls it
// at start-up, before the table loads, so that the table's check for missing
// texts covers them before any client shows one.
void RegisterTimerChangeLabels();
