#include "game/defs/GameDefinitions.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A small data tree: one tech, two weapons, one Human section whose banks name
// a good weapon, a missing one, one that does not fit, and one loaded on request.
TEST(GameDefinitions, LoadsInOrderAndChecksEveryBank)
{
    qvtest::ScopedTempDir dir;
    SpeciesInfo::Init();
    std::filesystem::create_directories("TechTree");
    std::filesystem::create_directories("Weapons");
    std::filesystem::create_directories("Species/Human/sections");
    qvtest::WriteFile("TechTree/MasterTechList.tech", "tech { name WEP_A family WEP }\n");
    qvtest::WriteFile("Weapons/_weapons.txt", "1 small.weapon\n2 large.weapon\n");
    qvtest::WriteFile("Weapons/small.weapon", "weapon { turretsize small requires WEP_A bolt { } }");
    qvtest::WriteFile("Weapons/large.weapon", "weapon { turretsize large requires WEP_A bolt { } }");
    qvtest::WriteFile("Weapons/extra.weapon", "weapon { turretsize medium bolt { } }");
    qvtest::WriteFile("Weapons/_turrets.txt", "small small standard 100 90 1 1 t.X\n");
    qvtest::WriteFile("Weapons/_defaultweapons.txt", "standard small small.weapon\n");
    qvtest::WriteFile("Species/Human/sections/_shipsections.txt", "1 Hull.shipsection\n");
    qvtest::WriteFile("Species/Human/sections/Hull.shipsection",
                      "shipsection {\n"
                      " bank { turretsize small weapon Weapons/small.weapon }\n"
                      " bank { turretsize small weapon Weapons/none.weapon }\n"
                      " bank { turretsize small weapon Weapons/large.weapon }\n"
                      " bank { turretsize large weapon Weapons/extra.weapon }\n"
                      " bank { turretsize small }\n"
                      "}\n");
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});

    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    std::string log;
    // A set loaded before this test (the program's shipped one) is current
    // again once this test's sets are gone.
    GameDefinitions* before = GameDefinitions::GetCurrent();
    {
        GameDefinitions definitions;
        EXPECT_EQ(GameDefinitions::GetCurrent(), before);
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(definitions.LoadGameDefinitions());
        log = err.Text();
        err.Restore();
        EXPECT_EQ(GameDefinitions::GetCurrent(), &definitions);
        ASSERT_NE(definitions.GetMasterTechTree(), nullptr);
        ASSERT_NE(definitions.GetSectionDictionary(), nullptr);
        EXPECT_EQ(definitions.GetSectionDictionary()->GetCount(), 1u);
        // The weapon a bank named was loaded on request.
        EXPECT_EQ(definitions.GetWeaponDictionary()->GetCount(), 3u);
        EXPECT_EQ(definitions.GetDefaultWeaponTable()->GetCandidateWeapons().size(), 2u);
        EXPECT_EQ(
            definitions.GetWeaponDictionary()->FindWeapon("Weapons/small.weapon")->m_Requires.GetGroupCount(),
            1u);
        EXPECT_EQ(GetDefaultWeapon(0, 1), "Weapons/small.weapon");

        // A second set loaded over it is current while it lives; once it is
        // destroyed the first is current again, not none.
        {
            qvtest::CaptureFd quiet(2);
            GameDefinitions second;
            second.LoadGameDefinitions();
            EXPECT_EQ(GameDefinitions::GetCurrent(), &second);
        }
        EXPECT_EQ(GameDefinitions::GetCurrent(), &definitions);
        EXPECT_EQ(GetDefaultWeapon(0, 1), "Weapons/small.weapon");
        // Loading again makes a set current again.
        {
            qvtest::CaptureFd quiet(2);
            GameDefinitions second;
            second.LoadGameDefinitions();
            definitions.LoadGameDefinitions();
            EXPECT_EQ(GameDefinitions::GetCurrent(), &definitions);
        }
        EXPECT_EQ(GameDefinitions::GetCurrent(), &definitions);
    }
    SetConsoleVerbosity(verbosity);
    EXPECT_EQ(GameDefinitions::GetCurrent(), before);
    if (!before)
        EXPECT_EQ(GetDefaultWeapon(0, 1), "");
    const std::string path = "Species/Human/sections/Hull.shipsection";
    EXPECT_NE(log.find("Warning: " + path + " specifies weapon Weapons/none.weapon, but weapon not found.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Warning: " + path +
                       " species weapon Weapons/large.weapon, but weapon does not fit mounts for bank 2.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("bank 3"), std::string::npos) << log; // a medium weapon fits a large mount
    EXPECT_EQ(log.find("small.weapon"), std::string::npos) << log;
    FileSystem::Shutdown();
}

} // namespace
