/*
 * Owns a list of sky models and draws them in the order they were added. Add loads the mesh,
 * texture and effect and binds the two parameter blocks to the effect; Render then rewrites the
 * texture and the matrix in those blocks for each model before it begins the effect. The texture
 * and effect are raw counted references which the model does not release itself, so models must
 * leave the list through Clear.
 */
#include "engine/fx/SkysphereList.h"

#include "engine/core/CameraGeometry.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

Skysphere::Skysphere()
{
    m_TextureParams.Resize(1);
    m_TextureParams.AddParam(0, "Texture0", nullptr, EP_TEXTURE, false);
}

// Defined here, where Mesh is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
Skysphere::~Skysphere() = default;

SkysphereList::~SkysphereList()
{
    Clear();
}

void SkysphereList::Add(const char* meshPath, const char* texturePath, const char* effectPath, float yaw,
                        float pitch, float roll)
{
    auto model = std::make_unique<Skysphere>();
    model->m_pMesh = std::make_unique<Mesh>();
    // A mesh that does not load leaves an empty mesh: the model draws nothing.
    model->m_pMesh->Load(meshPath ? meshPath : "", false);
    // The block lives inside the heap-allocated model, so its address stays the same when m_Models
    // grows.
    model->m_pMesh->SetParamBlock(&model->m_TextureParams);
    TextureKey key;
    key.m_Name = texturePath ? texturePath : "";
    key.m_MipLevels = 1; // no mip chain
    key.m_Format = TEXTURE_FORMAT_A8R8G8B8;
    model->m_pTexture = new Texture();
    model->m_pTexture->Load(key, false);
    // Without a library the effect stays null, and Render passes over the model.
    if (EffectLibrary* library = GetEffectLibrary())
        library->GetEffect(effectPath && effectPath[0] ? effectPath : kDefaultEffectPath, &model->m_pEffect);
    model->m_TextureParams.Bind(model->m_pEffect);
    model->m_TransformParams.Bind(model->m_pEffect);
    model->m_Yaw = yaw;
    model->m_Pitch = pitch;
    model->m_Roll = roll;
    m_Models.push_back(std::move(model));
}

void SkysphereList::Render(const Camera& camera)
{
    Mat4 viewProjection;
    Mat4Multiply(viewProjection, camera.GetProjection(), camera.GetView()); // view first
    Mat4 world;
    const Vec3 position = camera.GetPosition();
    world(3, 0) = position.x;
    world(3, 1) = position.y;
    world(3, 2) = position.z;
    for (const std::unique_ptr<Skysphere>& model : m_Models) {
        if (!model->m_pEffect)
            continue;
        Vec3 forward, right, up;
        AnglesToAxes(&forward, &right, &up, model->m_Yaw, model->m_Pitch, model->m_Roll);
        // The rows are the model's own axes in the world: its x points right, its y forward and
        // its z up. All nine values are rewritten for each model, so one matrix serves the whole
        // loop while the translation in row 3 stays.
        const Vec3 rows[3] = {right, forward, up};
        for (int r = 0; r < 3; ++r) {
            world(r, 0) = rows[r].x;
            world(r, 1) = rows[r].y;
            world(r, 2) = rows[r].z;
        }
        model->m_TextureParams.SetTexture(0, model->m_pTexture);
        Mat4 worldViewProjection;
        Mat4Multiply(worldViewProjection, viewProjection, world); // world first
        model->m_TransformParams.SetRaw(TransformParams::WORLDVIEWPROJECTION, worldViewProjection.m);
        model->m_pEffect->SetParams(&model->m_TextureParams);
        model->m_pEffect->SetParams(&model->m_TransformParams);
        const unsigned passes = model->m_pEffect->Begin(0);
        for (unsigned pass = 0; pass < passes; ++pass) {
            // A pass without a program (the fallback effect's) has nothing to draw with.
            if (model->m_pEffect->BeginPass(pass)) {
                for (int material = 0; material < model->m_pMesh->GetMaterialCount(); ++material)
                    model->m_pMesh->DrawSubset(material);
            }
            model->m_pEffect->EndPass();
        }
        model->m_pEffect->End();
    }
}

void SkysphereList::Clear()
{
    for (std::unique_ptr<Skysphere>& model : m_Models) {
        // The mesh goes first, while the parameter block it was given still exists.
        model->m_pMesh.reset();
        SafeRelease(model->m_pTexture);
        SafeRelease(model->m_pEffect);
    }
    m_Models.clear();
}
