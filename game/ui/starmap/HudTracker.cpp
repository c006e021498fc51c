/*
 * Sizes a location's heads-up display by camera distance, has it painted and turns mouse events on
 * it into commands. Draw clears the zones, picks a band, size and alpha, projects the location and
 * hands the painter that projection and the zone array to fill. HitTest reads the same projection
 * and zones, so input answers to what the last Draw left behind. OnInput passes the zone it finds
 * to RunZone, which steps the fleet cursor or calls the view and its commands.
 */
#include "game/ui/starmap/HudTracker.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/starmap/StarMapHudCommands.h"
#include "game/ui/starmap/StarMapLocationList.h"
#include "game/ui/starmap/StarMapViewAccess.h"
#include "game/ui/starmap/SystemHudPainter.h"

#include <algorithm>
#include <cmath>

namespace {

DECLARE_LOCALIZED_STRING(s_RefuelTooltip, "TOOLTIP_STARMAPUI_REFUEL");
DECLARE_LOCALIZED_STRING(s_RepairTooltip, "TOOLTIP_STARMAPUI_REPAIR");
DECLARE_LOCALIZED_STRING(s_NotesTooltip, "TOOLTIP_STARMAPUI_NOTES");
DECLARE_LOCALIZED_STRING(s_MoveTooltip, "TOOLTIP_STARMAPUI_MOVE");

// Rows of a table must rise strictly in m_Distance, because Interpolate divides by the gap between
// neighbours.
struct SizeRow {
    float m_Distance;
    float m_Size;
    float m_Alpha;
};
constexpr SizeRow kSystemSizes[] = {
    {0.0f, 0.0053f, 1.0f},    {7.0f, 0.0053f, 1.0f},  {17.0f, 0.014575f, 1.0f},
    {20.0f, 0.014575f, 1.0f}, {40.0f, 0.0106f, 0.0f},
};
constexpr SizeRow kFleetSizes[] = {{0.0f, 0.0053f, 1.0f}, {20.0f, 0.0053f, 1.0f}, {40.0f, 0.0053f, 0.0f}};

template <size_t N>
void Interpolate(const SizeRow (&rows)[N], float distance, float& outSize, float& outAlpha)
{
    // Distances beyond the table match no row in the loop and keep these values of the last one.
    outSize = rows[N - 1].m_Size;
    outAlpha = rows[N - 1].m_Alpha;
    if (distance <= rows[0].m_Distance) {
        outSize = rows[0].m_Size;
        outAlpha = rows[0].m_Alpha;
        return;
    }
    for (size_t i = 1; i < N; ++i) {
        if (distance > rows[i].m_Distance)
            continue;
        const SizeRow& a = rows[i - 1];
        const SizeRow& b = rows[i];
        // The distance is above a's and at most b's here, so the divisor is positive and t ends at
        // 1. A system at 12 lies between the rows for 7 and 17: t is 0.5 and the size 0.0099375.
        const float t = (distance - a.m_Distance) / (b.m_Distance - a.m_Distance);
        outSize = a.m_Size + (b.m_Size - a.m_Size) * t;
        outAlpha = a.m_Alpha + (b.m_Alpha - a.m_Alpha) * t;
        return;
    }
}

// Rows 0 to 2 of the camera's world matrix are its right, forward and up axes.
Vec3 CameraAxis(const Camera& camera, int row)
{
    const Mat4& world = camera.GetViewInverse();
    return Vec3(world(row, 0), world(row, 1), world(row, 2));
}

} // namespace

void RegisterHudTrackerLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

HudTracker::HudTracker(const Camera* camera, SystemHudPainter* painter, StarMapLocationList* record,
                       StarMapViewAccess* view)
    : m_pCamera(camera), m_pPainter(painter), m_pRecord(record), m_pView(view)
{
}

// Works on squares so that Draw takes a square root only for a location inside a band. Both limits
// are inclusive: 196 (14 squared) is still near and 6400 (80 squared) still far.
int32_t HudTracker::BandFor(float distanceSquared)
{
    if (distanceSquared <= kNearBand * kNearBand)
        return 0;
    if (distanceSquared <= kFarBand * kFarBand)
        return 1;
    return -1;
}

int32_t HudTracker::BandMask(int32_t band)
{
    return band == 0 ? kNearMask : (band == 1 ? kFarMask : 0);
}

void HudTracker::SizeAndAlpha(bool system, float distance, float& outSize, float& outAlpha)
{
    if (system)
        Interpolate(kSystemSizes, distance, outSize, outAlpha);
    else
        Interpolate(kFleetSizes, distance, outSize, outAlpha);
}

// Fills m_Projection for Draw; false means the HUD can't be placed this frame, and Draw then
// leaves m_Band at -1 so that HitTest ignores whatever the projection holds.
bool HudTracker::Project(float distance, float size, float alpha)
{
    if (!m_pView || !m_pCamera)
        return false;
    float x = 0.0f, y = 0.0f;
    if (!m_pView->ProjectToScreen(m_pRecord->GetPosition(), x, y))
        return false;
    // One world unit across and up at the location's distance, straight ahead:
    // its offset from the viewport's centre is the HUD's scale.
    const Vec3 eye = m_pCamera->GetPosition();
    const Vec3 right = CameraAxis(*m_pCamera, 0);
    const Vec3 forward = CameraAxis(*m_pCamera, 1);
    const Vec3 up = CameraAxis(*m_pCamera, 2);
    const Vec3 ahead(eye.x + forward.x * distance, eye.y + forward.y * distance,
                     eye.z + forward.z * distance);
    // One step right and one step up in a single point, so one more projection yields both the
    // horizontal and the vertical scale.
    const Vec3 corner(ahead.x + right.x + up.x, ahead.y + right.y + up.y, ahead.z + right.z + up.z);
    float cx = 0.0f, cy = 0.0f, px = 0.0f, py = 0.0f;
    if (!m_pView->ProjectToScreen(ahead, cx, cy) || !m_pView->ProjectToScreen(corner, px, py))
        return false;
    m_Projection.m_X = x;
    m_Projection.m_Y = y;
    m_Projection.m_PixelWidth = size * (px - cx);
    // Screen y grows downwards, so the step up comes out negative and is negated. Where one world
    // unit covers 200 pixels, a size of 0.0053 makes a design pixel 1.06 pixels high.
    m_Projection.m_PixelHeight = size * -(py - cy);
    m_Projection.m_Alpha = alpha;
    return m_Projection.m_PixelWidth > 0.0f && m_Projection.m_PixelHeight > 0.0f;
}

void HudTracker::Draw(const StarSystem* selectedSystem)
{
    // Cleared before the early returns below, so a location that is out of range or can't be
    // projected keeps no clickable zones from an earlier frame.
    for (HudZone& zone : m_Zones)
        zone.m_bActive = false;
    m_Band = -1;
    if (!m_pCamera || !m_pRecord || !m_pRecord->GetNode())
        return;
    const Vec3 eye = m_pCamera->GetPosition();
    Vec3 delta;
    Vec3Subtract(delta, m_pRecord->GetPosition(), eye);
    const float d2 = Vec3LengthSquared(delta);
    const int32_t band = BandFor(d2);
    if (band < 0)
        return;
    const float d = std::sqrt(d2);
    float size = 0.0f, alpha = 0.0f;
    SizeAndAlpha(m_pRecord->GetSystem() != nullptr, d, size, alpha);
    if (!Project(d, size, alpha))
        return;
    m_Band = band;
    // The selected fleet's record always counts as selected. The test for a system comes first
    // because two null pointers would otherwise compare as a match.
    m_bSelected = m_bFleetRecord || (m_pRecord->GetSystem() && m_pRecord->GetSystem() == selectedSystem);
    // The ratio kDesignSize / size falls as the HUD grows: at size 0.0106 it is 0.5. The hovered
    // zone comes from the last mouse event, not from this frame.
    if (m_pPainter)
        m_pPainter->Draw(m_Projection, BandMask(band), *this, kDesignSize / size, d2, m_bSelected,
                         m_HoveredZone, m_Zones);
}

int32_t HudTracker::HitTest(int32_t x, int32_t y) const
{
    // Written as negated comparisons so that a NaN scale is refused as well as zero or a negative
    // one.
    if (m_Band < 0 || !(m_Projection.m_PixelWidth > 0.0f) || !(m_Projection.m_PixelHeight > 0.0f))
        return kNoZone;
    // Undoes the projection to get design pixels: with the location at x 400 and a pixel width of
    // 2, a mouse at 430 gives 15, which hits a zone with m_X 10 and m_Width 6 (10 to 15).
    const float dx = (float(x) - m_Projection.m_X) / m_Projection.m_PixelWidth;
    const float dy = (float(y) - m_Projection.m_Y) / m_Projection.m_PixelHeight;
    // Runs from the highest index down, so where zones overlap the one with the higher number
    // wins.
    for (int32_t zone = kZoneCount - 1; zone >= 0; --zone) {
        const HudZone& z = m_Zones[zone];
        if (z.m_bActive && dx >= float(z.m_X) && dx <= float(z.m_X + z.m_Width - 1) && dy >= float(z.m_Y) &&
            dy <= float(z.m_Y + z.m_Height - 1))
            return zone;
    }
    return kNoZone;
}

bool HudTracker::PanelHoldsCapture()
{
    PanelManager* manager = PanelManager::GetCurrent();
    return manager && manager->GetCapture();
}

bool HudTracker::OnInput(const InputEvent& event)
{
    switch (event.type) {
    case InputEventType::MouseMove:
        if (PanelHoldsCapture())
            return false;
        m_HoveredZone = HitTest(event.mouseMove.x, event.mouseMove.y);
        return m_HoveredZone != kNoZone;
    case InputEventType::MouseButton: {
        if (PanelHoldsCapture()) {
            // Unlike a mouse move under capture, which leaves the hover as it was, a button event
            // under capture also clears it.
            m_HoveredZone = kNoZone;
            return false;
        }
        m_HoveredZone = HitTest(event.mouseButton.x, event.mouseButton.y);
        if (m_HoveredZone == kNoZone)
            return false;
        // A zone acts when the left button is let go over it, as a button does:
        // the panel manager closes popups outside them on every button event,
        // so the sensor popup a row opens must come after the release.
        if (event.mouseButton.up && event.mouseButton.button == KEY_MOUSE_LEFT) {
            RunZone(m_HoveredZone);
            PlayUIEvent("UI_BUTTON_CLICK");
        }
        // Presses and other buttons over a zone are consumed without running anything, so they
        // don't reach whatever handles input after the HUD.
        return true;
    }
    case InputEventType::TooltipRequest: {
        // Kept in a local, so a tooltip request doesn't change the hovered zone.
        const int32_t zone = HitTest(event.tooltip.x, event.tooltip.y);
        if (zone == kNoZone)
            return false;
        const char* text = nullptr;
        switch (zone) {
        case ZONE_REFUEL:
            text = s_RefuelTooltip;
            break;
        case ZONE_REPAIR:
            text = s_RepairTooltip;
            break;
        case ZONE_NOTES:
            text = s_NotesTooltip;
            break;
        case ZONE_MOVE:
            text = s_MoveTooltip;
            break;
        default:
            break;
        }
        if (text && *text)
            if (PanelManager* manager = PanelManager::GetCurrent())
                manager->ShowTooltip(text, event.tooltip.x, event.tooltip.y);
        // Consumed even for zones without a text, such as the fleet rows.
        return true;
    }
    default:
        return false;
    }
}

void HudTracker::RunZone(int32_t zone)
{
    // May be null, so the cases that need the commands check it and otherwise do nothing.
    IStarMapHudCommands* commands = m_pView ? m_pView->GetHudCommands() : nullptr;
    if (zone >= ZONE_FIRST_OWN_ROW && zone <= ZONE_LAST_OWN_ROW) {
        // The last own row stands for the fleet at the cursor and the rows before it for the
        // fleets before that one: zone 9 gives a step of 0, which selects the current fleet again,
        // and zone 6 gives -3.
        CycleFleet(zone - ZONE_LAST_OWN_ROW);
        return;
    }
    switch (zone) {
    case ZONE_SCROLL_UP:
        CycleFleet(-1);
        return;
    case ZONE_SCROLL_DOWN:
        CycleFleet(1);
        return;
    case ZONE_REFUEL:
        if (commands)
            commands->RunRefuelCommand();
        return;
    case ZONE_REPAIR:
        if (commands)
            commands->RunRepairCommand();
        return;
    case ZONE_NOTES:
        if (commands && m_pRecord->GetSystem())
            commands->OpenNotes(m_pRecord->GetSystem());
        return;
    case ZONE_MOVE:
        if (commands)
            commands->RunMoveCommand();
        return;
    default:
        break;
    }
    if (zone >= ZONE_FIRST_OTHER_ROW && zone <= ZONE_LAST_OTHER_ROW && m_pView) {
        const std::vector<int32_t>& others = m_pRecord->GetOtherPlayers();
        // Zones 10 to 17 become indices 0 to 7 into the other players; a row past the end of that
        // list does nothing.
        const size_t row = size_t(zone - ZONE_FIRST_OTHER_ROW);
        const StrategyClient* client = m_pRecord->GetClient();
        if (row < others.size() && client)
            m_pView->ShowFleetList(const_cast<StarMapNode*>(m_pRecord->GetNode()),
                                   client->GetPlayer(others[row]));
    }
}

void HudTracker::CycleFleet(int32_t delta)
{
    const std::vector<StarFleet*>& own = m_pRecord->GetOwnFleets();
    const int32_t n = int32_t(own.size());
    if (n == 0) {
        m_Cursor = 0;
        return;
    }
    // The remainder keeps the sign of its dividend, so n is added and the remainder taken again.
    // With 2 fleets, cursor 0 and a step of -3, the first remainder is -1 and the result 1. This
    // also brings a cursor back into range after the list has shrunk.
    m_Cursor = ((m_Cursor + n + delta) % n + n) % n;
    if (IStarMapHudCommands* commands = m_pView ? m_pView->GetHudCommands() : nullptr)
        commands->SelectObject(own[size_t(m_Cursor)]);
}

// Moves the cursor without sending SelectObject, unlike CycleFleet. When the fleet isn't found the
// cursor stays where it was.
bool HudTracker::SelectFleet(const StarFleet* fleet)
{
    const std::vector<StarFleet*>& own = m_pRecord->GetOwnFleets();
    auto found = std::find(own.begin(), own.end(), fleet);
    if (!fleet || found == own.end())
        return false;
    m_Cursor = int32_t(found - own.begin());
    return true;
}
