// links: engine_render
// Feeds arbitrary bytes to the .X text reader and the model loader: frames,
// meshes, materials and animation sets are read, the model is animated a
// little, and the mesh reader must hand back indices inside its vertices.
#include "engine/render/AnimController.h"
#include "engine/render/AnimSet.h"
#include "engine/render/Model.h"
#include "engine/render/XFile.h"
#include "engine/render/XMeshReader.h"
#include "fuzz/FuzzInput.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Walks the whole object tree depth first and goes into the children of every object, so an
// animation is found at whatever level it is nested. The animation read is thrown away, as only
// the reading matters.
void ReadAnimations(const std::vector<XObject>& objects)
{
    for (const XObject& object : objects) {
        if (object.m_Template == "Animation") {
            XAnimation animation;
            ReadXAnimation(object, animation);
        }
        ReadAnimations(object.m_Children);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    if (size > (1u << 20))
        return 0;
    const char* text = reinterpret_cast<const char*>(data);

    std::vector<XObject> objects;
    std::string error;
    if (ReadXFile(text, size, objects, error)) {
        ReadAnimations(objects);
        // The mesh pointer leads into the objects vector, which therefore has to stay unchanged
        // until the mesh is read.
        if (const XObject* mesh = FindFirstXMesh(objects)) {
            XMeshContent content;
            if (ReadXMesh(XFileObject{mesh, &objects}, content, error)) {
                // An index equal to the position count is already out of range: with 4 positions,
                // 0 to 3 pass and 4 traps.
                for (uint32_t index : content.m_Indices)
                    if (index >= content.m_Positions.size())
                        __builtin_trap();
                // Indices come in triangles with one material entry per triangle. Two triangles
                // give 6 indices and 2 entries, and 2 * 3 = 6 passes.
                if (content.m_Indices.size() % 3 != 0 ||
                    content.m_FaceMaterials.size() * 3 != content.m_Indices.size())
                    __builtin_trap();
            }
        }
    }

    // The model loads from the raw bytes again, whether or not the reader above accepted them.
    Model model;
    if (model.LoadFromMemory("Models/Fuzz.x", text, size)) {
        Sphere sphere;
        model.ComputeBoundingSphere(sphere);
        std::unique_ptr<AnimController> controller(model.CreateController());
        if (controller) {
            // Only the first four sets are played, which bounds the work for a file that holds
            // many.
            for (int set = 0; set < controller->GetAnimSetCount() && set < 4; ++set) {
                // The set is bound to track 0 and the track enabled before time moves, so the
                // advances below have something to play.
                controller->BindAnimSet(0, controller->GetAnimSet(set));
                AnimTrackDesc desc;
                desc.m_bEnabled = true;
                controller->SetTrackDesc(0, &desc);
                controller->Advance(0.37f, nullptr);
                // A jump far longer than the first step, to reach what happens when time runs well
                // past the start of a set.
                controller->Advance(1000.0f, nullptr);
                model.ApplyAnimOutputs();
            }
        }
    }
    return 0;
}
