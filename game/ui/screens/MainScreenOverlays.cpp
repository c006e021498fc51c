/*
 * Draws two overlays of the main strategy screen that let the mouse through to what lies below.
 * The edge picture is loaded once and stretched over its panel, while the sync notice asks its
 * error test again on each Draw, so it comes and goes without being told.
 */
#include "game/ui/screens/MainScreenOverlays.h"

#include "engine/render/Font.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/GUIResources.h"

namespace {

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

} // namespace

FadedEdgePanel::FadedEdgePanel()
{
    SetMouseTransparent(true);
    m_Edge.LoadFromTable(SpriteTable::Get("STARMAP_FADED_EDGE"));
}

FadedEdgePanel::~FadedEdgePanel() = default;

void FadedEdgePanel::Draw()
{
    m_Edge.Draw(GetRect(), kWhite, 0);
}

SyncErrorOverlay::SyncErrorOverlay(std::function<bool()> errorTest) : m_ErrorTest(std::move(errorTest))
{
    SetMouseTransparent(true);
}

void SyncErrorOverlay::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources || !IsShowingError())
        return;
    const TextAlign align(2, 2);
    resources->GetDefaultFont().DrawText(kText, GetRect(), &align, kRed, false);
}
