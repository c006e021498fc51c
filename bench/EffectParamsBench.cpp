// links: engine_render
// Writing parameter blocks into a shader effect on an offscreen GL device: a
// frame that fills the scene block once (camera, lights, time, filters) and
// writes it into an effect built through the effect library, then, for each
// of 2,000 drawn objects, fills a transform block from the object's world
// matrix and writes it into the same pass (goal: under 2 ms of CPU a frame).
// The scene's lights and camera go through the library's shared pool, as the
// game's scene effects have them.
#include "BenchFixtureMain.h"
#include "OffscreenDevice.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectParams.h"
#include "engine/render/ShaderEffect.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads every entry of both blocks, so that none is dropped as unused.
const char* const kEffectText = R"(
shared
{
uniform mat4 WORLD;
uniform mat4 WORLDVIEW;
uniform mat4 WORLDVIEWPROJECTION;
uniform mat4 WORLDINVERSE;
uniform mat4 VIEW;
uniform mat4 PROJECTION;
uniform mat4 VIEWINVERSE;
uniform mat4 VIEWPROJECTION;
uniform vec4 LightAmbient;
uniform vec3 Light1Dir;
uniform vec4 Light1Diffuse;
uniform vec4 Light1Specular;
uniform vec3 Light2Dir;
uniform vec4 Light2Diffuse;
uniform vec4 Light2Specular;
uniform float TIME;
uniform int numLights;
uniform int useSpecular;
}
shared LightAmbient Light1Dir Light1Diffuse Light1Specular Light2Dir Light2Diffuse Light2Specular VIEWPROJECTION
vertex VS
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
out vec3 vNormal;
out vec3 vEye;
void main()
{
    vec4 world = WORLD * vec4(inPosition, 1.0);
    vNormal = (WORLDINVERSE * vec4(inNormal, 0.0)).xyz + (VIEWINVERSE * vec4(inNormal, 0.0)).xyz;
    vEye = (WORLDVIEW * vec4(inPosition, 1.0)).xyz + (VIEW * world).xyz;
    gl_Position = WORLDVIEWPROJECTION * vec4(inPosition, 1.0) + VIEWPROJECTION * world + PROJECTION * world;
}
}
fragment PS
{
in vec3 vNormal;
in vec3 vEye;
out vec4 outColour;
void main()
{
    vec3 n = normalize(vNormal);
    vec3 light = LightAmbient.rgb + Light1Diffuse.rgb * max(dot(n, -Light1Dir), 0.0)
               + Light2Diffuse.rgb * max(dot(n, -Light2Dir), 0.0) * float(numLights);
    if (useSpecular != 0)
        light += (Light1Specular.rgb + Light2Specular.rgb) * pow(max(dot(n, normalize(vEye)), 0.0), 8.0);
    outColour = vec4(light * (0.5 + 0.5 * sin(TIME)), 1.0);
}
}
technique Lit level "High" { pass P0 { vertex VS fragment PS } }
)";

struct EffectFixture {
    OffscreenDevice offscreen;
    std::filesystem::path folder;
    ShaderEffect* effect = nullptr;

    bool Start()
    {
        folder = std::filesystem::temp_directory_path() / "qv-effect-bench";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "bench.fx") << kEffectText;
        std::filesystem::current_path(folder);
        FileSystem::Initialise({folder.string()});
        return offscreen.Open("effect bench", 256, 256) && InitEffectLibrary(offscreen.device) &&
               GetEffectLibrary()->GetEffect("bench.fx", &effect);
    }
    void Stop()
    {
        SafeRelease(effect);
        ShutdownEffectLibrary();
        offscreen.Close();
        FileSystem::Shutdown();
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(folder, ec);
    }
};

EffectFixture s_Fixture;

void BM_SceneAndTransformBlocks(benchmark::State& state)
{
    const int count = int(state.range(0));
    ShaderEffect* effect = s_Fixture.effect;
    SceneParams scene;
    TransformParams transform;
    scene.Bind(effect);
    transform.Bind(effect);
    std::vector<Mat4> worlds(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Mat4RotateEuler(worlds[size_t(i)], float(i) * 0.01f, float(i) * 0.02f, 0.0f);
        worlds[size_t(i)](3, 0) = float(i % 50) * 10.0f;
        worlds[size_t(i)](3, 1) = 100.0f + float(i / 50) * 10.0f;
    }
    Camera camera;
    LightSet lights = *GetDefaultLightSet();
    lights.m_NumLights = 2;
    float time = 0.0f;
    for (auto _ : state) {
        time += 0.016f;
        scene.SetCamera(camera);
        scene.SetLights(lights);
        scene.SetRaw(SceneParams::TIME, &time);
        scene.SetInt(SceneParams::MIN_FILTER, 2);
        const unsigned passes = effect->Begin();
        for (unsigned pass = 0; pass < passes; ++pass) {
            if (!effect->BeginPass(pass))
                continue;
            effect->SetParams(&scene);
            for (const Mat4& world : worlds) {
                transform.SetWorld(world, camera.GetView(), camera.GetProjection());
                effect->SetParams(&transform);
            }
            effect->EndPass();
        }
        effect->End();
    }
    state.counters["objects"] = double(count);
}
BENCHMARK(BM_SceneAndTransformBlocks)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFixture(argc, argv, s_Fixture,
                                    "EffectParamsBench: no offscreen GL device or effect");
}
