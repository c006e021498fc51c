/*
 * Places a node point in the battle, records which players know it, and draws a glowing ring with
 * particles for a local player who does. Setup fills in the identity, the mask of knowing players
 * and the position; OnSpawn and the first Update then read that mask once each, so Setup has to
 * come before both. The first Update fixes the frame and may create the NodePointVisual, which
 * Render uses from then on. The mask and node id go into the sync sum, while the visual stays out
 * of it because it differs between machines.
 */
#include "game/combat/entities/NodePoint.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/net/SyncLog.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/combat/entities/TerrainConstants.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

namespace {

const EntityFactoryOf<NodePoint> s_NodePointFactory;

Vec3 NodePointRow(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

} // namespace

ClassDesc NodePoint::s_ClassDesc("NodePoint", "Actor", &s_NodePointFactory);

// ---- NodePointVisual ----

NodePointVisual::NodePointVisual()
{
    // Two blocks split the parameters by how often they change: Render rewrites the placement at
    // each draw, while the look is filled once by the constructor, Create and SetRadius.
    m_Placement.Resize(PLACEMENT_PARAM_COUNT);
    m_Placement.AddParam(PARAM_ORIGIN, "Origin", "", EP_VECTOR3, true);
    m_Placement.AddParam(PARAM_NEW_WORLD, "NewWorld", "", EP_MATRIX4, true);
    m_Look.Resize(LOOK_PARAM_COUNT);
    m_Look.AddParam(PARAM_HAZE_COLOUR, "HazeColour", "", EP_VECTOR4, true);
    m_Look.AddParam(PARAM_HAZE_INTENSITY, "HazeIntensity", "", EP_FLOAT, true);
    m_Look.AddParam(PARAM_RADIUS, "Radius", "", EP_FLOAT, true);
    m_Look.AddParam(PARAM_TEXTURE, "Texture0Param", "", EP_TEXTURE, false);
    m_Look.AddParam(PARAM_GLOW_WIDTH, "GlowWidth", "", EP_FLOAT, true);
    m_Look.SetValue(PARAM_HAZE_COLOUR, COMBAT_NODEPOINT_RINGCOLOR);
    m_Look.SetValue(PARAM_HAZE_INTENSITY, &COMBAT_NODEPOINT_RINGINTENSITY);
    m_Look.SetValue(PARAM_GLOW_WIDTH, &COMBAT_NODEPOINT_RINGSCALE);
}

NodePointVisual::~NodePointVisual()
{
    if (m_pParticles) {
        // The particle system hangs on the ring's root frame, which is destroyed with m_Ring right
        // after this body, so the parent is cut before the effect is stopped.
        m_pParticles->GetSystem()->SetParent(nullptr);
        ParticleSystemHandle::Stop(&m_pParticles);
    }
    if (m_pEffect)
        m_pEffect->Release();
    m_pEffect = nullptr;
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
}

void NodePointVisual::Create(CombatSim& world)
{
    if (!m_Ring.Load(COMBAT_NODEPOINT_RINGMODEL.c_str(), false))
        LogWarning("NodePointVisual: ring model \"%s\" did not load\n", COMBAT_NODEPOINT_RINGMODEL.c_str());
    // Comes before the draw device check, so the particle effect is requested on a headless
    // machine too. The ring's root frame is its parent, and Render moves the particles by moving
    // that frame.
    SpawnWorldEffect(world, COMBAT_NODEPOINT_PSYS.c_str(), nullptr, &m_Ring.GetRoot(), &m_pParticles);
    // Without a draw device there is nothing to draw with.
    EffectLibrary* library = GetEffectLibrary();
    if (!library)
        return;
    if (!library->GetEffect(COMBAT_NODEPOINT_EFFECT.c_str(), &m_pEffect))
        LogWarning("NodePointVisual: effect \"%s\" did not load\n", COMBAT_NODEPOINT_EFFECT.c_str());
    TextureKey key;
    key.m_Name = COMBAT_NODEPOINT_TEXTURENAME;
    m_pTexture = Texture::TextureFromFile(key, false);
    // A placeholder counts as a failed load and is logged, yet it is still handed to the look
    // block below.
    if (!m_pTexture || !m_pTexture->IsLoaded() || m_pTexture->IsPlaceholder())
        LogWarning("NodePointVisual: texture \"%s\" did not load\n", COMBAT_NODEPOINT_TEXTURENAME.c_str());
    m_Look.SetTexture(PARAM_TEXTURE, m_pTexture);
    if (m_pEffect) {
        m_Placement.Bind(m_pEffect);
        m_Look.Bind(m_pEffect);
    }
}

void NodePointVisual::SetRadius(float radius)
{
    m_Look.SetValue(PARAM_RADIUS, &radius);
}

// Builds the axes with two cross products. With the camera at (0, -10, 0), the point at the origin
// and camera row 2 at (0, 0, 1), forward is (0, 1, 0), right is (1, 0, 0) and up is (0, 0, 1).
Mat4 NodePointVisual::FacingBasis(const Vec3& cameraPosition, const Mat4& cameraWorld, const Vec3& position)
{
    Vec3 forward;
    Vec3Subtract(forward, position, cameraPosition);
    Mat4 basis;
    // With the camera exactly at the point there is no direction to face, so the matrix goes back
    // as constructed.
    if (Vec3Normalize(forward, forward) <= 0.0f)
        return basis;
    Vec3 right;
    Vec3Cross(right, forward, NodePointRow(cameraWorld, 2));
    // Parallel vectors have a cross product of zero, which cannot be normalized into an axis. For
    // forward (0, 0, 1) with row 2 the same, row 1 at (0, 1, 0) gives right as (-1, 0, 0) and up
    // as (0, 1, 0).
    if (Vec3Length(right) <= kFloatEpsilon)
        Vec3Cross(right, forward, NodePointRow(cameraWorld, 1));
    Vec3Normalize(right, right);
    Vec3 up;
    // Right and forward are perpendicular unit vectors, so up already has length one.
    Vec3Cross(up, right, forward);
    const Vec3 rows[3] = {right, forward, up};
    for (int r = 0; r < 3; ++r) {
        basis(r, 0) = rows[r].x;
        basis(r, 1) = rows[r].y;
        basis(r, 2) = rows[r].z;
    }
    return basis;
}

void NodePointVisual::Render(const SceneRenderContext& context, const Vec3& position)
{
    const float origin[3] = {position.x, position.y, position.z};
    m_Placement.SetValue(PARAM_ORIGIN, origin);
    // The turn toward the camera reaches the ring only through this parameter; the root frame
    // below gets the translation alone, so the particles hanging on it do not turn with the
    // camera.
    m_Placement.SetMatrix(PARAM_NEW_WORLD, FacingBasis(context.m_CameraPos, context.m_CameraWorld, position));
    NamedFrame& root = m_Ring.GetRoot();
    Mat4 placed;
    placed(3, 0) = position.x;
    placed(3, 1) = position.y;
    placed(3, 2) = position.z;
    root.GetToParentMatrix() = placed;
    root.UpdateWorld();
    // Tested only after the frame is placed, so the particles' parent is in position even when the
    // ring itself cannot be drawn.
    if (!m_pEffect || !context.m_pDevice)
        return;
    const unsigned passes = m_pEffect->Begin();
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (!m_pEffect->BeginPass(pass))
            continue;
        // The parameters are set inside an open pass, so they have to be committed before the
        // meshes draw.
        m_pEffect->SetParams(&m_Placement);
        m_pEffect->SetParams(&m_Look);
        m_pEffect->CommitChanges();
        for (const std::unique_ptr<ModelMeshList>& list : m_Ring.GetMeshLists()) {
            if (Mesh* mesh = list->GetActiveMesh())
                mesh->Draw();
        }
        m_pEffect->EndPass();
    }
    m_pEffect->End();
}

// ---- NodePoint ----

NodePoint::NodePoint() : m_Radius(COMBAT_NODEPOINT_RADIUS)
{
    m_TargetClassBits = 0;
    SetTargetable(false);
    SetFocal(false);
    SetInvulnerable(true);
    m_pRootFrame = &m_Frame;
    SetTerrain(true);
}

NodePoint::~NodePoint()
{
    // The visual goes first, and the root pointer is cleared before m_Frame, which it points to,
    // is destroyed.
    m_pVisual.reset();
    m_pRootFrame = nullptr;
}

uint32_t NodePoint::SyncLogState()
{
    uint32_t sum = Actor::SyncLogState();
    // Added as unsigned numbers, so the sum wraps around instead of overflowing.
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_NodeId, "m_NodeId"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(m_KnownByMask), "m_KnownByMask"));
    return sum;
}

void NodePoint::Setup(const NodePointRecord& record)
{
    m_Threshold = record.m_Threshold;
    m_NodeId = record.m_NodeId;
    m_Name = record.m_Name;
    m_LinkId = record.m_LinkId;
    // Starting from zero means a repeated Setup replaces the mask instead of adding to it; without
    // a battle nobody knows the node.
    m_KnownByMask = 0;
    if (const GameCombatSim* battle = GetBattle()) {
        for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
            const CombatPlayer* player = battle->GetPlayer(i);
            // Matches strategy player ids but stores combat player indices: if the players at
            // indices 0 and 2 are listed, the mask becomes 5.
            if (player && std::find(record.m_PlayerIds.begin(), record.m_PlayerIds.end(),
                                    player->m_Options.m_PlayerId) != record.m_PlayerIds.end())
                m_KnownByMask |= 1u << (static_cast<uint32_t>(i) & 31u);
        }
    }
    const float h = record.m_Heading;
    // The heading is in radians, measured from +y toward +x: 0 gives (0, range, 0) and half pi
    // gives (range, 0, 0).
    SetPosition(Vec3(std::sin(h) * COMBAT_NODEPOINT_RANGE, std::cos(h) * COMBAT_NODEPOINT_RANGE, 0.0f));
}

bool NodePoint::IsKnownBy(int32_t playerIndex) const
{
    // The masking keeps the shift within 32 bits, so index 33 reads bit 1 and -1 reads bit 31.
    return (m_KnownByMask & (1u << (static_cast<uint32_t>(playerIndex) & 31u))) != 0;
}

bool NodePoint::IsKnownToLocalPlayer() const
{
    const GameCombatSim* battle = GetBattle();
    const CombatPlayer* local = battle ? battle->GetLocalCombatPlayer() : nullptr;
    return local && IsKnownBy(local->m_PlayerIndex);
}

// Sets the position only; the mask is left to Setup, so a node made from a script block alone is
// known to no one.
bool NodePoint::ReadScriptBlock(ScriptReader& reader)
{
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (strcasecmp(entry.m_Key, "pos") == 0) {
            Vec3 position;
            ParseVec3(entry.m_Value, position);
            SetPosition(position);
        }
    });
    return status == SCRIPT_OK;
}

// The marker is decided once, here; a mask that changes after the spawn neither hides nor restores
// it.
void NodePoint::OnSpawn()
{
    Actor::OnSpawn();
    if (GameCombatSim* battle = GetBattle())
        battle->AddNodePoint(this);
    // The tactical map shows only the nodes the local player knows.
    if (!IsKnownToLocalPlayer())
        m_SensorMarker.Reset(nullptr);
}

void NodePoint::OnUnspawn()
{
    Actor::OnUnspawn();
    if (GameCombatSim* battle = GetBattle())
        battle->RemoveNodePoint(this);
}

void NodePoint::Update()
{
    if (m_pVisual || m_bSetUp)
        return;
    // Set even when no visual is made, so an unknown node does not repeat the work at each update.
    // It also means that a later change of m_Position does not reach m_Frame, although Render
    // passes the current position to the visual.
    m_bSetUp = true;
    Mat4 placed;
    placed(3, 0) = m_Position.x;
    placed(3, 1) = m_Position.y;
    placed(3, 2) = m_Position.z;
    m_Frame.GetToParentMatrix() = placed;
    m_Frame.UpdateWorld();
    // Looks only: the visual differs from machine to machine.
    if (IsKnownToLocalPlayer() && GetWorld()) {
        m_pVisual = std::make_unique<NodePointVisual>();
        m_pVisual->Create(*GetWorld());
        m_pVisual->SetRadius(m_Radius);
    }
}

void NodePoint::Render(SceneRenderContext& context)
{
    // There is no visual for a node the local player does not know, or before the first Update,
    // and then nothing is drawn.
    if (m_pVisual)
        m_pVisual->Render(context, m_Position);
}
