#pragma once
// The battle's environment entity ("CombatEnv"): the sky definitions to
// choose from, whether a local star shines, the terrain switches the battle
// adds to its launch terrain, and, once spawned, what the chosen sky gave:
// node smoke, space dust and the slow spin of the two scene lights.
//
//   CombatEnv { skybox_source "Models/Skysphere/skydefs.txt"  local_star 1
//               asteroidbelt false  moon 1 }
//
// The sky is chosen on every machine alike (one step of the world's seed);
// only a battle that is drawn puts its looks into the star painter. At most
// one exists: the last one made is the battle's environment.
#include "engine/core/sim/Entity.h"
#include "engine/fx/battle/SkyDefs.h"

#include <cstdint>
#include <string>

class CombatEnv : public InfoEntity {
public:
    enum : int32_t {
        TERRAIN_ASTEROIDBELT = 0x1,
        TERRAIN_MOON = 0x2,
    };

    CombatEnv();
    ~CombatEnv() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    bool ReadScriptBlock(ScriptReader& reader) override;
    // Chooses and builds the sky.
    void OnSpawn() override;
    // Turns the lights that spin by their rate times the last frame step.
    void Render(SceneRenderContext& context) override;
    // The same turn, on its own (the render hook's work).
    void SpinLights();

    static CombatEnv* GetCurrent() { return s_pCurrent; }

    bool m_bLocalStar = false;
    std::string m_SkyboxSource = "Models/Skysphere/skydefs.txt";
    std::string m_NodeSmoke;
    float m_NodeSmokeAddPeriod = 1.0f;
    int32_t m_NodeSmokeAddCount = 1;
    std::string m_SpaceDustTexture = "Models/Skysphere/spacedust.tga";
    int32_t m_SpaceDustNumParticles = 300;
    float m_SpaceDustParticleSize[2] = {0.5f, 0.5f};
    float m_SpaceDustFieldSize = 500.0f;
    float m_SpaceDustEndFadeIn = 0.9f;
    float m_SpaceDustBeginFadeOut = 0.1f;
    SkyLightSpin m_LightSpin[2];
    int32_t m_TerrainFlags = 0;

    int32_t GetTerrainFlags() const { return m_TerrainFlags; }
    const std::string& GetSkyName() const { return m_SkyName; }

    static ClassDesc s_ClassDesc;

private:
    std::string m_SkyName;
    static CombatEnv* s_pCurrent;
};

// A light's direction from its yaw and pitch (radians), and back.
Vec3 LightDirectionFromAngles(float yaw, float pitch);
void LightAnglesFromDirection(const Vec3& direction, float& yaw, float& pitch);
