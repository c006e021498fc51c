/*
 * Draws up to 800 stars as textured unit squares that face the camera, inside a panel whose view
 * can be turned and zoomed. The orbit controller is stepped by Update and fed by OnEvent. On Draw
 * the panel hands the camera's position and one of its axes to the star field, sets the viewport
 * to its own rectangle and has the field build and draw the squares afresh. Colours are set after
 * the points, since SetPoints makes them white again.
 */
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/fx/DynamicMeshBuilder.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The star map's far-system shader draws the preview's squares: the same glow
// and core textures, the same parameters.
constexpr const char* kStarEffect = "Render/StratStars.fx";
constexpr const char* kGlowTexture = "Models/Skysphere/StratStar.tga";
constexpr const char* kCoreTexture = "Models/Skysphere/StratStarCenter.tga";

Texture* LoadPreviewTexture(const char* name)
{
    TextureKey key;
    key.m_Name = name;
    return Texture::TextureFromFile(key, false);
}

} // namespace

PreviewStarField::PreviewStarField(DrawDevice* device)
{
    if (!device)
        return;
    EffectLibrary* library = GetEffectLibrary();
    if (!library || !library->GetEffect(kStarEffect, &m_pEffect))
        LogWarning("PreviewStarField: the effect %s did not load\n", kStarEffect);
    m_pGlow = LoadPreviewTexture(kGlowTexture);
    m_pCore = LoadPreviewTexture(kCoreTexture);
    m_pGeometry = new DynamicMeshBuilder;
    // A batch that cannot attach is given up here: Draw takes a null m_pGeometry as the sign to
    // draw nothing, and DrawSprites uses the pointer without a test.
    if (!m_pGeometry->Attach(device)) {
        LogWarning("PreviewStarField: no sprite batch on the device\n");
        SafeRelease(m_pGeometry);
    }
}

PreviewStarField::~PreviewStarField()
{
    if (m_pGeometry)
        m_pGeometry->Detach();
    SafeRelease(m_pGeometry);
    SafeRelease(m_pGlow);
    SafeRelease(m_pCore);
    SafeRelease(m_pEffect);
}

// Copies the points, so the caller's arrays may go afterwards. Both vectors get the same length,
// which lets SetColour check an index against the positions alone. A count of 1000 becomes 800; a
// negative count or null positions gives an empty field.
void PreviewStarField::SetPoints(int32_t count, const Vec3* positions, const float (*colours)[4])
{
    const int32_t n = positions ? std::clamp(count, 0, kMaxPoints) : 0;
    m_Positions.assign(positions, positions + n);
    m_Colours.assign(size_t(n), {1.0f, 1.0f, 1.0f, 1.0f});
    if (colours)
        for (int32_t i = 0; i < n; ++i)
            std::copy(colours[i], colours[i] + 4, m_Colours[size_t(i)].begin());
}

void PreviewStarField::Clear()
{
    m_Positions.clear();
    m_Colours.clear();
}

void PreviewStarField::SetColour(int32_t index, const float colour[4])
{
    if (index < 0 || index >= GetCount())
        return;
    std::copy(colour, colour + 4, m_Colours[size_t(index)].begin());
}

void PreviewStarField::SetView(const Vec3& eye, const Vec3& referenceAxis)
{
    m_Eye = eye;
    m_RefAxis = referenceAxis;
}

// Spans the square with two unit vectors, a and c, at right angles to each other and to the line
// of sight d; half their sum and half their difference lead from the centre to the corners. With
// the point at the origin, the eye at (0, -100, 0) and the reference axis (0, 0, 1), a is (-1, 0,
// 0) and c is (0, 0, 1), so corner 0 is (-0.5, 0, 0.5) and corner 2 the opposite (0.5, 0, -0.5).
void PreviewStarField::SpriteCorners(int32_t index, Vec3 out[4]) const
{
    const Vec3& p = m_Positions[size_t(index)];
    Vec3 toEye, d;
    Vec3Subtract(toEye, m_Eye, p);
    Vec3Normalize(d, toEye);
    Vec3 reference = m_RefAxis;
    // A square seen edge on along the reference axis turns about another.
    if (std::fabs(d.x * reference.x + d.y * reference.y + d.z * reference.z) >= 0.99f)
        reference = Vec3(1.0f, 0.0f, 0.0f);
    Vec3 across, a, c;
    Vec3Cross(across, d, reference);
    Vec3Normalize(a, across);
    Vec3Cross(c, a, d);
    const Vec3 sum(0.5f * (a.x + c.x), 0.5f * (a.y + c.y), 0.5f * (a.z + c.z));
    const Vec3 diff(0.5f * (c.x - a.x), 0.5f * (c.y - a.y), 0.5f * (c.z - a.z));
    out[0] = Vec3(p.x + sum.x, p.y + sum.y, p.z + sum.z);
    out[1] = Vec3(p.x + diff.x, p.y + diff.y, p.z + diff.z);
    out[2] = Vec3(p.x - sum.x, p.y - sum.y, p.z - sum.z);
    out[3] = Vec3(p.x - diff.x, p.y - diff.y, p.z - diff.z);
}

void PreviewStarField::DrawSprites()
{
    // Every square is built again for the eye of this draw; a batch that is
    // full is drawn and filled again (it holds a little under 800 squares).
    m_BuiltSprites = 0;
    m_pGeometry->Clear();
    m_pGeometry->Lock();
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int32_t i = 0; i < GetCount(); ++i) {
        DynamicMeshVertex* vertices = nullptr;
        uint16_t* indices = nullptr;
        uint32_t first = 0, verticesLeft = 0, indicesLeft = 0;
        m_pGeometry->GetWritePointers(&vertices, &first, &indices, nullptr, &verticesLeft, &indicesLeft);
        if (!vertices || verticesLeft < 4 || indicesLeft < 6) {
            m_pGeometry->Flush();
            // The flush makes the earlier pointers and counts stale, so they are fetched again; if
            // a square does not fit even then, the remaining ones are left out.
            m_pGeometry->GetWritePointers(&vertices, &first, &indices, nullptr, &verticesLeft, &indicesLeft);
            if (!vertices || verticesLeft < 4 || indicesLeft < 6)
                break;
        }
        Vec3 corners[4];
        SpriteCorners(i, corners);
        Vec3 toEye, d;
        Vec3Subtract(toEye, m_Eye, m_Positions[size_t(i)]);
        Vec3Normalize(d, toEye);
        const uint32_t packed = PackColour(m_Colours[size_t(i)].data());
        for (int k = 0; k < 4; ++k)
            ParticleVertex::SetPacked(vertices[k], corners[k], d, packed, uv[k][0], uv[k][1]);
        // Indices count from the start of the batch, so the square's 0 to 3 are moved by its first
        // vertex: with first at 8 the triangles are 8, 9, 10 and 8, 10, 11.
        const uint16_t base = uint16_t(first);
        const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k)
            indices[k] = uint16_t(base + quad[k]);
        if (m_pGeometry->Commit(4, 2))
            ++m_BuiltSprites;
    }
    m_pGeometry->Unlock();
    m_pGeometry->Draw();
}

void PreviewStarField::Draw(const Camera& camera)
{
    if (!m_pEffect || !m_pGeometry)
        return;
    Mat4 viewProjection;
    Mat4Multiply(viewProjection, camera.GetProjection(), camera.GetView()); // view first
    m_pEffect->SetValue(m_pEffect->FindParameterBySemantic("WORLDVIEWPROJECTION"), viewProjection.m,
                        sizeof(viewProjection.m));
    // A texture that is missing or not loaded is passed as 0, the OpenGL name for no texture.
    const uint32_t glow = m_pGlow && m_pGlow->IsLoaded() ? m_pGlow->GetGLTexture() : 0;
    const uint32_t core = m_pCore && m_pCore->IsLoaded() ? m_pCore->GetGLTexture() : 0;
    m_pEffect->SetValue(m_pEffect->FindParameter("Texture0"), &glow, sizeof(glow));
    m_pEffect->SetValue(m_pEffect->FindParameter("Texture1"), &core, sizeof(core));
    const unsigned passes = m_pEffect->Begin();
    // The squares are built once in each pass that begins, after the parameters are committed, so
    // m_BuiltSprites holds the count of the last such pass, not a sum.
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (m_pEffect->BeginPass(pass)) {
            m_pEffect->CommitChanges();
            DrawSprites();
        }
        m_pEffect->EndPass();
    }
    m_pEffect->End();
}

GalaxyPreviewPanel::GalaxyPreviewPanel(DrawDevice* device) : m_StarField(device), m_Orbit(&m_Camera)
{
    m_Camera.SetProjection(kFieldOfView, m_Aspect, kNearPlane, kFarPlane);
    // Row 3 holds the translation. The world matrix is brought up to date before the view, and the
    // orbit gets the same distance of 100, so that controller and camera start in agreement.
    Mat4& place = m_Camera.GetToParentMatrix();
    place(3, 0) = 0.0f;
    place(3, 1) = -kStartDistance;
    place(3, 2) = 0.0f;
    m_Camera.UpdateWorld();
    m_Camera.UpdateView();
    m_Orbit.SetTarget(Vec3(0.0f, 0.0f, 0.0f));
    m_Orbit.SetZoom(kStartDistance);
}

GalaxyPreviewPanel::~GalaxyPreviewPanel() = default;

void GalaxyPreviewPanel::Update(float frameSeconds)
{
    m_Orbit.Update(frameSeconds);
}

void GalaxyPreviewPanel::OnResize(const Rect& rect)
{
    // A rectangle without area keeps the last aspect, as a height of 0 would divide by zero; 400
    // by 300 gives 1.333.
    if (rect.width <= 0 || rect.height <= 0)
        return;
    m_Aspect = float(rect.width) / float(rect.height);
    m_Camera.SetProjection(kFieldOfView, m_Aspect, kNearPlane, kFarPlane);
}

bool GalaxyPreviewPanel::OnEvent(const InputEvent& event)
{
    if (PanelManager* manager = PanelManager::GetCurrent()) {
        if (event.type == InputEventType::MouseButton && event.mouseButton.up) {
            // Only a capture held by this panel is given up, so a button release leaves another
            // panel's capture alone.
            if (manager->GetCapture() == this)
                manager->ReleaseCapture();
        } else if (event.type == InputEventType::Drag) {
            manager->SetCapture(this);
        }
    }
    // The capture steps do not use the event up: the controller gets it in each case, and its
    // answer is the panel's.
    return m_Orbit.HandleInput(event);
}

void GalaxyPreviewPanel::SetPoints(int32_t count, const Vec3* positions)
{
    if (count > 0 && positions)
        m_StarField.SetPoints(count, positions, nullptr);
    else
        m_StarField.Clear();
}

void GalaxyPreviewPanel::SetPointColour(int32_t index, const float colour[4])
{
    m_StarField.SetColour(index, colour);
}

void GalaxyPreviewPanel::Draw()
{
    PanelManager* manager = PanelManager::GetCurrent();
    DrawDevice* device = manager ? manager->GetDrawDevice() : nullptr;
    // The squares face the camera as it stands now.
    m_StarField.SetView(m_Camera.GetPosition(),
                        Vec3(m_Camera.GetViewInverse()(1, 0), m_Camera.GetViewInverse()(1, 1),
                             m_Camera.GetViewInverse()(1, 2)));
    if (!device) {
        m_StarField.Draw(m_Camera);
        return;
    }
    Viewport saved;
    device->GetViewport(&saved);
    const Rect& r = GetRect();
    Viewport panel;
    // The viewport's fields are unsigned, so a negative value would turn into a huge one; it is
    // raised to 0 first.
    panel.x = uint32_t(std::max(r.x, 0));
    panel.y = uint32_t(std::max(r.y, 0));
    panel.width = uint32_t(std::max(r.width, 0));
    panel.height = uint32_t(std::max(r.height, 0));
    panel.minZ = 0.0f;
    panel.maxZ = 1.0f;
    device->SetViewport(&panel);
    // The scissor test is off only while the stars are drawn; its old state and the old viewport
    // are put back below, so that later drawing is not confined to this panel's rectangle.
    const bool scissor = device->GetScissorTest();
    device->SetScissorTest(false);
    m_StarField.Draw(m_Camera);
    device->SetViewport(&saved);
    device->SetScissorTest(scissor);
}
