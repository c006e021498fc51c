#include "game/combat/view/SensorHUD.h"

#include "engine/core/IniSettings.h"
#include "engine/core/MathOps.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/SimplePainter.h"
#include "engine/ui/InputEvent.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/session/BattleSensing.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/FocusTracker.h"

#include <strings.h>

#include <cmath>
#include <string>

namespace {

constexpr const char* kOptions = "GameOptions";
constexpr const char* kTacticalInfoKey = "DefaultShowTacticalInfo";

constexpr float kFog[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kGrid[4] = {0.0f, 0.0f, 0.7f, 0.4f};
constexpr float kOwn[4] = {0.2f, 1.0f, 0.2f, 1.0f};
constexpr float kAlly[4] = {0.3f, 0.6f, 1.0f, 1.0f};
constexpr float kEnemy[4] = {1.0f, 0.25f, 0.2f, 1.0f};
constexpr float kNeutral[4] = {0.7f, 0.7f, 0.7f, 1.0f};
constexpr float kNodeDisc[4] = {0.0f, 0.5f, 0.0f, 1.0f};
constexpr float kNodeRing[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kTwoPi = 6.28318530718f;

// A filled disc of 32 segments on the battle plane.
void FillDisc(SimplePainter& painter, const float* colour, float x, float y, float radius)
{
    float points[34 * 3];
    points[0] = x;
    points[1] = y;
    points[2] = 0.0f;
    for (int i = 0; i <= 32; ++i) {
        const float t = kTwoPi * static_cast<float>(i) / 32.0f;
        points[3 + i * 3] = x + std::sin(t) * radius;
        points[4 + i * 3] = y + std::cos(t) * radius;
        points[5 + i * 3] = 0.0f;
    }
    painter.DrawTriangleFan(colour, points, 34);
}

Vec3 HeadingOf(const Actor& actor)
{
    Vec3 forward;
    QuatRotateVec(forward, Vec3(0.0f, 1.0f, 0.0f), actor.GetWorldBounds().m_Orientation);
    return forward;
}

void DrawEdge(SimplePainter& painter, const Vec3& a, const Vec3& b, const Actor& ship, const float* colour)
{
    if (ship.IsCloaked()) {
        const std::vector<Vec3> dashes = DashedEdge(a, b);
        if (!dashes.empty())
            painter.DrawLineList3D(&dashes[0].x, static_cast<uint32_t>(dashes.size()), colour);
    } else if (ship.IsIntangible()) {
        for (const Vec3& dot : DottedEdge(a, b))
            painter.DrawLine3D(dot.x, dot.y, dot.z, dot.x + 0.5f, dot.y, dot.z, colour);
    } else {
        painter.DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z, colour);
    }
}

} // namespace

SensorHUD::SensorHUD(CombatScreen* screen) : CombatView(screen, VIEW_SENSOR)
{
    const std::string profile = GetCombatSessionLinks().GetProfileFileName();
    if (!profile.empty()) {
        std::string shown;
        ReadIniString(profile.c_str(), kOptions, kTacticalInfoKey, shown, "False");
        m_bShowTacticalInfo = strcasecmp(shown.c_str(), "True") == 0;
    }
}

SensorHUD::~SensorHUD()
{
    // Kept for the next battle.
    const std::string profile = GetCombatSessionLinks().GetProfileFileName();
    if (!profile.empty())
        WriteIniString(profile.c_str(), kOptions, kTacticalInfoKey, m_bShowTacticalInfo ? "True" : "False");
}

void SensorHUD::OnActivate(CombatView* previous)
{
    m_bRightDoubleClicked = false;
    m_bFocusPicking = true;
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    // Selecting and commanding from the plot is the fighting players'; an
    // observer only watches and focuses.
    const bool commander = battle && !battle->IsLocalPlayerObserver();
    m_bCanSelect = commander;
    m_bCanCommand = commander;
    if (!screen)
        return;
    if (Actor* focus = screen->GetFocusTracker().GetFocusActor())
        m_pFollowTarget = focus;
    if (m_bFirstActivation) {
        m_bFirstActivation = false;
        if (screen->GetSelection().IsEmpty())
            screen->GetSelection().SelectNext(false);
        if (!screen->GetSelection().IsEmpty())
            m_pFollowTarget = screen->GetFocusTracker().GetFocusActor();
    }
}

void SensorHUD::OnFocusChanged(int32_t flag)
{
    if (CombatScreen* screen = GetScreen())
        m_pFollowTarget = screen->GetFocusTracker().GetFocusActor();
}

void SensorHUD::OnActorLost(Actor* actor)
{
    if (actor == m_pFollowTarget)
        m_pFollowTarget = nullptr;
}

void SensorHUD::OnActorRemoved(Actor* actor)
{
    if (actor == m_pFollowTarget)
        m_pFollowTarget = nullptr;
}

void SensorHUD::UpdateCamera(float seconds)
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!m_pFollowTarget || !battle)
        return;
    // A contact the local player no longer detects is no longer followed.
    const int32_t local = battle->GetLocalPlayerIndex();
    if (!m_pFollowTarget->IsFriendlyToLocalPlayer() && !m_pFollowTarget->GetSeen(local)) {
        if (screen->GetFocusTracker().GetFocusActor() == m_pFollowTarget)
            screen->GetFocusTracker().SetFocus(nullptr, 0);
        m_pFollowTarget = nullptr;
    }
}

bool SensorHUD::OnInput(const InputEvent& event)
{
    return false;
}

bool SensorHUD::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, true, out);
}

void SensorHUD::RebuildRingRecords()
{
    m_RingRecords.clear();
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle)
        return;
    for (ShipBase* ship : battle->GetFieldShips()) {
        if (!ship || !ship->IsFriendlyToLocalPlayer())
            continue;
        SensorRingRecord record;
        record.m_Centre = ship->GetPosition();
        record.m_Range = ship->GetTacticalSensorRange();
        m_RingRecords.push_back(std::move(record));
    }
    Moon* moon = battle->GetMoon();
    for (SensorRingRecord& record : m_RingRecords) {
        const Vec3& s = record.m_Centre;
        const float range2 = record.m_Range * record.m_Range;
        if (moon) {
            const Vec3& at = moon->GetPosition();
            const float dx = at.x - s.x, dy = at.y - s.y;
            if (dx * dx + dy * dy + s.z * s.z < range2)
                record.m_Shapes.push_back(std::make_unique<SensorQueryShape>(
                    SensorQueryShape::KIND_SHADOW, Vec3(at.x, at.y, 0.0f),
                    moon->GetWorldPickingSphere().radius + MOON_SENSOR_SHADOW_DIST));
        }
        for (ShipBase* jammer : battle->GetSensing().GetJammers()) {
            if (!jammer)
                continue;
            const Vec3& at = jammer->GetPosition();
            const float dx = at.x - s.x, dy = at.y - s.y;
            if (dx * dx + dy * dy + s.z * s.z - SHIP_JAMMER_RANGE * SHIP_JAMMER_RANGE < range2)
                record.m_Shapes.push_back(std::make_unique<SensorQueryShape>(
                    SensorQueryShape::KIND_JAMMER, Vec3(at.x, at.y, 0.0f), SHIP_JAMMER_RANGE));
        }
    }
}

void SensorHUD::PlacePlotCamera()
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    Vec3 centre(0.0f, 0.0f, 0.0f);
    if (m_pFollowTarget) {
        centre = m_pFollowTarget->GetPosition();
    } else if (battle) {
        int32_t count = 0;
        for (ShipBase* ship : battle->GetFieldShips()) {
            if (ship && ship->GetPlayerIndex() == battle->GetLocalPlayerIndex()) {
                centre = Vec3(centre.x + ship->GetPosition().x, centre.y + ship->GetPosition().y, 0.0f);
                ++count;
            }
        }
        if (count > 0)
            centre = Vec3(centre.x / static_cast<float>(count), centre.y / static_cast<float>(count), 0.0f);
    }
    const Rect& rect = GetRect();
    const float aspect =
        rect.height > 0 ? static_cast<float>(rect.width) / static_cast<float>(rect.height) : 4.0f / 3.0f;
    m_PlotCamera.SetProjection(CombatScreen::kFov, aspect, 10.0f, CombatScreen::kFarPlane);
    Mat4 look;
    Mat4LookAt(look, Vec3(centre.x, centre.y, kPlotHeight), Vec3(centre.x, centre.y, 0.0f),
               Vec3(0.0f, 1.0f, 0.0f));
    m_PlotCamera.GetToParentMatrix() = look;
    m_PlotCamera.UpdateWorld();
    m_PlotCamera.UpdateView();
}

void SensorHUD::Draw()
{
    CombatScreen* screen = GetScreen();
    if (!screen)
        return;
    GameCombatSim* battle = screen->GetBattle();
    IApplication* application = IApplication::Get();
    SimplePainter* painter = application ? application->GetSimplePainter() : nullptr;
    DrawDevice* device = painter ? painter->GetDrawDevice() : nullptr;
    m_DrawnShips = 0;
    RebuildRingRecords();
    if (battle && painter && device && !device->IsLost()) {
        const bool scissor = device->GetScissorTest();
        const bool depthWrite = device->GetDepthWrite();
        device->SetScissorTest(false);
        device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
        device->SetDepthWrite(false);
        PlacePlotCamera();
        painter->Begin3D(&m_PlotCamera, nullptr);
        // The coverage: the battle area in fog, the covered discs black, and
        // the shadows and jammers inside them in fog again.
        const float half = GameCombatSim::kFieldHalfSize;
        FillDisc(*painter, kFog, 0.0f, 0.0f, std::sqrt(2.0f) * half);
        for (const SensorRingRecord& record : m_RingRecords)
            FillDisc(*painter, kBlack, record.m_Centre.x, record.m_Centre.y, record.m_Range);
        for (const SensorRingRecord& record : m_RingRecords) {
            for (const std::unique_ptr<SensorQueryShape>& shape : record.m_Shapes) {
                const int repeats = shape->GetKind() == SensorQueryShape::KIND_JAMMER ? 3 : 1;
                for (int i = 0; i < repeats; ++i)
                    FillDisc(*painter, kFog, shape->GetCentre().x, shape->GetCentre().y, shape->GetRadius());
            }
        }
        // The polar grid around the origin.
        for (int k = 0; k * 200 < 8500; ++k)
            painter->DrawCircleAt(kGrid, Vec3(0.0f, 0.0f, 0.0f), 200.0f + 200.0f * static_cast<float>(k), 32);
        for (int i = 0; i < 64; ++i) {
            const float t = kTwoPi * static_cast<float>(i) / 64.0f;
            painter->DrawLine3D(std::sin(t) * 200.0f, std::cos(t) * 200.0f, 0.0f, std::sin(t) * 10000.0f,
                                std::cos(t) * 10000.0f, 0.0f, kGrid);
        }
        // Node points: a disc and a ring shrinking towards it every half second.
        for (NodePoint* node : battle->GetNodePoints()) {
            if (!node)
                continue;
            const Vec3& at = node->GetPosition();
            FillDisc(*painter, kNodeDisc, at.x, at.y, node->GetRadius());
            float outer = 0.0f;
            if (NodeRingRadius(battle->GetTime(), node->GetRadius(), outer))
                painter->DrawCircleAt(kNodeRing, Vec3(at.x, at.y, 0.0f), outer, 32);
        }
        if (Moon* moon = battle->GetMoon())
            painter->DrawCircleAt(kNeutral, Vec3(moon->GetPosition().x, moon->GetPosition().y, 0.0f),
                                  moon->GetWorldPickingSphere().radius, 32);
        // The ships: own and allied always, the others where covered.
        const int32_t local = battle->GetLocalPlayerIndex();
        for (ShipBase* ship : battle->GetFieldShips()) {
            if (!ship)
                continue;
            const Sphere& sphere = ship->GetWorldPickingSphere();
            const bool friendly = ship->IsFriendlyToLocalPlayer();
            if (!friendly && !PassesSensorCoverage(m_RingRecords, ship->GetPosition(), sphere.radius))
                continue;
            const float* colour = !friendly ? kEnemy : ship->GetPlayerIndex() == local ? kOwn : kAlly;
            const float size = std::max(sphere.radius, 10.0f);
            const BlipTriangle t = MakeBlipTriangle(ship->GetPosition(), HeadingOf(*ship), size * 3.0f);
            for (int e = 0; e < 3; ++e)
                DrawEdge(*painter, t.m_Corners[e], t.m_Corners[(e + 1) % 3], *ship, colour);
            ++m_DrawnShips;
        }
        painter->End3D();
        device->SetDepthWrite(depthWrite);
        device->SetScissorTest(scissor);
    }
    screen->DrawOverlays();
}
