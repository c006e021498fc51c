#pragma once
// The sky models behind a 3-D scene: each a mesh with its own texture and
// effect (by default "Models/Skysphere/Skysphere.fx"), turned by its own
// angles and drawn around the camera's position, so it never comes closer.
// Models are only ever added; Clear takes them all. The sky effect is expected
// to draw the model behind everything else. Main thread only, with the draw
// device's GL context current.
#include "engine/render/EffectParams.h"

#include <memory>
#include <vector>

class Camera;
class Mesh;
class ShaderEffect;
class Texture;

// One sky model.
struct Skysphere {
    Skysphere();
    ~Skysphere();
    std::unique_ptr<Mesh> m_pMesh;
    Texture* m_pTexture = nullptr;
    ShaderEffect* m_pEffect = nullptr;
    EffectParams m_TextureParams;      // one entry: "Texture0", a texture
    TransformParams m_TransformParams; // only WORLDVIEWPROJECTION is written
    float m_Yaw = 0.0f;
    float m_Pitch = 0.0f;
    float m_Roll = 0.0f;
};

class SkysphereList {
public:
    static constexpr const char* kDefaultEffectPath = "Models/Skysphere/Skysphere.fx";

    SkysphereList() = default;
    ~SkysphereList();
    SkysphereList(const SkysphereList&) = delete;
    SkysphereList& operator=(const SkysphereList&) = delete;

    // Appends a model. A mesh that does not load stays in the list and draws
    // nothing; a texture that does not load shows the placeholder; an empty
    // effect path takes the default effect.
    void Add(const char* meshPath, const char* texturePath, const char* effectPath, float yaw, float pitch,
             float roll);
    // Every model in order, centred on the camera.
    void Render(const Camera& camera);
    void Clear();

    size_t GetCount() const { return m_Models.size(); }
    const Skysphere& GetModel(size_t index) const { return *m_Models[index]; }

private:
    std::vector<std::unique_ptr<Skysphere>> m_Models;
};
