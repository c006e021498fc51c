#pragma once
// A shader effect: the GLSL programs of an effect file, grouped in techniques
// and passes, with the effect's parameters (its uniforms) kept by name. Users
// bind parameter blocks to it (EffectParams::Bind), then per frame: Begin, and
// per pass BeginPass, SetParams, draw, EndPass; then End.
//
// Effect files are text; "//" and "/* */" are comments:
//
//   include "Lib/Lighting.fxh"   // read in place, found beside the including file
//   shared { <GLSL put before every shader of the file> }
//   shared LightAmbient Light1Dir // parameters of the library's shared pool (to the end of the line)
//   vertex <name> { <GLSL of a vertex shader> }
//   fragment <name> { <GLSL of a fragment shader> }
//   semantic WORLDVIEWPROJECTION WVP  // the uniform WVP answers to that semantic
//   sampler DiffuseMap { filter linear  mipfilter point  address wrap }
//   opaque false                 // the parameter "Opaque": false makes the effect blend
//   technique <name> level "High" {
//       pass <name> {
//           vertex <name>  fragment <name>
//           depthtest true  depthwrite true  zfunc lessequal  depthbias 0.0001
//           blend none|alpha|add  srcblend srcalpha  destblend invsrcalpha
//           cull none|back  pointsprite true
//       }
//   }
//
// Techniques: the level annotation is "High" (2), "Medium" (1) or any other
// text (0). The first technique whose level is at most the render settings'
// shader level is chosen; techniques without the annotation are passed over; a
// technique with a pass that does not build is invalid and skipped. When no
// technique fits, the first valid one is used.
//
// Parameters are found by name, or by semantic: the semantic a "semantic" line
// gives, else a uniform named like the semantic. A sampler uniform takes its
// texture from a kind-9 parameter entry (the GL texture name) and gets a
// texture unit of its own in each pass. Sampler keys: filter (minification and
// magnification), minfilter, magfilter, mipfilter, each none, point, linear,
// anisotropic or the name of an int parameter holding 0 none, 1 point,
// 2 linear, 3 anisotropic (the scene block's minFilter, for one); address
// wrap, clamp or mirror. Blend factors: zero, one, srcalpha, invsrcalpha,
// srccolor, invsrccolor, destcolor, destalpha; srcblend or destblend turns
// blending on. zfunc: never, less, equal, lessequal, greater, notequal,
// greaterequal, always. pointsprite lets the vertex shader set gl_PointSize.
//
// Shaders read the vertex position at location 0 and the normal at location 1.
// Matrices arrive as the engine stores them, so a shader writes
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
class EffectPool;

class ShaderEffect : public RefCounted {
public:
    // The effect used when a file cannot be loaded: one technique with one
    // pass that draws nothing.
    static const char kFallbackText[];

    // Builds an effect from its text; null with a warning naming logName when
    // the text does not parse or no technique builds. Includes are looked up
    // from baseDirectory (the directory of the effect's file); shared
    // parameters live in the pool when one is given (it gains a reference),
    // else in the effect itself.
    static ShaderEffect* Create(const std::string& text, const char* logName,
                                const std::string& baseDirectory, EffectPool* pool);
    // The same with the directory of logName and no pool.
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
    // The parameter given that semantic, else the one named like it.
    int32_t FindParameterBySemantic(const char* semantic) const;
    // The GL type of the parameter's uniform (GL_FLOAT_VEC4, GL_SAMPLER_2D...);
    // 0 for an unknown handle.
    unsigned GetParameterType(int32_t handle) const;
    // Copies up to the parameter's size; false for an unknown handle.
    bool SetValue(int32_t handle, const void* bytes, size_t size);
    // The parameter's bytes (the pool's for a shared one); null for an unknown handle.
    const std::vector<uint8_t>* GetValue(int32_t handle) const;
    // Every bound entry of the block.
    bool SetParams(const EffectParams* params);

    bool IsTransparent() const { return m_bTransparent; }
    // Chooses the first valid technique whose level ("High" 2, "Medium" 1,
    // other 0) is at most maxLevel, passing over techniques without a level,
    // else the first valid technique. False when no technique is valid. Quiet.
    bool SelectTechnique(int maxLevel);
    // The same against the render settings' shader level, logging what it
    // passes over and a warning naming logName when nothing is valid.
    bool SelectTechnique(const char* logName);
    // The choice again after the display settings changed, without log lines.
    bool ReselectTechnique();
    const std::string& GetTechniqueName() const;
    // The index of the chosen technique's pass of that name, -1 when it has none.
    int FindPass(const char* name) const;
    const std::string& GetName() const { return m_Name; }

private:
    struct Parameter {
        std::string m_Name;
        std::string m_Semantic;
        unsigned m_GLType = 0;
        int m_Count = 1;
        std::vector<uint8_t> m_Value;
        std::vector<uint8_t>* m_pShared = nullptr; // the pool's value of a shared parameter
    };
    // Where a filter comes from: a fixed value or an int parameter.
    struct FilterSource {
        int m_Value = 2;
        int m_Parameter = -1;
    };
    struct Sampler {
        std::string m_Uniform;
        FilterSource m_Min, m_Mag, m_Mip{0, -1};
        int m_Address = 0; // 0 wrap, 1 clamp, 2 mirror
        unsigned m_GLSampler = 0;
    };
    struct Uniform {
        size_t m_Parameter = 0;
        int m_Location = -1;
        int m_Unit = -1;    // texture unit of a sampler
        int m_Sampler = -1; // its sampler block, -1 for the texture's own filtering
    };
    struct Pass {
        std::string m_Name;
        unsigned m_Program = 0;
        std::vector<Uniform> m_Uniforms;
        // Per parameter, its place in m_Uniforms or -1.
        std::vector<int> m_SlotOfParameter;
        bool m_bDepthTest = true;
        bool m_bDepthWrite = true;
        unsigned m_DepthFunc = 0;
        float m_DepthBias = 0.0f;
        bool m_bBlend = false;
        unsigned m_SrcBlend = 0;
        unsigned m_DestBlend = 0;
        bool m_bCull = false;
        bool m_bPointSprite = false;
    };
    struct Technique {
        std::string m_Name;
        bool m_bHasLevel = false;
        int m_Level = 0;
        bool m_bValid = true;
        std::vector<Pass> m_Passes;
    };

    ShaderEffect() = default;
    bool ChooseTechnique(int maxLevel, const char* logName);
    int32_t AddParameter(const std::string& name, unsigned glType, int count);
    std::vector<uint8_t>& ValueOf(size_t parameter);
    const std::vector<uint8_t>& ValueOf(size_t parameter) const;
    int FilterValue(const FilterSource& source) const;
    void Upload(const Uniform& uniform);
    void UploadAll(const Pass& pass);

    std::string m_Name;
    std::vector<Parameter> m_Parameters;
    std::vector<Sampler> m_Samplers;
    std::vector<Technique> m_Techniques;
    size_t m_Technique = 0;
    bool m_bTransparent = false;
    EffectPool* m_pPool = nullptr;
    const Pass* m_pActivePass = nullptr;
    bool m_bInside = false;
    int m_UnitsUsed = 0; // texture units any pass binds
    // The state Begin found, put back by End.
    int m_SavedProgram = 0;
    int m_SavedBlendSource = 0;
    int m_SavedBlendDest = 0;
    bool m_bSavedBlend = false;
    bool m_bSavedDepthTest = false;
    bool m_bSavedDepthWrite = true;
    int m_SavedDepthFunc = 0;
    bool m_bSavedPolygonOffset = false;
    float m_SavedOffsetFactor = 0.0f;
    float m_SavedOffsetUnits = 0.0f;
    bool m_bSavedPointSize = false;
    bool m_bSavedCull = false;
    int m_SavedActiveTexture = 0;
    int m_SavedTexture0 = 0;
};
