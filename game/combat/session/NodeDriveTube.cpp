/*
 * Stretches a model between two points and draws it with a two-layer effect. Create loads the
 * model and, when an effect library exists, the effect and textures; the setters then supply head,
 * tail and orientation. The placing methods turn these into one world matrix through Place, which
 * Render's parameter block and the mesh's frame both receive. Changing the head, tail or
 * orientation therefore shows only after the next placing call.
 */
#include "game/combat/session/NodeDriveTube.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace {

float Distance(const Vec3& a, const Vec3& b)
{
    Vec3 d;
    Vec3Subtract(d, a, b);
    return Vec3Length(d);
}

// The second layer's file: "2" before the extension of the first's.
std::string SecondLayerName(const std::string& first)
{
    const size_t dot = first.find_last_of('.');
    const size_t slash = first.find_last_of("/\\");
    // A dot inside a folder name is no extension: "fx.v2/drive" becomes "fx.v2/drive2", while
    // "fx/drive.dds" becomes "fx/drive2.dds".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return first + "2";
    return first.substr(0, dot) + "2" + first.substr(dot);
}

Texture* LoadTexture(const std::string& name, const std::string& fallback)
{
    TextureKey key;
    key.m_Name = name;
    Texture* texture = Texture::TextureFromFile(key, false);
    if (texture && texture->IsLoaded() && !texture->IsPlaceholder())
        return texture;
    // A failed load can still hand back an object, such as a placeholder, so its reference is
    // given up before the fallback is requested. The fallback's result is returned unchecked and
    // may be null.
    if (texture)
        texture->Release();
    key.m_Name = fallback;
    return Texture::TextureFromFile(key, false);
}

} // namespace

NodeDriveTube::NodeDriveTube()
{
    m_Params.Resize(PARAM_COUNT);
    m_Params.AddParam(PARAM_LAYER1_MAP, "Layer1Map", "", EP_TEXTURE, false);
    m_Params.AddParam(PARAM_LAYER2_MAP, "Layer2Map", "", EP_TEXTURE, false);
    m_Params.AddParam(PARAM_SCALE, "Scale", "", EP_FLOAT, true);
    m_Params.AddParam(PARAM_COLOUR, "Colour", "", EP_VECTOR4, true);
    m_Params.AddParam(PARAM_WORLD, "World", "WORLD", EP_MATRIX4, true);
    m_Params.AddParam(PARAM_FADE_AMOUNT, "FadeAmount", "", EP_FLOAT, true);
    const float scale = 1.0f;
    m_Params.SetValue(PARAM_SCALE, &scale);
    const float colour[4] = {0.384f, 0.84f, 0.89f, 0.85f};
    m_Params.SetValue(PARAM_COLOUR, colour);
    m_Params.SetMatrix(PARAM_WORLD, m_World);
    m_Params.SetValue(PARAM_FADE_AMOUNT, &m_Fade);
}

NodeDriveTube::~NodeDriveTube()
{
    for (Texture*& texture : m_pTextures) {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
    if (m_pEffect)
        m_pEffect->Release();
    m_pEffect = nullptr;
}

bool NodeDriveTube::Create(ShipBase* ship, const std::string& model, const std::string& fallbackModel,
                           const std::string& driveFile)
{
    m_pShip = ship;
    if (!m_Model.AddLodFromFile(model.c_str(), false)) {
        LogWarning("NodeDriveTube::Create: tube model \"%s\" did not load, using \"%s\"\n", model.c_str(),
                   fallbackModel.c_str());
        // When both names are equal the file has just failed, so it is not tried a second time.
        if (fallbackModel == model || !m_Model.AddLodFromFile(fallbackModel.c_str(), false)) {
            LogWarning("NodeDriveTube::Create: no tube model\n");
            return false;
        }
    }
    // The mesh is given the address of m_Holder, so this object has to stay in place while the
    // mesh uses that frame; Place moves the mesh by updating it.
    if (Mesh* mesh = m_Model.GetActiveMesh())
        mesh->SetFrame(&m_Holder);
    // Without a draw device there is nothing to draw with.
    EffectLibrary* library = GetEffectLibrary();
    if (!library)
        return true;
    if (!library->GetEffect(kEffectName, &m_pEffect))
        LogWarning("NodeDriveTube::Create: \"%s\" did not load\n", kEffectName);
    m_pTextures[0] = LoadTexture(driveFile, driveFile);
    m_pTextures[1] = LoadTexture(SecondLayerName(driveFile), driveFile);
    m_Params.SetTexture(PARAM_LAYER1_MAP, m_pTextures[0]);
    m_Params.SetTexture(PARAM_LAYER2_MAP, m_pTextures[1]);
    if (m_pEffect)
        m_Params.Bind(m_pEffect);
    return true;
}

void NodeDriveTube::SetFade(float fade)
{
    m_Fade = fade;
    m_Params.SetValue(PARAM_FADE_AMOUNT, &m_Fade);
}

float NodeDriveTube::GetModelRadius() const
{
    return HasModel() ? m_Model.GetBoundingSphere().radius : 0.0f;
}

// With a radius of 100 and head and tail 250 apart, this gives (250 + 100) * 5 / 7 / 100 = 2.5.
// The cap of 3 takes effect once the span reaches 3.2 radii.
float NodeDriveTube::GetFullStretch() const
{
    const float length = GetModelRadius();
    if (length <= 0.0f)
        return 0.0f;
    return std::min(kMaxStretch, (Distance(m_Tail, m_Head) + length) * 5.0f / 7.0f / length);
}

void NodeDriveTube::PlaceFull()
{
    Place(GetFullStretch(), m_Head);
}

void NodeDriveTube::PlaceTowards(const Vec3& x)
{
    const float span = Distance(m_Tail, m_Head);
    // A tube of no length yet has nothing to reach past.
    const float reach = span > 0.0f ? Distance(x, m_Head) / span * GetFullStretch() : 0.0f;
    // With a span of 250 and a full stretch of 2.5, a point 125 from the head gives 1.25, and one
    // 50 away gives 0.5, raised to 1. A point beyond the tail can exceed kMaxStretch, because the
    // cap applies only to the full stretch.
    Place(std::max(1.0f, reach), m_Head);
}

void NodeDriveTube::PlaceScaled(float k)
{
    Place(k, m_Tail);
}

void NodeDriveTube::Place(float stretch, const Vec3& at)
{
    // Scale along the length (the forward axis), then turn and place.
    Mat4 scale;
    // Only the length axis is written; the other entries come from Mat4's default construction.
    scale(1, 1) = stretch;
    Mat4 rotation;
    Mat4FromQuat(rotation, m_Orientation);
    Mat4Multiply(m_World, rotation, scale); // scale first, then the turn
    // The position goes in after the multiplication, so it is neither stretched nor turned.
    m_World(3, 0) = at.x;
    m_World(3, 1) = at.y;
    m_World(3, 2) = at.z;
    m_Holder.GetToParentMatrix() = m_World;
    m_Holder.UpdateWorld();
    m_Params.SetMatrix(PARAM_WORLD, m_World);
}

void NodeDriveTube::Render()
{
    Mesh* mesh = m_Model.GetActiveMesh();
    if (!m_pEffect || !mesh)
        return;
    const unsigned passes = m_pEffect->Begin();
    for (unsigned pass = 0; pass < passes; ++pass) {
        // A pass that did not begin is skipped without EndPass; End still closes the Begin above
        // after the loop.
        if (!m_pEffect->BeginPass(pass))
            continue;
        m_pEffect->SetParams(&m_Params);
        m_pEffect->CommitChanges();
        mesh->Draw();
        m_pEffect->EndPass();
    }
    m_pEffect->End();
}
