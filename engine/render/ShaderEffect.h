#pragma once
// A shader effect: the GLSL programs of an effect file, grouped in techniques
// and passes, with the effect's parameters (its uniforms) kept by name. Users
// bind parameter blocks to it (EffectParams::Bind), then per frame: Begin, and
// per pass BeginPass, SetParams, draw, EndPass; then End.
//
// Effect files are text:
//
//   shared { <GLSL put before every shader of the file> }
//   vertex <name> { <GLSL of a vertex shader> }
//   fragment <name> { <GLSL of a fragment shader> }
//   opaque false            // the effect blends (default: opaque)
//   technique <name> level "High" {
//       pass <name> {
//           vertex <name>  fragment <name>
//           depthtest true  depthwrite true  blend none|alpha|add  cull none|back
//       }
//   }
//
// Shaders read the vertex position at location 0 and the normal at location 1,
// and name their uniforms after the parameter's name or semantic ("WORLD",
// "Diffuse"). Matrices arrive as the engine stores them, so a shader writes
// WORLDVIEWPROJECTION * vec4(position, 1.0); the projection's depth runs from
// 0 to 1, which a vertex shader maps onto GL's range.
//
// Needs the draw device's GL context to be current while it exists.
#include "engine/core/RefCounted.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EffectParams;

class ShaderEffect : public RefCounted {
public:
    // The effect used when a file cannot be loaded: one technique with one
    // pass that draws nothing.
    static const char kFallbackText[];

    // Builds an effect from its text; null with a warning naming logName when
    // the text does not parse or no technique builds.
    static ShaderEffect* Create(const std::string& text, const char* logName);
    ~ShaderEffect() override;

    // The pass count of the chosen technique (0 when there is none).
    unsigned Begin(unsigned flags = 0);
    // False for a pass that has no program (nothing should be drawn in it).
    bool BeginPass(unsigned pass);
    void EndPass();
    void End();
    // Uploads the changed parameters into the current pass's program.
    void CommitChanges();

    // A parameter handle (1 and up), or 0 when the effect has no such uniform.
    int32_t FindParameter(const char* name) const;
    // Semantics are uniform names as well.
    int32_t FindParameterBySemantic(const char* semantic) const { return FindParameter(semantic); }
    // Copies up to the parameter's size; false for an unknown handle.
    bool SetValue(int32_t handle, const void* bytes, size_t size);
    // Every bound entry of the block.
    bool SetParams(const EffectParams* params);

    bool IsTransparent() const { return m_bTransparent; }
    // Chooses the first technique whose level ("High" 2, "Medium" 1, other 0)
    // is at most maxLevel, else the first technique.
    void SelectTechnique(int maxLevel);
    const std::string& GetTechniqueName() const;
    const std::string& GetName() const { return m_Name; }

private:
    struct Parameter {
        std::string m_Name;
        unsigned m_GLType = 0;
        int m_Count = 1;
        std::vector<uint8_t> m_Value;
    };
    struct Pass {
        std::string m_Name;
        unsigned m_Program = 0;
        // (parameter index, uniform location) of every uniform of the program.
        std::vector<std::pair<size_t, int>> m_Uniforms;
        bool m_bDepthTest = true;
        bool m_bDepthWrite = true;
        int m_Blend = 0; // 0 none, 1 alpha, 2 additive
        bool m_bCull = false;
    };
    struct Technique {
        std::string m_Name;
        int m_Level = 0;
        std::vector<Pass> m_Passes;
    };

    ShaderEffect() = default;
    void Upload(size_t parameter, int location);
    void UploadAll(const Pass& pass);

    std::string m_Name;
    std::vector<Parameter> m_Parameters;
    std::vector<Technique> m_Techniques;
    size_t m_Technique = 0;
    bool m_bTransparent = false;
    const Pass* m_pActivePass = nullptr;
    bool m_bInside = false;
    // The state Begin found, put back by End.
    int m_SavedProgram = 0;
    int m_SavedBlendSource = 0;
    int m_SavedBlendDest = 0;
    bool m_bSavedBlend = false;
    bool m_bSavedDepthTest = false;
    bool m_bSavedDepthWrite = true;
    bool m_bSavedCull = false;
};
