// links: engine_fx_battle game_defs
// Frames of a battle-sized scene drawn offscreen at 1280 x 720 through the
// battle world and its render services: 60 models of about 2,000 triangles,
// 20 particle effects of 10,000 billboards, 200 decals on the models, the
// shipped sky (2,000 stars) and 4 planets (goal: 20 frames a second on 8
// cores; the offscreen driver rasterises in software, so the figure reported
// here is mostly the rasteriser's).
#include "BenchData.h"
#include "BenchFixtureMain.h"
#include "OffscreenDevice.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MathOps.h"
#include "engine/core/TextFileStream.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/core/sim/Entity.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/ParticleTracker.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/fx/battle/SkyDefs.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/MeshData.h"
#include "engine/render/Model.h"
#include "engine/render/ModelData.h"
#include "engine/render/Texture.h"
#include "game/defs/PlanetRenderer.h"
#include "game/defs/PlanetTextureSets.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kModels = 60;
constexpr int kEffects = 20;
// This is the count for each effect, so the scene's kEffects effects hold 20 x 10,000 = 200,000
// billboards together.
constexpr int kParticles = 10000;
constexpr int kDecals = 200;
constexpr int kPlanets = 4;

// A sphere of 32 x 32 quads: 1,984 triangles.
std::string SphereFile()
{
    const int rings = 32, segments = 32;
    // Both ends of each ring and of each segment run are written, so there are 33 x 33 = 1,089
    // vertices. The first and last column lie on the same seam, and the whole first and last rows
    // lie on the poles.
    std::string text =
        "xof 0303txt 0032\nMesh Ball { " + std::to_string((rings + 1) * (segments + 1)) + ";\n";
    for (int r = 0; r <= rings; ++r) {
        for (int s = 0; s <= segments; ++s) {
            const float theta = 3.14159265f * float(r) / rings, phi = 6.2831853f * float(s) / segments;
            char line[96];
            // In the text format a comma separates the entries of an array and a semicolon ends
            // it, so only the very last vertex gets the semicolon.
            std::snprintf(line, sizeof(line), "%f;%f;%f;%s", 4.0f * std::sin(theta) * std::cos(phi),
                          4.0f * std::sin(theta) * std::sin(phi), 4.0f * std::cos(theta),
                          r == rings && s == segments ? ";\n" : ",\n");
            text += line;
        }
    }
    // The faces are gathered before they are written because their count has to stand in front of
    // them in the file.
    std::vector<std::string> faces;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // The corners of one quad: a and b on this ring, c and d below them on the next. For r
            // = 1 and s = 0 they are 33, 34, 66 and 67, giving the triangles 33,66,34 and
            // 34,66,67.
            const int a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
            // At a pole one edge of the quad shrinks to a point, so one of its two triangles would
            // have no area. The first ring leaves out this one and the last ring the other, hence
            // 31 x 32 x 2 = 1,984 faces.
            if (r > 0)
                faces.push_back("3;" + std::to_string(a) + "," + std::to_string(c) + "," + std::to_string(b));
            if (r < rings - 1)
                faces.push_back("3;" + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d));
        }
    }
    text += std::to_string(faces.size()) + ";\n";
    for (size_t i = 0; i < faces.size(); ++i)
        text += faces[i] + (i + 1 == faces.size() ? ";;\n" : ";,\n");
    // One material with a single face index, 0, serves the mesh. The last closing brace ends the
    // Mesh block opened at the top.
    text += " MeshMaterialList { 1; 1; 0;; Material { 0.6;0.6;0.7;1;; 8; 0.2;0.2;0.2;; 0;0;0;; } } }\n";
    return text;
}

// A single key replaces whatever the curve held, so it has one value throughout.
void SetConstant(ValueCurve& curve, float value)
{
    curve.SetKeys({ValueKey{value, 0.0f}});
}

// A ship: the ball model at a place of its own.
class BenchShip : public PhysicalEntity {
public:
    // The adapter takes s_pModel here, so the benchmark must set that before it creates a ship.
    // The scene object points at this entity's own frame and adapter and owns neither.
    BenchShip()
    {
        SetRootFrame(&m_Frame);
        m_pAdapter = std::make_unique<SceneModelAdapter>(s_pModel);
        m_Object.m_Model.m_pModel = m_pAdapter.get();
        m_Object.m_Model.m_pFrame = &m_Frame;
        AttachObject(this, &m_Object);
    }
    // Detaches the scene object in the destructor's body, while the frame and the adapter it
    // points to still exist; the members are destroyed only after it.
    ~BenchShip() override { AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // The translation sits in the fourth row of the matrix. UpdateWorld has to follow, since
    // writing the parent matrix alone does not refresh the world matrix.
    void Place(float x, float y, float z)
    {
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = x;
        m(3, 1) = y;
        m(3, 2) = z;
        m_Frame.UpdateWorld();
    }

    Frame m_Frame;
    SceneObject m_Object;
    std::unique_ptr<SceneModelAdapter> m_pAdapter;
    // Static because the factory builds ships without arguments, so the model can't be passed in.
    // It is not owned: the benchmark points it at a local model and clears it before that goes.
    static Model* s_pModel;
    static ClassDesc s_ClassDesc;
};
Model* BenchShip::s_pModel = nullptr;
const EntityFactoryOf<BenchShip> s_ShipFactory;
// Defined after the factory, because statics of one source file are initialised in the order of
// their definitions and the description is given the factory's address.
ClassDesc BenchShip::s_ClassDesc("BenchShip", "PhysicalEntity", &s_ShipFactory);

// The planets, drawn by an entity of their own as the battle's planets will be.
class BenchPlanets : public EntityBase {
public:
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Render(SceneRenderContext& context) override
    {
        // Only the renderer is tested, not the data, so the benchmark has to set both pointers
        // before a frame is drawn.
        if (!s_pRenderer || !context.m_pCamera)
            return;
        for (int i = 0; i < kPlanets; ++i) {
            Mat4 world;
            Mat4Identity(world);
            // The scale in the matrix matches m_Radius below; the two have to be changed together.
            // The planets stand in a row at x = -150, -50, 50 and 150, behind the ships.
            world(0, 0) = world(1, 1) = world(2, 2) = 30.0f;
            world(3, 0) = -150.0f + 100.0f * float(i);
            world(3, 1) = 400.0f;
            world(3, 2) = 60.0f;
            PlanetDrawParams params;
            params.m_pWorld = &world;
            params.m_Radius = 30.0f;
            params.m_bDrawGlow = true;
            params.m_GlowWidth = 6.0f;
            params.m_pCamera = context.m_pCamera;
            s_pRenderer->Render(params, *s_pData);
        }
    }
    static PlanetRenderer* s_pRenderer;
    static PlanetDrawData* s_pData;
    static ClassDesc s_ClassDesc;
};
PlanetRenderer* BenchPlanets::s_pRenderer = nullptr;
PlanetDrawData* BenchPlanets::s_pData = nullptr;
const EntityFactoryOf<BenchPlanets> s_PlanetsFactory;
ClassDesc BenchPlanets::s_ClassDesc("BenchPlanets", "EntityBase", &s_PlanetsFactory);

struct SceneFixture {
    OffscreenDevice offscreen;
    std::filesystem::path dir;

    // Prepares the files first, then the device and the services that use it. The chain of &&
    // stops at the first step that fails, so nothing after it is started.
    bool Start()
    {
        dir = std::filesystem::temp_directory_path() / "qv-battle-scene-bench";
        std::filesystem::create_directories(dir);
        // The stream is a temporary, closed at the end of the statement, so the ball is complete
        // on disk before the directory is mounted.
        std::ofstream(dir / "ball.x") << SphereFile();
        // The scratch directory is mounted beside the game data, so "ball.x" and the smoke effect
        // written there later load by bare name like shipped files.
        std::vector<std::string> mounts = {dir.string()};
        for (const std::string& mount : benchdata::DataMounts())
            mounts.push_back(mount);
        FileSystem::Initialise(mounts);
        return offscreen.Open("battle scene bench", kWidth, kHeight) && InitTextureSystem(offscreen.device) &&
               InitEffectLibrary(offscreen.device) && InitMeshSystem(offscreen.device) && InitModelSystem() &&
               ParticleSystemManager::StartUp(offscreen.device) && LoadPlanetResources();
    }
    // Takes things down in the reverse of the order of Start: the services go before the device
    // they were given, and the scratch directory is removed only once the file system has shut
    // down.
    void Stop()
    {
        PlanetTextureSets::Reset();
        ParticleSystemManager::ShutDown();
        ShutdownModelSystem();
        ShutdownMeshSystem();
        ShutdownEffectLibrary();
        ShutdownTextureSystem();
        offscreen.Close();
        FileSystem::Shutdown();
        std::error_code ec;
        // The overload with an error code doesn't throw, so a file that can't be removed does not
        // end the program.
        std::filesystem::remove_all(dir, ec);
    }
};

SceneFixture s_Fixture;

// A still effect of kParticles billboards spread over a ball, written once.
void WriteSmokeEffect()
{
    ParticleSystem system(nullptr);
    system.SetLength(1.0e6f);
    ParticleEmitter* emitter = system.AddEmitter();
    emitter->SetShape(ParticleEmitter::SHAPE_BALL);
    emitter->SetSize(12.0f);
    ParticleTracker* tracker = emitter->AddTracker(0);
    // With no creation over time, all the particles come from the initial batch. Their lifetime of
    // a million seconds keeps them from expiring, so every measured frame draws the same number.
    SetConstant(tracker->GetCreationRate(), 0.0f);
    tracker->SetInitialParticles(kParticles);
    // The position in this list is the tracker's curve group, so the order matters. Speed and
    // wander are 0, which keeps the billboards in place.
    const float values[] = {1.0e6f, 0.0f, 0.3f,
                            0.0f,   0.4f, 1.0f}; // lifetime, speed, alpha, wander, size, spin
    for (int group = 0; group < 6; ++group) {
        SetConstant(tracker->GetCreationCurve(group), values[group]);
        // No variation: each particle gets exactly the value above.
        SetConstant(tracker->GetVariationCurve(group), 0.0f);
    }
    tracker->SetTexture("Effects/Textures/particle_smoke.tga");
    tracker->SetShader("Effects/Particles/ParticleAlphaBlend.fx");
    std::unique_ptr<TextFileStream> out(
        CreateTextFileStream((s_Fixture.dir / "bench_smoke.effect").c_str(), "wt"));
    if (out) {
        system.Save(*out);
        // Closed before the function returns, so that the text is in the file when the scene
        // spawns the effect.
        out->Close();
    }
}

// The library may call this function several times while it settles the number of iterations, so
// each call builds the whole scene and takes it all down again. Only the loop over the state is
// timed.
void BM_BattleSceneFrame(benchmark::State& state)
{
    Model model;
    if (!model.Load("ball.x")) {
        state.SkipWithError("the ship model did not load");
        return;
    }
    BenchShip::s_pModel = &model;
    WriteSmokeEffect();
    PlanetRenderer planets;
    PlanetDrawData planetData;
    std::unique_ptr<ModelMeshList> planetMeshes = std::make_unique<ModelMeshList>();
    std::unique_ptr<ModelMeshList> glowMeshes = std::make_unique<ModelMeshList>();
    planetMeshes->AddLodFromFile("Models/Planets/Planet.x", false);
    glowMeshes->AddLodFromFile("Models/Planets/Glow.x", false);
    // The draw data holds plain pointers; the two lists stay owned by the locals above and must
    // live until the last frame is drawn.
    planetData.m_pSurfaceMeshes = planetMeshes.get();
    planetData.m_pGlowMeshes = glowMeshes.get();
    std::string names[5];
    PlanetTextureSets::GetPlanetTexturesForPopulation(names, 0, 0, 0, 20000000, 1);
    // Name i fills texture slot i. The textures obtained here are released one by one at the end
    // of the function.
    for (int i = 0; i < 5; ++i) {
        TextureKey key;
        key.m_Name = names[i];
        planetData.m_Textures[i] = Texture::TextureFromFile(key, false);
    }
    const std::array<float, 4> haze = PlanetTextureSets::GetHazeColour(0, 0, 0);
    for (int i = 0; i < 4; ++i)
        planetData.m_HazeColour[i] = haze[i];
    BenchPlanets::s_pRenderer = &planets;
    BenchPlanets::s_pData = &planetData;

    // Installed before the sim is built and removed after it is gone, so the sim has the battle's
    // render services for its whole life.
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    {
        // The sim has a scope of its own, so it is destroyed before the planet meshes, textures
        // and model that its entities draw with.
        CombatSim sim(11);
        SkyEnvironment env;
        env.m_bInSystem = true;
        env.m_StarColorName = "Yellow";
        SkyDefs::SelectSkyDef(sim, env);
        std::vector<BenchShip*> ships;
        for (int i = 0; i < kModels; ++i) {
            // The cast relies on the class description's factory, which creates a BenchShip.
            auto* ship = static_cast<BenchShip*>(sim.CreateEntity(&BenchShip::s_ClassDesc, 0));
            // Ten ships to a row and six rows, with the height cycling through seven steps. Ship
            // 23 stands at x = -40, y = 170, z = -18.
            ship->Place(-100.0f + 20.0f * float(i % 10), 120.0f + 25.0f * float(i / 10),
                        -30.0f + 6.0f * float(i % 7));
            ships.push_back(ship);
        }
        sim.CreateEntity(&BenchPlanets::s_ClassDesc, 0);
        // All the ships wrap the same model, so decals put on this one mesh are shared by them and
        // need creating only once.
        Mesh* hull = model.GetMeshLists()[0]->m_Lods[0].get();
        DecalRequest request;
        request.m_Name = "decals/WeaponHit.decal";
        request.m_Width = request.m_Height = 2.0f;
        int decals = 0;
        // A decal may fail to be created, so there are up to 800 tries for the 200 wanted. The
        // counter reported at the end is the number really made.
        for (int i = 0; decals < kDecals && i < kDecals * 4; ++i) {
            const float angle = 0.37f * float(i);
            // The points circle the ball at radius 4 with y at or below 0, the half turned towards
            // the origin, and z steps from -1 to 1. For i = 1 that is about (3.73, -1.45, -0.5).
            // The direction passed below points from there back to the centre.
            const Vec3 at(4.0f * std::cos(angle), -4.0f * std::fabs(std::sin(angle)),
                          0.5f * float(i % 5) - 1.0f);
            if (GetDecalManager() &&
                GetDecalManager()->CreateDecal(hull, at, Vec3(-at.x, -at.y, -at.z), request))
                ++decals;
        }
        std::vector<ParticleSystemHandle*> smoke;
        for (int i = 0; i < kEffects; ++i) {
            ParticleSystemHandle* handle = sim.GetParticleSystems()->Spawn("bench_smoke.effect");
            // The effect's system is tested before it is moved, so an effect that did not load is
            // simply left unplaced.
            if (handle && handle->GetSystem()) {
                handle->GetSystem()->GetToParentMatrix()(3, 0) = -90.0f + 10.0f * float(i);
                handle->GetSystem()->GetToParentMatrix()(3, 1) = 150.0f;
            }
            smoke.push_back(handle);
        }
        // One short step before the timing starts, so the sim's first update with the new entities
        // is not counted in a frame.
        sim.Update(0.01f, true);
        Camera camera;
        // The aspect ratio comes from the constants the offscreen target was opened with. The far
        // plane at 3,000 lies well beyond the planets at y = 400.
        camera.SetProjection(camera.GetFov(), float(kWidth) / float(kHeight), 1.0f, 3000.0f);
        camera.UpdateWorld();
        camera.UpdateView();
        DrawDevice* device = s_Fixture.offscreen.device;
        for (auto _ : state) {
            // The simulation step is part of the measured frame, along with the drawing.
            sim.Update(1.0f / 30.0f, true);
            SceneRenderContext context;
            FillSceneRenderContext(context, camera, device);
            device->BeginScene();
            sim.Render(context);
            // Waits until GL has finished the frame. Without it the loop would time little more
            // than the issuing of commands, and the rasteriser's work could fall into a later
            // iteration or outside the timing.
            glFinish();
            device->EndScene();
        }
        // A rate counter is divided by the measured time, so frames of 50 ms report as 20.
        state.counters["frames_per_second"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["decals"] = decals;
        // The handles came from the sim's particle systems, so they are given back while the sim
        // still exists.
        for (ParticleSystemHandle*& handle : smoke)
            ParticleSystemHandle::Release(&handle);
        // The decals lie on the model's mesh, so they are cleared before the model goes out of
        // scope.
        if (GetDecalManager())
            GetDecalManager()->Clear();
        // Destroys the ships while the model and the sim are still there, since their destructors
        // detach their scene objects.
        sim.DestroyAllEntities();
    }
    SetCombatSimServicesFactory(nullptr);
    BenchPlanets::s_pRenderer = nullptr;
    for (Texture*& texture : planetData.m_Textures)
        SafeRelease(texture);
    planetMeshes.reset();
    glowMeshes.reset();
    // The model is a local of this function, so the static pointer must not outlast it.
    BenchShip::s_pModel = nullptr;
}
// Real time, because the library otherwise goes by the main thread's processor time, which leaves
// out work the software rasteriser does on other threads.
BENCHMARK(BM_BattleSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Written out in place of the library's own main macro, so that the fixture can be handed to the
// runner together with the benchmarks' arguments.
int main(int argc, char** argv)
{
    return RunBenchmarksWithFixture(argc, argv, s_Fixture, "BattleSceneBench: no offscreen GL device");
}
