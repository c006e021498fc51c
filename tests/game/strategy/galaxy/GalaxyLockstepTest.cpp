// Every machine of a game must build the same galaxy from the same settings:
// each shape and a custom map generated in two separate processes give the
// same positions, start lists, node lines and grown node paths bit for bit.
#include "ChildProcess.h"
#include "GalaxyTestSupport.h"
#include "GrowthTestSupport.h"
#include "engine/core/RandomSource.h"
#include "game/strategy/galaxy/CustomMap.h"
#include "game/strategy/galaxy/StarMapGen.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kOutputVariable = "QV_GALAXY_LOCKSTEP_OUTPUT";

std::string GenerateAll()
{
    galaxytest::PinStarMapTunables();
    std::string text;
    for (int32_t shape : galaxytest::kGeneratedShapes) {
        MapGenParams map;
        StarMapGen(map, galaxytest::TestSettings(shape, 150, 6, 2, 0xC0FFEEu + static_cast<uint32_t>(shape)));
        text += galaxytest::DumpMap(map);
        text += growthtest::GrowAndDump(map, 0x5EED + shape);
    }
    CustomMap custom;
    std::string rows;
    for (int i = 0; i < 30; ++i)
        rows += "sys," + std::to_string(i * 7 % 31) + "," + std::to_string(i * 3) + ",0.125,S" +
                std::to_string(i) + "\ncolony,G" + std::to_string(i % 5) + ",S" + std::to_string(i) + "\n";
    rows += "nodeline,S1,S2\nnodeline,3,S29\nplayer,2,G4\n";
    custom.LoadText(rows, "lockstep.map");
    RandomSource random(0xBADC0DEu);
    MapGenParams converted;
    converted.FromCustomMap(&random, {3, 3, 3, 2147483647}, &custom);
    text += galaxytest::DumpMap(converted);
    text += growthtest::GrowAndDump(converted, 0x5EED);
    return text;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts this test binary again, running only the helper below, which writes
// its maps to path.
bool RunInChild(const std::string& path)
{
    return qvtest::RunTestInChild("LockstepChild.GenerateGalaxies", kOutputVariable, path);
}

TEST(LockstepChild, GenerateGalaxies)
{
    const char* path = std::getenv(kOutputVariable);
    if (!path)
        GTEST_SKIP() << "runs only inside the galaxy lockstep test";
    std::ofstream out(path);
    out << GenerateAll();
}

TEST(GalaxyLockstep, TwoProcessesBuildTheSameGalaxies)
{
    char dir[] = "/tmp/qvgalaxy-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string a = std::string(dir) + "/a.txt", b = std::string(dir) + "/b.txt";
    ASSERT_TRUE(RunInChild(a));
    ASSERT_TRUE(RunInChild(b));
    const std::string mapsA = ReadAll(a), mapsB = ReadAll(b);
    std::remove(a.c_str());
    std::remove(b.c_str());
    rmdir(dir);
    EXPECT_GT(mapsA.size(), 10000u);
    EXPECT_TRUE(mapsA == mapsB) << "the processes disagree";
    EXPECT_TRUE(mapsA == GenerateAll()) << "a child and this process disagree";
}

} // namespace
