// Sky definitions: reading the file (inherited values, nested skies, stray
// braces), choosing among the skies that fit a battle with one step of the
// battle's own generator, and what the chosen sky sets.
#include "engine/fx/battle/SkyDefs.h"

#include "engine/core/FileSystem.h"
#include "engine/core/StringUtil.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

#include "BrokenInputs.h"
#include "TestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks sky definitions from text to battle. Small files written to a temporary directory are
// either loaded through SkyDefs and inspected as a list, or named in a SkyEnvironment and handed
// to SelectSkyDef together with a CombatSim. Selection then shows in three places: the
// environment's fields, the sim's light set and the sim's seed, which must move by exactly one
// step when a sky is chosen and not at all otherwise. The file system and the render settings are
// global, so TearDown resets both.
class SkyDefsTest : public ::testing::Test {
protected:
    void SetUp() override { FileSystem::Initialise({m_Dir.Path().string()}); }
    void TearDown() override
    {
        FileSystem::Shutdown();
        SetRenderSettings(RenderSettings());
    }
    void Write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a test loads it.
        std::ofstream(m_Dir.Path() / name) << text;
    }
    qvtest::ScopedTempDir m_Dir;
};

TEST_F(SkyDefsTest, SkiesInheritValuesAndNestedSkiesComeFirst)
{
    // Values are taken over at the point where a sky opens. Inner starts with the outer sky's
    // model and the count of 2000, because "numstars 500" comes only after it. It closes first and
    // is therefore listed first. The sky inside "other" is skipped with its block, and the single
    // brace after DeepSpace ends the reading, so AfterStray is never seen.
    Write("skies.txt", "numstars 2000\n"
                       "sky {\n name InSystem-AnyColor\n model \"a.msh;a.tga\"\n"
                       "  sky {\n   name Inner\n   model \"b.msh;;b.fx\"\n  }\n"
                       " numstars 500\n}\n"
                       "other { sky {\n name Skipped\n }\n }\n"
                       "sky {\n name DeepSpace\n}\n"
                       "}\n"
                       "sky {\n name AfterStray\n}\n");
    SkyDefs defs;
    defs.Load("skies.txt");
    const std::vector<SkyDef>& skies = defs.GetSkies();
    ASSERT_EQ(skies.size(), 3u);
    EXPECT_EQ(skies[0].m_Name, "Inner");
    // One model is inherited from the outer sky and one is Inner's own. The outer sky keeps just
    // its own, so nothing flows back from a nested sky.
    ASSERT_EQ(skies[0].m_Models.size(), 2u);
    EXPECT_EQ(skies[0].m_StarCount, "2000");
    EXPECT_EQ(skies[1].m_Name, "InSystem-AnyColor");
    EXPECT_EQ(skies[1].m_Models.size(), 1u);
    EXPECT_EQ(skies[1].m_StarCount, "500");
    EXPECT_EQ(skies[2].m_Name, "DeepSpace");
    EXPECT_EQ(skies[2].m_StarCount, "2000");
    // The file sets neither the dust texture nor the particle size, so these are the built-in
    // defaults.
    EXPECT_EQ(skies[2].m_SpaceDustTexture, "Models/Skysphere/spacedust.tga");
    EXPECT_FLOAT_EQ(skies[2].m_SpaceDustParticleSize[1], 0.5f);
}

// Skies nested without end are refused with a log line at a fixed depth
// instead of running the reader out of stack; skies closed before it stay.
TEST_F(SkyDefsTest, SkiesNestedTooDeepEndTheReading)
{
    std::string text = "sky {\n name DeepSpace-First\n}\n";
    // None of these skies is closed, so each one opens inside the one before it.
    for (int i = 0; i < 100000; ++i)
        text += "sky {\n name DeepSpace\n";
    Write("deep.txt", text);
    SkyDefs defs;
    // Descriptor 2 is standard error, where the reader's log line is expected.
    qvtest::CaptureFd err(2);
    defs.Load("deep.txt");
    const std::string log = err.Text();
    EXPECT_NE(log.find("SkyDefs::ParseSkyDef: skies nested deeper than 64"), std::string::npos) << log;
    ASSERT_EQ(defs.GetSkies().size(), 1u);
    EXPECT_EQ(defs.GetSkies()[0].m_Name, "DeepSpace-First");
}

TEST_F(SkyDefsTest, UnclosedSkyAndMissingFileGiveNothing)
{
    // A sky joins the list when its closing brace is read, so one that is still open at the end of
    // the file is dropped.
    Write("open.txt", "sky {\n name Open\n");
    SkyDefs defs;
    defs.Load("open.txt");
    EXPECT_TRUE(defs.GetSkies().empty());
    defs.Load("missing.txt");
    EXPECT_TRUE(defs.GetSkies().empty());
}

TEST_F(SkyDefsTest, NamesFitByPlaceAndStarColour)
{
    struct Case {
        const char* name;
        bool inSystem;
        bool fits;
    };
    // The colour passed in is "yellow", so the InSystem-Yellow row also shows that case is
    // ignored. An empty name fits anywhere, a name of neither kind fits nowhere, and
    // InSystem-Red-x fails on its colour.
    const Case cases[] = {
        {"InSystem-AnyColor", true, true},
        {"InSystem-Yellow", true, true},
        {"DeepSpace", true, false},
        {"InSystem-AnyColor", false, false},
        {"DeepSpace", false, true},
        {"InSystem-Red-x", true, false},
        {"Nebula", true, false},
        {"Nebula", false, false},
        {"", true, true},
        {"", false, true},
    };
    for (const Case& c : cases) {
        SkyDef sky;
        sky.m_Name = c.name;
        EXPECT_EQ(SkyDefs::Fits(sky, c.inSystem, "yellow"), c.fits) << c.name << " " << c.inSystem;
    }
}

TEST_F(SkyDefsTest, SelectionStepsTheBattleSeedOnceAndAppliesTheSky)
{
    // Exactly one sky fits each kind of battle, so the result doesn't depend on the seed. The seed
    // must still advance, even with a single candidate.
    Write("skies.txt",
          "numstars 2000\n"
          "sky {\n name InSystem-AnyColor\n light1 \"90 -30;255 240 200;255 255 255;20 20 30\"\n"
          " light1spin \"0 -90;2\"\n nodesmoke Effects/smoke.effect\n spacedust_particlesize 2\n}\n"
          "sky {\n name DeepSpace\n numstars 500\n}\n");
    for (float modifier : {1.0f, 0.5f}) {
        RenderSettings settings;
        settings.m_NumBackgroundStarsModifier = modifier;
        // Set before the selection, because the modifier scales the star count: 2000 stays 2000 at
        // 1.0 and becomes 1000 at 0.5.
        SetRenderSettings(settings);

        CombatSim sim(1234);
        SkyEnvironment env;
        env.m_SkyboxSource = "skies.txt";
        env.m_bInSystem = true;
        env.m_StarColorName = "Yellow";
        uint32_t before = sim.GetSeed();
        SkyDefs::SelectSkyDef(sim, env);
        // One step of a linear congruential generator in 32-bit unsigned arithmetic, which wraps
        // on overflow. A second draw, or none, would give another seed and shift everything the
        // battle draws later.
        EXPECT_EQ(sim.GetSeed(), before * 1664525u + 1013904223u);
        ASSERT_TRUE(env.m_bSkyApplied);
        EXPECT_EQ(env.m_SkyName, "InSystem-AnyColor");
        EXPECT_EQ(env.m_StarPointCount, static_cast<int>(2000 * modifier));
        const LightSet& lights = sim.GetLightSet();
        // Angles are in degrees in the file and in radians in the light set: 90 becomes 1.5707963
        // and -30 becomes -0.5235988.
        EXPECT_NEAR(lights.m_Light1Yaw, 1.5707963f, 1e-5f);
        EXPECT_NEAR(lights.m_Light1Pitch, -0.5235988f, 1e-5f);
        EXPECT_FLOAT_EQ(lights.m_Light1Diffuse[1], 240.0f / 255.0f);
        EXPECT_FLOAT_EQ(lights.m_Light1Diffuse[3], 1.0f);
        // The ambient colour is the third triple of light1, 20 30 30 scaled by 255 in its last two
        // places being left aside here: only the blue value of 30 is checked.
        EXPECT_FLOAT_EQ(lights.m_Ambient[2], 30.0f / 255.0f);
        EXPECT_FLOAT_EQ(lights.m_Ambient[3], 1.0f);
        EXPECT_EQ(lights.m_NumLights, 2);
        // Light 2 says nothing: its colours are light 1's.
        EXPECT_FLOAT_EQ(lights.m_Light2Diffuse[2], 200.0f / 255.0f);
        // The spin axis is given as two angles, and "0 -90" points straight along positive z. The
        // rate of 2 is in degrees and becomes 0.0349 radians.
        EXPECT_NEAR(env.m_LightSpin[0].m_Axis.z, 1.0f, 1e-5f);
        EXPECT_NEAR(env.m_LightSpin[0].m_Rate, 0.034906585f, 1e-7f);
        EXPECT_TRUE(env.m_bHasLocalStar);
        // The star stands opposite to the direction of light 1: half a turn is added to the yaw,
        // and the pitch changes sign from -30 to 30 degrees.
        EXPECT_NEAR(env.m_LocalStar[0], 1.5707963f + 3.1415927f, 1e-5f);
        EXPECT_NEAR(env.m_LocalStar[1], 0.5235988f, 1e-5f);
        EXPECT_EQ(env.m_NodeSmoke, "Effects/smoke.effect");
        EXPECT_FLOAT_EQ(env.m_SpaceDustParticleSize[1], 2.0f);
        // The file doesn't mention the number of dust particles, so 300 is the default.
        EXPECT_EQ(env.m_SpaceDustNumParticles, 300);

        CombatSim deep(1234);
        SkyEnvironment deepEnv;
        // m_bInSystem is left at its default here, which makes this a deep-space battle with the
        // same sim argument as above.
        deepEnv.m_SkyboxSource = "skies.txt";
        SkyDefs::SelectSkyDef(deep, deepEnv);
        EXPECT_EQ(deepEnv.m_SkyName, "DeepSpace");
        EXPECT_EQ(deepEnv.m_StarPointCount, static_cast<int>(500 * modifier));
        EXPECT_FALSE(deepEnv.m_bHasLocalStar);
    }
}

TEST_F(SkyDefsTest, NoCandidateLeavesTheBattleAlone)
{
    // Nebula fits neither kind of battle, so there is nothing to choose from and the generator
    // must not be stepped.
    Write("skies.txt", "sky {\n name Nebula\n numstars -5\n}\n");
    CombatSim sim(77);
    SkyEnvironment env;
    env.m_SkyboxSource = "skies.txt";
    uint32_t before = sim.GetSeed();
    SkyDefs::SelectSkyDef(sim, env);
    EXPECT_EQ(sim.GetSeed(), before);
    EXPECT_FALSE(env.m_bSkyApplied);

    SkyDef negative;
    negative.m_StarCount = "-5";
    // Calls ApplySkyDef directly, since selection would never reach this sky. A negative count
    // must end as 0 stars.
    SkyDefs::ApplySkyDef(sim, env, negative);
    EXPECT_EQ(env.m_StarPointCount, 0);
}

} // namespace

namespace {

TEST(ShippedSkyDefsTest, EveryStarColourAndDeepSpaceHasASkyWhoseFilesExist)
{
    FileSystem::Initialise({qvtest::DataDir().string()});
    SkyDefs defs;
    defs.Load("Models/Skysphere/skydefs.txt");
    ASSERT_FALSE(defs.GetSkies().empty());
    std::vector<std::string> colours;
    {
        std::string text = qvtest::ReadFile(qvtest::DataDir() / "Data/Strategy/starcolors.txt");
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            // Blank lines and lines starting with // carry no colour.
            if (line.empty() || line.rfind("//", 0) == 0)
                continue;
            // The colour is the text before the first space. In a line without a space, find
            // returns npos and substr takes the whole line.
            colours.push_back(line.substr(0, line.find(' ')));
        }
    }
    ASSERT_FALSE(colours.empty());
    for (const std::string& colour : colours) {
        bool found = false;
        // One fitting sky per colour is enough, whether it is made for that colour or for any.
        for (const SkyDef& sky : defs.GetSkies())
            found = found || SkyDefs::Fits(sky, true, colour);
        EXPECT_TRUE(found) << colour;
    }
    bool deep = false;
    for (const SkyDef& sky : defs.GetSkies()) {
        deep = deep || SkyDefs::Fits(sky, false, "");
        EXPECT_GT(atoi(sky.m_StarCount.c_str()), 0) << sky.m_Name;
        // An empty path means that the sky doesn't set this file, so only paths that are given
        // must exist.
        for (const std::string& path : {sky.m_BgModel, sky.m_BgTexture, sky.m_Shader, sky.m_SpaceDustTexture})
            EXPECT_TRUE(path.empty() || FileSystem::Get()->Exists(path)) << sky.m_Name << ": " << path;
        for (const std::string& model : sky.m_Models) {
            std::vector<std::string> fields = SplitString(model, ";");
            // Checks at most the first three fields of a model entry: "a.msh;a.tga", for example,
            // gives two files to look up.
            for (size_t i = 0; i < fields.size() && i < 3; ++i)
                EXPECT_TRUE(FileSystem::Get()->Exists(fields[i])) << sky.m_Name << ": " << fields[i];
        }
        if (!sky.m_NodeSmoke.empty())
            EXPECT_TRUE(FileSystem::Get()->Exists(sky.m_NodeSmoke)) << sky.m_NodeSmoke;
    }
    EXPECT_TRUE(deep);
    FileSystem::Shutdown();
}

// The broken files of broken_skies/: a battle in and out of a system still
// gets a sky or none, its star count within the bound whatever the file says,
// and its generator stepped at most once.
TEST_F(SkyDefsTest, BrokenFilesGiveABoundedSkyOrNone)
{
    for (const auto& [name, bytes] : qvtest::ReadCorpus("engine/fx/battle/broken_skies")) {
        // Adds the file's name to the message of any failure below.
        SCOPED_TRACE(name);
        Write(name, bytes);
        // Skies fit by place, so each broken file is tried both ways, with a new sim and
        // environment each time so that no state carries over.
        for (bool inSystem : {false, true}) {
            CombatSim sim(99);
            SkyEnvironment env;
            env.m_SkyboxSource = name;
            env.m_bInSystem = inSystem;
            env.m_StarColorName = "Yellow";
            const uint32_t before = sim.GetSeed();
            qvtest::CaptureFd quiet(2);
            SkyDefs::SelectSkyDef(sim, env);
            quiet.Restore();
            EXPECT_GE(env.m_StarPointCount, 0);
            EXPECT_LE(env.m_StarPointCount, 100000); // the bound on a sky's stars
            // The seed is unchanged when no sky fits and one step further when one was chosen; any
            // other value means extra draws.
            EXPECT_TRUE(sim.GetSeed() == before || sim.GetSeed() == before * 1664525u + 1013904223u);
        }
    }
}

} // namespace
