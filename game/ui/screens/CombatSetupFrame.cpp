/*
 * Holds the combat dialog over the strategy screen and reshapes the map around it. The dialog's
 * codes arrive in OnNotify, which either recentres the map through Refocus or sets the done flag
 * and sends the frame's own code 0 to its parents. OnResize derives the map strip, both shades and
 * the fuzzy edge from the dialog's top, and it also sets the rects of map views that belong to the
 * screen. Draw uses the edge rect OnResize left behind, so nothing is drawn before the first
 * layout.
 */
#include "game/ui/screens/CombatSetupFrame.h"

#include "engine/render/SpriteTable.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/screens/MainScreenPanels.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "game/ui/starmap/StarMapView.h"

#include <algorithm>

namespace {

// The element's own drawing mode: stretched over the strip.
constexpr uint32_t kHedgeSpriteMode = 2;

} // namespace

DimPanel::DimPanel(float alpha) : m_Alpha(alpha)
{
    SetMouseTransparent(true);
}

void DimPanel::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const float black[4] = {0.0f, 0.0f, 0.0f, m_Alpha};
    resources->GetSelection().Draw(GetRect(), black, 0);
}

CombatSetupFrame::CombatSetupFrame(StarMapScreen& screen, std::unique_ptr<CombatSetup> setup)
    : m_Screen(screen), m_pSetup(std::move(setup))
{
    SetMouseTransparent(true);
    m_pColumnDim = std::make_unique<DimPanel>(kColumnDim);
    m_pViewDim = std::make_unique<DimPanel>(kViewDim);
    m_pColumnDim->SetParent(this);
    m_pViewDim->SetParent(this);
    m_Hedge.LoadFromTable(SpriteTable::Get("BRIM_FUZZY_BORDER_HEDGE"));
    if (m_pSetup)
        m_pSetup->SetParent(this);
    else
        m_bDone = true; // nothing to choose: the player is never held in this mode
    Refocus();
    PlayUIEvent("UI_COMBAT_STING");
}

CombatSetupFrame::~CombatSetupFrame()
{
    // The dialog is detached while both it and the frame are still whole, then freed; the shades
    // are detached here and freed with the members.
    if (m_pSetup)
        m_pSetup->SetParent(nullptr);
    m_pSetup.reset();
    m_pViewDim->SetParent(nullptr);
    m_pColumnDim->SetParent(nullptr);
}

void CombatSetupFrame::Draw()
{
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (m_Strip.width > 0 && m_Strip.height > 0)
        m_Hedge.Draw(m_Strip, black, kHedgeSpriteMode);
}

bool CombatSetupFrame::OnNotify(Panel* sender, const void* data)
{
    if (!m_pSetup || sender != m_pSetup.get() || !data)
        return true;
    switch (*static_cast<const int32_t*>(data)) {
    case SETUP_REFOCUS:
        Refocus();
        break;
    case SETUP_DONE: {
        // Set before the parents are told, so a parent that asks IsDone while handling the code
        // already gets true.
        m_bDone = true;
        const int32_t code = 0;
        NotifyParents(&code);
        break;
    }
    default:
        break;
    }
    return true;
}

void CombatSetupFrame::OnResize(const Rect& rect)
{
    const Rect& view = m_Screen.GetViewArea();
    const int32_t m = GetPanelSeparation();
    // 1. The dialog at its own size, centred, ending a gap above the view's bottom.
    int32_t top = view.y + view.height - m;
    if (m_pSetup) {
        const int32_t width = m_pSetup->GetPreferredWidth();
        const int32_t height = m_pSetup->GetPreferredHeight(width);
        // With a view at y 40 and 700 high, a gap of 10 and a dialog 300 high, top is 40 + 700 -
        // 10 - 300 = 430. The map strip is then 390 high and the lower shade 310, reaching the
        // view's bottom at 740.
        top = view.y + view.height - m - height;
        m_pSetup->SetRect(Rect{rect.x + (rect.width - width) / 2, top, width, height});
    }
    // 2. The map views keep the strip above the dialog.
    const Rect strip{view.x, view.y, view.width, std::max(0, top - view.y)};
    if (Panel* map = m_Screen.GetStarMapView())
        map->SetRect(strip);
    if (Panel* political = m_Screen.GetPoliticalMapView())
        political->SetRect(strip);
    // 3. The left column dimmed, the view below the strip shaded fully.
    m_pColumnDim->SetRect(Rect{rect.x, rect.y, view.x - rect.x, view.height});
    m_pViewDim->SetRect(Rect{view.x, top, view.width, std::max(0, view.y + view.height - top)});
    // 4. The fuzzy edge just above the lower shade.
    const int32_t h = m_Hedge.GetRect()[3];
    // The edge overlaps the bottom of the map strip: with top 430 and a sprite 32 high it covers
    // 398 to 430.
    m_Strip = Rect{view.x, top - h, view.width, h};
}

void CombatSetupFrame::Refocus()
{
    if (m_pSetup && m_pSetup->GetEncounterSystemId() != -1)
        m_Screen.CenterViewOnId(m_pSetup->GetEncounterSystemId(), false);
}
