/*
 * Draws the star map from the strategy client's systems, fleets and lines, and routes input to the
 * HUDs over it. Rebuild turns the client's state into lists, draw items, HUD trackers and markers,
 * in that order, because items point at lines the lists own and marker flags read the HUD records.
 * Each Render then places and culls the items, sorts them far to near and draws them between the
 * sky and the particle layers. HUD records, trackers, markers and marker flags are parallel arrays
 * in the client's system order. Client positions are doubled into scene space before they meet the
 * camera.
 */
#include "game/ui/starmap/StarMapScene.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/RefCounted.h"
#include "engine/core/app/Application.h"
#include "engine/fx/CombatStarPainter.h"
#include "engine/fx/DynamicMeshBuilder.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/SimplePainter.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/starmap/GateLineAnimation.h"
#include "game/ui/starmap/HudTracker.h"
#include "game/ui/starmap/MiniMeshPainter.h"
#include "game/ui/starmap/NodeLineRenderer.h"
#include "game/ui/starmap/StarMapLocationList.h"
#include "game/ui/starmap/StarMapViewAccess.h"
#include "game/ui/starmap/SystemHudPainter.h"
#include "game/ui/starmap/SystemMarkerSet.h"
#include "game/ui/starmap/TradeLine.h"
#include "game/ui/starmap/TradePainterSet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

// Radians in one degree: multiplying by it converts, so -45 degrees becomes about -0.785.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// Scene space is twice the scale of the strategy positions. A position must be doubled exactly
// once before it is compared with the camera: (3, 1, 0) on the map stands at (6, 2, 0) in the
// scene. StarMapDrawItem::m_Position is stored already doubled.
Vec3 Doubled(const Vec3& v)
{
    return Vec3(v.x * 2.0f, v.y * 2.0f, v.z * 2.0f);
}

// Squared distances order the same way as real ones, so comparisons can skip the square root;
// PrepareItems takes the root where it needs a true length.
float SceneDistanceSquared(const Vec3& a, const Vec3& b)
{
    Vec3 d;
    Vec3Subtract(d, a, b);
    return Vec3LengthSquared(d);
}

// The scene keeps the returned texture in a member and gives its reference back with SafeRelease
// in the destructor.
Texture* LoadSceneTexture(const char* name)
{
    TextureKey key;
    key.m_Name = name;
    return Texture::TextureFromFile(key, false);
}

// Takes red, green, blue, alpha and packs alpha into the top byte, then red, green and blue.
// Channels are clamped first, as a value above 1 would spill into the next byte. {1, 0.5, 0, 1}
// gives 255, 127, 0, 255, which is 0xFFFF7F00.
uint32_t PackArgb(const float colour[4])
{
    auto channel = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return (channel(colour[3]) << 24) | (channel(colour[0]) << 16) | (channel(colour[1]) << 8) |
           channel(colour[2]);
}

// Rows 0 to 2 of the camera's world matrix are its right, forward and up axes.
Vec3 CameraAxis(const Camera& camera, int row)
{
    const Mat4& world = camera.GetViewInverse();
    return Vec3(world(row, 0), world(row, 1), world(row, 2));
}

} // namespace

// The rig is built once, on the first call, and then shared by reference; a scene that wants to
// alter its lights has to work on its own copy, as InitLights does.
const LightSet& GetStarMapLightRig()
{
    static const LightSet rig = [] {
        LightSet lights;
        const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const float grey[4] = {0.7f, 0.7f, 0.7f, 1.0f};
        std::copy(ambient, ambient + 4, lights.m_Ambient);
        lights.m_Light1Yaw = 330.0f;
        lights.m_Light1Pitch = 0.0f;
        std::copy(white, white + 4, lights.m_Light1Diffuse);
        std::copy(white, white + 4, lights.m_Light1Specular);
        lights.m_Light2Yaw = 270.0f;
        lights.m_Light2Pitch = 0.0f;
        std::copy(grey, grey + 4, lights.m_Light2Diffuse);
        std::copy(grey, grey + 4, lights.m_Light2Specular);
        lights.m_NumLights = 2;
        lights.m_UseSpecular = 1;
        return lights;
    }();
    return rig;
}

int32_t StarMapBackgroundStarCount(float modifier)
{
    // Written as a negated comparison so that NaN, too, ends up as zero stars instead of reaching
    // the integer conversion.
    if (!(modifier > 0.0f))
        return 0;
    return static_cast<int32_t>(modifier * 4000.0f);
}

// Kept apart from the scene so that any painter can be given the same sky; equal seeds and
// modifiers pass equal star settings to the painter.
void InitStarMapSky(CombatStarPainter& painter, float starsModifier, uint32_t seed)
{
    painter.AddSkyModel(StarMapScene::kSkyMesh, StarMapScene::kSkyTexture, StarMapScene::kSkyEffect, 0.0f,
                        0.0f, 0.0f);
    painter.SetStars(seed, StarMapBackgroundStarCount(starsModifier), nullptr, 0, nullptr);
}

// A null device makes a headless scene: effects, textures, the sensor sprite and the glow quads
// are skipped, while lists, markers and HUD zones still work. An asset that fails to load is
// logged and construction goes on, so drawing code has to check its pointers.
StarMapScene::StarMapScene(StrategyClient* client, Camera* camera, StarMapViewAccess* view,
                           DrawDevice* device, float starsModifier)
    : m_pClient(client), m_pCamera(camera), m_pView(view), m_pDevice(device)
{
    EffectLibrary* library = GetEffectLibrary();
    if (device && library) {
        if (library->GetEffect(kSceneEffect, &m_pSceneEffect))
            m_SceneParams.Bind(m_pSceneEffect);
        else
            LogWarning("StarMapScene: the effect %s did not load\n", kSceneEffect);
    }
    m_pStarPainter = std::make_unique<CombatStarPainter>();
    m_pNodeLines = std::make_unique<NodeLineRenderer>(device);
    m_pTradePainters = TradePainterSet::Create(device);
    if (device && !CreateSpriteFromTable(kSensorRangeSprite, m_pSensorRangeSprite))
        LogWarning("StarMapScene: the sprite %s is missing\n", kSensorRangeSprite);
    // Three separate managers give three moments in the frame at which particles can be drawn:
    // before the objects, after them, and after the glow quads. The system markers live in the
    // middle one.
    for (ParticleSystemManager*& manager : m_Particles)
        manager = ParticleSystemManager::Create();
    if (device && library) {
        if (!library->GetEffect(kStarEffect, &m_pStarEffect))
            LogWarning("StarMapScene: the effect %s did not load\n", kStarEffect);
        m_pStarTexture = LoadSceneTexture(kStarTexture);
        m_pStarCenterTexture = LoadSceneTexture(kStarCenterTexture);
        m_pGlowQuads = new DynamicMeshBuilder;
        // If the batch cannot attach it is dropped at once; PrepareItems, BuildGlowQuad and
        // DrawGlowQuads all read a null m_pGlowQuads as having no quads to draw.
        if (!m_pGlowQuads->Attach(device)) {
            LogWarning("StarMapScene: the glow quad batch could not be made\n");
            SafeRelease(m_pGlowQuads);
        }
    }
    InitSky(starsModifier);
    InitLights();
    // Headless scenes keep a painter too: the HUDs' zones and hit tests need no pixels.
    m_pHudPainter = std::make_unique<SystemHudPainter>();
    m_pFleetRecord = std::make_unique<StarMapLocationList>();
    // The tracker is handed raw pointers to the painter and the record, so both are made before it
    // and have to outlive it.
    m_pFleetHud = std::make_unique<HudTracker>(camera, m_pHudPainter.get(), m_pFleetRecord.get(), view);
    m_pFleetHud->SetFleetRecord(true);
    if (device && library)
        m_pMiniMeshes = std::make_unique<MiniMeshPainter>();
}

// Teardown runs from users to what they use: markers before the particle managers, trackers before
// their records and the shared HUD painter, and the quad batch is detached before its reference is
// dropped.
StarMapScene::~StarMapScene()
{
    m_Markers.clear(); // their effects go back to the manager before it is destroyed
    m_HudTrackers.clear();
    m_HudRecords.clear();
    m_pFleetHud.reset();
    m_pHudPainter.reset();
    m_pMiniMeshes.reset();
    m_Lists.Clear();
    m_Items.clear();
    if (m_pGlowQuads)
        m_pGlowQuads->Detach();
    SafeRelease(m_pGlowQuads);
    SafeRelease(m_pStarTexture);
    SafeRelease(m_pStarCenterTexture);
    SafeRelease(m_pStarEffect);
    SafeRelease(m_pSceneEffect);
    for (ParticleSystemManager*& manager : m_Particles)
        ParticleSystemManager::Destroy(&manager);
}

void StarMapScene::InitSky(float starsModifier)
{
    // One seed a second: two views built in the same second share their sky.
    InitStarMapSky(*m_pStarPainter, starsModifier, RandomSeedFromTime());
}

// Sets the lights on m_SceneParams after the constructor has bound the scene effect, and keeps a
// copy in m_Lights.
void StarMapScene::InitLights()
{
    m_Lights = GetStarMapLightRig();
    m_SceneParams.SetLights(m_Lights);
}

// Advances the particles and the clock only. m_Time drives the TIME shader parameter and the node
// line health colours, whereas flashing and staggered work count rendered frames in m_FrameCount.
void StarMapScene::Update(float dt)
{
    for (ParticleSystemManager* manager : m_Particles)
        if (manager)
            manager->Update(dt);
    m_Time += dt;
}

// Call this whenever systems, fleets or lines change. BuildItems has to follow the list rebuild
// because items keep raw line pointers, and BuildMarkers follows BuildHuds because it reads gate
// owners from the new records. RefreshCommRequests comes last: it adds the message bits and is the
// step that actually shows the markers.
void StarMapScene::Rebuild()
{
    if (!m_pClient)
        return;
    m_Lists.Rebuild(*m_pClient);
    BuildItems();
    BuildHuds();
    BuildMarkers();
    RefreshCommRequests();
    // Makes the next DrawObjects lay visible line ribbons afresh even if the camera stands still.
    m_bRebuildNow = true;
}

// A single fleet's change costs a whole rebuild. The HUD trackers are recreated by it, so a
// pointer from FindSystemHud or GetFleetHud should be fetched again afterwards.
void StarMapScene::OnFleetChanged(StarFleet* fleet)
{
    (void)fleet; // the fleet's legs are part of the node lines the rebuild makes
    Rebuild();
}

// Zero means the message kind has no marker, and RefreshCommRequests then skips the message
// without asking for its target.
uint32_t StarMapScene::CommMarkerFlag(int32_t kind)
{
    switch (kind) {
    case kCommRally:
        return MARKER_RALLY;
    case kCommDefend:
        return MARKER_DEFEND;
    case kCommAttack:
        return MARKER_ATTACK;
    default:
        return 0;
    }
}

// Can be run alone when messages change: it replaces just the message bits and leaves ownership,
// gate, battle and note bits as BuildMarkers set them.
void StarMapScene::RefreshCommRequests()
{
    // Clearing first lets a withdrawn request lose its marker. Without it, bits would pile up,
    // since the loop below can only add them.
    for (uint32_t& flags : m_MarkerFlags)
        flags &= ~kCommMarkerFlags;
    const StrategyPlayer* local = m_pClient ? m_pClient->GetPlayer() : nullptr;
    if (local) {
        const CommMessageList& messages = local->m_CommMessages;
        for (int32_t i = 0; i < messages.GetCount(); ++i) {
            const CommMessage* message = messages.GetAt(i);
            const uint32_t flag = message ? CommMarkerFlag(message->GetKind()) : 0u;
            // A target of 0 stands for no system and is passed over.
            const uint32_t target = flag ? message->GetTargetSystem() : 0u;
            if (!target)
                continue;
            // Systems are matched by ID, not by index. Several messages may aim at one system, and
            // their bits add up, so a rally and a defend request show both markers.
            for (size_t s = 0; s < m_Markers.size(); ++s)
                if (m_Markers[s]->GetSystem() && m_Markers[s]->GetSystem()->GetID() == target)
                    m_MarkerFlags[s] |= flag;
        }
    }
    for (size_t s = 0; s < m_Markers.size(); ++s)
        ShowMarker(s);
}

// Fills one flag word per system but shows nothing itself; the caller has to follow it with
// RefreshCommRequests. The client must not be null here, which Rebuild checks.
void StarMapScene::BuildMarkers()
{
    // The existing sets are kept when the client still has the same systems in the same order, so
    // a rebuild does not restart their effects. One added, removed or swapped system remakes them
    // all.
    const int32_t count = m_pClient->GetSystemCount();
    bool same = m_Markers.size() == size_t(count);
    for (int32_t i = 0; same && i < count; ++i)
        same = m_Markers[size_t(i)]->GetSystem() == m_pClient->GetSystem(i);
    if (!same) {
        m_Markers.clear();
        for (int32_t i = 0; i < count; ++i) {
            // Null systems get a set as well, so that marker i, flag word i and system i stay in
            // step.
            auto marker = std::make_unique<SystemMarkerSet>(m_Particles[1], m_pClient->GetSystem(i));
            // Matches the doubling of positions between map and scene.
            marker->SetPositionScale(2.0f);
            marker->SetSunHighlight(AreSystemsDimmed());
            m_Markers.push_back(std::move(marker));
        }
    }
    // Starts from zero for every system, which also wipes the message bits until
    // RefreshCommRequests puts them back.
    m_MarkerFlags.assign(size_t(count), 0u);
    const StrategyPlayer* local = m_pClient->GetPlayer();
    for (int32_t i = 0; i < count; ++i) {
        const StarSystem* system = m_pClient->GetSystem(i);
        if (!system)
            continue;
        uint32_t flags = 0;
        const StrategyPlayer* owner = system->GetOwner();
        // The cast makes both sides of the comparison pointers to the same base, so the home check
        // compares like with like.
        const bool home = owner && owner->m_pHomeSystem == static_cast<const IStarSystem*>(system);
        // An owned system gets exactly one of four bits: home replaces owned, and local replaces
        // other. The local player's home carries MARKER_LOCAL_HOME without MARKER_LOCAL_OWNED; a
        // system with no owner has none of the four.
        if (owner && owner == local)
            flags |= home ? MARKER_LOCAL_HOME : MARKER_LOCAL_OWNED;
        else if (owner)
            flags |= home ? MARKER_OTHER_HOME : MARKER_OTHER_OWNED;
        if (local && !system->HasExplored(local))
            flags |= MARKER_UNEXPLORED;
        const StarMapLocationList* record =
            size_t(i) < m_HudRecords.size() ? m_HudRecords[size_t(i)].get() : nullptr;
        // Set only when the HUD record at this index belongs to this system and names a gate
        // owner. ShowMarker relies on that when it indexes the records to find the tint.
        if (record && record->GetSystem() == system && record->GetGateOwner() >= 0)
            flags |= MARKER_PRIMARY_PLAYER;
        if (local && system->GetRecentBattle(local) != 0)
            flags |= MARKER_RECENT_BATTLE;
        if (local && local->FindNote(static_cast<int32_t>(system->GetID())))
            flags |= MARKER_NOTE;
        m_MarkerFlags[size_t(i)] = flags;
    }
}

// Translates one flag word into slots switched on or off. Each slot is set on every call, so a
// cleared flag hides its marker again.
void StarMapScene::ShowMarker(size_t index)
{
    SystemMarkerSet& marker = *m_Markers[index];
    const uint32_t flags = m_MarkerFlags[index];
    marker.Show(SystemMarkerSet::SLOT_HOME, (flags & MARKER_LOCAL_HOME) != 0);
    marker.Show(SystemMarkerSet::SLOT_OWNED, (flags & MARKER_LOCAL_OWNED) != 0);
    marker.Show(SystemMarkerSet::SLOT_ALLY_HOME, (flags & MARKER_OTHER_HOME) != 0);
    marker.Show(SystemMarkerSet::SLOT_ENEMY, (flags & MARKER_OTHER_OWNED) != 0);
    // Every system is a sun: close up its effect, far off a glow quad.
    marker.Show(SystemMarkerSet::SLOT_SUN, marker.GetSystem() != nullptr);
    // An index past the records is turned into the record count, which the next line reads as no
    // record and therefore no gate.
    const size_t record = index < m_HudRecords.size() ? index : m_HudRecords.size();
    const bool gate = record < m_HudRecords.size() && m_HudRecords[record]->HasGate();
    marker.Show(SystemMarkerSet::SLOT_GATE, gate);
    // White is the neutral tint, kept unless the gate's owner supplies a display colour.
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if ((flags & MARKER_PRIMARY_PLAYER) && m_pView && m_pClient)
        m_pView->GetSystemDisplayColor(m_pClient->GetPlayer(m_HudRecords[record]->GetGateOwner()), colour);
    marker.SetColor(colour[0], colour[1], colour[2], colour[3]);
    marker.Show(SystemMarkerSet::SLOT_RECENT_BATTLE, (flags & MARKER_RECENT_BATTLE) != 0);
    marker.Show(SystemMarkerSet::SLOT_NOTE, (flags & MARKER_NOTE) != 0);
    marker.Show(SystemMarkerSet::SLOT_RALLY, (flags & MARKER_RALLY) != 0);
    marker.Show(SystemMarkerSet::SLOT_DEFEND, (flags & MARKER_DEFEND) != 0);
    marker.Show(SystemMarkerSet::SLOT_ATTACK, (flags & MARKER_ATTACK) != 0);
}

// Repaints from the flags already held; it does not look at ownership, notes or battles again,
// which takes a Rebuild.
void StarMapScene::RefreshMarkers()
{
    for (size_t s = 0; s < m_Markers.size(); ++s) {
        m_Markers[s]->RefreshColors();
        ShowMarker(s);
    }
}

int32_t StarMapScene::IndexOfSystem(const StarSystem* system) const
{
    // A null system must stop here, since a marker set may itself hold null and would match it in
    // the search below.
    if (!system)
        return -1;
    // Markers follow the client's system order, which a system's index names.
    if (system->m_Index >= 0 && size_t(system->m_Index) < m_Markers.size() &&
        m_Markers[size_t(system->m_Index)]->GetSystem() == system)
        return system->m_Index;
    // Slow path for a system whose own index is out of range or names another system, so a stale
    // index costs time but does not pick the wrong marker.
    for (size_t i = 0; i < m_Markers.size(); ++i)
        if (m_Markers[i]->GetSystem() == system)
            return int32_t(i);
    return -1;
}

// The pointer stays good until BuildMarkers finds a changed system list and remakes the sets.
SystemMarkerSet* StarMapScene::GetMarker(const StarSystem* system) const
{
    const int32_t index = IndexOfSystem(system);
    return index >= 0 ? m_Markers[size_t(index)].get() : nullptr;
}

uint32_t StarMapScene::GetMarkerFlags(const StarSystem* system) const
{
    const int32_t index = IndexOfSystem(system);
    return index >= 0 ? m_MarkerFlags[size_t(index)] : 0u;
}

// Flips the bit of value 2 in m_Options and passes the new state to each sun effect. Glow quads
// need no push, because BuildGlowQuad asks AreSystemsDimmed when it fills them.
void StarMapScene::ToggleDimmedSystems()
{
    m_Options ^= 2u;
    for (const auto& marker : m_Markers)
        marker->SetSunHighlight(AreSystemsDimmed());
}

void StarMapScene::DrawSphereOverlay()
{
    m_DrawnOverlaySpheres = 0;
    IApplication* application = IApplication::Get();
    SimplePainter* painter = application ? application->GetSimplePainter() : nullptr;
    if (!m_pDevice || !painter || !m_pCamera || m_OverlaySpheres.empty())
        return;
    if (!painter->Begin3D(m_pCamera, nullptr))
        return;
    // The painter's state is changed directly below, so what is read here has to be put back
    // before End3D; later passes would otherwise inherit the blending, culling and disabled depth
    // writes.
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    GLint source = GL_ONE, destination = GL_ZERO, equation = GL_FUNC_ADD, front = GL_CCW;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    glGetIntegerv(GL_FRONT_FACE, &front);
    // The spheres are translucent: they should not write depth, or they would hide the objects
    // drawn after them.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW); // counter-clockwise faces are the culled ones
    const float colour[4] = {0.2f, 0.3f, 0.3f, 0.5f};
    for (const OverlaySphere& sphere : m_OverlaySpheres) {
        // Centre and radius are both doubled, so a sphere of radius 3 on the map is drawn with
        // radius 6 and covers the same stars.
        const Vec3 centre = Doubled(sphere.m_Centre);
        if (!m_pCamera->IsInFront(centre))
            continue;
        painter->DrawSphere(centre, sphere.m_Radius * 2.0f, colour, 24, 12);
        ++m_DrawnOverlaySpheres;
    }
    glDepthMask(depthWrites);
    blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    glBlendFunc(GLenum(source), GLenum(destination));
    glBlendEquation(GLenum(equation));
    glFrontFace(GLenum(front));
    painter->End3D();
}

// Builds a world matrix with the axes in rows 0 to 2 as right, forward and up, and the position in
// row 3, the same layout CameraAxis reads.
Mat4 StarMapScene::FleetPlacement(const StarMapDrawItem& item) const
{
    // Heading along the route, level with the map; the item's position is already doubled.
    Mat4 world;
    Vec3 position, direction;
    GetDisplayedPosition(item.m_Nodes.front(), position, direction);
    Vec3 forward = direction;
    // The direction is zero when a fleet has no target or already stands on it; such a fleet faces
    // +y, like one parked at a system.
    if (Vec3LengthSquared(forward) <= 0.0f)
        forward = Vec3(0.0f, 1.0f, 0.0f);
    Vec3 up(0.0f, 0.0f, 1.0f);
    Vec3 right;
    Vec3Cross(right, forward, up);
    // A route straight up or down is parallel to the up axis, so the cross product vanishes and a
    // fixed right axis is used instead.
    if (Vec3Normalize(right, right) <= 0.0f)
        right = Vec3(1.0f, 0.0f, 0.0f);
    // Up is derived again so that the three axes are at right angles even on a climbing route. For
    // forward (0, 1, 0), right is (1, 0, 0) and up comes back as (0, 0, 1).
    Vec3Cross(up, right, forward);
    const Vec3 rows[3] = {right, forward, up};
    for (int r = 0; r < 3; ++r) {
        world(r, 0) = rows[r].x;
        world(r, 1) = rows[r].y;
        world(r, 2) = rows[r].z;
    }
    world(3, 0) = item.m_Position.x;
    world(3, 1) = item.m_Position.y;
    world(3, 2) = item.m_Position.z;
    return world;
}

void StarMapScene::SetSelectedFleet(StarFleet* fleet)
{
    // Stored before the refill, because RefillFleetHud takes the fleet from this member.
    m_pSelectedFleet = fleet;
    RefillFleetHud();
    if (fleet)
        for (const auto& tracker : m_HudTrackers)
            tracker->SelectFleet(fleet);
}

void StarMapScene::BuildHuds()
{
    // Trackers go first because they hold raw pointers to the records.
    m_HudTrackers.clear();
    m_HudRecords.clear();
    const StrategyPlayer* local = m_pClient->GetPlayer();
    for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i) {
        StarSystem* system = m_pClient->GetSystem(i);
        auto record = std::make_unique<StarMapLocationList>();
        record->SetClient(m_pClient, local);
        // A null system keeps an empty record, so record and tracker i still belong to system i.
        if (system)
            record->Fill(system, Doubled(system->GetPosition()));
        // The tracker is made while the local pointer still owns the record; after the move below,
        // record.get() would be null.
        m_HudTrackers.push_back(
            std::make_unique<HudTracker>(m_pCamera, m_pHudPainter.get(), record.get(), m_pView));
        m_HudRecords.push_back(std::move(record));
    }
    RefillFleetHud();
    // Fresh trackers know nothing of the selection, so it is handed to them again.
    if (m_pSelectedFleet)
        for (const auto& tracker : m_HudTrackers)
            tracker->SelectFleet(m_pSelectedFleet);
}

void StarMapScene::RefillFleetHud()
{
    // The selected fleet carries a HUD of its own only away from systems.
    m_bFleetHudShown = false;
    if (!m_pFleetRecord)
        return;
    m_pFleetRecord->Clear();
    // A fleet at a system appears in that system's HUD rows, so its own record stays empty and
    // GetFleetHud returns null.
    if (!m_pClient || !m_pSelectedFleet || dynamic_cast<StarSystem*>(m_pSelectedFleet->GetLocation()))
        return;
    Vec3 position, direction;
    GetDisplayedPosition(m_pSelectedFleet, position, direction);
    m_pFleetRecord->SetClient(m_pClient, m_pClient->GetPlayer());
    // Uses the displayed position, so the HUD follows a fleet that was pushed away from a nearby
    // system.
    m_pFleetRecord->Fill(m_pSelectedFleet, Doubled(position));
    m_pFleetHud->SelectFleet(m_pSelectedFleet);
    m_bFleetHudShown = true;
}

HudTracker* StarMapScene::FindSystemHud(const StarSystem* system) const
{
    // Records follow the client's system order, which a system's index names.
    if (system && system->m_Index >= 0 && size_t(system->m_Index) < m_HudRecords.size() &&
        m_HudRecords[size_t(system->m_Index)]->GetSystem() == system)
        return m_HudTrackers[size_t(system->m_Index)].get();
    for (size_t i = 0; i < m_HudRecords.size(); ++i)
        if (system && m_HudRecords[i]->GetSystem() == system)
            return m_HudTrackers[i].get();
    return nullptr;
}

HudTracker* StarMapScene::GetFleetHud() const
{
    return m_bFleetHudShown ? m_pFleetHud.get() : nullptr;
}

void StarMapScene::SetHudOrigin(float x, float y)
{
    if (m_pHudPainter)
        m_pHudPainter->SetDrawOrigin(x, y);
}

// Uses the order left by the last Render's sort, read backwards. The fleet HUD is offered the
// event first because it is drawn after the items and so lies over them.
bool StarMapScene::OnHudInput(const InputEvent& event)
{
    // Nearest first: the item list runs far to near, and a nearer HUD covers a farther one.
    bool consumed = false;
    auto offer = [&](HudTracker* tracker) {
        if (!tracker)
            return;
        // Once one HUD has taken the event, the others get their hover cleared instead, so that a
        // covered HUD does not stay lit.
        if (consumed) {
            tracker->SetHoveredZone(HudTracker::kNoZone);
            return;
        }
        consumed = tracker->OnInput(event);
    };
    offer(GetFleetHud());
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
        if (!it->m_pLine && !it->m_Nodes.empty() &&
            it->m_Nodes.front()->GetNodeKind() == StarMapNode::KIND_STARSYSTEM)
            offer(FindSystemHud(static_cast<const StarSystem*>(it->m_Nodes.front())));
    return consumed;
}

// Makes one item per line, per system and per group of fleets in flight. A line item has m_pLine
// and no nodes; the others have at least one node, which is why later code may call
// m_Nodes.front() once m_pLine is ruled out.
void StarMapScene::BuildItems()
{
    m_Items.clear();
    const int32_t systems = m_pClient->GetSystemCount();
    m_Items.reserve(size_t(systems + m_pClient->GetFleetCount()) + m_Lists.GetLines().GetNodeLines().size());
    for (const auto& line : m_Lists.GetLines().GetNodeLines()) {
        StarMapDrawItem item;
        item.m_pLine = line.get();
        m_Items.push_back(std::move(item));
    }
    for (int32_t i = 0; i < systems; ++i)
        if (StarSystem* system = m_pClient->GetSystem(i)) {
            StarMapDrawItem item;
            item.m_Nodes.push_back(system);
            m_Items.push_back(std::move(item));
        }
    // Fleets at a system are listed by the system's rows; a fleet in flight
    // joins an earlier one at the same place with the same route.
    for (int32_t i = 0; i < m_pClient->GetFleetCount(); ++i) {
        StarFleet* fleet = m_pClient->GetStarFleet(i);
        if (!fleet || dynamic_cast<StarSystem*>(fleet->GetLocation()))
            continue;
        StarMapDrawItem* joined = nullptr;
        // Only an item's first fleet is compared, as the rest joined by matching it. Two fleets at
        // one place with one target share an item and a single marker; a third bound elsewhere
        // gets its own.
        for (StarMapDrawItem& item : m_Items) {
            auto* other = item.m_Nodes.empty() ? nullptr : dynamic_cast<StarFleet*>(item.m_Nodes.front());
            if (other && other->IsAtSamePlace(fleet) &&
                m_pClient->GetFleetTarget(other) == m_pClient->GetFleetTarget(fleet)) {
                joined = &item;
                break;
            }
        }
        if (joined) {
            joined->m_Nodes.push_back(fleet);
            continue;
        }
        StarMapDrawItem item;
        item.m_Nodes.push_back(fleet);
        m_Items.push_back(std::move(item));
    }
}

// Gives the undoubled position at which a node is shown, which for a fleet may differ from its
// real one. The direction is a unit vector or zero, and zero for nodes that are not fleets. False
// is returned for a null node only.
bool StarMapScene::GetDisplayedPosition(const StarMapNode* node, Vec3& outPosition, Vec3& outDirection) const
{
    outPosition = Vec3();
    outDirection = Vec3();
    if (!node)
        return false;
    const auto* fleet =
        node->GetNodeKind() == StarMapNode::KIND_FLEET ? dynamic_cast<const StarFleet*>(node) : nullptr;
    if (!fleet) {
        outPosition = node->GetPosition();
        return true;
    }
    const StarMapNode* target = m_pClient ? m_pClient->GetFleetTarget(fleet) : nullptr;
    const auto* atSystem = dynamic_cast<const StarSystem*>(fleet->GetLocation());
    // A fleet at a system with orders to go elsewhere falls through, so that it already faces its
    // target.
    if (atSystem && (!target || target == atSystem)) {
        outPosition = atSystem->GetPosition();
        outDirection = Vec3(0.0f, 1.0f, 0.0f);
        return true;
    }
    outPosition = fleet->GetPosition();
    if (target) {
        Vec3 toward;
        Vec3Subtract(toward, target->GetPosition(), outPosition);
        if (Vec3Normalize(outDirection, toward) <= 0.0f)
            outDirection = Vec3();
    }
    // A fleet just off a system is pushed out to half a unit so the two stay apart.
    if (const StarSystem* system = m_Lists.GetFleetSystem(fleet)) {
        Vec3 away;
        Vec3Subtract(away, outPosition, system->GetPosition());
        const float distance = Vec3Length(away);
        // With the system at (10, 0, 0) and the fleet at (10.3, 0, 0), the distance is 0.3 and the
        // fleet is shown at (10.5, 0, 0), one full unit away in the scene.
        if (distance < 0.5f) {
            Vec3 direction;
            // At almost zero distance the offset has no usable direction, so the heading takes its
            // place. If that is zero as well, the fleet stays where it is.
            if (distance > 1e-6f)
                Vec3Scale(direction, away, 1.0f / distance);
            else
                direction = outDirection;
            if (Vec3LengthSquared(direction) > 0.0f) {
                Vec3 pushed;
                Vec3Scale(pushed, direction, 0.5f);
                Vec3 at = system->GetPosition();
                Vec3AddInPlace(at, pushed);
                outPosition = at;
            }
        }
    }
    return true;
}

// Sets the visible flag and the distance from item.m_Position, so the position has to be filled in
// first. A rejected item may still have a distance; the flag decides whether it is drawn.
bool StarMapScene::CullItem(StarMapDrawItem& item, float radius) const
{
    item.m_Flags &= uint8_t(~StarMapDrawItem::FLAG_VISIBLE);
    item.m_Distance = 0.0f;
    if (item.m_Nodes.empty() || !m_pCamera)
        return false;
    const Vec3 eye = m_pCamera->GetPosition();
    if (!m_pCamera->IsInFront(item.m_Position))
        return false;
    Vec3 toEye;
    Vec3Subtract(toEye, eye, item.m_Position);
    const float d = Vec3Length(toEye);
    item.m_Distance = d;
    if (d <= 0.0f)
        return false;
    const Vec3 forward = CameraAxis(*m_pCamera, 1);
    // Depth along the viewing axis. The vector points back to the eye, so its dot product is
    // negative for things ahead and fabs turns it round: an item 5 units straight ahead gives -5,
    // then 5.
    const float depth =
        std::fabs(d * ((toEye.x * forward.x + toEye.y * forward.y + toEye.z * forward.z) / d));
    // The item has to lie its whole diameter beyond the near plane. With a near plane at 1 and a
    // radius of 0.5, that means a depth of 2 or more.
    if (2.0f * radius + m_pCamera->GetNearPlane() <= depth)
        item.m_Flags |= StarMapDrawItem::FLAG_VISIBLE;
    return (item.m_Flags & StarMapDrawItem::FLAG_VISIBLE) != 0;
}

// Returns true when a is to be drawn before b, which means farther away. All distances here are
// squared and taken from the nodes' real positions.
bool StarMapScene::CompareItems(const StarMapDrawItem& a, const StarMapDrawItem& b) const
{
    const Vec3 eye = m_pCamera ? m_pCamera->GetPosition() : Vec3();
    // A line's distance is its farther end's, an end behind the camera counting as none.
    auto lineDistance = [&](const StarMapLineObject& line, const StarMapNode*& outFar) {
        float best = -FLT_MAX;
        outFar = nullptr;
        for (const StarMapNode* end : {line.m_pFrom, line.m_pTo}) {
            if (!end)
                continue;
            const Vec3 at = Doubled(end->GetPosition());
            const float d =
                (m_pCamera && !m_pCamera->IsInFront(at)) ? -FLT_MAX : SceneDistanceSquared(at, eye);
            // The first end is accepted even at -FLT_MAX, so outFar names an end unless the line
            // has none.
            if (!outFar || d > best) {
                best = d;
                outFar = end;
            }
        }
        return best;
    };
    auto nodeDistance = [&](const StarMapDrawItem& item) {
        return item.m_Nodes.empty() ? -FLT_MAX
                                    : SceneDistanceSquared(Doubled(item.m_Nodes.front()->GetPosition()), eye);
    };
    if (!a.m_pLine && !b.m_pLine)
        return nodeDistance(a) > nodeDistance(b);
    const StarMapNode* farA = nullptr;
    const StarMapNode* farB = nullptr;
    const float da = a.m_pLine ? lineDistance(*a.m_pLine, farA) : nodeDistance(a);
    const float db = b.m_pLine ? lineDistance(*b.m_pLine, farB) : nodeDistance(b);
    // The node at a line's far end goes first, the line after it.
    if (a.m_pLine && !b.m_Nodes.empty() && b.m_Nodes.front() == farA)
        return false;
    if (b.m_pLine && !a.m_Nodes.empty() && a.m_Nodes.front() == farB)
        return true;
    return da > db;
}

// A distance equal to kEffectsBand already counts as far. Without a sun slot the result is STAR at
// any distance, and PrepareItems draws that as a glow quad too.
StarMapSystemDraw StarMapScene::ChooseSystemDraw(float distance, bool hasSunSlot, bool hidden)
{
    if (hidden)
        return StarMapSystemDraw::NONE;
    if (!hasSunSlot)
        return StarMapSystemDraw::STAR;
    return distance < kEffectsBand ? StarMapSystemDraw::EFFECTS : StarMapSystemDraw::GLOW_QUAD;
}

// Full size up to 20 units, then a linear fall of 1/380 per unit: 210 gives 1 - 190/380 = 0.5. The
// lower limit of 0.35 is reached at 267 and holds beyond it.
float StarMapScene::ScaleSystemEffect(float distance)
{
    return std::clamp(1.0f - (distance - 20.0f) * 0.002631579f, 0.35f, 1.0f);
}

float StarMapScene::NodeLineAlpha(float distance, bool fullAlpha)
{
    if (fullAlpha)
        return 1.0f;
    // A maximum of zero, a negative one or NaN hides the lines and keeps the division below from
    // being reached.
    if (!(g_StarMapImageMaxNodeLineDistance > 0.0f))
        return 0.0f;
    return std::clamp(1.0f - distance / g_StarMapImageMaxNodeLineDistance, 0.0f, 1.0f);
}

// Shows the marker for the first half of each period of speed frames: at 20, frames 0 to 9 show
// and 10 to 19 hide. An odd period rounds the shown part down, so 5 shows two frames of five. A
// speed of zero or less turns flashing off.
bool StarMapScene::NewEnemyShows(int32_t frame, int32_t speed)
{
    if (speed <= 0)
        return true;
    return (frame % speed) < speed / 2;
}

// Dimming replaces the owner's hue by dark grey and halves the alpha, so {1, 0.8, 0.2, 1} becomes
// {0.1, 0.1, 0.1, 0.5}.
void StarMapScene::GlowQuadColour(const float systemColour[4], bool dimmed, float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = systemColour[i];
    if (dimmed) {
        out[0] = out[1] = out[2] = 0.1f;
        out[3] *= 0.5f;
    }
}

ParticleSystemManager* StarMapScene::GetParticleManager(int32_t index) const
{
    return index >= 0 && index < 3 ? m_Particles[index] : nullptr;
}

// Refreshes position, distance and visibility for the current camera and fills the glow quad batch
// on the way, so it has to run before DrawObjects on each frame.
void StarMapScene::PrepareItems()
{
    const Vec3 eye = m_pCamera->GetPosition();
    m_GlowQuadCount = 0;
    if (m_pGlowQuads) {
        // The batch is refilled from nothing each frame, since the quads face the camera. It stays
        // locked across the loop because BuildGlowQuad writes straight into it.
        m_pGlowQuads->Clear();
        m_pGlowQuads->Lock();
    }
    for (StarMapDrawItem& item : m_Items) {
        if (item.m_pLine) {
            item.m_Flags &= uint8_t(~StarMapDrawItem::FLAG_VISIBLE);
            if (item.m_pLine->m_bVisible)
                item.m_Flags |= StarMapDrawItem::FLAG_VISIBLE;
            const Vec3 a = Doubled(item.m_pLine->m_pFrom->GetPosition());
            const Vec3 b = Doubled(item.m_pLine->m_pTo->GetPosition());
            Vec3 middle((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
            // The nearer end sets the distance used for fading, whereas CompareItems sorts by the
            // farther one. A line with ends 30 and 80 away fades as if at 30 and sorts as if at
            // 80.
            item.m_Distance = std::sqrt(std::min(SceneDistanceSquared(a, eye), SceneDistanceSquared(b, eye)));
            item.m_Position = middle;
            continue;
        }
        StarMapNode* first = item.m_Nodes.front();
        Vec3 position, direction;
        GetDisplayedPosition(first, position, direction);
        item.m_Position = Doubled(position);
        const bool fleet = first->GetNodeKind() == StarMapNode::KIND_FLEET;
        // The return value is not needed: the visible flag set in the item is read here and again
        // in DrawObjects.
        CullItem(item, fleet ? 0.4f : 0.5f);
        if (first->GetNodeKind() == StarMapNode::KIND_STARSYSTEM &&
            (item.m_Flags & StarMapDrawItem::FLAG_VISIBLE)) {
            auto* system = static_cast<StarSystem*>(first);
            float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            if (m_pView)
                m_pView->GetSystemDisplayColor(system->GetOwner(), colour);
            std::copy(colour, colour + 4, item.m_Colour);
            SystemMarkerSet* marker = GetMarker(system);
            const StarMapSystemDraw draw = ChooseSystemDraw(
                item.m_Distance, marker && marker->IsShown(SystemMarkerSet::SLOT_SUN), false);
            // Close up the marker's effects draw (the sun sized by distance), far off a glow quad.
            if (marker) {
                // Set in both directions, so that effects switch off when a system leaves the band
                // and do not overlap its glow quad.
                marker->SetEffectsShown(draw == StarMapSystemDraw::EFFECTS);
                if (draw == StarMapSystemDraw::EFFECTS)
                    marker->SetSunParameter(ScaleSystemEffect(item.m_Distance));
            }
            if (draw == StarMapSystemDraw::GLOW_QUAD || draw == StarMapSystemDraw::STAR)
                BuildGlowQuad(item);
        } else if (first->GetNodeKind() == StarMapNode::KIND_STARSYSTEM) {
            // Particles are rendered per manager, not per item, so skipping a culled system in
            // DrawObjects would not hide its effects; they are turned off here.
            if (SystemMarkerSet* marker = GetMarker(static_cast<StarSystem*>(first)))
                marker->SetEffectsShown(false);
        }
    }
    if (m_pGlowQuads)
        m_pGlowQuads->Unlock();
}

// Appends one square facing the camera to the locked batch: four vertices, two triangles.
void StarMapScene::BuildGlowQuad(const StarMapDrawItem& item)
{
    if (!m_pGlowQuads)
        return;
    DynamicMeshVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t first = 0, verticesLeft = 0, indicesLeft = 0;
    m_pGlowQuads->GetWritePointers(&vertices, &first, &indices, nullptr, &verticesLeft, &indicesLeft);
    // When the batch has no room left, the quad is left out and the count does not rise.
    if (!vertices || verticesLeft < 4 || indicesLeft < 6)
        return;
    const Vec3 right = CameraAxis(*m_pCamera, 0);
    const Vec3 forward = CameraAxis(*m_pCamera, 1);
    const Vec3 up = CameraAxis(*m_pCamera, 2);
    const float size = g_StratStarSize;
    float colour[4];
    GlowQuadColour(item.m_Colour, AreSystemsDimmed(), colour);
    const uint32_t packed = PackArgb(colour);
    const float corners[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        // Size is half an edge, since the corners run from -1 to 1 along the camera's right and up
        // axes; the square is twice g_StratStarSize across.
        const Vec3 at(item.m_Position.x + (right.x * corners[i][0] + up.x * corners[i][1]) * size,
                      item.m_Position.y + (right.y * corners[i][0] + up.y * corners[i][1]) * size,
                      item.m_Position.z + (right.z * corners[i][0] + up.z * corners[i][1]) * size);
        ParticleVertex::SetPacked(vertices[i], at, forward, packed, uv[i][0], uv[i][1]);
    }
    // Indices count from the start of the whole batch, so the quad's own 0 to 3 are shifted by the
    // first free vertex: with first at 8 they become 8, 9, 10, 8, 10, 11.
    const uint16_t base = uint16_t(first);
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        indices[i] = uint16_t(base + quad[i]);
    if (m_pGlowQuads->Commit(4, 2))
        ++m_GlowQuadCount;
}

void StarMapScene::DrawGlowQuads()
{
    if (!m_pGlowQuads || !m_pStarEffect || m_GlowQuadCount == 0)
        return;
    Mat4 viewProjection;
    // The quads' corners are already in scene space, so no world matrix takes part.
    Mat4Multiply(viewProjection, m_pCamera->GetProjection(), m_pCamera->GetView()); // view first
    m_pStarEffect->SetValue(m_pStarEffect->FindParameterBySemantic("WORLDVIEWPROJECTION"), viewProjection.m,
                            sizeof(viewProjection.m));
    // An unloaded texture is passed on as GL name 0, and the quads are still drawn.
    const uint32_t glow = m_pStarTexture && m_pStarTexture->IsLoaded() ? m_pStarTexture->GetGLTexture() : 0;
    const uint32_t core =
        m_pStarCenterTexture && m_pStarCenterTexture->IsLoaded() ? m_pStarCenterTexture->GetGLTexture() : 0;
    m_pStarEffect->SetValue(m_pStarEffect->FindParameter("Texture0"), &glow, sizeof(glow));
    m_pStarEffect->SetValue(m_pStarEffect->FindParameter("Texture1"), &core, sizeof(core));
    const unsigned passes = m_pStarEffect->Begin();
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (m_pStarEffect->BeginPass(pass)) {
            m_pStarEffect->CommitChanges();
            m_pGlowQuads->Draw();
        }
        m_pStarEffect->EndPass();
    }
    m_pStarEffect->End();
}

// Draws one line if the current filter lets it through and it has not faded out. The ribbon is
// cached in the item, so on most calls with a still camera it can be reused.
void StarMapScene::DrawNodeLine(StarMapDrawItem& item, int32_t index, bool force)
{
    const StarMapLineObject& line = *item.m_pLine;
    if (!m_pNodeLines || !m_pNodeLines->IsReady())
        return;
    const bool classOne = line.HasFlag(StarMapLineObject::FLAG_ENEMY_PATH);
    // With the filter on, only enemy path lines pass. With it off, a line needs to be a fleet path
    // or known, and the enemy path flag alone is not enough.
    if (m_bNodeLineFilter ? !classOne
                          : !(line.HasFlag(StarMapLineObject::FLAG_FLEET_PATH) ||
                              line.HasFlag(StarMapLineObject::FLAG_KNOWN)))
        return;
    const float alpha =
        NodeLineAlpha(item.m_Distance, (item.m_Flags & StarMapDrawItem::FLAG_FULL_ALPHA) != 0);
    if (alpha <= 0.0f)
        return;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Lines shown by the filter stay white. Otherwise a fleet path takes the bore colour even if
    // the line is known, and the rest take a colour from their kind and the clock.
    if (!(m_bNodeLineFilter && classOne)) {
        if (line.HasFlag(StarMapLineObject::FLAG_FLEET_PATH))
            NodeLineRenderer::GetBoreColor(colour);
        else
            NodeLineRenderer::GetHealthColor(line.m_Kind, m_Time, colour);
    }
    // Multiplied, not assigned, so that an alpha supplied with the colour is kept and faded.
    colour[3] *= alpha;
    // The ribbon is laid out against the eye position, so a moved camera forces it. A new item has
    // none yet, and otherwise RebuildsLine picks the frames for each index.
    if (force || !item.m_bRibbonLaid || RebuildsLine(m_FrameCount, index)) {
        BuildNodeLineQuads(m_pCamera->GetPosition(), Doubled(line.m_pFrom->GetPosition()),
                           Doubled(line.m_pTo->GetPosition()), kLineWidth, m_pNodeLines->GetStyle(),
                           item.m_Ribbon);
        item.m_bRibbonLaid = true;
    }
    Mat4 viewProjection;
    Mat4Multiply(viewProjection, m_pCamera->GetProjection(), m_pCamera->GetView()); // view first
    m_pNodeLines->SetViewProjection(viewProjection);
    // Each line is begun and flushed by itself: the colour belongs to the batch, and drawing at
    // once keeps the line in its far to near place among the other items.
    m_pNodeLines->Begin(colour);
    m_pNodeLines->AddLine(item.m_Ribbon);
    m_pNodeLines->Flush();
    ++m_DrawnLines;
}

// Draws one frame. The argument says whether the camera moved since the last one, and becomes the
// order to lay the line ribbons again.
void StarMapScene::Render(bool cameraMoved)
{
    if (!m_pCamera || !m_pClient)
        return;
    if (m_bMarkersDirty)
        RefreshMarkers();
    if (m_pView)
        m_Lists.Update(*m_pView, *m_pClient, *m_pCamera);
    PrepareItems();
    // Stable, so items at equal distance keep last frame's order and do not swap places from frame
    // to frame.
    std::stable_sort(
        m_Items.begin(), m_Items.end(),
        [this](const StarMapDrawItem& a, const StarMapDrawItem& b) { return CompareItems(a, b); });
    // The key light: the camera's up axis turned by -45 degrees about its viewing axis.
    const Vec3 right = CameraAxis(*m_pCamera, 0);
    const Vec3 up = CameraAxis(*m_pCamera, 2);
    const float c = std::cos(-45.0f * kDegrees);
    const float s = std::sin(-45.0f * kDegrees);
    // With up at (0, 0, 1) and right at (1, 0, 0) this gives about (-0.71, 0, 0.71). The light is
    // tied to the camera, so it is worked out again each frame.
    m_KeyLight = Vec3(up.x * c + right.x * s, up.y * c + right.y * s, up.z * c + right.z * s);
    m_SceneParams.SetCamera(*m_pCamera);
    m_SceneParams.SetVector(SceneParams::LIGHT1_DIR, &m_KeyLight.x);
    m_SceneParams.SetValue(SceneParams::TIME, &m_Time);

    // The sky goes first, as the backdrop to everything after it.
    m_pStarPainter->Render(*m_pCamera);
    if (IsOverlayPassOn())
        DrawSphereOverlay();
    if (m_Particles[0])
        m_Particles[0]->Render(m_pCamera);
    DrawObjects(cameraMoved);
}

// Draws in the order the sort left, then adds what lies over the items: trade markers, the
// selected fleet's HUD, gate lines, particles and glow quads.
void StarMapScene::DrawObjects(bool forceLineUpdate)
{
    m_DrawnLines = 0;
    for (size_t i = 0; i < m_Items.size(); ++i) {
        StarMapDrawItem& item = m_Items[i];
        if (!(item.m_Flags & StarMapDrawItem::FLAG_VISIBLE))
            continue;
        if (item.m_pLine) {
            DrawNodeLine(item, int32_t(i), forceLineUpdate || m_bRebuildNow);
            continue;
        }
        const StarMapNode* first = item.m_Nodes.front();
        // A flashing fleet is skipped for this frame only; it keeps its item and its visible flag.
        if (first->GetNodeKind() == StarMapNode::KIND_FLEET &&
            (item.m_Flags & StarMapDrawItem::FLAG_NEW_ENEMY) &&
            !NewEnemyShows(m_FrameCount, g_StarMapImageNewEnemyFlashSpeed))
            continue;
        if (first->GetNodeKind() == StarMapNode::KIND_FLEET) {
            // A group of joined fleets is drawn once, through its first fleet.
            DrawFleetMarker(static_cast<const StarFleet*>(first), FleetPlacement(item));
            continue;
        }
        if (first->GetNodeKind() == StarMapNode::KIND_STARSYSTEM)
            if (HudTracker* hud = FindSystemHud(static_cast<const StarSystem*>(first))) {
                DrawFleetRows(static_cast<const StarSystem*>(first), hud->GetRecord().GetFleets());
                hud->Draw(m_pSelectedSystem);
            }
    }
    m_DrawnTradeRoutes = 0;
    if (m_bTradeOverlay && m_pClient) {
        if (const TradeSectorList* sectors = m_pClient->GetTradeSectors())
            for (int32_t i = 0; i < sectors->GetSectorCount(); ++i)
                DrawTradeSectorMarker(sectors->GetSector(i));
        // A route's band shows from the selected or the hovered system only.
        for (const auto& route : m_Lists.GetLines().GetTradeRoutes())
            if (route->m_pFrom && GetTradeLine() &&
                (route->m_pFrom == static_cast<StarMapNode*>(m_pSelectedSystem) ||
                 route->m_pFrom == m_pHovered)) {
                GetTradeLine()->Draw(*this, *m_pCamera, *route);
                ++m_DrawnTradeRoutes;
            }
    }
    // Drawn after the item loop, so the selected fleet's HUD is not covered by a nearer system's.
    if (HudTracker* hud = GetFleetHud())
        hud->Draw(m_pSelectedSystem);
    // Gate lines advance on every second frame, staggered by their index, and draw on every frame.
    if (m_pGateTraffic)
        for (size_t i = 0; i < m_pGateTraffic->size(); ++i) {
            GateLineAnimation* animation = (*m_pGateTraffic)[i].get();
            if (!animation)
                continue;
            if (AdvancesGateLine(m_FrameCount, int32_t(i))) {
                // Two fixed steps at once make up for the frame that was skipped, so the traffic
                // keeps its speed.
                animation->Update(2.0f * kFixedStep);
                // Rebuilt only when the animation advances; in between, Draw reuses the geometry
                // laid for the earlier eye position.
                animation->Build(m_pCamera->GetPosition());
            }
            if (!animation->IsStopped())
                animation->Draw(*m_pCamera);
        }
    // The near systems' markers: their effects are shown only within the effects band.
    if (m_Particles[1])
        m_Particles[1]->Render(m_pCamera);
    DrawGlowQuads();
    if (m_Particles[2])
        m_Particles[2]->Render(m_pCamera);
    // Counted at the very end, so flashing, ribbon renewal and gate lines all see the same number
    // within a frame.
    ++m_FrameCount;
    // Cleared after the lines have been drawn, so one Rebuild forces one pass of new ribbons.
    m_bRebuildNow = false;
}
