/*
 * Lists the players' names, the frame rate and a synchronisation warning in the view's left
 * corner. DrawLines gathers the current values, has BuildLines turn them into lines, then measures
 * and draws these. BuildLines works from its arguments alone, and the order of its list decides
 * the stacking.
 */
#include "game/combat/view/PerformanceOverlay.h"

#include "engine/core/app/Application.h"
#include "engine/core/app/FrameClock.h"
#include "engine/ui/GUIResources.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Shared by all overlays and kept when one is destroyed, so the setting outlives a single battle
// screen.
bool s_bStatisticsShown = false;
constexpr int32_t kHudGap = 5;

} // namespace

PerformanceOverlay::PerformanceOverlay(CombatScreen* screen) : m_pScreen(screen)
{
    SetMouseTransparent(true);
}

bool PerformanceOverlay::ToggleStatistics()
{
    s_bStatisticsShown = !s_bStatisticsShown;
    return s_bStatisticsShown;
}

bool PerformanceOverlay::IsStatisticsShown()
{
    return s_bStatisticsShown;
}

// Observers and empty player slots are left out. Players 0, 1 and 2 are listed as 2, 1, 0, and the
// frame rate after them ends up above the names.
std::vector<PerformanceOverlay::Line> PerformanceOverlay::BuildLines(const GameCombatSim* battle,
                                                                     bool statistics, float framesPerSecond,
                                                                     int32_t syncErrorFrame,
                                                                     float battleSeconds)
{
    std::vector<Line> lines;
    char text[1024];
    // 1. The last player lowest: the lines stack upward from it.
    if (battle) {
        for (int32_t i = battle->GetPlayerCount() - 1; i >= 0; --i) {
            const CombatPlayer* player = battle->GetPlayer(i);
            if (!player || player->m_Options.m_Role == PlayerLaunchParams::kRoleObserver)
                continue;
            Line line;
            line.m_Text = player->m_Options.m_Name;
            const float grey[4] = {0.4f, 0.4f, 0.4f, 0.7f};
            std::copy(grey, grey + 4, line.m_Colour);
            lines.push_back(line);
        }
    }
    // 2.
    if (statistics) {
        snprintf(text, sizeof(text), "%.1f fps", static_cast<double>(framesPerSecond));
        Line line;
        line.m_Text = text;
        lines.push_back(line);
    }
    // 3. Frame 0 is a frame like any other: only -1 means none.
    if (syncErrorFrame != -1) {
        snprintf(text, sizeof(text), "SYNC ERROR DETECTED: Frame %d", syncErrorFrame);
        Line line;
        line.m_Text = text;
        line.m_Colour[1] = 0.0f;
        line.m_Colour[2] = 0.0f;
        // Alpha swings between 0 and 1 with the battle time, once in about 1.26 seconds (2 pi /
        // 5); at time 0 it is 0.5.
        line.m_Colour[3] = (std::sin(5.0f * battleSeconds) + 1.0f) * 0.5f;
        line.m_bBoxed = true;
        lines.push_back(line);
    }
    return lines;
}

int32_t PerformanceOverlay::DrawLines()
{
    GameCombatSim* battle = m_pScreen ? m_pScreen->GetBattle() : nullptr;
    IApplication* application = IApplication::Get();
    const FrameClock* clock = application ? application->GetFrameClock() : nullptr;
    const CombatNetworkClient* client = GetCombatSessionLinks().GetCombatClient();
    // Stored before the resources are checked, so m_LastLines is current even when nothing can be
    // drawn. Without a client, -1 stands for no error.
    m_LastLines = BuildLines(battle, IsStatisticsShown(), clock ? clock->GetFramesPerSecond() : 0.0f,
                             client ? client->GetSyncErrorFrame() : -1, battle ? battle->GetTime() : 0.0f);
    const GUIResources* resources = GUIResources::Get();
    if (!resources || m_LastLines.empty())
        return 0;
    const Font& font = resources->GetDefaultFont();
    const Rect& rect = GetRect();
    const int32_t hudTop = m_pScreen ? m_pScreen->GetHudTop() : rect.y + rect.height;
    int32_t bottom = hudTop - kHudGap;
    int32_t drawn = 0;
    for (const Line& line : m_LastLines) {
        Rect size{0, 0, 0, 0};
        font.MeasureString(&size, line.m_Text.c_str(), nullptr, 0);
        if (line.m_bBoxed) {
            // The warning stands at the corner's top, on its own box.
            const Rect at{rect.x, rect.y, size.width, size.height};
            const float black[4] = {0.0f, 0.0f, 0.0f, 0.6f};
            resources->DrawWhiteBlock(at, black);
            font.DrawText(line.m_Text.c_str(), at, nullptr, line.m_Colour, true);
        } else {
            const Rect at{rect.x, bottom - size.height, size.width, size.height};
            font.DrawText(line.m_Text.c_str(), at, nullptr, line.m_Colour, true);
            bottom -= size.height;
        }
        ++drawn;
    }
    return drawn;
}
