/*
 * Draws one 3D model, turning or at rest, into a rectangle among the sprites of a screen. The
 * constructor loads the model and binds the effect, SetViewport fits the camera to the rectangle,
 * Turn rebuilds the model's placement, and Draw renders with the device viewport switched and then
 * put back.
 */
#include "game/ui/controls/ModelView.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <cmath>

ModelView::ModelView()
{
    m_bLoaded = m_Model.Load(kModel);
    if (!m_bLoaded) {
        LogWarning("ModelView: the model \"%s\" did not load\n", kModel);
        // Effect, lights and placement are skipped too, since Draw does nothing without a model.
        return;
    }
    // The first usable level of each mesh names the material the owner tints.
    for (const auto& list : m_Model.GetMeshLists()) {
        const Mesh* mesh = !list->m_Lods.empty() ? list->m_Lods[0].get() : nullptr;
        if (!mesh) {
            LogWarning("NULL lodmesh.  Was \"loadLODs\" specified?\n");
            mesh = list->m_Lods.size() > 1 ? list->m_Lods[1].get() : nullptr;
        }
        if (mesh && const_cast<Mesh*>(mesh)->GetMaterialCount() > 0)
            m_MaterialIndex.push_back(0);
    }
    if (EffectLibrary* library = GetEffectLibrary()) {
        if (library->GetEffect(kSceneEffect, &m_pEffect) && m_pEffect)
            m_Params.Bind(m_pEffect);
        else
            LogWarning("ModelView: no scene effect \"%s\"\n", kSceneEffect);
    }
    // Two white lights from the front and one side, set once.
    m_Lights.m_Light1Yaw = 420.0f;
    m_Lights.m_Light2Yaw = 360.0f;
    m_Lights.m_NumLights = 2;
    // A step of zero seconds gives the model its first placement, so it can be drawn before time
    // passes.
    Turn(0.0f);
}

ModelView::~ModelView()
{
    SafeRelease(m_pEffect);
}

void ModelView::Turn(float seconds)
{
    constexpr float kFullTurn = 2.0f * 3.14159265358979f;
    // A speed of 0.5 over 0.1 seconds adds 0.1 radians, and fmod keeps the angle within one turn.
    // A speed of zero or less snaps back to the rest angle.
    if (m_Speed > 0.0f)
        m_Angle = std::fmod(m_Angle + m_Speed * seconds * 2.0f, kFullTurn);
    else
        m_Angle = kRestAngle;
    Mat4& place = m_Model.GetRoot().GetToParentMatrix();
    // Starting afresh on each call keeps rounding errors from building up in the matrix.
    place = Mat4();
    Mat4RotateAboutAxis(place, 2, m_Angle);
    place(3, 2) = kModelDistance;
    m_Model.GetRoot().UpdateWorld();
}

void ModelView::SetViewport(const Rect& rect)
{
    m_Viewport = rect;
    UpdateCamera();
}

void ModelView::UpdateCamera()
{
    // The casts keep the fraction, so 300 x 200 gives 1.5; a height of zero gives 1 and avoids the
    // division.
    const float aspect = m_Viewport.height > 0 ? float(m_Viewport.width) / float(m_Viewport.height) : 1.0f;
    m_Camera.SetProjection(kFieldOfView, aspect, kNearPlane, kFarPlane);
    m_Camera.GetToParentMatrix() = Mat4();
    m_Camera.UpdateWorld();
    m_Camera.UpdateView();
}

void ModelView::Draw()
{
    DrawDevice* device = GetTextureDevice();
    // Negative positions are refused because the casts to uint32_t below would turn them into huge
    // values.
    if (!m_bLoaded || !device || m_Viewport.width <= 0 || m_Viewport.height <= 0 || m_Viewport.x < 0 ||
        m_Viewport.y < 0)
        return;
    // Sprites queued so far go first: the model draws straight to the device.
    const bool batch = Sprite::IsBatchOpen();
    if (batch)
        Sprite::EndBatch();
    Viewport saved;
    device->GetViewport(&saved);
    const Viewport view{uint32_t(m_Viewport.x),
                        uint32_t(m_Viewport.y),
                        uint32_t(m_Viewport.width),
                        uint32_t(m_Viewport.height),
                        0.0f,
                        1.0f};
    device->SetViewport(&view);
    // Only depth is cleared: the picture already drawn stays behind the model, and old depth
    // values cannot hide it.
    device->Clear(nullptr, CLEAR_ZBUFFER);
    m_Params.SetCamera(m_Camera);
    m_Params.SetLights(m_Lights);
    if (m_pEffect)
        m_pEffect->SetParams(&m_Params);
    m_Model.Draw(m_Params, false);
    // Restored before the batch reopens, so later sprites are not confined to the model's
    // rectangle.
    device->SetViewport(&saved);
    if (batch)
        Sprite::BeginBatch();
}
