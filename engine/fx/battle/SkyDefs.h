#pragma once
// The battle's sky: a file of named skies (background model, further sky models,
// background star points, the two scene lights with their spin, space dust and
// node smoke), one of which is chosen for each battle from those that fit where
// the battle takes place. The choice steps the battle's own generator once and
// runs on every machine; what the chosen sky puts into the star painter only
// matters where the battle is drawn.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

class CombatSim;
class ScriptReader;

// One sky of the definition file; also the set of the file's keys.
struct SkyDef {
    std::string m_Name;
    std::string m_BgModel;
    std::string m_BgTexture;
    std::string m_Shader;
    std::string m_StarCount; // read as a decimal integer when applied
    std::string m_StarAttractors;
    std::string m_Light1;
    std::string m_Light2;
    std::string m_Light1Spin;
    std::string m_Light2Spin;
    std::vector<std::string> m_Models; // each "model" line appends one
    std::string m_NodeSmoke;
    float m_NodeSmokeAddPeriod = 1.0f;
    int32_t m_NodeSmokeAddCount = 1;
    std::string m_SpaceDustTexture = "Models/Skysphere/spacedust.tga";
    int32_t m_SpaceDustNumParticles = 300;
    float m_SpaceDustParticleSize[2] = {0.5f, 0.5f};
    float m_SpaceDustFieldSize = 500.0f;
    float m_SpaceDustEndFadeIn = 0.9f;
    float m_SpaceDustBeginFadeOut = 0.1f;

    // Sets the field of the key (compared without regard to case); other keys
    // are ignored.
    void SetKey(const char* key, const char* value);
};

// A light's slow turn: a unit axis and a rate in radians per second.
struct SkyLightSpin {
    Vec3 m_Axis = {0.0f, 0.0f, 0.0f};
    float m_Rate = 0.0f;
};

// What the battle's environment hands the sky choice and takes back from it.
// The combat environment entity fills the inputs and reads the outputs.
struct SkyEnvironment {
    // Inputs.
    std::string m_SkyboxSource = "Models/Skysphere/skydefs.txt";
    bool m_bLocalStar = false;
    bool m_bInSystem = false;
    std::string m_StarColorName;
    // Outputs of the chosen sky.
    SkyLightSpin m_LightSpin[2];
    std::string m_NodeSmoke;
    float m_NodeSmokeAddPeriod = 1.0f;
    int32_t m_NodeSmokeAddCount = 1;
    std::string m_SpaceDustTexture;
    int32_t m_SpaceDustNumParticles = 0;
    float m_SpaceDustParticleSize[2] = {0.0f, 0.0f};
    float m_SpaceDustFieldSize = 0.0f;
    float m_SpaceDustEndFadeIn = 0.0f;
    float m_SpaceDustBeginFadeOut = 0.0f;
    // The background star points and the local star (yaw, pitch) the sky gave.
    int32_t m_StarPointCount = 0;
    bool m_bHasLocalStar = false;
    float m_LocalStar[2] = {0.0f, 0.0f};
    // Set once a sky has been applied.
    bool m_bSkyApplied = false;
    std::string m_SkyName;
};

class SkyDefs {
public:
    // Empties the list and reads the file; skies come in the order their closing
    // braces are read. A file that does not open leaves the list empty.
    void Load(const std::string& path);
    // Reads entries into def until a "}" (0; def is appended unless it is the
    // root) or the end of the data or an error (non-zero).
    int ParseSkyDef(SkyDef& def, ScriptReader& reader, bool isRoot);

    // Reads the environment's file, collects the skies that fit the battle and
    // applies one chosen with one step of the battle's generator. With no
    // candidate nothing changes and the generator is not stepped.
    static void SelectSkyDef(CombatSim& sim, SkyEnvironment& environment);
    static void ApplySkyDef(CombatSim& sim, SkyEnvironment& environment, const SkyDef& sky);
    // Whether the sky's name fits a battle in or out of a system with the star
    // colour given (compared without regard to case).
    static bool Fits(const SkyDef& sky, bool inSystem, const std::string& starColorName);

    const std::vector<SkyDef>& GetSkies() const { return m_Skies; }

    // Skies nested deeper than this end the reading with a log line.
    static constexpr int kMaxSkyNesting = 64;

private:
    std::vector<SkyDef> m_Skies;
    int m_ParseDepth = 0;
};
