#pragma once
// The scene objects through which a rock, a chunk of debris or the moon shows
// its one model: a single scene object carries every mesh of the model, and
// the world takes its hulls, bounds and rays from the model's collision level,
// alike on every machine whatever the display settings. The owner keeps the
// model alive while the objects exist.
#include <memory>
#include <vector>

class Model;
class PhysicalEntity;
class SceneModelAdapter;
class SceneObject;

class WholeModelObjects {
public:
    WholeModelObjects();
    WholeModelObjects(const WholeModelObjects&) = delete;
    WholeModelObjects& operator=(const WholeModelObjects&) = delete;
    ~WholeModelObjects();

    // Attaches one object for a loaded model with meshes; nothing otherwise.
    void Attach(PhysicalEntity* owner, Model& model, float drawDistance);
    // Deletes the objects (they leave the world) and their adapters.
    void Release();
    const std::vector<SceneObject*>& GetObjects() const { return m_Objects; }

private:
    std::vector<SceneObject*> m_Objects;
    std::vector<std::unique_ptr<SceneModelAdapter>> m_Adapters;
};
