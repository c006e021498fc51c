#pragma once
// One material of a loaded mesh: the effect its .X effect instance names (or
// the standard material effect), the textures it loaded and a parameter block
// with the instance's defaults followed by the eight per-object parameters
// that each drawn object may set (player colour, cloak, ghost, intangibility,
// fade, one clip plane). Owned by its MeshData.
#include "engine/render/EffectParams.h"

#include <cstdint>
#include <string>
#include <vector>

class ShaderEffect;
class Texture;
struct XEffectDefault;
struct XEffectInstance;

// The subset a material draws: attribute id, first face, face count, first
// vertex, vertex count. All zero for a material no subset uses.
struct AttributeRange {
    uint32_t m_AttribId = 0;
    uint32_t m_FaceStart = 0;
    uint32_t m_FaceCount = 0;
    uint32_t m_VertexStart = 0;
    uint32_t m_VertexCount = 0;
};

class Material {
public:
    // Indices of the per-object parameters in a material's block.
    enum ObjectParam {
        USE_PLAYER_COLOUR = 1000,
        PLAYER_COLOUR,
        CLOAK_INTERP,
        GHOST_COLOUR,
        INTANG_INTERP,
        MANUAL_FADE_AMOUNT,
        ENABLED_CLIP_PLANES,
        CLIP_PLANE0,
        OBJECT_PARAM_END
    };
    static constexpr int kObjectParamCount = OBJECT_PARAM_END - USE_PLAYER_COLOUR;
    static constexpr const char* kStandardEffect = "Render/StandardMaterial.fx";

    Material() = default;
    ~Material();
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Copies the range, loads the instance, then adds the object parameters.
    bool Init(const AttributeRange& range, const XEffectInstance& instance, const std::string& directory);
    // The effect, textures and defaults of the instance; files resolve against
    // directory. playerColourOut turns true for a "PC_" texture.
    bool LoadFromEffectInstance(const XEffectInstance& instance, const std::string& directory,
                                bool& playerColourOut);
    // Appends the eight object parameters with their starting values and
    // binds the block to the effect; the binding's result.
    bool AddObjectParams(bool usesPlayerColourTexture);

    ShaderEffect* GetEffect() const { return m_pEffect; }
    EffectParams& GetParams() { return m_Params; }
    const EffectParams& GetParams() const { return m_Params; }
    const AttributeRange& GetRange() const { return m_Range; }
    void SetRange(const AttributeRange& range) { m_Range = range; }
    const std::vector<Texture*>& GetTextures() const { return m_Textures; }
    bool IsTranslucent() const { return (m_Params.GetFlags() & EffectParams::FLAG_TRANSLUCENT) != 0; }

private:
    void LoadTexture(const std::string& name, const std::string& directory, const std::string& fileName,
                     int index);
    void SetParamFromDefault(const std::string& name, unsigned glType, const XEffectDefault& value,
                             int index);

    ShaderEffect* m_pEffect = nullptr;
    std::vector<Texture*> m_Textures;
    EffectParams m_Params;
    AttributeRange m_Range;
};

// The parameter kind of a uniform of that GL type: sampler 9, bool/int 8,
// float 1, vec3 2, vec4 3, mat4 6, mat3 7, anything else 0.
int32_t ParamKindOfGLType(unsigned glType);
