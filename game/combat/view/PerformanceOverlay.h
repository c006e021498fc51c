#pragma once
// The tactical view's text corner above the HUD: the battle's participants
// (observers left out), the frame rate while statistics are switched on
// (one switch for every battle view), and a pulsing red warning once the
// lockstep sync check has found a frame on which the machines differ. Lines
// stack upward from 5 pixels above the top of the HUD.
#include "engine/ui/Panel.h"

#include <cstdint>
#include <string>
#include <vector>

class CombatScreen;
class GameCombatSim;

class PerformanceOverlay : public Panel {
public:
    struct Line {
        std::string m_Text;
        float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        bool m_bBoxed = false; // on a black box of its size
    };

    explicit PerformanceOverlay(CombatScreen* screen);

    // The one switch of every battle view: flips it and returns the new value.
    static bool ToggleStatistics();
    static bool IsStatisticsShown();

    // The lines of this frame, lowest first; the sync warning last. syncErrorFrame
    // -1 means none; the warning's alpha pulses with the battle time.
    static std::vector<Line> BuildLines(const GameCombatSim* battle, bool statistics, float framesPerSecond,
                                        int32_t syncErrorFrame, float battleSeconds);
    // Draws them stacked up from above the HUD's top (the view's bottom
    // while the HUD bar is not there); the number of lines drawn.
    int32_t DrawLines();
    const std::vector<Line>& GetLastLines() const { return m_LastLines; }

private:
    CombatScreen* m_pScreen = nullptr;
    std::vector<Line> m_LastLines;
};
