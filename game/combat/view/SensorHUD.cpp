/*
 * Runs the top-down sensor view of a battle, both its picture and its mouse commands. Each frame
 * the actors' markers become contacts, friendly planets and ships among them become coverage
 * records, and the records then receive the shadows and jammers in their range. That order
 * matters, because the second rebuild reads the contact lists the first one filled. One plot
 * camera serves drawing, picking and projection, so what is clicked matches what is seen. The view
 * holds plain pointers to actors in several lists, which the loss and removal handlers must empty
 * before an actor goes away. Input is offered to the formation tool, then to the selection
 * rectangle, and then to the view's own wheel and button handling.
 */
#include "game/combat/view/SensorHUD.h"

#include "engine/core/CachedCast.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/app/Application.h"
#include "engine/core/app/FrameClock.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Font.h"
#include "engine/render/SimplePainter.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/DefencePlatform.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/PlanetConstants.h"
#include "game/combat/entities/SensorMarker.h"
#include "game/combat/entities/Shield.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/session/BattleSensing.h"
#include "game/combat/session/CombatCommand.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/FocusTracker.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/defs/GameEnums.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <string>

namespace {

constexpr const char* kOptions = "GameOptions";
// The constructor reads this setting and the destructor writes it back, so both must use the same
// section and key.
constexpr const char* kTacticalInfoKey = "DefaultShowTacticalInfo";

constexpr float kSensorFog[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kSensorBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kSensorGrid[4] = {0.0f, 0.0f, 0.7f, 0.4f};
constexpr float kSensorNodeDisc[4] = {0.0f, 0.5f, 0.0f, 1.0f};
constexpr float kSensorNodeRing[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kSensorRockGrey[4] = {0.7f, 0.7f, 0.7f, 1.0f};
constexpr float kSensorOrange[4] = {0.9f, 0.4f, 0.04f, 1.0f};
constexpr float kSensorArrow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
constexpr float kSensorTarget[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kSensorSelection[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kSensorCircle = 6.28318530718f;
// In seconds of battle time. A pulse has grown to an outer radius of 2.1 times its size when it is
// dropped.
constexpr float kPulseLife = 2.0f;
constexpr float kPointTargetRadius = 20.0f;
// The order must match the states of SensorHealthState, whose result is used as an index into the
// loaded icons.
constexpr const char* kHealthIconNames[3] = {"HEALTH_ICON_GOOD", "HEALTH_ICON_WARNING", "HEALTH_ICON_DANGER"};

// Seconds of the application's frame clock, or 0 without one. The globes' spin and the flashing
// sprint arrows run on it, while node rings, target rings, pulses and shield blinking run on the
// battle's own time.
double SensorClockSeconds()
{
    IApplication* application = IApplication::Get();
    const FrameClock* clock = application ? application->GetFrameClock() : nullptr;
    return clock ? clock->GetTotalSeconds() : 0.0;
}

// A filled disc of 32 segments on the battle plane.
void SensorFillDisc(SimplePainter& painter, const float* colour, float x, float y, float radius)
{
    // A temporary query shape is built just for its drawing code. It has to be a shadow, since a
    // jammer would paint the disc three times.
    SensorQueryShape(SensorQueryShape::KIND_SHADOW, Vec3(x, y, 0.0f), radius).Draw(painter, colour);
}

// A flat ring on the battle plane from the inner to the outer radius.
void SensorFlatRing(SimplePainter& painter, const float* colour, const Vec3& centre, float inner, float outer)
{
    // There are 33 pairs of an inner and an outer point. The pair at i = 32 repeats the first and
    // closes the ring, filling the array exactly up to float 197.
    float points[66 * 3];
    for (int i = 0; i <= 32; ++i) {
        const float t = kSensorCircle * static_cast<float>(i) / 32.0f;
        const float s = std::sin(t), c = std::cos(t);
        points[i * 6 + 0] = centre.x + s * inner;
        points[i * 6 + 1] = centre.y + c * inner;
        points[i * 6 + 2] = 0.0f;
        points[i * 6 + 3] = centre.x + s * outer;
        points[i * 6 + 4] = centre.y + c * outer;
        points[i * 6 + 5] = 0.0f;
    }
    painter.DrawTriangleStrip(colour, points, 66);
}

void SensorStrip(SimplePainter& painter, const std::vector<Vec3>& points, const float* colour)
{
    // A strip needs two points, and the check also keeps the first element from being taken of an
    // empty vector. The points are handed over as bare floats, which relies on Vec3 being three
    // packed floats.
    if (points.size() >= 2)
        painter.DrawLineStrip3D(&points[0].x, static_cast<uint32_t>(points.size()), colour);
}

// Where an actor is now (its construction placement goes stale once it moves).
Vec3 SensorCentreOf(Actor& actor)
{
    return actor.GetWorldPickingSphere().center;
}

// The body's forward row (the world's rows are right, forward, up).
Vec3 SensorHeadingOf(const Actor& actor)
{
    Mat3 m;
    Mat3FromQuat(m, actor.GetWorldBounds().m_Orientation);
    return Vec3(m(1, 0), m(1, 1), m(1, 2));
}

void SensorDrawEdge(SimplePainter& painter, const Vec3& a, const Vec3& b, const Actor& ship,
                    const float* colour)
{
    // Cloaking is asked first, so a ship that is both cloaked and intangible gets dashes. An edge
    // without length gives no dashes and draws nothing.
    if (ship.IsCloaked()) {
        const std::vector<Vec3> dashes = DashedEdge(a, b);
        if (!dashes.empty())
            painter.DrawLineList3D(&dashes[0].x, static_cast<uint32_t>(dashes.size()), colour);
    } else if (ship.IsIntangible()) {
        // A dot is a line half a unit long in the x direction, whatever way the edge runs.
        for (const Vec3& dot : DottedEdge(a, b))
            painter.DrawLine3D(dot.x, dot.y, dot.z, dot.x + 0.5f, dot.y, dot.z, colour);
    } else {
        painter.DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z, colour);
    }
}

} // namespace

// The formation tool is handed this view while the view is still being built, and the rectangle
// tracker stays null for observers or without a battle. The code that uses the tracker therefore
// checks it first.
SensorHUD::SensorHUD(CombatScreen* screen) : CombatView(screen, VIEW_SENSOR), m_FormationTool(this, screen)
{
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    // A watching player gets no rectangle selection.
    if (battle && !battle->IsLocalPlayerObserver())
        m_pBandbox = std::make_unique<BandboxTracker>(screen);
    m_Contacts.reserve(64);
    const std::string profile = GetCombatSessionLinks().GetProfileFileName();
    // Without a profile the member keeps its initial value. With one, a missing key reads as
    // "False", and only the word "True" in any letter case switches the information on.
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
    // With no profile name there is nowhere to write, so the setting ends with this view.
    if (!profile.empty())
        WriteIniString(profile.c_str(), kOptions, kTacticalInfoKey, m_bShowTacticalInfo ? "True" : "False");
}

const std::vector<SensorContact>& SensorHUD::GetContactsOfKind(int32_t kind) const
{
    // A static empty list lets a kind outside the range still return a valid reference. The real
    // lists are cleared and refilled by each rebuild, so callers must not keep elements or
    // iterators across frames.
    static const std::vector<SensorContact> kNone;
    return kind >= 0 && kind < kKindCount ? m_ContactsByKind[kind] : kNone;
}

// Prepares the view for input. The rights are set again on each activation from whether the local
// player is an observer, and a right double click left over from an earlier visit is forgotten, so
// that it cannot swallow a later release.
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
    // The lists are filled now, so that a click arriving before the first draw already has
    // contacts to hit.
    RebuildContacts();
    // An existing focus is taken over. Without one, the target followed before stays in place.
    if (Actor* focus = screen->GetFocusTracker().GetFocusActor())
        m_pFollowTarget = focus;
    // On the first visit an empty selection is given something to start with. The selection is
    // asked again afterwards because SelectNext may leave it empty, and in that case the follow
    // target is not touched.
    if (m_bFirstActivation) {
        m_bFirstActivation = false;
        if (screen->GetSelection().IsEmpty())
            screen->GetSelection().SelectNext(false);
        if (!screen->GetSelection().IsEmpty())
            m_pFollowTarget = screen->GetFocusTracker().GetFocusActor();
    }
}

void SensorHUD::OnDeactivate()
{
    // Drags that are still open are cancelled, so that a release arriving in another view does not
    // finish them here.
    m_FormationTool.Cancel();
    if (m_pBandbox)
        m_pBandbox->Cancel();
}

void SensorHUD::Update()
{
    // This renews the contacts and the bare coverage records but not their shapes. Until the next
    // draw fills those in, a coverage test would find no jammers.
    RebuildContacts();
}

// Collects the frame's contacts and starts the coverage records. The lists are emptied before the
// battle is checked, so that without a battle nothing stale remains. Each contact is stored twice,
// in the full list and in the list of its kind, and code that removes an actor has to treat both.
void SensorHUD::RebuildContacts()
{
    m_Contacts.clear();
    for (std::vector<SensorContact>& list : m_ContactsByKind)
        list.clear();
    m_RingRecords.clear();
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle)
        return;
    // The camera comes first because it computes the smallest symbol radius, which SymbolRadius
    // uses for the contacts below. With the steps swapped, the sizes would lag one rebuild behind
    // the zoom.
    PlacePlotCamera();
    for (SensorMarker* marker : SensorMarker::GetAll()) {
        Actor* actor = marker ? marker->m_pActor : nullptr;
        // The kind becomes an array index further down, so a value outside the range must stop
        // here. Markers are listed globally, which is why those of another battle are sorted out
        // as well.
        if (!actor || marker->m_IconKind < 0 || marker->m_IconKind >= kKindCount ||
            actor->GetBattle() != battle)
            continue;
        // The sphere is refreshed before its centre and radius are copied, otherwise the contact
        // would hold the position of an earlier frame.
        marker->RefreshSphere();
        SensorContact contact;
        contact.m_pActor = actor;
        contact.m_pMarker = marker;
        contact.m_Centre = marker->m_ViewCentre;
        contact.m_Kind = marker->m_IconKind;
        contact.m_Radius = SymbolRadius(contact.m_Kind, marker->m_ViewRadius);
        m_Contacts.push_back(contact);
        m_ContactsByKind[contact.m_Kind].push_back(contact);
        // Friendly planets and friendly ships (not platforms) cover their range.
        SensorRingRecord record;
        // The source pointer lets OnActorRemoved find the record again. The centre is the actor's
        // picking sphere with its real height, and not the marker's centre.
        record.m_pSource = actor;
        record.m_Centre = SensorCentreOf(*actor);
        if (contact.m_Kind == SensorMarker::KIND_PLANET && actor->IsFriendlyToLocalPlayer()) {
            // A planet's range is counted from its surface, so the radius is added. A ship's range
            // below is taken as it stands, from its centre.
            record.m_Range = actor->GetWorldPickingSphere().radius + PLANET_TAC_SENSOR_RANGE;
            m_RingRecords.push_back(std::move(record));
        } else if (contact.m_Kind == SensorMarker::KIND_FRIENDLY_SHIP &&
                   !CachedCast<DefencePlatform>(actor)) {
            if (auto* ship = CachedCast<ShipBase>(actor)) {
                record.m_Range = ship->GetTacticalSensorRange();
                m_RingRecords.push_back(std::move(record));
            }
        }
    }
}

// Hangs the shadows and jammers on the coverage records made by RebuildContacts, which must have
// run first. The old shapes are cleared for each record, so calling this twice does not double
// them.
void SensorHUD::RebuildRingRecords()
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle)
        return;
    // The ships whose technologies jam sensors.
    const std::vector<ShipBase*>& jammers = battle->GetJammerTechShips();
    for (SensorRingRecord& record : m_RingRecords) {
        record.m_Shapes.clear();
        const Vec3& s = record.m_Centre;
        const float range2 = record.m_Range * record.m_Range;
        for (const SensorContact& moon : m_ContactsByKind[SensorMarker::KIND_MOON]) {
            const Vec3& at = moon.m_Centre;
            // The distance is taken to the contact's foot on the battle plane, with the source's
            // height as the third side. A source 30 above the plane and a moon 40 away in the
            // plane are 50 apart. The moon's centre has to be within range for its shadow to
            // count.
            const float dx = at.x - s.x, dy = at.y - s.y;
            if (dx * dx + dy * dy + s.z * s.z < range2)
                record.m_Shapes.push_back(std::make_unique<SensorQueryShape>(
                    SensorQueryShape::KIND_SHADOW, Vec3(at.x, at.y, 0.0f),
                    moon.m_pActor->GetWorldPickingSphere().radius + MOON_SENSOR_SHADOW_DIST));
        }
        for (const SensorContact& rock : m_ContactsByKind[SensorMarker::KIND_ASTEROID]) {
            auto* asteroid = CachedCast<Asteroid>(rock.m_pActor);
            if (!asteroid)
                continue;
            const AsteroidKind* kind = asteroid->GetKind();
            // A rock without a kind falls into class 0 and shades just its own radius. Class 2
            // adds the extra distance, and class 1 is skipped.
            const int32_t sizeClass = kind ? kind->m_SizeClass : 0;
            // Small rocks cast no shadow on the plot.
            if (sizeClass == 1)
                continue;
            const float shadow = asteroid->GetWorldPickingSphere().radius +
                                 (sizeClass == 2 ? LARGE_ASTEROID_SENSOR_SHADOW_DIST : 0.0f);
            const Vec3& at = rock.m_Centre;
            const float dx = at.x - s.x, dy = at.y - s.y;
            // Unlike a moon, a rock counts as soon as the near edge of its shadow is in range:
            // distance 120 less shadow 30 is 90, which is within a range of 100.
            if (std::sqrt(dx * dx + dy * dy + s.z * s.z) - shadow < record.m_Range)
                record.m_Shapes.push_back(std::make_unique<SensorQueryShape>(SensorQueryShape::KIND_SHADOW,
                                                                             Vec3(at.x, at.y, 0.0f), shadow));
        }
        for (const SensorContact& hostile : m_ContactsByKind[SensorMarker::KIND_HOSTILE_SHIP]) {
            // Being hostile is not enough: the ship must also be on the battle's list of jamming
            // ships. Friendly jammers are not looked at, as the loop runs over hostile contacts.
            if (std::find(jammers.begin(), jammers.end(), hostile.m_pActor) == jammers.end())
                continue;
            const Vec3& at = hostile.m_Centre;
            const float dx = at.x - s.x, dy = at.y - s.y;
            if (dx * dx + dy * dy + s.z * s.z - SHIP_JAMMER_RANGE * SHIP_JAMMER_RANGE < range2)
                record.m_Shapes.push_back(std::make_unique<SensorQueryShape>(
                    SensorQueryShape::KIND_JAMMER, Vec3(at.x, at.y, 0.0f), SHIP_JAMMER_RANGE));
        }
    }
}

// Finds the contact under a screen point, or null. The first hit in list order is returned,
// whatever lies nearest, and the pointer goes into m_Contacts, so it is valid until the next
// rebuild or removal.
const SensorContact* SensorHUD::PickContact(int32_t x, int32_t y) const
{
    const CombatScreen* screen = GetScreen();
    const PanelManager* manager = PanelManager::GetCurrent();
    // The pointer must be over the battle screen itself. With another panel under the mouse,
    // nothing on the plot is picked.
    if (!screen || !manager || manager->GetHover() != screen)
        return nullptr;
    const Rect& rect = GetRect();
    if (rect.width <= 0 || rect.height <= 0)
        return nullptr;
    Viewport viewport;
    // The viewport fields are unsigned, so a negative corner is raised to 0, because the cast
    // would turn it into a huge number.
    viewport.x = static_cast<uint32_t>(std::max(rect.x, 0));
    viewport.y = static_cast<uint32_t>(std::max(rect.y, 0));
    viewport.width = static_cast<uint32_t>(rect.width);
    viewport.height = static_cast<uint32_t>(rect.height);
    Ray ray;
    const int point[2] = {x, y};
    Camera::ScreenRay(ray, point, viewport, m_PlotCamera);
    Vec3 plane;
    // A ray that misses the battle plane is passed on without a plane point. Planets and moons can
    // still be hit then, as they are tested against the line itself.
    const bool onPlane = PickBattlePlanePoint(m_PlotCamera, viewport, x, y, plane);
    for (const SensorContact& contact : m_Contacts) {
        if (ContactHitByRay(contact, ray.origin, ray.direction, onPlane ? &plane : nullptr))
            return &contact;
    }
    return nullptr;
}

int32_t SensorHUD::UpdateSensorMousePointer()
{
    CombatScreen* screen = GetScreen();
    const PanelManager* manager = PanelManager::GetCurrent();
    // An observer has neither right, so the plot never counts as a command area for him and the
    // chooser is told so.
    const bool overArea =
        screen && manager && manager->GetHover() == screen && (m_bCanSelect || m_bCanCommand);
    bool onPlane = false;
    // The plane point is looked up only when something is selected, so with an empty selection the
    // chooser gets false even over the plane. The manager needs no check here, because overArea
    // already includes it.
    if (overArea && !screen->GetSelection().IsEmpty()) {
        int32_t x = 0, y = 0;
        manager->GetMousePosition(x, y);
        Vec3 point;
        onPlane = ScreenToBattlePlane(x, y, point);
    }
    const int32_t pointer = BattleOverlays::ChooseMousePointer(
        overArea, GetModifierState(), screen && screen->IsWeaponTargetingPending(), onPlane);
    ShowCombatMousePointer(pointer);
    m_Drawn.m_Pointer = pointer;
    return pointer;
}

void SensorHUD::OnFocusAt(const int32_t* point)
{
    CombatScreen* screen = GetScreen();
    if (!screen || !m_bFocusPicking)
        return;
    int32_t x = 0, y = 0;
    // A given point wins, and otherwise the current mouse position is used. Without a panel
    // manager the point stays at (0, 0), and PickContact then returns null for the same reason.
    if (point) {
        x = point[0];
        y = point[1];
    } else if (const PanelManager* manager = PanelManager::GetCurrent()) {
        manager->GetMousePosition(x, y);
    }
    if (const SensorContact* contact = PickContact(x, y))
        screen->GetFocusTracker().SetFocus(contact->m_pActor, 0);
}

void SensorHUD::OnSelectionChanged(int32_t flag)
{
    CombatScreen* screen = GetScreen();
    // Flag 0 leaves the focus alone. Otherwise the first selected actor becomes the focus, and the
    // empty check protects the access to element 0.
    if (!screen || flag == 0 || screen->GetSelection().IsEmpty())
        return;
    screen->GetFocusTracker().SetFocus(screen->GetSelection().GetSelection()[0], flag);
}

void SensorHUD::OnFocusChanged(int32_t flag)
{
    // The follow target may become null here, and the camera then falls back to the middle of the
    // player's own ships.
    if (CombatScreen* screen = GetScreen())
        m_pFollowTarget = screen->GetFocusTracker().GetFocusActor();
}

void SensorHUD::OnActorLost(Actor* actor)
{
    // Only the follow target and the formation tool let go of the actor here. The contact lists
    // keep it until the next rebuild or until OnActorRemoved.
    if (actor == m_pFollowTarget)
        m_pFollowTarget = nullptr;
    if (m_bCanCommand)
        if (auto* ship = CachedCast<ShipBase>(actor))
            m_FormationTool.ForgetShip(ship);
}

// Drops the actor from the follow target, both contact lists, the coverage records and the list of
// drawn actors. A list left out would keep a dangling pointer. The actor is compared but not
// dereferenced, so null does no harm.
void SensorHUD::OnActorRemoved(Actor* actor)
{
    if (actor == m_pFollowTarget)
        m_pFollowTarget = nullptr;
    const auto holds = [actor](const SensorContact& contact) { return contact.m_pActor == actor; };
    m_Contacts.erase(std::remove_if(m_Contacts.begin(), m_Contacts.end(), holds), m_Contacts.end());
    for (std::vector<SensorContact>& list : m_ContactsByKind)
        list.erase(std::remove_if(list.begin(), list.end(), holds), list.end());
    m_RingRecords.erase(
        std::remove_if(m_RingRecords.begin(), m_RingRecords.end(),
                       [actor](const SensorRingRecord& record) { return record.m_pSource == actor; }),
        m_RingRecords.end());
    m_DrawnActors.erase(std::remove(m_DrawnActors.begin(), m_DrawnActors.end(), actor), m_DrawnActors.end());
}

void SensorHUD::OnActorDestroyed(Actor* actor)
{
    // Removal comes first, so the lists are cleaned even when no pulse can be made. The actor is
    // still read afterwards, so it must be alive during this call.
    OnActorRemoved(actor);
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!actor || !battle)
        return;
    const Sphere& sphere = actor->GetWorldPickingSphere();
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
    if (!(sphere.radius > 0.0f))
        return;
    Pulse pulse;
    pulse.m_Centre = sphere.center;
    pulse.m_Size = sphere.radius;
    // 2 is the player's own, 1 an ally's and 0 an enemy's. The values are copied because the pulse
    // outlives the actor.
    pulse.m_Relation = actor->IsOwnedByLocalPlayer() ? 2 : actor->IsFriendlyToLocalPlayer() ? 1 : 0;
    pulse.m_Start = battle->GetTime();
    m_Pulses.push_back(pulse);
}

// Decides whether the follow target may be kept. It does not move the camera, which
// PlacePlotCamera does from the target left here.
void SensorHUD::UpdateCamera(float seconds)
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!m_pFollowTarget || !battle)
        return;
    // A contact the local player no longer detects is no longer followed.
    const int32_t local = battle->GetLocalPlayerIndex();
    if (!m_pFollowTarget->IsFriendlyToLocalPlayer() && !m_pFollowTarget->IsAlwaysVisible() &&
        !m_pFollowTarget->GetSeen(local)) {
        // The shared focus is dropped only if it is still this actor, so another focus set
        // meanwhile survives.
        if (screen->GetFocusTracker().GetFocusActor() == m_pFollowTarget)
            screen->GetFocusTracker().SetFocus(nullptr, 0);
        m_pFollowTarget = nullptr;
    }
}

bool SensorHUD::OnInput(const InputEvent& event)
{
    CombatScreen* screen = GetScreen();
    if (!screen)
        return false;
    // The formation tool and then the rectangle see the event first, and whatever they use up goes
    // no further. Changing this order would let the release that ends a drag also act as a click
    // on a contact.
    if (m_bCanCommand && m_FormationTool.OnInput(event))
        return true;
    if (m_pBandbox && m_pBandbox->OnInput(event))
        return true;
    if (event.type == InputEventType::Wheel) {
        // The plot's distance: each notch away from the user comes closer.
        const float factor = std::pow(0.8f, static_cast<float>(event.wheel.delta));
        // Each notch multiplies the height by 0.8 and a notch back by 1.25, so equal turns cancel
        // out. The clamp holds the result between the fixed limits, and at a limit the turns no
        // longer cancel.
        m_PlotHeight = std::clamp(m_PlotHeight * factor, kMinPlotHeight, kMaxPlotHeight);
        return true;
    }
    if (event.type == InputEventType::MouseButton)
        return OnMouseButtonEvent(event.mouseButton);
    return false;
}

// Turns button events into orders. The screen is used without a check because OnInput has already
// made one. The result tells whether the event was used up.
bool SensorHUD::OnMouseButtonEvent(const MouseButtonEventData& data)
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen->GetBattle();
    const uint32_t modifiers = GetModifierState();
    const bool alt = (modifiers & MODIFIER_ALT) != 0;
    const bool ctrl = (modifiers & MODIFIER_CTRL) != 0;
    if (data.button == KEY_MOUSE_LEFT && data.up != 0) {
        // Left clicks act on release. The actor is copied out of the contact at once, since the
        // contact pointer is good only as long as the list is unchanged.
        if (const SensorContact* contact = PickContact(data.x, data.y)) {
            Actor* actor = contact->m_pActor;
            const bool own = battle && actor->GetPlayerIndex() == battle->GetLocalPlayerIndex();
            // A plain click on a hostile actor attacks it without the explicit mark. With Alt the
            // result is the same, because hostility is tested before Alt.
            if (!actor->IsFriendlyToLocalPlayer()) {
                if (m_bCanCommand)
                    Attack(actor, false);
            } else if (!own || alt) {
                // Alt forces an attack on a friendly or own actor, marked as explicit. A plain
                // click on an ally gives no order, but the event still counts as used.
                if (alt && m_bCanCommand)
                    Attack(actor, true);
            } else if (m_bCanSelect && CombatSelection::IsSelectableNow(*actor) &&
                       !screen->IsWeaponTargetingPending()) {
                CombatSelection& selection = screen->GetSelection();
                // Asked before the clearing, which would lose the answer. A plain click on a
                // selected actor therefore leaves nothing selected, while with Ctrl just this
                // actor is toggled and the rest stay.
                const bool wasSelected = selection.IndexOf(actor) >= 0;
                if (!ctrl)
                    selection.Clear();
                if (wasSelected)
                    selection.Remove(&actor, 1);
                else
                    selection.Add(&actor, 1);
            }
            return true;
        }
        Vec3 point;
        // A click on empty space fires at the point when Alt is held or weapon targeting is
        // pending. Alt together with Ctrl rules it out, even while targeting is pending.
        if (m_bCanCommand && (alt || screen->IsWeaponTargetingPending()) && !(alt && ctrl) &&
            ScreenToBattlePlane(data.x, data.y, point)) {
            WeaponBankMask mask;
            int32_t design = 0;
            // When no banks are chosen the mask is not filled, so null is passed in its place.
            const bool masked = screen->GetAttackBanks(mask, design);
            screen->GetSelection().AttackPoint(point, masked ? &mask : nullptr, design);
        }
        return true;
    }
    if (data.button == KEY_MOUSE_RIGHT) {
        if (!m_bCanCommand)
            return false;
        // A press matters only as the second of a double click, which orders a sprint. A single
        // press is handed back as unused, and its plain move follows on release.
        if (data.up == 0) {
            if (data.isDouble == 0)
                return false;
            m_bRightDoubleClicked = true;
            Move(data.x, data.y, true);
            return true;
        }
        // The release that ends a double click is swallowed. Without this flag it would order a
        // plain move right after the sprint.
        if (m_bRightDoubleClicked) {
            m_bRightDoubleClicked = false;
            return true;
        }
        Move(data.x, data.y, false);
        return true;
    }
    if (data.button == KEY_MOUSE_MIDDLE && data.up != 0) {
        const int32_t point[2] = {data.x, data.y};
        OnFocusAt(point);
        return true;
    }
    return false;
}

// Orders the selection to attack one actor with the banks chosen on the screen. Null and
// untargetable actors are ignored, and the explicit mark is passed through unchanged.
void SensorHUD::Attack(Actor* actor, bool explicitTarget)
{
    if (!actor || !actor->IsTargetable())
        return;
    WeaponBankMask mask;
    int32_t design = 0;
    const bool masked = GetScreen()->GetAttackBanks(mask, design);
    GetScreen()->GetSelection().AttackEntity(actor, nullptr, masked ? &mask : nullptr, design,
                                             explicitTarget);
}

void SensorHUD::Move(int32_t x, int32_t y, bool sprint)
{
    Vec3 point;
    // A point that does not meet the battle plane, or a pointer over another panel, gives no
    // order.
    if (ScreenToBattlePlane(x, y, point))
        GetScreen()->GetSelection().MoveTo(point, sprint);
}

void SensorHUD::OnBandboxDone(const Rect& rect)
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!m_pBandbox || !battle || rect.width <= 0 || rect.height <= 0)
        return;
    // Seen from straight above, a contact's sphere meets the rectangle's
    // volume when its projected disc meets the rectangle.
    Actor* kept[MAX_SELECTION_SIZE];
    int32_t count = 0;
    for (const SensorContact& contact : m_Contacts) {
        Actor* actor = contact.m_pActor;
        // The rectangle takes only the local player's own actors that can be selected now, so
        // enemies and allies inside it are passed over.
        if (actor->GetPlayerIndex() != battle->GetLocalPlayerIndex() ||
            !CombatSelection::IsSelectableNow(*actor))
            continue;
        float cx = 0.0f, cy = 0.0f, ex = 0.0f, ey = 0.0f;
        // This fails when the centre lies outside the view, so a contact at the border is left out
        // even if part of its disc shows.
        if (!ProjectToView(contact.m_Centre, cx, cy))
            continue;
        const Vec3 edge(contact.m_Centre.x + contact.m_Radius, contact.m_Centre.y, contact.m_Centre.z);
        // A second point one radius along x is projected to find the disc's size in pixels. If
        // that point falls outside the view the radius becomes 0, and only the centre counts.
        const float radius = ProjectToView(edge, ex, ey) ? std::hypot(ex - cx, ey - cy) : 0.0f;
        // Clamping gives the rectangle's nearest point to the centre. For a rectangle from 100 to
        // 200 both ways and a centre at (210, 150) it is (200, 150), 10 pixels away, so a disc of
        // 12 pixels is taken. A centre inside gives distance 0.
        const float nx = std::clamp(cx, static_cast<float>(rect.x), static_cast<float>(rect.x + rect.width));
        const float ny = std::clamp(cy, static_cast<float>(rect.y), static_cast<float>(rect.y + rect.height));
        if (std::hypot(nx - cx, ny - cy) > radius)
            continue;
        // The array is full, so the remaining contacts are ignored and those found so far are
        // still selected.
        if (count >= MAX_SELECTION_SIZE) {
            LogPrint(1, "OnBandboxingStopped: MAX_SELECTION_SIZE\n");
            break;
        }
        kept[count++] = actor;
    }
    CombatSelection& selection = screen->GetSelection();
    // Without Ctrl the new group replaces the old one, but a rectangle that caught nothing leaves
    // the selection as it was. With Ctrl the group is added.
    if ((GetModifierState() & MODIFIER_CTRL) == 0) {
        if (count > 0) {
            selection.Clear();
            selection.Add(kept, count);
        }
    } else {
        selection.Add(kept, count);
    }
    LogPrint(3, "%i allies bandbox selected from SensorHUD\n", count);
}

// Finds where the plot's view ray meets the battle plane. It answers false over another panel or
// when there is no such point, and out must not be used then.
bool SensorHUD::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    const PanelManager* manager = PanelManager::GetCurrent();
    if (!manager || manager->GetHover() != GetScreen())
        return false;
    const Rect& rect = GetRect();
    Viewport viewport;
    viewport.x = static_cast<uint32_t>(std::max(rect.x, 0));
    viewport.y = static_cast<uint32_t>(std::max(rect.y, 0));
    viewport.width = static_cast<uint32_t>(std::max(rect.width, 0));
    viewport.height = static_cast<uint32_t>(std::max(rect.height, 0));
    return PickBattlePlanePoint(m_PlotCamera, viewport, x, y, out);
}

bool SensorHUD::ProjectToView(const Vec3& world, float& x, float& y) const
{
    const Rect& rect = GetRect();
    // A point behind the camera would be mirrored by the perspective division and could land in
    // the view, so it is rejected first.
    if (rect.width <= 0 || rect.height <= 0 || !m_PlotCamera.IsInFront(world))
        return false;
    Viewport viewport;
    viewport.x = static_cast<uint32_t>(std::max(rect.x, 0));
    viewport.y = static_cast<uint32_t>(std::max(rect.y, 0));
    viewport.width = static_cast<uint32_t>(rect.width);
    viewport.height = static_cast<uint32_t>(rect.height);
    Vec3 screen;
    m_PlotCamera.Project(viewport, &screen, &world, 1);
    x = screen.x;
    y = screen.y;
    // The right and bottom borders are outside. For a point beyond the borders x and y are already
    // written, so callers must go by the result and not by the values.
    return x >= static_cast<float>(rect.x) && x < static_cast<float>(rect.x + rect.width) &&
           y >= static_cast<float>(rect.y) && y < static_cast<float>(rect.y + rect.height);
}

float SensorHUD::SymbolRadius(int32_t kind, float radius) const
{
    // Planets, moons and node points keep their own size.
    if (kind == SensorMarker::KIND_PLANET || kind == SensorMarker::KIND_MOON ||
        kind == SensorMarker::KIND_NODE_POINT)
        return radius;
    // Small symbols are enlarged to the radius that PlacePlotCamera worked out for the current
    // zoom. Rings and picking use the same figure, so they fit what is drawn.
    return std::max(radius, m_MinSymbolRadius);
}

bool SensorHUD::WasDrawn(const Actor* actor) const
{
    return std::find(m_DrawnActors.begin(), m_DrawnActors.end(), actor) != m_DrawnActors.end();
}

// Puts the plot camera straight above the followed actor, or above the average position of the
// local player's ships, or above the origin when there are none. It also derives the smallest
// symbol radius from the height.
void SensorHUD::PlacePlotCamera()
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    Vec3 centre(0.0f, 0.0f, 0.0f);
    if (m_pFollowTarget) {
        centre = SensorCentreOf(*m_pFollowTarget);
    } else if (battle) {
        int32_t count = 0;
        for (ShipBase* ship : battle->GetFieldShips()) {
            if (ship && ship->GetPlayerIndex() == battle->GetLocalPlayerIndex()) {
                const Vec3 at = SensorCentreOf(*ship);
                // The sum leaves out the height, since only the place on the plane matters for a
                // view from above.
                centre = Vec3(centre.x + at.x, centre.y + at.y, 0.0f);
                ++count;
            }
        }
        // Dividing is only possible with at least one own ship. With two ships at x = 100 and x =
        // 300 the centre is x = 200.
        if (count > 0)
            centre = Vec3(centre.x / static_cast<float>(count), centre.y / static_cast<float>(count), 0.0f);
    }
    const Rect& rect = GetRect();
    const float aspect =
        rect.height > 0 ? static_cast<float>(rect.width) / static_cast<float>(rect.height) : 4.0f / 3.0f;
    m_PlotCamera.SetProjection(CombatScreen::kFov, aspect, 10.0f, CombatScreen::kFarPlane);
    const float width = rect.width > 0 ? static_cast<float>(rect.width) : 1024.0f;
    // At the plane the view is 2 * height * tan(fov / 2) units across, and dividing by the width
    // gives units per pixel. With height 1000, a tangent of 0.5 and 1000 pixels, a pixel is one
    // unit. Without a usable width, 1024 stands in to avoid dividing by zero.
    m_MinSymbolRadius = kMinSymbolPixels * 2.0f * m_PlotHeight * std::tan(0.5f * CombatScreen::kFov) / width;
    Mat4 look;
    // The camera looks along z, so y has to be the up direction: z would be parallel to the view
    // and leave the rotation undefined.
    Mat4LookAt(look, Vec3(centre.x, centre.y, m_PlotHeight), Vec3(centre.x, centre.y, 0.0f),
               Vec3(0.0f, 1.0f, 0.0f));
    m_PlotCamera.GetToParentMatrix() = look;
    m_PlotCamera.UpdateWorld();
    m_PlotCamera.UpdateView();
}

bool SensorHUD::IsContactShown(const Actor* actor) const
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    // Coverage and friendliness are not asked here. DrawPlot uses this for hostile contacts, while
    // friendly ones go through the coverage test.
    return actor && battle && (actor->IsAlwaysVisible() || actor->GetSeen(battle->GetLocalPlayerIndex()));
}

// Draws one blip of a ship with its shield ring and wake. A ship with several blips comes through
// here once for each, with a different offset, so the counters count blips and not ships.
void SensorHUD::DrawShipSymbol(SimplePainter& painter, ShipBase& ship, const SensorContact& contact,
                               const Vec3& offset)
{
    GameCombatSim* battle = GetScreen()->GetBattle();
    const float* colour = SensorColorFor(ship);
    const float size = contact.m_Radius;
    const Vec3 heading = SensorHeadingOf(ship);
    const BlipTriangle t = MakeBlipTriangle(contact.m_Centre, heading, size, offset);
    for (int e = 0; e < 3; ++e)
        SensorDrawEdge(painter, t.m_Corners[e], t.m_Corners[(e + 1) % 3], ship, colour);
    ++m_Drawn.m_Ships;
    // The list must name a ship once, however many of its blips are drawn.
    if (std::find(m_DrawnActors.begin(), m_DrawnActors.end(), &ship) == m_DrawnActors.end())
        m_DrawnActors.push_back(&ship);

    // The shield ring about the whole ship's triangle.
    const Shield* shield = ship.GetShield();
    const int32_t shieldKind = shield ? shield->GetDesc().Type : ShieldDesc::kNone;
    if (shield && shieldKind != ShieldDesc::kNone &&
        ShieldRingShown(shieldKind, shield->IsActive(), battle->GetTime())) {
        // Built without the offset, so the ring keeps to the ship's own position for whichever
        // blip is being drawn.
        const BlipTriangle whole = MakeBlipTriangle(contact.m_Centre, heading, size);
        // The average of the corners lies a third of the size behind the position: with size 30
        // heading +y the corners at y 10, -20 and -20 average to -10. A ring centred there goes
        // evenly round the triangle.
        const Vec3 c((whole.m_Corners[0].x + whole.m_Corners[1].x + whole.m_Corners[2].x) / 3.0f,
                     (whole.m_Corners[0].y + whole.m_Corners[1].y + whole.m_Corners[2].y) / 3.0f, 0.0f);
        const float* ring =
            ship.IsFriendlyToLocalPlayer() ? SENSORS_ALLY_SHIELD_COLOR : SENSORS_ENEMY_SHIELD_COLOR;
        const float radius = size + 1.5f;
        if (shieldKind == ShieldDesc::kDeflector) {
            // A deflector covers the front half.
            float fx = heading.x, fy = heading.y;
            const float length = std::sqrt(fx * fx + fy * fy);
            fx = length > 1e-6f ? fx / length : 0.0f;
            fy = length > 1e-6f ? fy / length : 1.0f;
            // Rounding can push the cosine slightly past 1, where acos gives NaN, so it is clamped
            // first.
            float theta = std::acos(std::clamp(fy, -1.0f, 1.0f));
            // The arc uses angles that grow towards +x, with the heading at -theta. Heading +x
            // gives acos(0) = 90 degrees, turned to -90, so the arc's middle is at +90 degrees,
            // which is +x again.
            if (fx > 0.0f)
                theta = -theta;
            std::vector<Vec3> arc;
            const float step = kSensorCircle / 32.0f;
            // The arc runs from a quarter turn on one side of the heading to a quarter turn on the
            // other, in 16 steps and 17 points. The small slack keeps the last point when the
            // repeated subtraction has drifted.
            for (float a = kSensorCircle / 4.0f - theta; a >= -kSensorCircle / 4.0f - theta - 1e-4f;
                 a -= step)
                arc.push_back(Vec3(c.x + std::sin(a) * radius, c.y + std::cos(a) * radius, 0.0f));
            SensorStrip(painter, arc, ring);
        } else {
            painter.DrawCircleAt(ring, c, radius, 32);
        }
        ++m_Drawn.m_ShieldRings;
    }

    // The wake: the newest four entries, the newest longest.
    if (contact.m_pMarker && offset.x == 0.0f && offset.y == 0.0f) {
        // A reference, so the trimming below shortens the marker's own list. New entries stand at
        // the back: the front is dropped as the oldest, and drawing runs from the back. Ghost
        // blips with an offset get no wake.
        std::list<WakeSegment>& wake = contact.m_pMarker->m_Wake;
        while (static_cast<int32_t>(wake.size()) > kTrailLimit)
            wake.pop_front();
        int32_t index = 0;
        for (auto it = wake.rbegin(); it != wake.rend(); ++it, ++index) {
            // The reach goes both ways from the midpoint, so a newest entry of length 10 is drawn
            // 4.5 to each side, 9 in all.
            const float reach = it->length * TrailFactor(index);
            painter.DrawLine3D(it->midpoint.x - it->direction.x * reach,
                               it->midpoint.y - it->direction.y * reach, 0.0f,
                               it->midpoint.x + it->direction.x * reach,
                               it->midpoint.y + it->direction.y * reach, 0.0f, colour);
        }
        if (!wake.empty())
            ++m_Drawn.m_Trails;
    }
}

void SensorHUD::DrawPlatformSymbol(SimplePainter& painter, Actor& platform, const SensorContact& contact)
{
    std::vector<Vec3> diamond, spikes;
    PlatformSymbol(contact.m_Centre, SensorHeadingOf(platform), contact.m_Radius, diamond, spikes);
    const float* colour = SensorColorFor(platform);
    SensorStrip(painter, diamond, colour);
    // PlatformSymbol fills in eight spike points whatever its input, so taking the first element
    // needs no check.
    painter.DrawLineList3D(&spikes[0].x, static_cast<uint32_t>(spikes.size()), colour);
    ++m_Drawn.m_Platforms;
    m_DrawnActors.push_back(&platform);
}

// Paints the battle from the ground up. Depth writing is off while this runs, so later steps cover
// earlier ones and the numbered order is what puts symbols above the grid and fog above the
// covered ground.
void SensorHUD::DrawPlot(SimplePainter& painter)
{
    GameCombatSim* battle = GetScreen()->GetBattle();
    const float now = battle->GetTime();

    // 1 to 3. The coverage: the battle area in fog and the covered discs
    // black; the node points and the polar grid (about the first planet,
    // else the origin) show on the covered area only; then the shadows and
    // jammers in fog again. Without a stencil the fog goes first and the
    // grid is cut to the covered area segment by segment, which gives the same
    // picture.
    const float half = GameCombatSim::kFieldHalfSize;
    // The field is a square, and its corners lie sqrt(2) times the half size from the middle, so
    // the disc has to be that large to leave no corner without fog.
    SensorFillDisc(painter, kSensorFog, 0.0f, 0.0f, std::sqrt(2.0f) * half);
    for (const SensorRingRecord& record : m_RingRecords)
        SensorFillDisc(painter, kSensorBlack, record.m_Centre.x, record.m_Centre.y, record.m_Range);
    Vec3 gridCentre(0.0f, 0.0f, 0.0f);
    // With no planet the innermost circle has a radius of 200. Around a planet it starts at 1500.
    float inner = 200.0f;
    if (!m_ContactsByKind[SensorMarker::KIND_PLANET].empty()) {
        const Vec3& at = m_ContactsByKind[SensorMarker::KIND_PLANET].front().m_Centre;
        gridCentre = Vec3(at.x, at.y, 0.0f);
        inner = 1500.0f;
    }
    std::vector<Vec3> grid;
    // Measures in the plane and leaves out the record's height, just as the black discs are
    // painted. With a true distance, the grid would end inside the black area of a source that
    // stands off the plane.
    const auto covered = [this](float x, float y) {
        for (const SensorRingRecord& record : m_RingRecords) {
            const float dx = x - record.m_Centre.x, dy = y - record.m_Centre.y;
            if (dx * dx + dy * dy < record.m_Range * record.m_Range)
                return true;
        }
        return false;
    };
    // 1. Node points: a disc and a ring shrinking towards it every half
    // second, where the sensors cover them (the fog hides the rest).
    for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_NODE_POINT]) {
        auto* node = CachedCast<NodePoint>(contact.m_pActor);
        const float radius = node ? node->GetRadius() : contact.m_Radius;
        const Vec3& at = contact.m_Centre;
        if (!covered(at.x, at.y))
            continue;
        SensorFillDisc(painter, kSensorNodeDisc, at.x, at.y, radius);
        float outer = 0.0f;
        // The ring is 10 units thick. NodeRingRadius answers false at 10 or less, so the inner
        // radius stays above 0.
        if (NodeRingRadius(now, radius, outer))
            SensorFlatRing(painter, kSensorNodeRing, Vec3(at.x, at.y, 0.0f), outer - 10.0f, outer);
        ++m_Drawn.m_NodePoints;
    }
    // 2. The polar grid.
    const auto segment = [&](float x0, float y0, float x1, float y1) {
        // A piece is kept or dropped whole by its midpoint, so the grid can overshoot or fall
        // short of the coverage border by about half a piece.
        if (covered(0.5f * (x0 + x1), 0.5f * (y0 + y1))) {
            grid.push_back(Vec3(x0, y0, 0.0f));
            grid.push_back(Vec3(x1, y1, 0.0f));
        }
    };
    // This gives 43 circles, k from 0 to 42, so their radii reach from inner to inner + 8400.
    for (int k = 0; k * 200 < 8500; ++k) {
        const float r = inner + 200.0f * static_cast<float>(k);
        for (int i = 0; i < 32; ++i) {
            const float a = kSensorCircle * static_cast<float>(i) / 32.0f;
            const float b = kSensorCircle * static_cast<float>(i + 1) / 32.0f;
            segment(gridCentre.x + std::sin(a) * r, gridCentre.y + std::cos(a) * r,
                    gridCentre.x + std::sin(b) * r, gridCentre.y + std::cos(b) * r);
        }
    }
    constexpr float kSpokeSegment = 100.0f;
    for (int i = 0; i < 64; ++i) {
        const float t = kSensorCircle * static_cast<float>(i) / 64.0f;
        const float sx = std::sin(t), cy = std::cos(t);
        // The spokes are cut into short pieces because each piece is tested for coverage
        // separately. One long line would be shown or hidden as a whole.
        for (float r = inner; r < 10000.0f; r += kSpokeSegment) {
            const float e = std::min(r + kSpokeSegment, 10000.0f);
            segment(gridCentre.x + sx * r, gridCentre.y + cy * r, gridCentre.x + sx * e,
                    gridCentre.y + cy * e);
        }
    }
    // Everything goes out in one call. The check is needed because with nothing covered there is
    // no first element to take.
    if (!grid.empty())
        painter.DrawLineList3D(&grid[0].x, static_cast<uint32_t>(grid.size()), kSensorGrid);
    // The shapes come after the grid and node points so that the fog covers those again inside a
    // shadow or a jammed area.
    for (const SensorRingRecord& record : m_RingRecords) {
        for (const std::unique_ptr<SensorQueryShape>& shape : record.m_Shapes)
            shape->Draw(painter, kSensorFog);
    }

    // 4. Planets: spinning globes.
    for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_PLANET]) {
        const auto* planet = CachedCast<Planet>(contact.m_pActor);
        // The side colour needs both an owner and a population. An owned planet with nobody on it
        // is drawn neutral.
        const bool held = contact.m_pActor->GetPlayerIndex() >= 0 && planet && planet->GetPopulation() > 0.0f;
        const float* colour = held ? SensorColorFor(*contact.m_pActor) : SENSORS_NEUTRAL_COLOR;
        for (const std::vector<Vec3>& circle : GlobeCircles(contact.m_Centre, contact.m_Radius, m_GlobeSpin))
            SensorStrip(painter, circle, colour);
        ++m_Drawn.m_Globes;
    }
    // 5. Moons: still globes.
    for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_MOON]) {
        for (const std::vector<Vec3>& circle : GlobeCircles(contact.m_Centre, contact.m_Radius, 0.0f))
            SensorStrip(painter, circle, SENSORS_NEUTRAL_COLOR);
        ++m_Drawn.m_Globes;
    }
    // 6. Rocks: a ring facing the camera, a drop line and a circle on the plane.
    const Mat4& eye = m_PlotCamera.GetViewInverse();
    const Vec3 right(eye(0, 0), eye(0, 1), eye(0, 2));
    // The up direction is row 2 and not row 1, which is forward in this engine's matrices. With
    // both axes taken from the camera, the ring faces the viewer.
    const Vec3 up(eye(2, 0), eye(2, 1), eye(2, 2));
    for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_ASTEROID]) {
        // The actor's own position is used because it has the height. The contact's centre lies on
        // the battle plane and would leave the drop line without length.
        const Vec3& at = contact.m_pActor->GetPosition();
        const float r = contact.m_Radius;
        std::vector<Vec3> ring;
        for (int i = 0; i <= 12; ++i) {
            const float t = kSensorCircle * static_cast<float>(i) / 12.0f;
            const float s = std::sin(t) * r, c = std::cos(t) * r;
            ring.push_back(Vec3(at.x + right.x * s + up.x * c, at.y + right.y * s + up.y * c,
                                at.z + right.z * s + up.z * c));
        }
        SensorStrip(painter, ring, kSensorRockGrey);
        painter.DrawLine3D(at.x, at.y, at.z, at.x, at.y, 0.0f, kSensorOrange);
        painter.DrawCircleAt(kSensorOrange, Vec3(at.x, at.y, 0.0f), 0.8f * r, 32);
        ++m_Drawn.m_RockRings;
    }
    // 7. Friendly missiles where covered.
    const auto drawDiamond = [&](const SensorContact& contact) {
        // The diamond keeps its points on the world axes and ignores the missile's heading. Its
        // first point is repeated at the end to close the strip.
        const Vec3& p = contact.m_Centre;
        const float s = contact.m_Radius;
        const std::vector<Vec3> diamond = {Vec3(p.x, p.y + s, 0.0f), Vec3(p.x + s, p.y, 0.0f),
                                           Vec3(p.x, p.y - s, 0.0f), Vec3(p.x - s, p.y, 0.0f),
                                           Vec3(p.x, p.y + s, 0.0f)};
        SensorStrip(painter, diamond, SensorColorFor(*contact.m_pActor));
        ++m_Drawn.m_Diamonds;
        m_DrawnActors.push_back(contact.m_pActor);
    };
    for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_FRIENDLY_MISSILE]) {
        if (PassesSensorCoverage(m_RingRecords, contact.m_Centre, contact.m_Radius))
            drawDiamond(contact);
    }
    // 8. What the local player detects of the hostile side, while anything covers.
    if (!m_RingRecords.empty()) {
        // Hostile contacts are shown by what the battle says the local player has seen, not by the
        // coverage test used for friendly missiles above.
        for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_HOSTILE_MISSILE]) {
            if (IsContactShown(contact.m_pActor))
                drawDiamond(contact);
        }
        for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_HOSTILE_SHIP]) {
            if (!IsContactShown(contact.m_pActor))
                continue;
            // Platforms are sorted out before the ship cast, so that they get the diamond with
            // spikes and not the triangle.
            if (CachedCast<DefencePlatform>(contact.m_pActor)) {
                DrawPlatformSymbol(painter, *contact.m_pActor, contact);
                continue;
            }
            auto* ship = CachedCast<ShipBase>(contact.m_pActor);
            if (!ship)
                continue;
            // A ship without a marker has no ghost blips and is drawn once at its own place.
            const int32_t parts = contact.m_pMarker ? contact.m_pMarker->m_GhostCount : 0;
            if (parts <= 0) {
                DrawShipSymbol(painter, *ship, contact, Vec3(0.0f, 0.0f, 0.0f));
                continue;
            }
            // A jamming ship shows as several blips, each only where covered.
            for (int32_t i = 0; i < parts; ++i) {
                const Vec3 offset = contact.m_pMarker->GetGhostOffset(i);
                // Each blip is tested at the place where it would appear, so some of a ship's
                // blips can show while others are hidden.
                const Vec3 at(contact.m_Centre.x + offset.x, contact.m_Centre.y + offset.y,
                              contact.m_Centre.z);
                if (PassesSensorCoverage(m_RingRecords, at, contact.m_Radius))
                    DrawShipSymbol(painter, *ship, contact, offset);
            }
        }
    }
    // 9. Friendly ships and platforms where covered.
    for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_FRIENDLY_SHIP]) {
        // A jammer that touches the contact hides even a friendly ship here, because
        // PassesSensorCoverage lets jamming overrule range.
        if (!PassesSensorCoverage(m_RingRecords, contact.m_Centre, contact.m_Radius))
            continue;
        if (CachedCast<DefencePlatform>(contact.m_pActor))
            DrawPlatformSymbol(painter, *contact.m_pActor, contact);
        else if (auto* ship = CachedCast<ShipBase>(contact.m_pActor))
            DrawShipSymbol(painter, *ship, contact, Vec3(0.0f, 0.0f, 0.0f));
    }
    // 10. Pulses where actors were destroyed.
    m_Pulses.erase(std::remove_if(m_Pulses.begin(), m_Pulses.end(),
                                  [now](const Pulse& pulse) { return now - pulse.m_Start > kPulseLife; }),
                   m_Pulses.end());
    for (const Pulse& pulse : m_Pulses) {
        const float age = now - pulse.m_Start;
        const float outer = PulseOuterRadius(age, pulse.m_Size);
        const float innerRadius = PulseInnerRadius(age, pulse.m_Size);
        // Own and allied losses share the player's colour, although the pulse tells them apart.
        const float* colour = pulse.m_Relation == 0 ? SENSORS_ENEMY_COLOR : SENSORS_PLAYER_COLOR;
        // Six short rays, 60 degrees apart, move outwards. For size 10 at age 1 each runs from 4.5
        // to 10.5 units from the centre.
        for (int i = 0; i < 6; ++i) {
            const float t = kSensorCircle * static_cast<float>(i) / 6.0f;
            painter.DrawLine3D(pulse.m_Centre.x + std::sin(t) * innerRadius,
                               pulse.m_Centre.y + std::cos(t) * innerRadius, 0.0f,
                               pulse.m_Centre.x + std::sin(t) * outer, pulse.m_Centre.y + std::cos(t) * outer,
                               0.0f, colour);
        }
        ++m_Drawn.m_Pulses;
    }
}

void SensorHUD::DrawTargetRing(SimplePainter& painter, const Vec3& centre, float radius)
{
    GameCombatSim* battle = GetScreen()->GetBattle();
    const float ring = TargetRingRadius(battle->GetTime(), radius);
    // The ring lies on the plane even for a target with height. Its thickness is in world units,
    // so it looks thinner from higher up.
    const Vec3 at(centre.x, centre.y, 0.0f);
    painter.DrawCircleAt(kSensorTarget, at, ring, 32);
    SensorFlatRing(painter, kSensorTarget, at, ring, ring + SENSORS_TARGET_SELECTION_THICKNESS);
    ++m_Drawn.m_TargetRings;
}

// Draws the arrows of planned moves and the rings around targets and selected actors. It has a 3D
// pass of its own after the plot, so these marks lie on top and can be left out while the HUD is
// hidden.
void SensorHUD::DrawSelectionPass(SimplePainter& painter)
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen->GetBattle();
    CombatSelection& selection = screen->GetSelection();
    // Waypoint arrows: the formation being turned, else every mobile selected ship's.
    if (m_FormationTool.IsDragging()) {
        // While a formation is being turned, the arrows come from the tool's preview and all share
        // its facing. The waypoints the ships already have are not shown meanwhile.
        const FormationWaypoints& preview = m_FormationTool.GetWaypoints();
        Mat3 turn;
        Mat3FromQuat(turn, preview.m_Facing);
        const Vec3 facing(turn(1, 0), turn(1, 1), turn(1, 2));
        for (const Vec3& destination : preview.m_Destinations) {
            SensorStrip(painter, WaypointArrow(false, destination, facing), kSensorArrow);
            ++m_Drawn.m_Arrows;
        }
    } else {
        ShipBase* allies[MAX_SELECTION_SIZE];
        Ship* movers[MAX_SELECTION_SIZE];
        // Both buffers have room for the largest selection, and only the counts returned tell how
        // many entries are filled. The rest is uninitialised.
        const int32_t allyCount = m_Overlays.CollectAllies(selection, allies);
        const int32_t moverCount = m_Overlays.CollectWaypointShips(allies, allyCount, movers);
        const double clock = SensorClockSeconds();
        for (int32_t i = 0; i < moverCount; ++i) {
            const CombatWaypoint& waypoint = movers[i]->GetWaypoint();
            const bool sprint = (waypoint.Flags & 1) != 0;
            // A sprint arrow is left out during the off part of its flash. Normal arrows are drawn
            // in each frame.
            if (sprint && !BattleOverlays::SprintGhostVisible(clock, COMBATHUD_WAYPOINT_FLASH_ON_PERIOD,
                                                              COMBATHUD_WAYPOINT_FLASH_OFF_PERIOD))
                continue;
            Mat3 turn;
            Mat3FromQuat(turn, waypoint.Orientation);
            const Vec3 facing(turn(1, 0), turn(1, 1), turn(1, 2));
            SensorStrip(painter, WaypointArrow(sprint, waypoint.Position, facing), kSensorArrow);
            ++m_Drawn.m_Arrows;
        }
    }
    const int32_t local = battle->GetLocalPlayerIndex();
    for (Actor* actor : selection.GetSelection()) {
        if (!actor)
            continue;
        if (const auto* ship = CachedCast<ShipBase>(actor)) {
            if (const ShipWeapons* weapons = ship->GetWeapons()) {
                for (const WeaponBank& bank : weapons->GetBanks()) {
                    // The queue holds what the player ordered the bank at.
                    for (const TargetRef& target : bank.m_TargetQueue) {
                        if (!target.HasTarget())
                            continue;
                        if (Actor* aimed = target.GetActor()) {
                            // The target of an order is ringed only while it can be seen.
                            // Otherwise the ring would give away where a ship has gone after it
                            // dropped out of sight.
                            if (!aimed->IsAlwaysVisible() && !aimed->GetSeen(local))
                                continue;
                            const SensorMarker& marker = aimed->GetSensorMarker();
                            // Ships are ringed at the marker's centre, where their symbol is
                            // drawn, and anything else at its real centre.
                            const bool plain = CachedCast<ShipBase>(aimed) != nullptr;
                            DrawTargetRing(painter, plain ? marker.m_ViewCentre : SensorCentreOf(*aimed),
                                           SymbolRadius(marker.m_IconKind, marker.m_ViewRadius));
                        } else {
                            // An order aimed at a place has no actor to take a size from, so it
                            // gets a fixed radius.
                            DrawTargetRing(painter, target.GetWorldPosition(), kPointTargetRadius);
                        }
                    }
                }
            }
        }
        const SensorMarker& marker = actor->GetSensorMarker();
        const Vec3 at(marker.m_ViewCentre.x, marker.m_ViewCentre.y, 0.0f);
        // Computed like the contact's radius, so the ring fits around the symbol at any zoom.
        const float radius = SymbolRadius(marker.m_IconKind, marker.m_ViewRadius);
        painter.DrawCircleAt(kSensorSelection, at, radius, 32);
        SensorFlatRing(painter, kSensorSelection, at, radius, radius + SENSORS_ALLY_SELECTION_THICKNESS);
        ++m_Drawn.m_SelectionRings;
    }
}

void SensorHUD::DrawNamesAndLabels(SimplePainter& painter)
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const Font& font = resources->GetDefaultFont();
    // The flag is set before loading, so an icon that fails is not tried again each frame. Its
    // pointer stays null, and the names are still drawn without it.
    if (!m_bIconsTried) {
        m_bIconsTried = true;
        for (int i = 0; i < 3; ++i) {
            if (!CreateSpriteFromTable(kHealthIconNames[i], m_pHealthIcons[i]))
                m_pHealthIcons[i].reset();
        }
    }
    // Ship names with their health, when the tactical information is on.
    if (m_bShowTacticalInfo) {
        for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_FRIENDLY_SHIP]) {
            auto* ship = CachedCast<ShipBase>(contact.m_pActor);
            float x = 0.0f, y = 0.0f;
            if (!ship || !ProjectToView(contact.m_Centre, x, y))
                continue;
            // The design's name, else the ship's class.
            std::string name = ship->GetDesignName();
            if (name.empty()) {
                const char* shipClass = ShipClassName(ship->GetShipClass());
                name = shipClass ? shipClass : "";
            }
            float ex = 0.0f, ey = 0.0f;
            const Vec3 edge(contact.m_Centre.x + contact.m_Radius, contact.m_Centre.y, contact.m_Centre.z);
            // The blip's half width in pixels, taken from a second point one radius along x. It is
            // 0 when that point is outside the view, and the text then starts close to the centre.
            const int32_t blip = ProjectToView(edge, ex, ey) ? static_cast<int32_t>(std::fabs(ex - x)) : 0;
            Rect size{0, 0, 0, 0};
            font.MeasureString(&size, name.c_str(), nullptr, 0);
            // The health icon beside the blip, the name 5 pixels right of it.
            Sprite* icon = m_pHealthIcons[SensorHealthState(ship->GetMaxHealth() > 0.0f
                                                                ? ship->GetHealth() / ship->GetMaxHealth()
                                                                : 1.0f)]
                               .get();
            // A ship with a maximum health of 0 counts as full, which avoids the division by zero.
            // A missing icon takes no room, and the name moves left into its place.
            const int32_t iconWidth = icon ? icon->GetRect()[2] : 0;
            const int32_t iconHeight = icon ? icon->GetRect()[3] : 0;
            // With x = 400, a blip of 12 and an icon 16 wide, the icon starts at 416 and the name
            // at 437.
            const int32_t iconLeft = static_cast<int32_t>(x) + blip + 4;
            const int32_t left = iconLeft + iconWidth + 5;
            const int32_t middle = static_cast<int32_t>(y);
            font.DrawText(name.c_str(), Rect{left, middle - size.height / 2, size.width, size.height},
                          nullptr, SENSORS_NAME_COLOR, true);
            ++m_Drawn.m_Names;
            if (icon) {
                const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                icon->Draw(Rect{iconLeft, middle - iconHeight / 2, iconWidth, iconHeight}, white, 0);
                ++m_Drawn.m_HealthIcons;
            }
        }
    }
    // Node point labels with a leader line down to the node.
    for (const SensorContact& contact : m_ContactsByKind[SensorMarker::KIND_NODE_POINT]) {
        auto* node = CachedCast<NodePoint>(contact.m_pActor);
        float x = 0.0f, y = 0.0f;
        if (!node || !ProjectToView(node->GetPosition(), x, y))
            continue;
        char text[256];
        // The buffer is fixed, and snprintf cuts a longer name off and still ends it with a zero.
        std::snprintf(text, sizeof(text), "%s (%.1f-ly)", node->m_Name.c_str(), node->m_Threshold);
        Rect size{0, 0, 0, 0};
        font.MeasureString(&size, text, nullptr, 0);
        // Screen y grows downwards, so the label ends 40 pixels above the node. The leader line
        // runs from there to the node, and the box is 150 pixels to each side so that the centred
        // text stands over it.
        const int32_t bottom = static_cast<int32_t>(y) - 40;
        const Rect box{static_cast<int32_t>(x) - 150, bottom - size.height, 300, size.height};
        const TextAlign centred(1, 0);
        font.DrawText(text, box, &centred, SENSORS_NAME_COLOR, true);
        if (painter.Begin2D(nullptr)) {
            painter.DrawLine2D(x, static_cast<float>(bottom), x, y, SENSORS_NAME_COLOR);
            painter.End2D();
        }
        ++m_Drawn.m_NodeLabels;
    }
}

// Builds and draws one frame. The lists and counters are renewed even when the device is lost, so
// that picking and queries still work. Drawing itself needs a battle, a painter and a working
// device.
void SensorHUD::Draw()
{
    CombatScreen* screen = GetScreen();
    if (!screen)
        return;
    GameCombatSim* battle = screen->GetBattle();
    IApplication* application = IApplication::Get();
    SimplePainter* painter = application ? application->GetSimplePainter() : nullptr;
    DrawDevice* device = painter ? painter->GetDrawDevice() : nullptr;
    // The counts and the drawn actors describe one frame, so both start empty before anything is
    // drawn.
    m_Drawn = DrawnCounts();
    m_DrawnActors.clear();
    RebuildContacts();
    // Has to follow RebuildContacts, which has just thrown the old records away and filled the
    // lists this step reads.
    RebuildRingRecords();
    // The planets' globes turn 0.05 radians a second.
    const double clock = SensorClockSeconds();
    // A negative last clock marks the first draw, which only stores the time. A clock that stands
    // still or runs backwards adds no turn.
    if (m_LastDrawClock >= 0.0 && clock > m_LastDrawClock) {
        // The turn grows by the time passed, so its speed does not depend on the frame rate.
        // Wrapping at a full circle keeps the number small and its precision even.
        m_GlobeSpin =
            std::fmod(m_GlobeSpin + 0.05f * static_cast<float>(clock - m_LastDrawClock), kSensorCircle);
    }
    m_LastDrawClock = clock;
    if (battle && painter && device && !device->IsLost()) {
        // The device state is shared with whatever draws next, so it is saved here and put back at
        // the end of the block.
        const bool scissor = device->GetScissorTest();
        const bool depthWrite = device->GetDepthWrite();
        device->SetScissorTest(false);
        device->Clear(kSensorBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
        // With nothing written to the depth buffer, the flat layers at height 0 do not fight each
        // other and the drawing order decides.
        device->SetDepthWrite(false);
        PlacePlotCamera();
        if (painter->Begin3D(&m_PlotCamera, nullptr)) {
            DrawPlot(*painter);
            painter->End3D();
        }
        if (screen->IsHudShown() && painter->Begin3D(&m_PlotCamera, nullptr)) {
            DrawSelectionPass(*painter);
            painter->End3D();
        }
        // The firing arcs of the bank the player points at, seen from above.
        std::string design;
        int32_t group = 0, bank = 0;
        // The pass is begun last in the condition, so it is opened only when there is an arc to
        // draw, and each successful begin has its matching end.
        if (screen->IsHudShown() && screen->GetArcBank(design, group, bank) &&
            painter->Begin3D(&m_PlotCamera, nullptr)) {
            m_Drawn.m_FiringArcs =
                BattleOverlays::DrawFiringArcs(painter, screen->GetSelection(), design, group, bank, true);
            painter->End3D();
        }
        // Runs after the 3D passes have ended, because it opens 2D passes of its own.
        DrawNamesAndLabels(*painter);
        UpdateSensorMousePointer();
        // The rectangle being dragged.
        if (m_pBandbox && m_pBandbox->IsActive() && painter->Begin2D(nullptr)) {
            // The corners go round the rectangle in order, and the loop closes itself from the
            // fourth back to the first.
            const Rect& r = m_pBandbox->GetRect();
            const float points[] = {static_cast<float>(r.x),           static_cast<float>(r.y),
                                    static_cast<float>(r.x + r.width), static_cast<float>(r.y),
                                    static_cast<float>(r.x + r.width), static_cast<float>(r.y + r.height),
                                    static_cast<float>(r.x),           static_cast<float>(r.y + r.height)};
            painter->DrawLineLoop2D(points, 4, kSensorSelection);
            painter->End2D();
        }
        device->SetDepthWrite(depthWrite);
        device->SetScissorTest(scissor);
    }
    // Runs whenever there is a screen, even without a usable device, and after the saved state has
    // been restored.
    screen->DrawOverlays();
}
