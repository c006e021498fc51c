// What a ship shows: the light table and the lights' blinking, hit effects
// held per section and capped by class, badges only with both display
// features, the cloak's shader block, the engine glow and the thrusters'
// sync-log state.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/ParticleTracker.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectParams.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/DamageEffectManager.h"
#include "game/combat/entities/DamageEffectTables.h"
#include "game/combat/entities/Debris.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipLight.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;
using battletest::MakeLaunch;

// One folder per test process: CTest runs this program's tests side by side,
// and each writes its frames and its files here.
std::filesystem::path VisualsTempDir()
{
    // Only builds the path, so it gives the same folder on each call in this process;
    // SetUpTestSuite creates that folder and TearDownTestSuite removes it.
    return std::filesystem::temp_directory_path() / ("ship_visuals_test-" + std::to_string(getpid()));
}

// Launch record of a three-section ship for the given player. The tests that loop over sections 0
// to 2, or damage section 2, rely on these three entries.
ShipLaunchParams VisualsDestroyer(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Lamp";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    return record;
}

class ShipVisualsTest : public ::testing::Test {
protected:
    // Runs once for the suite, because the definitions are costly enough to share. The temp folder
    // is created first and listed ahead of the data folder, so a file written by WriteFile can be
    // loaded by its bare name. Constants are loaded before the game definitions. The load result
    // is only stored here; SetUp asserts it for each test.
    static void SetUpTestSuite()
    {
        std::filesystem::create_directories(VisualsTempDir());
        FileSystem::Shutdown();
        FileSystem::Initialise({VisualsTempDir().string(), qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    // The light table is global and some tests fill it, so it is cleared along with the
    // definitions. The error_code overload of remove_all keeps a failed delete from throwing out
    // of the teardown.
    static void TearDownTestSuite()
    {
        s_pDefinitions.reset();
        ClearShipLights();
        std::error_code ignored;
        std::filesystem::remove_all(VisualsTempDir(), ignored);
    }

    // Gives each test its own battle, made without a draw device. Tests that draw, or that build
    // their own battles, reset this one first and leave m_pBattle empty or refilled, which
    // TearDown's reset handles either way.
    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        m_pBattle = GameCombatSim::Create(MakeLaunch(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override { m_pBattle.reset(); }

    static void WriteFile(const char* name, const std::string& text)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // loader called on the next line therefore reads the whole text.
        std::ofstream(VisualsTempDir() / name) << text;
    }

    // Spawns player 0's destroyer at the origin with no rotation. It can return null when the
    // spawn fails, so callers assert the result before use. The cast down to Ship is unchecked and
    // gives access to members such as UpdateEngineGlow and the hit effect counts.
    Ship* MakeShip()
    {
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(VisualsDestroyer(0), Vec3(), Quat()));
        // The battle's planet sits at the origin: the ship stays out of its kill zone.
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        return ship;
    }

    // Shared by all tests of the suite and treated as read-only by them; made in SetUpTestSuite
    // and dropped in TearDownTestSuite.
    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    // Owns the battle and, through it, the ships the tests hold as raw pointers. Resetting it ends
    // the life of those pointers.
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> ShipVisualsTest::s_pDefinitions;
bool ShipVisualsTest::s_bLoaded = false;

TEST_F(ShipVisualsTest, TheLightFileKeepsNamelessLightsSortsByNameIgnoringCaseAndAMissingFileAddsNone)
{
    // Five blocks go in and four lights must come out. The block called other is skipped, LIGHT
    // counts as light despite its case, the unknown word extra does no harm, and the name inside
    // the nested inner block must not become the name of the light around it.
    WriteFile("lights_test.def",
              "other { name \"skipped\" }\n"
              "light { name \"beta\" effect \"b.effect\" period 2 offset 0.5 duration 0.25 }\n"
              "LIGHT { effect \"nameless.effect\" extra 3 inner { name \"x\" } }\n"
              "light { name \"Alpha\" decal \"d.decal\" }\n"
              "light { name \"alpha\" }\n");
    LoadShipLights("lights_test.def");
    // A reference to the global table, not a copy. The test reads it only before the second load,
    // then asks for the table again.
    const std::vector<ShipLight>& lights = GetShipLights();
    ASSERT_EQ(lights.size(), 4u);
    EXPECT_EQ(lights[0].m_Name, "");
    EXPECT_EQ(lights[0].m_Effect, "nameless.effect");
    // Sorted without regard to case, the order is the empty name, the two alphas, then beta. Alpha
    // and alpha compare equal, so either may come first, and both places are checked with
    // strcasecmp instead of an exact spelling.
    EXPECT_TRUE(strcasecmp(lights[1].m_Name.c_str(), "alpha") == 0);
    EXPECT_TRUE(strcasecmp(lights[2].m_Name.c_str(), "alpha") == 0);
    EXPECT_EQ(lights[3].m_Name, "beta");
    EXPECT_FLOAT_EQ(lights[3].m_Period, 2.0f);
    EXPECT_FLOAT_EQ(lights[3].m_Offset, 0.5f);
    EXPECT_FLOAT_EQ(lights[3].m_Duration, 0.25f);
    // Defaults of a light that gives no numbers.
    const ShipLight* alpha = FindShipLight("Alpha");
    ASSERT_NE(alpha, nullptr);
    // The decal tells the two alphas apart: only the capitalised one names d.decal, so finding it
    // proves that the lookup took the exact spelling.
    EXPECT_EQ(alpha->m_Decal, "d.decal");
    EXPECT_FLOAT_EQ(alpha->m_Period, 1.0f);
    EXPECT_FLOAT_EQ(alpha->m_Offset, 0.0f);
    EXPECT_FLOAT_EQ(alpha->m_Duration, 0.5f);
    // Nodes match exactly: only an empty node name finds the nameless light.
    EXPECT_EQ(FindShipLight("ALPHA"), nullptr);
    ASSERT_NE(FindShipLight(""), nullptr);
    EXPECT_EQ(FindShipLight("")->m_Effect, "nameless.effect");

    {
        LogCapture log(2);
        // The load replaces the table even when it finds no file: the four lights from before must
        // be gone, not kept.
        LoadShipLights("no_such_lights.def");
    }
    EXPECT_TRUE(GetShipLights().empty());
}

// Gathers effect names from the light table, the section thrusters, the weapons, the combat
// constants and the code's own constants into one list, then loads each through a particle
// manager. The checks on counts along the way keep the test from passing because a source turned
// out empty.
TEST_F(ShipVisualsTest, EveryShipAndMuzzleEffectTheGameAndTheCombatConstantsNameLoads)
{
    LoadShipLights();
    ASSERT_FALSE(GetShipLights().empty());
    std::vector<std::string> names;
    for (const ShipLight& light : GetShipLights()) {
        EXPECT_FALSE(light.m_Effect.empty()) << light.m_Name;
        names.push_back(light.m_Effect);
    }
    for (const auto& section : s_pDefinitions->GetSectionDictionary()->GetSections()) {
        for (const SectionThruster& thruster : section->m_Thrusters) {
            for (const std::string* name : {&thruster.m_Effect, &thruster.m_IdleEffect}) {
                // A thruster may leave either effect empty, so empty names are passed over. Many
                // sections name the same effect, and the search through the list keeps it from
                // being loaded once per thruster.
                if (!name->empty() && std::find(names.begin(), names.end(), *name) == names.end())
                    names.push_back(*name);
            }
        }
    }
    // Every gun's muzzle flash; its firing sound is in the data too.
    size_t muzzles = 0;
    for (const auto& weapon : s_pDefinitions->GetWeaponDictionary()->GetWeapons()) {
        // A weapon without a muzzle sound is allowed; one that names a sound must have the file.
        // The same goes for the flash below, which is counted before duplicates are dropped, so
        // muzzles counts weapons and not distinct effects.
        if (!weapon->m_MuzzleSound.empty())
            EXPECT_TRUE(FileSystem::Get()->Exists(weapon->m_MuzzleSound)) << weapon->m_MuzzleSound;
        if (weapon->m_MuzzleEffect.empty())
            continue;
        ++muzzles;
        if (std::find(names.begin(), names.end(), weapon->m_MuzzleEffect) == names.end())
            names.push_back(weapon->m_MuzzleEffect);
    }
    EXPECT_GT(muzzles, 40u) << "the shipped weapons name their muzzle flashes";
    // Every effect of the combat constants (Data/Combat/*.txt): explosions,
    // fireballs, crews, EMP sparks, arrivals, shimmers, collisions.
    size_t constants = 0;
    for (const auto& [key, entry] : GlobalConsts::GetEntries()) {
        // The parser pointer tells the type of the constant. Only entries read by ParseConstString
        // get past this line, which is what makes the cast of m_pVariable to a string below valid;
        // the check must stay ahead of the cast.
        if (entry->m_Parser != &ParseConstString || entry->m_DataFile.find("Combat/") == std::string::npos)
            continue;
        const std::string& value = *static_cast<const std::string*>(entry->m_pVariable);
        // The extension runs from the last dot, so effects/explosion.effect gives .effect. A value
        // without a dot gives an empty extension and is skipped, as are textures, sounds and other
        // strings.
        const size_t dot = value.find_last_of('.');
        const std::string extension = dot == std::string::npos ? std::string() : value.substr(dot);
        if (strcasecmp(extension.c_str(), ".effect") != 0 && strcasecmp(extension.c_str(), ".psys") != 0)
            continue;
        ++constants;
        if (std::find(names.begin(), names.end(), value) == names.end())
            names.push_back(value);
    }
    EXPECT_GT(constants, 30u) << "the ship constants name their effects";
    // The names the ship, debris and rock code give.
    for (const char* name : {DamageEffectManager::kDestroyedTurretEffect, "effects/explosion.effect",
                             "effects/VentIngSteam3.effect", Debris::kDefaultDeathEffect,
                             Debris::kSparkEffect, Debris::kCollideEffect, Asteroid::kCollideEffect})
        names.push_back(name);
    ParticleSystemManager* particles = ParticleSystemManager::Create();
    ASSERT_NE(particles, nullptr);
    for (const std::string& name : names) {
        // A fresh capture for each name, so the text printed on failure belongs to that effect
        // alone. The test asks for both a system and a log without a load failure, since a
        // returned system by itself does not show that all of its parts loaded.
        LogCapture log(2);
        EXPECT_NE(particles->Load(name), nullptr) << name;
        EXPECT_EQ(log.Text().find("Load failed"), std::string::npos) << name << ": " << log.Text();
    }
    ParticleSystemManager::Destroy(&particles);
}

TEST(ShipLightBlinkTest, LitIntervalIncludesItsEndsAndWrapsPastThePeriod)
{
    struct Case {
        float phase, offset, duration, period;
        bool lit;
    };
    // In the wrapped cases the interval runs from 0.8 to 1.3 with a period of 1, so the light is
    // lit from 0.8 to the end and again from 0 to 0.3: 0.9 and 0.2 are inside, 0.5 is not. The end
    // case uses 0.5 + 0.25 = 0.75, which floats hold exactly, so it tests the boundary and not
    // rounding.
    const Case cases[] = {
        {0.5f, 0.5f, 0.25f, 1.0f, true},  // at the offset
        {0.75f, 0.5f, 0.25f, 1.0f, true}, // at offset + duration
        {0.8f, 0.5f, 0.25f, 1.0f, false}, // past it
        {0.4f, 0.5f, 0.25f, 1.0f, false}, // before it
        {0.9f, 0.8f, 0.5f, 1.0f, true},   // wrapped: after the offset
        {0.2f, 0.8f, 0.5f, 1.0f, true},   // wrapped: within (1.3 mod 1)
        {0.5f, 0.8f, 0.5f, 1.0f, false},  // wrapped: between the two
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShipLightPart::IsLitAt(c.phase, c.offset, c.duration, c.period), c.lit)
            << c.phase << " " << c.offset << " " << c.duration << " " << c.period;
    }
}

TEST(ShipLightBlinkTest, ThePhaseAdvancesByThreeQuartersOfTheFrameAndAnOffPartStandsStill)
{
    ShipLight light;
    // The numbers are picked around a phase step of 0.75 / 30 = 0.025. The first step already
    // passes the lit time of 0.02, three steps give 0.075, still under the period of 0.09, and the
    // fourth gives 0.1, which is over it.
    light.m_Period = 0.09f;
    light.m_Offset = 0.0f;
    light.m_Duration = 0.02f;
    ShipLightPart part(&light, nullptr, 0.0f);
    const float frame = 1.0f / 30.0f;
    part.Update(frame, nullptr);
    EXPECT_FLOAT_EQ(part.GetPhase(), 0.75f * frame);
    EXPECT_FALSE(part.IsLit());
    part.Update(frame, nullptr);
    part.Update(frame, nullptr);
    EXPECT_FLOAT_EQ(part.GetPhase(), 0.075f);
    EXPECT_FALSE(part.IsLit());
    part.Update(frame, nullptr); // 0.1 is past the period: back to 0
    // The phase restarts at exactly 0; the 0.01 by which it overshot the period is dropped. Zero
    // is also the offset, so the light is lit again.
    EXPECT_FLOAT_EQ(part.GetPhase(), 0.0f);
    EXPECT_TRUE(part.IsLit());

    // Switching off freezes the phase and does not reset it. Here it stands at 0, and after
    // switching on again the next update gives one plain step of 0.025.
    part.SetOn(false);
    part.Update(frame, nullptr);
    EXPECT_FLOAT_EQ(part.GetPhase(), 0.0f);
    part.SetOn(true);
    part.Update(frame, nullptr);
    EXPECT_FLOAT_EQ(part.GetPhase(), 0.75f * frame);
}

TEST(ShipLightBlinkTest, OnlyTheFirstDecalEverTakesTheEffectsColourAndAllTakeTheIntensity)
{
    ShipLight light;
    light.m_Period = 1.0f;
    light.m_Duration = 1.0f; // always lit
    // The system, the tracker's colour and both decals live on the stack and are declared before
    // the part, so they outlive it. The part holds only a handle to the system and use counts on
    // the decals.
    ParticleSystem system(nullptr);
    ParticleTracker* tracker = system.AddEmitter()->AddTracker(0);
    ASSERT_NE(tracker, nullptr);
    tracker->SetColor(0.25f, 0.5f, 0.75f, 1.0f);
    Decal first(nullptr);
    Decal second(nullptr);
    // Both decals start from the same grey, which differs from each of the tracker's channels, so
    // a later colour shows whether the part wrote it or left it.
    first.SetColor(0.1f, 0.1f, 0.1f, 1.0f);
    second.SetColor(0.1f, 0.1f, 0.1f, 1.0f);
    ShipLightPart part(&light, nullptr, 0.0f);
    part.SetEffect(system.CreateHandle());
    part.AddDecal(&first);
    part.AddDecal(&second);
    EXPECT_EQ(first.GetUseCount(), 1);
    // Hidden by hand so that the visibility checked below can only come from the update of a lit
    // part.
    first.SetVisible(false);
    part.Update(1.0f / 30.0f, nullptr);
    EXPECT_TRUE(first.IsVisible());
    EXPECT_FLOAT_EQ(first.GetColor()[0], 0.25f);
    EXPECT_FLOAT_EQ(first.GetColor()[2], 0.75f);
    // The second decal keeps its red of 0.1, although its alpha was overwritten: colour and
    // intensity are handed out separately.
    EXPECT_FLOAT_EQ(second.GetColor()[0], 0.1f);
    // No particles yet: the intensity is 0 on every decal.
    EXPECT_FLOAT_EQ(first.GetColor()[3], 0.0f);
    EXPECT_FLOAT_EQ(second.GetColor()[3], 0.0f);
    // The colour is taken once in the part's life.
    tracker->SetColor(0.9f, 0.9f, 0.9f, 1.0f);
    part.Update(1.0f / 30.0f, nullptr);
    EXPECT_FLOAT_EQ(first.GetColor()[0], 0.25f);

    // Release has to give back all that the part took: the effect handle, counted by the system,
    // and the use counts on the decals. The counts of 0 below show that nothing is still held when
    // the stack objects go.
    part.Release();
    EXPECT_EQ(part.GetEffect(), nullptr);
    EXPECT_TRUE(part.GetDecals().empty());
    EXPECT_EQ(first.GetUseCount(), 0);
    EXPECT_EQ(system.GetHandleCount(), 0);
}

TEST_F(ShipVisualsTest, ALightsPhaseAdvancesByThreeQuartersOfTheBattlesOwnStep)
{
    Ship* ship = MakeShip();
    ASSERT_NE(ship, nullptr);
    // Points into a section's own vector of light parts, so it holds only as long as that vector
    // is not resized or the ship removed. The search stops at the first section that has a light.
    ShipLightPart* part = nullptr;
    for (int32_t s = 0; s < ship->GetSectionCount() && !part; ++s) {
        if (!ship->GetSection(s)->m_LightParts.empty())
            part = &ship->GetSection(s)->m_LightParts.front();
    }
    ASSERT_NE(part, nullptr) << "the ship models carry lit nodes";
    for (const float step : {1.0f / 30.0f, 0.05f, 1.0f / 60.0f}) {
        // Starting each step from 0 keeps the steps from adding up: 0.05 must give 0.0375 by
        // itself. The steps differ so that a phase tied to a fixed 1/30 frame would fail on the
        // second and third.
        part->SetPhase(0.0f);
        m_pBattle->Update(step, true);
        EXPECT_NEAR(part->GetPhase(), 0.75f * step, 1e-6f) << step;
    }
}

TEST_F(ShipVisualsTest, TheRededoPulseStaysDarkAtATenthOfTheTopSpeed)
{
    Ship* ship = MakeShip();
    ASSERT_NE(ship, nullptr);
    // The ship was spawned as species 0 and still has that hull. Changing the field afterwards is
    // enough, because the glow pulse is worked out on each call of UpdateEngineGlow.
    ship->m_Species = 2;
    ship->m_forceLimits.m_MaxSpeed = 100.0f;
    RigidBody& body = ship->GetRigidBody();
    auto moveAt = [&](float speed) {
        // The body is driven by momentum, so the speed wanted is multiplied by the mass. With the
        // top speed set to 100, a speed of 10 is exactly the tenth that must stay dark, and 60 is
        // well above it.
        body.m_ActiveConfig.m_Momentum = Vec3(0.0f, speed * body.m_Mass, 0.0f);
    };
    moveAt(10.0f);
    for (int i = 0; i < 30; ++i) {
        m_pBattle->Update(1.0f / 30.0f, true);
        // The battle step may change the momentum, so it is set again after the step and just
        // before the glow is worked out. Without this the ratio could drift off a tenth and the
        // boundary would no longer be tested.
        moveAt(10.0f);
        ship->UpdateEngineGlow();
        EXPECT_FLOAT_EQ(ship->GetRededoGlowPulse(), 0.0f);
    }
    bool lit = false;
    for (int i = 0; i < 30; ++i) {
        m_pBattle->Update(1.0f / 30.0f, true);
        moveAt(60.0f);
        ship->UpdateEngineGlow();
        // The pulse varies with time and may be dark on a given frame, so one lit frame among the
        // thirty is enough.
        lit = lit || ship->GetRededoGlowPulse() > 0.0f;
    }
    EXPECT_TRUE(lit);
}

TEST_F(ShipVisualsTest, HitEffectsAreCappedPerSectionByClassAndTurretHitsLeaveNone)
{
    Ship* ship = MakeShip();
    ASSERT_NE(ship, nullptr);
    ASSERT_EQ(ship->GetShipClass(), ShipBase::kClassDestroyer);
    const int32_t most = SHIP_DE_MAX_DECALS;
    ASSERT_GT(most, 0);
    // Owns the particle systems for the whole test while the ship holds handles to them. They are
    // destroyed before TearDown drops the battle, so the ship must have let go of its handles by
    // the end of the test body.
    std::vector<std::unique_ptr<ParticleSystem>> systems;
    SceneObject section0;
    section0.m_PartCode = 0;
    SceneObject section1;
    section1.m_PartCode = 1;
    SceneObject turret;
    // A part code of kTurretPartBase or more names a turret instead of a section; the offset of 2
    // is just one such turret.
    turret.m_PartCode = kTurretPartBase + 2;
    auto hit = [&](const SceneObject* part) {
        systems.push_back(std::make_unique<ParticleSystem>(nullptr));
        ship->AttachHitEffect(systems.back().get(), part, 0.5f);
        return systems.back().get();
    };
    ParticleSystem* oldest = hit(&section0);
    // The hit on section 1 comes between those on section 0. If the cap counted the whole ship,
    // the loop below would already push an effect out; counted per section, section 0 reaches its
    // full number with none retired.
    hit(&section1);
    for (int32_t i = 1; i < most; ++i)
        hit(&section0);
    EXPECT_EQ(ship->GetSectionHitEffectCount(0), most);
    EXPECT_EQ(ship->GetRetiredHitEffectCount(), 0);
    hit(&section0); // one more than the class holds
    EXPECT_EQ(ship->GetSectionHitEffectCount(0), most);
    // The effect pushed out is the first one attached, and it moves to the retired list instead of
    // vanishing at once. Section 0 stays at its cap and section 1 keeps its single effect.
    ASSERT_EQ(ship->GetRetiredHitEffectCount(), 1);
    EXPECT_EQ(ship->GetRetiredHitEffect(0), oldest);
    EXPECT_EQ(ship->GetSectionHitEffectCount(1), 1);

    // Neither a turret nor a missing part names a section, so the total stays at the cap for
    // section 0 plus the one on section 1.
    hit(&turret);
    hit(nullptr);
    EXPECT_EQ(ship->GetSectionHitEffectCount(0) + ship->GetSectionHitEffectCount(1) +
                  ship->GetSectionHitEffectCount(2),
              most + 1);

    ship->ClearSectionHitEffects(0);
    EXPECT_EQ(ship->GetSectionHitEffectCount(0), 0);
    EXPECT_EQ(ship->GetSectionHitEffectCount(1), 1);
    // Clears the remaining sections and the retired list too; clearing section 0 alone left
    // section 1 as it was. With both gone, each system's handle count must be back to 0.
    ship->ClearHitEffects();
    EXPECT_EQ(ship->GetSectionHitEffectCount(1), 0);
    EXPECT_EQ(ship->GetRetiredHitEffectCount(), 0);
    for (auto& system : systems)
        EXPECT_EQ(system->GetHandleCount(), 0);
}

TEST_F(ShipVisualsTest, BadgesNeedBothBadgesAndDecalsEnabled)
{
    Ship* ship = MakeShip();
    ASSERT_NE(ship, nullptr);
    // No feature, badges alone and decals alone. Besides the empty decal lists, the name must stay
    // empty, which shows that no badge definition was named for the ship either.
    const uint32_t cases[] = {0u, RenderSettings::kFeatureBadges, RenderSettings::kFeatureDecals};
    for (uint32_t features : cases) {
        ship->CreateBadgeDecals(features);
        EXPECT_TRUE(ship->GetBadgeDecalName().empty()) << features;
        for (int32_t s = 0; s < 3; ++s)
            EXPECT_TRUE(ship->GetBadgeDecals(s).empty()) << features;
    }
}

TEST_F(ShipVisualsTest, WithBothFeaturesTheOwnersBadgeLiesOnTheHullAndDrawsWithTheCloakValues)
{
    // The battle made in SetUp is dropped before any render system starts; a new one is created
    // below, once the device, decals and badge definitions are ready for its ships.
    m_pBattle.reset();
    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("ship badges", 64, 64);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 64, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(InitTextureSystem(device));
    ASSERT_TRUE(InitEffectLibrary(device));
    ASSERT_TRUE(InitMeshSystem(device));
    // The decal system is given the address of this clock, so the variable has to live until
    // ShutdownDecals at the end of the test.
    float clock = 0.0f;
    ASSERT_TRUE(InitDecals(&clock, device));
    ASSERT_TRUE(LoadBadgeDefinitions("Species/ShipBadges.def"));
    m_pBattle = GameCombatSim::Create(MakeLaunch(), 0);
    ASSERT_NE(m_pBattle, nullptr);
    Ship* ship = MakeShip();
    ASSERT_NE(ship, nullptr);
    size_t badges = 0;
    for (int32_t s = 0; s < 3; ++s) {
        for (const Decal* decal : ship->GetBadgeDecals(s)) {
            ++badges;
            // Compares addresses: the badge must draw with the ship's own block and not a copy, or
            // later changes to the cloak values would not reach it.
            EXPECT_EQ(decal->GetParamBlock(), &ship->GetCloakParams());
            EXPECT_EQ(decal->GetUseCount(), 1);
            EXPECT_FALSE(decal->GetVertices().empty());
        }
    }
    EXPECT_GT(badges, 0u) << "a badge under a mount node";
    // The definition is named from the ship's identity, the same on every machine.
    ASSERT_NE(ship->GetID(), 0u);
    char suffix[32];
    // The identity in lower-case hex after an underscore; an identity of 26 gives _1a. Only the
    // end of the name is compared, so whatever stands before the suffix is free to change.
    std::snprintf(suffix, sizeof(suffix), "_%x", static_cast<unsigned>(ship->GetID()));
    const std::string& name = ship->GetBadgeDecalName();
    ASSERT_GE(name.size(), std::strlen(suffix));
    EXPECT_EQ(name.substr(name.size() - std::strlen(suffix)), suffix);
    // Unspawning gives the badges back.
    ship->Unspawn();
    for (int32_t s = 0; s < 3; ++s)
        EXPECT_TRUE(ship->GetBadgeDecals(s).empty());

    // The order matters: the battle first, while the decal and mesh systems its ships use still
    // stand, then the decals, then the other systems in the reverse of their start, and the device
    // last.
    m_pBattle.reset();
    GetDecalManager()->Clear();
    ShutdownDecals();
    ClearBadgeDefinitions();
    ShutdownMeshSystem();
    ShutdownEffectLibrary();
    ShutdownTextureSystem();
    SafeRelease(device);
}

TEST_F(ShipVisualsTest, TheCloakBlockHoldsFiveParametersInOrderWithTheirStartingValues)
{
    Ship* ship = MakeShip();
    ASSERT_NE(ship, nullptr);
    const EffectParams& cloak = ship->GetCloakParams();
    ASSERT_EQ(cloak.GetCount(), 5);
    // The order is part of the contract, since values are fetched by index elsewhere in these
    // tests: 0 is the interpolation, 1 the ghost colour, 2 the clip plane switch and 3 the plane.
    const char* const names[5] = {"cloakInterp", "ghostColor", "enabledClipPlanes", "clipPlane0",
                                  "manualFadeAmount"};
    const int32_t kinds[5] = {EP_FLOAT, EP_COLOUR, EP_INT, EP_VECTOR4, EP_FLOAT};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(cloak.GetEntry(i), nullptr);
        EXPECT_EQ(cloak.GetEntry(i)->m_Name, names[i]);
        EXPECT_EQ(cloak.GetEntry(i)->m_Kind, kinds[i]) << names[i];
    }
    int32_t clipPlanes = -1;
    // Values are stored as raw bytes, so they are copied out into a variable of the right type.
    // The variable starts at -1, and the plane below at ones, so the zeros checked can only have
    // come from the block.
    std::memcpy(&clipPlanes, cloak.GetValueBytes(2), sizeof(clipPlanes));
    EXPECT_EQ(clipPlanes, 0);
    float plane[4] = {1, 1, 1, 1};
    std::memcpy(plane, cloak.GetValueBytes(3), sizeof(plane));
    for (float v : plane)
        EXPECT_EQ(v, 0.0f);
    const EffectParams& intang = ship->GetIntangParams();
    ASSERT_EQ(intang.GetCount(), 1);
    EXPECT_EQ(intang.GetEntry(0)->m_Name, "intangInterp");
}

TEST_F(ShipVisualsTest, ACloakingShipFadesToTheAllyColourForItsOwnerAndTheEnemyColourForOthers)
{
    // Every section gets the cloak technology's bit added to its mask, keeping the bits it already
    // has. The ship is returned as null if the spawn fails.
    auto cloaker = [&](int32_t player, const Vec3& at) {
        ShipLaunchParams record = VisualsDestroyer(player);
        for (ShipSectionEntry& entry : record.m_Sections)
            entry.m_CombatTechMask |= CombatTechVars::FindByName("SLD_Clk");
        ShipBase* ship = m_pBattle->SpawnShip(record, at, Quat());
        // Clear of the planet's kill zone at the origin.
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        return ship;
    };
    const Vec3 at(0.0f, 300.0f, 0.0f);
    ShipBase* own = cloaker(0, at);
    ShipBase* enemy = cloaker(2, Vec3(80.0f, 300.0f, 0.0f));
    ASSERT_TRUE(own && enemy);
    ASSERT_TRUE(own->HasCloakTech());
    own->SetCloakOrder(true);
    enemy->SetCloakOrder(true);
    // Ten steps make a third of a second: enough for the fade to begin. The assertion below
    // accepts a ship still on its way into the cloak as well as one already there.
    for (int i = 0; i < 10; ++i)
        m_pBattle->Update(1.0f / 30.0f, true);
    ASSERT_TRUE(own->IsGoingCloak() || own->IsCloaked());
    Plane everywhere[6];
    for (Plane& plane : everywhere) {
        plane.normal = Vec3(0.0f, 0.0f, 1.0f);
        // All six frustum planes are the same and put any point with z above minus a million on
        // their inner side. Neither ship can be culled, so PrepareRender goes on to fill in the
        // cloak values.
        plane.d = 1.0e6f;
    }
    struct Case {
        ShipBase* ship;
        const float* colour;
    };
    for (const Case& c : {Case{own, SHIP_ALLY_CLOAK_COLOR}, Case{enemy, SHIP_ENEMY_CLOAK_COLOR}}) {
        // PrepareRender writes the block for the current view, so the values are copied out after
        // it. Both ships go through the same steps and differ only in the colour expected.
        c.ship->PrepareRender(Vec3(0.0f, 0.0f, 0.0f), everywhere);
        float interp = -1.0f;
        float ghost[4] = {};
        std::memcpy(&interp, c.ship->GetCloakParams().GetValueBytes(0), sizeof(interp));
        std::memcpy(ghost, c.ship->GetCloakParams().GetValueBytes(1), sizeof(ghost));
        EXPECT_GT(interp, 0.0f) << "the fade has begun";
        EXPECT_FLOAT_EQ(ghost[0], c.colour[0]);
        EXPECT_FLOAT_EQ(ghost[1], c.colour[1]);
        EXPECT_FLOAT_EQ(ghost[2], c.colour[2]);
        // The alpha follows the fade at half strength: an interpolation of 0.4 gives an alpha of
        // 0.2, and a full cloak would give 0.5.
        EXPECT_FLOAT_EQ(ghost[3], interp * 0.5f);
    }
}

TEST_F(ShipVisualsTest, AnIdleEngineGlowsAtTheMinimumAndNotAtAllWithTheGlowOff)
{
    Ship* ship = MakeShip();
    ASSERT_NE(ship, nullptr);
    ship->m_bThrusting = false;
    ship->UpdateEngineGlow();
    EXPECT_FLOAT_EQ(ship->GetEngineGlow(), SHIP_MINIMUM_ENGINE_GLOW);
    // The switch wins over the minimum: an idle engine with its glow off gives 0 and not
    // SHIP_MINIMUM_ENGINE_GLOW.
    ship->m_bEngineGlowOn = false;
    ship->UpdateEngineGlow();
    EXPECT_FLOAT_EQ(ship->GetEngineGlow(), 0.0f);
    // Not a Rededo ship: no pulse.
    EXPECT_FLOAT_EQ(ship->GetRededoGlowPulse(), 0.0f);
}

TEST(ThrusterSyncTest, TheNodeMatrixIsLoggedOnlyWithANodeThenTheThrust)
{
    SectionThruster definition;
    definition.m_Thrust = 2.5f;
    ThrusterInstance thruster;
    thruster.m_pDefinition = &definition;
    // Without a node the state is just the bit pattern of the thrust, 0x40200000 for 2.5. Using
    // bits and not rounded values means that the smallest difference between two machines shows.
    EXPECT_EQ(thruster.SyncLogState(), std::bit_cast<uint32_t>(2.5f));

    Frame node;
    node.GetToParentMatrix()(3, 0) = 4.0f;
    // The change above is made to the matrix relative to the parent; the sum reads the matrix
    // relative to the root, which follows only after this call.
    node.UpdateWorld();
    thruster.m_pNode = &node;
    // The sum is unsigned and wraps on overflow, which is well defined. Addition gives the same
    // total in any order, so the thrust can be put in first here.
    uint32_t expected = std::bit_cast<uint32_t>(2.5f);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            expected += std::bit_cast<uint32_t>(node.GetToRootMatrix()(r, c));
    }
    EXPECT_EQ(thruster.SyncLogState(), expected);
    // Effects are presentation: updating without particles changes nothing logged.
    thruster.Update(true, true, nullptr);
    EXPECT_EQ(thruster.SyncLogState(), expected);
}

// What a run of the visuals battle showed.
struct VisualsRun {
    // One sync sum per frame, in frame order. A run that ended early, because the tables or the
    // battle could not be made, leaves this empty, and the size checks in the test catch that.
    std::vector<uint32_t> m_Sums;
    // Counted after the last frame, on the first ship only.
    int m_LightParts = 0;
    // Particle instances alive after the last frame; 0 when the battle has no particle systems.
    int m_Particles = 0;
    int m_DamageEffects = 0; // the most one ship held at once
};

// Hull hits with and without a hit part, a turret shot away and a section
// cut off, on two ships in view.
void DamageVisualsShips(GameCombatSim& battle, ShipBase* ours, ShipBase* theirs, int frame)
{
    if (!ours || !theirs)
        return;
    if (frame == 5) {
        ours->DamageSection(0, 40.0f, nullptr, 0, 0);
        theirs->DamageSection(2, 25.0f, nullptr, 0, 0);
    }
    // Hits fall on frames 8, 12 and so on to 76, eighteen in all. Frame 8 strikes section 1 of
    // theirs, frame 12 section 1 of ours, frame 16 section 2 of theirs. The script depends on the
    // frame number alone, so each run gets the same damage and the sums can be compared.
    if (frame % 4 == 0 && frame >= 8 && frame < 80) {
        ShipBase* target = (frame / 4) % 2 ? ours : theirs;
        const int32_t section = (frame / 8) % 3;
        std::vector<SceneObject*> parts;
        for (SceneObject* object = target->FirstObject(); object; object = target->NextObject(object)) {
            if (object->m_PartCode == section)
                parts.push_back(object);
        }
        DamageInfo hit;
        hit.attacker = battle.GetPlayer(target == ours ? 2 : 0);
        hit.amount = 30.0f;
        // Frames divisible by 8 are the ones on which theirs is the target, so its hits name a
        // part and those on ours do not. Parts are picked by the frame number, and the check for
        // an empty list also prevents a remainder by zero.
        if (!parts.empty() && frame % 8 == 0)
            hit.hitPart = parts[size_t(frame) % parts.size()];
        target->Damage(hit);
    }
    if (frame == 20) {
        for (size_t t = 0; t < theirs->GetTurrets().size(); ++t) {
            if (!theirs->GetTurrets()[t])
                continue;
            SceneObject turret;
            // Only the part code is set: the base plus the turret's index tells Damage which
            // turret was hit. Empty slots are skipped, and the loop ends after the first turret
            // found.
            turret.m_PartCode = kTurretPartBase + static_cast<int32_t>(t);
            DamageInfo blast;
            blast.attacker = battle.GetPlayer(0);
            blast.amount = 1.0e6f;
            blast.hitPart = &turret;
            theirs->Damage(blast);
            break;
        }
    }
    if (frame == 90 && theirs->GetSection(0)->IsAlive()) {
        SceneObject mission;
        mission.m_PartCode = 0;
        DamageInfo cut;
        cut.attacker = battle.GetPlayer(0);
        // One more than the health that is left, so the section goes whatever the earlier hits
        // took from it.
        cut.amount = theirs->GetSection(0)->GetHealth() + 1.0f;
        cut.hitPart = &mission;
        theirs->Damage(cut);
    }
}

// The same damaged battle headless or drawn every frame with its visuals
// running, with or without the shipped damage effect tables.
VisualsRun RunVisualsBattle(bool drawn, bool tables, int frames)
{
    VisualsRun run;
    {
        LogCapture quiet(0);
        // The tables are global, so any left by an earlier run are dropped first. Otherwise a run
        // asked to go without tables could still show damage effects.
        ReleaseDamageEffectTables();
        if (tables && !LoadDamageEffectTables())
            return run;
    }
    // Set before the battle is created, so that a drawn run is built with its render services and
    // a headless one without.
    SetCombatSimServicesFactory(drawn ? &CreateBattleRenderServices : nullptr);
    std::unique_ptr<GameCombatSim> battle;
    {
        LogCapture quiet(0);
        battle = GameCombatSim::Create(
            battletest::MakeLaunchWithoutShips("CombatMissions/Encounter/DeepSpace.combat"), 0);
    }
    if (!battle)
        return run;
    const Vec3 at(0.0f, 300.0f, 6000.0f);
    ShipBase* ours = battle->SpawnShip(VisualsDestroyer(0), at, Quat());
    ShipBase* theirs = battle->SpawnShip(VisualsDestroyer(2), Vec3(at.x + 60.0f, at.y + 40.0f, at.z), Quat());
    Camera camera;
    camera.SetProjection(1.2f, 1.3333334f, 1.0f, 2000.0f);
    Mat4& m = camera.GetToParentMatrix();
    m(3, 2) = at.z;
    camera.UpdateWorld();
    camera.UpdateView();
    for (int frame = 0; frame < frames; ++frame) {
        LogCapture quiet(0);
        // Damage, step, sum, then draw. The sum is taken before the frame is drawn, so a draw that
        // disturbed the simulation would show in the sums of the frames after it.
        DamageVisualsShips(*battle, ours, theirs, frame);
        battle->Update(1.0f / 30.0f, true);
        run.m_Sums.push_back(battle->SyncLogState());
        if (drawn) {
            SceneRenderContext context;
            // The context has a camera but no device. The battle's render path still runs each
            // frame, which is what could upset the sums, without a window being needed.
            FillSceneRenderContext(context, camera, nullptr);
            battle->Render(context);
        }
        for (ShipBase* ship : {ours, theirs}) {
            const std::vector<ShipBase*>& field = battle->GetFieldShips();
            // A ship may leave the field during the run. The pointer is looked up in the list by
            // its value before it is followed, and the order of the two conditions must stay that
            // way.
            if (std::find(field.begin(), field.end(), ship) == field.end() || !ship->GetDamageEffects())
                continue;
            const DamageEffectManager& effects = *ship->GetDamageEffects();
            run.m_DamageEffects =
                std::max(run.m_DamageEffects, static_cast<int>(effects.GetActiveEffects().size() +
                                                               effects.GetTurretEffects().size()));
        }
    }
    if (ours) {
        for (const ShipSectionInstance& section : ours->GetSections())
            run.m_LightParts += static_cast<int>(section.GetLightParts().size());
    }
    run.m_Particles =
        battle->GetParticleSystems() ? battle->GetParticleSystems()->GetTotalInstanceCount() : 0;
    {
        LogCapture quiet(0);
        // The battle goes before the damage effect tables are released, since its ships' effects
        // come from them.
        battle.reset();
        ReleaseDamageEffectTables();
    }
    SetCombatSimServicesFactory(nullptr);
    return run;
}

TEST_F(ShipVisualsTest, ADrawnBattleWithItsVisualsAndDamageEffectsKeepsTheHeadlessSyncSumsEveryFrame)
{
    m_pBattle.reset();
    const int frames = 150;
    const VisualsRun headless = RunVisualsBattle(false, false, frames);
    // The middle run separates two causes: if its sums differ from the first, loading the tables
    // changed the simulation; if only the drawn run differs, the drawing did.
    const VisualsRun headlessTables = RunVisualsBattle(false, true, frames);
    const VisualsRun drawn = RunVisualsBattle(true, true, frames);
    EXPECT_GT(drawn.m_LightParts, 0) << "the ship models carry lit nodes";
    EXPECT_GT(drawn.m_Particles, 0) << "lights, thrusters and damage play in the drawn battle";
    EXPECT_EQ(headless.m_DamageEffects, 0);
    EXPECT_GT(drawn.m_DamageEffects, 1) << "the drawn battle shows hull damage and a lost turret's smoke";
    ASSERT_EQ(headless.m_Sums.size(), static_cast<size_t>(frames));
    ASSERT_EQ(headlessTables.m_Sums.size(), headless.m_Sums.size());
    ASSERT_EQ(drawn.m_Sums.size(), headless.m_Sums.size());
    // Stops at the first frame that differs. Later frames build on it and would differ too, so the
    // first one is the useful clue.
    for (size_t i = 0; i < headless.m_Sums.size(); ++i) {
        ASSERT_EQ(headlessTables.m_Sums[i], headless.m_Sums[i]) << "frame " << i;
        ASSERT_EQ(drawn.m_Sums[i], headless.m_Sums[i]) << "frame " << i;
    }
}

// The brightness of every pixel of the back buffer.
std::vector<int> VisualsPixels(DrawDevice* device)
{
    // Each call overwrites the same file. An empty result means the frame could not be saved or
    // was too short to hold the 18-byte TGA header.
    const std::filesystem::path file = VisualsTempDir() / "frame.tga";
    std::vector<int> pixels;
    if (!device->SaveBackBufferToTGA(0, file.string().c_str(), false))
        return pixels;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 18)
        return pixels;
    // The header stores width and height as two bytes, low byte first: 64 is 0x40 then 0x00. The
    // cast to uint8_t is needed because char may be signed and bytes from 0x80 up would turn
    // negative.
    const int width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
    const int height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
    for (int i = 0; i < width * height && 18 + size_t(i) * 4 + 2 < bytes.size(); ++i) {
        const size_t at = 18 + size_t(i) * 4;
        // The sum of the three colour bytes, from 0 to 765; the fourth byte of each pixel is
        // ignored. Rows stay in file order, which is enough for comparing two frames pixel by
        // pixel.
        pixels.push_back(uint8_t(bytes[at]) + uint8_t(bytes[at + 1]) + uint8_t(bytes[at + 2]));
    }
    return pixels;
}

TEST_F(ShipVisualsTest, ThroughTheRenderHookADamagedShipShowsItsBadgeAndBlinkingLights)
{
    m_pBattle.reset();
    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("ship looks", 64, 64);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 64, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(InitTextureSystem(device));
    ASSERT_TRUE(InitEffectLibrary(device));
    ASSERT_TRUE(InitMeshSystem(device));
    ASSERT_TRUE(ParticleSystemManager::StartUp(device));
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    {
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(
            battletest::MakeLaunchWithoutShips("CombatMissions/Encounter/DeepSpace.combat"), 0);
    }
    ASSERT_NE(m_pBattle, nullptr);
    // The owner's badge is a bright picture.
    CombatPlayer* owner = m_pBattle->GetPlayer(0);
    ASSERT_NE(owner, nullptr);
    // Has to be set before the ship spawns, because the badges are laid on the hull then; they are
    // counted straight after.
    owner->m_Options.m_BadgeName = "Effects/Textures/particle_glow.tga";
    const Vec3 at(0.0f, 40.0f, 6000.0f);
    ShipBase* ship = m_pBattle->SpawnShip(VisualsDestroyer(0), at, Quat());
    ASSERT_NE(ship, nullptr);
    size_t badges = 0;
    for (int32_t s = 0; s < 3; ++s)
        badges += ship->GetBadgeDecals(s).size();
    ASSERT_GT(badges, 0u);
    // The lights lay their glow decals on the hull under their nodes.
    size_t lightDecals = 0;
    for (int32_t s = 0; s < ship->GetSectionCount(); ++s) {
        for (const ShipLightPart& part : ship->GetSection(s)->m_LightParts)
            lightDecals += part.GetDecals().size();
    }
    EXPECT_GT(lightDecals, 0u);
    // A damaged hull keeps its badge and lights.
    ship->DamageSection(0, 40.0f, nullptr, 0, 0);
    ship->DamageSection(2, 25.0f, nullptr, 0, 0);
    // The camera looks down on the hull from behind and above.
    Camera camera;
    camera.SetProjection(1.2f, 1.0f, 1.0f, 2000.0f);
    Mat4& view = camera.GetToParentMatrix();
    const float tilt = 0.5f;
    // The second row is the viewing direction, about (0, 0.88, -0.48): forward along y and down.
    // From 45 behind and 25 above, the angle down to the ship is atan(25 / 45), about 0.51, so a
    // tilt of 0.5 puts it close to the centre.
    view(1, 1) = std::cos(tilt);
    view(1, 2) = -std::sin(tilt);
    view(2, 1) = std::sin(tilt);
    view(2, 2) = std::cos(tilt);
    view(3, 0) = at.x;
    view(3, 1) = at.y - 45.0f;
    view(3, 2) = at.z + 25.0f;
    camera.UpdateWorld();
    camera.UpdateView();
    auto frame = [&] {
        EXPECT_TRUE(device->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        device->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        SceneRenderContext context;
        FillSceneRenderContext(context, camera, device);
        m_pBattle->Render(context);
        device->EndScene();
        return VisualsPixels(device);
    };
    auto brighter = [](const std::vector<int>& a, const std::vector<int>& b) {
        int count = 0;
        // Counts pixels where the first picture is brighter by more than 20 out of 765, a margin
        // that keeps small differences in shading out of the count.
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += a[i] > b[i] + 20 ? 1 : 0;
        return count;
    };
    // Every light at the start of its lit interval, then a few frames to glow.
    for (int32_t s = 0; s < ship->GetSectionCount(); ++s) {
        for (ShipLightPart& part : ship->GetSection(s)->m_LightParts)
            part.SetPhase(part.GetLight()->m_Offset);
    }
    for (int i = 0; i < 4; ++i) {
        m_pBattle->Update(1.0f / 30.0f, true);
        frame();
    }
    const std::vector<int> lights = frame();
    // Switched off, the lights' last sparks die out.
    for (int32_t s = 0; s < ship->GetSectionCount(); ++s)
        ship->GetSection(s)->SetLightsOn(false);
    // 45 steps are 1.5 seconds. The steps are not drawn; only the end state is compared.
    for (int i = 0; i < 45; ++i)
        m_pBattle->Update(1.0f / 30.0f, true);
    const std::vector<int> dark = frame();
    ASSERT_FALSE(dark.empty());
    int drawn = 0;
    for (int v : dark)
        drawn += v > 30 ? 1 : 0;
    EXPECT_GT(drawn, 0) << "the hull is drawn";
    EXPECT_GT(brighter(lights, dark), 0) << "the lit lights glow";

    // The battle is not stepped between the two pictures, so any pixel that was brighter before
    // can only have lost its badge.
    for (int32_t s = 0; s < 3; ++s)
        ship->ReleaseBadgeDecals(s);
    const std::vector<int> bare = frame();
    EXPECT_GT(brighter(dark, bare), 0) << "the badge shows on the hull";

    {
        LogCapture quiet(0);
        m_pBattle.reset();
    }
    SetCombatSimServicesFactory(nullptr);
    ParticleSystemManager::ShutDown();
    ShutdownMeshSystem();
    ShutdownEffectLibrary();
    ShutdownTextureSystem();
    SafeRelease(device);
}

// A display for the pixel tests: a hidden window, its device and the
// texture, effect, mesh and particle systems, taken down in reverse.
struct VisualsDisplay {
    // Returns false at the first system that fails to start. m_bOpen becomes true only when all of
    // them are up, so the destructor shuts down the systems only after a full start.
    bool Open(const char* title, int size)
    {
        m_Size = size;
        m_pWindow = qvtest::CreateHiddenWindow(title, size, size);
        if (!m_pWindow)
            return false;
        m_pDevice = DrawDevice::Create(m_pWindow.get(), size, size, 0, 0, true, true);
        m_bOpen = m_pDevice && InitTextureSystem(m_pDevice) && InitEffectLibrary(m_pDevice) &&
                  InitMeshSystem(m_pDevice) && ParticleSystemManager::StartUp(m_pDevice);
        return m_bOpen;
    }
    ~VisualsDisplay()
    {
        if (m_bOpen) {
            ParticleSystemManager::ShutDown();
            ShutdownMeshSystem();
            ShutdownEffectLibrary();
            ShutdownTextureSystem();
        }
        // The device goes after the systems built on it and before the window, which is a member
        // and is destroyed only after this body has run.
        SafeRelease(m_pDevice);
    }

    // The battle drawn through its render hook; the back buffer's pixels as
    // red, green, blue bytes, top row first, also left in the named file.
    std::vector<uint8_t> Draw(GameCombatSim& battle, const Camera& camera, const char* file)
    {
        EXPECT_TRUE(m_pDevice->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        m_pDevice->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        SceneRenderContext context;
        FillSceneRenderContext(context, camera, m_pDevice);
        battle.Render(context);
        m_pDevice->EndScene();
        std::vector<uint8_t> rgb;
        const std::filesystem::path path = VisualsTempDir() / file;
        // Each failure, such as a failed save, a short file or a size other than the window's,
        // returns an empty vector. Callers check for that before comparing pictures.
        if (!m_pDevice->SaveBackBufferToTGA(0, path.string().c_str(), false))
            return rgb;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 18)
            return rgb;
        const int width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
        const int height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
        // Bit 0x20 of the descriptor byte says that the first row in the file is the top one.
        // Without it the rows run from the bottom up, so for a height of 128 the top row is read
        // from row 127.
        const bool topFirst = (uint8_t(bytes[17]) & 0x20) != 0;
        if (width != m_Size || height != m_Size || bytes.size() < 18 + size_t(width) * height * 4)
            return rgb;
        rgb.resize(size_t(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            const int row = topFirst ? y : height - 1 - y;
            for (int x = 0; x < width; ++x) {
                // The file has four bytes per pixel in the order blue, green, red; the result has
                // three in the order red, green, blue. The second pixel of the top row, in a file
                // stored top first, goes from byte 22 to byte 3.
                const size_t from = 18 + (size_t(row) * width + x) * 4;
                const size_t to = (size_t(y) * width + x) * 3;
                rgb[to] = uint8_t(bytes[from + 2]);
                rgb[to + 1] = uint8_t(bytes[from + 1]);
                rgb[to + 2] = uint8_t(bytes[from]);
            }
        }
        return rgb;
    }

    // Where a world point lands on the screen, top row 0.
    Vec3 Project(const Camera& camera, const Vec3& point) const
    {
        Viewport viewport;
        viewport.width = uint32_t(m_Size);
        viewport.height = uint32_t(m_Size);
        Vec3 out;
        camera.Project(viewport, &out, &point, 1);
        return out;
    }

    std::unique_ptr<platform::Window> m_pWindow;
    DrawDevice* m_pDevice = nullptr;
    int m_Size = 0;
    bool m_bOpen = false;
};

// Declared after the display: the battle's render objects go while the
// display's context still stands, also when an assertion ends the test early.
struct BattleBeforeDisplay {
    // A reference to the fixture's own pointer, so the battle is really gone when this object is
    // destroyed. A test may reset it earlier; a second reset of an empty pointer does nothing.
    std::unique_ptr<GameCombatSim>& m_pBattle;
    ~BattleBeforeDisplay()
    {
        LogCapture quiet(0);
        m_pBattle.reset();
        SetCombatSimServicesFactory(nullptr);
    }
};

// A camera at from looking at to, the battle's z up.
void AimCamera(Camera& camera, const Vec3& from, const Vec3& to, float fov)
{
    // The aspect is 1 because the displays used here are square. The two positions must differ, or
    // there is no direction to normalise below.
    camera.SetProjection(fov, 1.0f, 1.0f, 2000.0f);
    Vec3 forward;
    Vec3Subtract(forward, to, from);
    Vec3Normalize(forward, forward);
    // An up vector nearly parallel to the view leaves the sideways axis undefined. Beyond 0.9,
    // within about 26 degrees of straight up or down, y is used instead. A view from 45 behind and
    // 25 above has a z of about -0.49 and keeps z as up.
    const Vec3 up = std::fabs(forward.z) > 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
    Mat4LookAt(camera.GetToParentMatrix(), from, to, up);
    camera.UpdateWorld();
    camera.UpdateView();
}

TEST_F(ShipVisualsTest, ThroughTheRenderHookADamagedShipSmokesWhereItWasHit)
{
    m_pBattle.reset();
    VisualsDisplay display;
    ASSERT_TRUE(display.Open("ship smoke", 128));
    // Locals are destroyed in reverse order, so this one must come after the display.
    const BattleBeforeDisplay release{m_pBattle};
    {
        LogCapture quiet(0);
        ReleaseDamageEffectTables();
        ASSERT_TRUE(LoadDamageEffectTables());
    }
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    {
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(
            battletest::MakeLaunchWithoutShips("CombatMissions/Encounter/DeepSpace.combat"), 0);
    }
    ASSERT_NE(m_pBattle, nullptr);
    const Vec3 at(0.0f, 40.0f, 6000.0f);
    ShipBase* ship = m_pBattle->SpawnShip(VisualsDestroyer(0), at, Quat());
    ASSERT_NE(ship, nullptr);
    DamageEffectManager* effects = ship->GetDamageEffects();
    ASSERT_NE(effects, nullptr) << "the shipped tables give a destroyer its damage effects";
    // A hull hit on the mission section that leaves it half its health: smoke.
    SceneObject* part = nullptr;
    for (SceneObject* object = ship->FirstObject(); object && !part; object = ship->NextObject(object)) {
        // The part needs a model frame as well as the right code, because the test later compares
        // that frame with the one the smoke is attached to.
        if (object->m_PartCode == 0 && object->m_Model.m_pFrame)
            part = object;
    }
    ASSERT_NE(part, nullptr);
    // The effect's surface point is clock-seeded; smoke drifts up, so a hit
    // under the hull hides behind it. This seed puts the hit on the top.
    effects->SetSurfaceSeed(7);
    DamageInfo hit;
    hit.attacker = m_pBattle->GetPlayer(2);
    hit.amount = 0.5f * ship->GetSection(0)->GetDefinition()->m_Health;
    hit.hitPart = part;
    {
        LogCapture quiet(0);
        ship->Damage(hit);
    }
    ASSERT_EQ(effects->GetActiveEffects().size(), 1u);
    const DamageEffectManager::ActiveDamageEffect& smoke = *effects->GetActiveEffects()[0];
    ASSERT_NE(smoke.m_pSystem, nullptr);
    EXPECT_EQ(smoke.m_pParentFrame, part->m_Model.m_pFrame) << "the smoke sits on the part that was hit";
    // One second of simulation, so that the smoke has particles to show before it is drawn.
    for (int i = 0; i < 30; ++i)
        m_pBattle->Update(1.0f / 30.0f, true);
    ASSERT_TRUE(smoke.m_pSystem->GetSystem()->IsPlaying());
    // The camera looks at the hit from a few metres out along the hull's normal.
    const Mat4& placed = smoke.m_pSystem->GetSystem()->GetToRootMatrix();
    const Vec3 point(placed(3, 0), placed(3, 1), placed(3, 2));
    // Row 3 of the effect's matrix is its position and row 1 the hull's normal. The camera stands
    // 14 units out along that normal, so the hull itself cannot lie between it and the hit.
    Vec3 normal(placed(1, 0), placed(1, 1), placed(1, 2));
    Vec3Normalize(normal, normal);
    const Vec3 from(point.x + 14.0f * normal.x, point.y + 14.0f * normal.y, point.z + 14.0f * normal.z);
    Camera camera;
    AimCamera(camera, from, point, 1.2f);

    // Drawn twice: the particles' visibility follows the camera of the last draw.
    display.Draw(*m_pBattle, camera, "smoke_shown.tga");
    const std::vector<uint8_t> shown = display.Draw(*m_pBattle, camera, "smoke_shown.tga");
    // Hiding the effects is the only change between the two pictures. The battle is not stepped,
    // so the pixels that differ are the smoke.
    effects->SetVisible(false);
    display.Draw(*m_pBattle, camera, "smoke_hidden.tga");
    const std::vector<uint8_t> hidden = display.Draw(*m_pBattle, camera, "smoke_hidden.tga");
    ASSERT_EQ(shown.size(), hidden.size());
    ASSERT_FALSE(shown.empty());
    const Vec3 screen = display.Project(camera, point);
    // The camera aims at the hit, so the point must land in the middle of the 128-pixel picture.
    // This also confirms the projection before it is used to judge where the smoke is.
    EXPECT_NEAR(screen.x, 64.0f, 1.0f);
    EXPECT_NEAR(screen.y, 64.0f, 1.0f);
    int changed = 0;
    int near = 0;
    double sumX = 0.0;
    double sumY = 0.0;
    for (int y = 0; y < display.m_Size; ++y) {
        for (int x = 0; x < display.m_Size; ++x) {
            const size_t i = (size_t(y) * display.m_Size + x) * 3;
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference += std::abs(int(shown[i + c]) - int(hidden[i + c]));
            // The difference is summed over the three channels; up to 24 is taken as noise and not
            // as smoke.
            if (difference <= 24)
                continue;
            ++changed;
            sumX += x;
            sumY += y;
            // Within a quarter of the picture's width from the hit.
            if (std::hypot(x - screen.x, y - screen.y) < 32.0)
                ++near;
        }
    }
    // The puff is a few pixels across at this size and its particles come from a
    // clock-seeded generator, so how many pixels it covers varies from run to
    // run (some 20 to 60): what holds is that it shows, and nearly all of it
    // at the hit.
    EXPECT_GT(near, 5) << "the smoke shows at the hit";
    ASSERT_GT(changed, 0);
    // Nine tenths, in whole numbers: with 40 changed pixels at least 36 must be near. The
    // assertion above also keeps the averages below from dividing by zero.
    EXPECT_GE(near * 10, changed * 9) << "nearly every changed pixel is at the hit";
    EXPECT_NEAR(sumX / changed, screen.x, 16.0) << "and nowhere else";
    EXPECT_NEAR(sumY / changed, screen.y, 16.0);

    {
        LogCapture quiet(0);
        m_pBattle.reset();
    }
    SetCombatSimServicesFactory(nullptr);
    ReleaseDamageEffectTables();
}

TEST_F(ShipVisualsTest, ThroughTheRenderHookACloakingShipFadesToTheAllyColourForItsOwner)
{
    m_pBattle.reset();
    VisualsDisplay display;
    ASSERT_TRUE(display.Open("ship cloak", 64));
    const BattleBeforeDisplay release{m_pBattle};
    SetCombatSimServicesFactory(&CreateBattleRenderServices);
    {
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(
            battletest::MakeLaunchWithoutShips("CombatMissions/Encounter/DeepSpace.combat"), 0);
    }
    ASSERT_NE(m_pBattle, nullptr);
    const Vec3 at(0.0f, 40.0f, 6000.0f);
    ShipLaunchParams record = VisualsDestroyer(0);
    for (ShipSectionEntry& entry : record.m_Sections)
        entry.m_CombatTechMask |= CombatTechVars::FindByName("SLD_Clk");
    // The owner's badge is a bright picture.
    m_pBattle->GetPlayer(0)->m_Options.m_BadgeName = "Effects/Textures/particle_glow.tga";
    ShipBase* ship = m_pBattle->SpawnShip(record, at, Quat());
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(ship->HasCloakTech());
    size_t badges = 0;
    for (int32_t s = 0; s < 3; ++s)
        badges += ship->GetBadgeDecals(s).size();
    ASSERT_GT(badges, 0u);
    // No lights: the hull and its badge alone show the cloak.
    for (int32_t s = 0; s < ship->GetSectionCount(); ++s)
        ship->GetSection(s)->SetLightsOn(false);
    Camera camera;
    AimCamera(camera, Vec3(at.x, at.y - 45.0f, at.z + 25.0f), at, 1.2f);
    auto update = [&] {
        m_pBattle->Update(1.0f / 30.0f, true);
        // Each call steps the battle once and overwrites cloak.tga, so the picture from before the
        // cloak is copied under another name to keep it for inspection.
        return display.Draw(*m_pBattle, camera, "cloak.tga");
    };
    std::vector<uint8_t> before;
    for (int i = 0; i < 45; ++i)
        before = update();
    std::filesystem::copy_file(VisualsTempDir() / "cloak.tga", VisualsTempDir() / "cloak_before.tga",
                               std::filesystem::copy_options::overwrite_existing);
    ship->SetCloakOrder(true);
    std::vector<uint8_t> after;
    // At most 120 steps, four seconds. The loop can also end because time ran out, so the
    // assertion after it is what proves that the cloak is complete.
    for (int i = 0; i < 120 && !ship->IsCloaked(); ++i)
        after = update();
    ASSERT_TRUE(ship->IsCloaked());
    // Half a second more, to let the picture settle after the state has changed.
    for (int i = 0; i < 15; ++i)
        after = update();
    ASSERT_EQ(before.size(), after.size());
    ASSERT_FALSE(before.empty());
    // The hull's pixels are those the cloak changed (the sky behind stays):
    // nearly all of them now show the ally colour, which none showed before.
    const float* ally = SHIP_ALLY_CLOAK_COLOR;
    auto isAlly = [&](const std::vector<uint8_t>& rgb, size_t i) {
        for (int c = 0; c < 3; ++c) {
            // Each channel is scaled to a byte and may be off by 12: a value of 0.5 becomes 128
            // and accepts 116 to 140. One channel outside is enough to reject the pixel.
            if (std::abs(int(rgb[i + c]) - int(std::lround(ally[c] * 255.0f))) > 12)
                return false;
        }
        return true;
    };
    int hull = 0;
    int ghosted = 0;
    int ghostedBefore = 0;
    for (size_t i = 0; i + 2 < after.size(); i += 3) {
        ghostedBefore += isAlly(before, i) ? 1 : 0;
        int difference = 0;
        for (int c = 0; c < 3; ++c)
            difference += std::abs(int(after[i + c]) - int(before[i + c]));
        // Only clear changes count as hull. This needs no mask of the ship's outline, and sky
        // pixels do not dilute the share checked below.
        if (difference <= 40)
            continue;
        ++hull;
        ghosted += isAlly(after, i) ? 1 : 0;
    }
    EXPECT_GT(hull, 100) << "the hull is drawn and changes";
    // For a hull of 500 pixels more than 450 must match. The check that no pixel matched before
    // rules out a colour that was there all along.
    EXPECT_GT(ghosted, hull * 9 / 10) << "the cloaked hull takes the ally colour for its owner";
    EXPECT_EQ(ghostedBefore, 0);
    // The badge has gone into the ghost colour: without it the cloaked hull
    // looks the same.
    for (int32_t s = 0; s < 3; ++s)
        ship->ReleaseBadgeDecals(s);
    // Drawn without stepping the battle, so the missing badge is the only difference from the last
    // cloaked picture. One or two stray pixels are tolerated.
    const std::vector<uint8_t> bare = display.Draw(*m_pBattle, camera, "cloak_bare.tga");
    ASSERT_EQ(bare.size(), after.size());
    int badgeShows = 0;
    for (size_t i = 0; i + 2 < after.size(); i += 3) {
        int difference = 0;
        for (int c = 0; c < 3; ++c)
            difference += std::abs(int(after[i + c]) - int(bare[i + c]));
        badgeShows += difference > 24 ? 1 : 0;
    }
    EXPECT_LT(badgeShows, 3) << "a cloaked ship's badge fades with its hull";

    {
        LogCapture quiet(0);
        // Reset here on the normal path with its logging captured; the release object does the
        // same work when an assertion leaves the test early.
        m_pBattle.reset();
    }
    SetCombatSimServicesFactory(nullptr);
}

} // namespace
