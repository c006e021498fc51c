/*
 * Joins section models at their sockets, measures them, aims a preview camera and applies the
 * player's colour. The functions keep no state and work on the models and camera passed in. They
 * read matrices as last updated, so a chain of sections is joined from the fixed model outwards,
 * each child being placed before it serves as a parent.
 */
#include "game/ui/controls/SectionModels.h"

#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectParams.h"
#include "engine/render/Material.h"
#include "engine/render/MatrixHelpers.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"

namespace {

const SectionCameraSetting kCameraSettings[3] = {
    {150.0f, Vec3(0.0f, -5.0f, 0.0f)},
    {400.0f, Vec3(0.0f, -15.0f, 0.0f)},
    {1000.0f, Vec3(0.0f, -10.0f, 0.0f)},
};

constexpr float kQuarterTurn = 1.5707964f;

} // namespace

const SectionCameraSetting& GetSectionCameraSetting(int32_t sectionClass)
{
    // A class outside 0 to 2 uses the first entry, so -1 and 7 both give the distance 150.
    return kCameraSettings[sectionClass >= 0 && sectionClass <= 2 ? sectionClass : 0];
}

// Always yields a frame: an empty or unknown name gives the root, so the model is then joined at
// its origin. The reference belongs to the model and must not outlive it.
NamedFrame& FindSocketFrame(Model& model, const std::string& name)
{
    if (!name.empty())
        if (NamedFrame* frame = model.FindFrame(name.c_str(), 5))
            return *frame;
    return model.GetRoot();
}

void JoinAtSocket(Model& child, const NamedFrame& childSocket, const NamedFrame& parentSocket)
{
    // Both world matrices are read before the root moves.
    const Mat4 own = childSocket.GetToRootMatrix();
    const Mat4 target = parentSocket.GetToRootMatrix();
    // The root takes the parent socket's place with the child socket's own offset undone. Without
    // rotation and with the child's root at the origin, a child socket at 5 and a parent socket at
    // 20 put the root at 15.
    MatrixMultiplyInverse(child.GetRoot().GetToParentMatrix(), own, target);
    child.GetRoot().UpdateWorld();
}

Sphere WorldBoundingSphere(const Model& model)
{
    Sphere local, world;
    model.ComputeBoundingSphere(local);
    TransformSphere(world, model.GetRoot().GetToRootMatrix(), local);
    return world;
}

void PlaceSectionCamera(Camera& camera, const Vec3& target, const Vec3& previewOffset, float distance,
                        float spin)
{
    Mat3 tilt, turn, basis;
    Mat3FromEuler(tilt, kQuarterTurn, 0.0f, 0.0f);
    // Our axes have z up: the spin turns the ship about z.
    Mat3FromAxisRotation(turn, 2, spin);
    Mat3Multiply(basis, turn, tilt);
    Vec3 offset;
    Mat3TransformVec(offset, basis, previewOffset);
    const Vec3 t(target.x + offset.x, target.y + offset.y, target.z + offset.z);
    // Row 1 of the basis is the viewing direction and row 2 the up direction. The eye steps back
    // from the target along row 1, so spin circles it round the target at an unchanged distance.
    const Vec3 eye(t.x - distance * basis(1, 0), t.y - distance * basis(1, 1), t.z - distance * basis(1, 2));
    const Vec3 up(basis(2, 0), basis(2, 1), basis(2, 2));
    Mat4LookAt(camera.GetToParentMatrix(), eye, t, up);
    camera.UpdateWorld();
    camera.UpdateView();
}

void ApplyPlayerColour(Model& model, const float rgba[4], const float* ghost)
{
    for (const std::unique_ptr<ModelMeshList>& list : model.GetMeshLists()) {
        if (!list)
            continue;
        // Every level of detail is coloured, so the colour stays when the model switches between
        // them.
        for (const std::unique_ptr<Mesh>& mesh : list->m_Lods) {
            if (!mesh)
                continue;
            for (int m = 0; m < mesh->GetMaterialCount(); ++m) {
                EffectParams* params = mesh->GetParamCopy(m);
                // Only the materials with the per-object entries are player coloured.
                if (!params || !params->GetEntry(Material::PLAYER_COLOUR))
                    continue;
                params->SetValue(Material::PLAYER_COLOUR, rgba);
                // Without a ghost colour the material's present ghost entry is left as it is.
                if (ghost)
                    params->SetValue(Material::GHOST_COLOUR, ghost);
            }
        }
    }
}
