/*
 * Checks the galaxy's tunable constants and texts against the data that feeds them. Constants live
 * in globals listed in a registry, and EntriesOf picks out those of one file as the table LoadFile
 * works on. The fixture copies these globals before each test and restores them afterwards, since
 * loading overwrites them for the whole process. The tests cover the shipped files, a file with
 * most keys missing, and the number of strings each English text takes.
 */
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/SystemTunables.h"

#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Each path serves both as the key that selects registry entries and as the file to load.
const char* const kGalaxyFiles[] = {"Data/Strategy/starmap.txt", "Data/globals.txt",
                                    "Data/Strategy/StrategyVars.txt"};

// The registered constants of one data file, as the loader groups them.
GlobalConstTable EntriesOf(const char* file)
{
    GlobalConstTable table;
    for (const auto& [key, entry] : GlobalConsts::GetEntries())
        if (entry->m_DataFile == file)
            table.emplace(key, entry);
    // The table refers to the registered entries themselves, so loading through it changes the
    // real globals.
    return table;
}

// Puts the constants of the galaxy's files back as they were, so that later
// tests see the values the program starts with.
class SavedConstants {
public:
    SavedConstants()
    {
        for (const char* file : kGalaxyFiles)
            for (const auto& [key, entry] : EntriesOf(file)) {
                Saved saved;
                saved.m_pEntry = entry;
                // Strings are copied by assignment because they manage their own storage; copying
                // their raw bytes would leave two objects sharing it. The destructor makes the
                // same distinction.
                if (entry->m_Parser == ParseConstString)
                    saved.m_Text = *static_cast<std::string*>(entry->m_pVariable);
                else
                    memcpy(saved.m_Bytes.data(), entry->m_pVariable, SizeOf(entry));
                m_Saved.push_back(saved);
            }
    }
    ~SavedConstants()
    {
        for (const Saved& saved : m_Saved) {
            if (saved.m_pEntry->m_Parser == ParseConstString)
                *static_cast<std::string*>(saved.m_pEntry->m_pVariable) = saved.m_Text;
            else
                memcpy(saved.m_pEntry->m_pVariable, saved.m_Bytes.data(), SizeOf(saved.m_pEntry));
        }
    }

private:
    struct Saved {
        GlobalConstEntry* m_pEntry = nullptr;
        // 16 bytes hold the largest value SizeOf reports, a colour or an integer rectangle.
        std::array<unsigned char, 16> m_Bytes{};
        std::string m_Text;
    };
    // Gives the byte count of a constant from its parser: 16 for a colour or rectangle, 12 for a
    // vector, otherwise 4. Strings must be handled before calling this. A parser for any other
    // wider type needs its own branch, or only its first 4 bytes would be saved and restored, and
    // m_Bytes must grow if the value exceeds 16.
    static size_t SizeOf(const GlobalConstEntry* entry)
    {
        if (entry->m_Parser == ParseConstColor || entry->m_Parser == ParseConstIntRect)
            return 16;
        return entry->m_Parser == ParseConstVec3 ? 12 : 4;
    }
    std::vector<Saved> m_Saved;
};

class GalaxyTunablesTest : public ::testing::Test {
protected:
    // The file system is shared by the whole process, so each test starts and ends with it shut
    // down.
    void SetUp() override { FileSystem::Shutdown(); }
    void TearDown() override { FileSystem::Shutdown(); }

    // As a member, this is built before SetUp and destroyed after TearDown, so the copy predates
    // any load in the test body and goes back once the test is over.
    SavedConstants m_Saved;
};

// The shipped files give every constant registered for them, with the values
// the galaxy's rules need.
TEST_F(GalaxyTunablesTest, ShippedDataGivesEveryGalaxyConstant)
{
    RegisterGalaxyLabels();
    FileSystem::Initialise({qvtest::DataDir().string()});
    for (const char* file : kGalaxyFiles) {
        // A fresh table is needed for each file, because the load is expected to take out every
        // key it finds. Whatever remains is a constant the file does not give.
        GlobalConstTable table = EntriesOf(file);
        // Captures standard error for this file alone, so a warning can be tied to the file that
        // caused it.
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(GlobalConsts::LoadFile(file, table));
        EXPECT_TRUE(table.empty()) << file << "\n" << err.Text();
        EXPECT_EQ(err.Text().find("expected but not found"), std::string::npos) << err.Text();
    }

    // The fourth component is the opacity; at 0 the line would not show.
    for (const float* color :
         {g_NodeLineHealthColorOk, g_NodeLineHealthColorModerate, g_NodeLineHealthColorLow,
          g_NodeLineHealthColorBore, g_NodeLineHealthColorDangerA, g_NodeLineHealthColorDangerB})
        EXPECT_GT(color[3], 0.0f) << "a node line colour is invisible";
    EXPECT_GT(g_StutterSystemInfluenceRadius, 0.0f);
    EXPECT_GT(g_StutterMinSpeed, 0.0f);
    EXPECT_LT(g_StutterMinSpeed, g_StutterMaxSpeed);
    EXPECT_GT(g_StratStarSize, 0.0f);
    EXPECT_NE(g_SlavesMaxPerSystem, 0);
    // A negative maximum is accepted with any minimum; otherwise the minimum must not exceed it.
    EXPECT_TRUE(g_SlavesMaxDeaths < 0 || g_SlavesMinDeaths <= g_SlavesMaxDeaths);

    // The values the map shapes and the system bonus are tuned for.
    const float collision[] = {g_StarMapCollisionOffsetX,  g_StarMapCollisionOffsetY,
                               g_StarMapCollisionOffsetZ,  g_StarMapCollisionMinSep,
                               g_StarMapCollisionArmRatio, g_StarMapCollisionArmLength};
    const float expectedCollision[] = {-0.25f, -0.25f, 0.25f, 3.0f, 0.8f, 60.0f};
    // The comparison is exact, so a value such as 0.8 has to parse to the same float as the
    // literal.
    for (size_t i = 0; i < std::size(collision); ++i)
        EXPECT_EQ(collision[i], expectedCollision[i]) << i;
    EXPECT_EQ(g_SystemBonusMinTurns, 20);
    EXPECT_EQ(g_SystemBonusPopBonus, 0.2f);
    EXPECT_EQ(g_SystemBonusInfraBonusInc, 0.005f);

    for (const std::string* name :
         {&g_StarMapPlanetNoiseTextureName, &g_StarMapPlanetRingTextureName, &g_StarMapPlanetBlankTextureName,
          &g_StarMapPlanetNullTextureName, &g_StarMapPlanetMeshName, &g_StarMapPlanetMeshNameLod1,
          &g_StarMapPlanetMeshNameLod2, &g_StarMapPlanetRingMeshName})
        EXPECT_FALSE(name->empty());
}

// A strategy file without the system bonus keys leaves the bonus working on
// the values the program starts with; a missing slave capacity is 0.
TEST_F(GalaxyTunablesTest, MissingKeysKeepTheirInitialValues)
{
    qvtest::ScopedTempDir dir;
    std::filesystem::create_directories("Data/Strategy");
    // Only one of the file's registered keys is given, with a value that can be recognised after
    // loading.
    qvtest::WriteFile("Data/Strategy/StrategyVars.txt", "// Slaves only\nSLAVES_DEATH_RATE 0.5\n");
    // The root is the current directory, the same place the relative paths above are written to.
    FileSystem::Initialise({"."});
    GlobalConstTable table = EntriesOf("Data/Strategy/StrategyVars.txt");
    qvtest::CaptureFd err(2);
    // Missing keys do not make the load fail; they are only reported as warnings, which are
    // checked at the end.
    EXPECT_TRUE(GlobalConsts::LoadFile("Data/Strategy/StrategyVars.txt", table));
    const std::string warnings = err.Text();

    EXPECT_EQ(g_SlavesDeathRate, 0.5f);
    // The shipped file has to give a nonzero value here, so this would fail if the constants
    // loaded by another test were not put back.
    EXPECT_EQ(g_SlavesMaxPerSystem, 0);
    EXPECT_EQ(g_SystemBonusMinTurns, 20);
    const float bonus[] = {g_SystemBonusPopBonus,       g_SystemBonusInfraBonus,  g_SystemBonusPopBonusHome,
                           g_SystemBonusInfraBonusHome, g_SystemBonusPopBonusInc, g_SystemBonusInfraBonusInc};
    const float expectedBonus[] = {0.2f, 0.2f, 1.0f, 1.0f, 0.005f, 0.005f};
    for (size_t i = 0; i < std::size(bonus); ++i)
        EXPECT_EQ(bonus[i], expectedBonus[i]) << i;
    // Samples three missing keys, two for the bonus and one for slaves, and expects the warning to
    // name both file and key.
    for (const char* key : {"SYSTEMBONUS_MINTURNS", "SYSTEMBONUS_POPBONUS_INC", "SLAVES_MAX_PERSYSTEM"})
        EXPECT_NE(warnings.find(std::string("[Data/Strategy/StrategyVars.txt] ") + key +
                                " expected but not found.\n"),
                  std::string::npos)
            << warnings;
}

// Every text is there in English and takes as many strings as its users pass.
TEST_F(GalaxyTunablesTest, TextsTakeTheArgumentsTheirUsersPass)
{
    RegisterGalaxyLabels();
    FileSystem::Initialise({qvtest::DataDir().string()});
    // Stops the test on failure, since the counts below mean nothing without the loaded texts.
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));

    struct Case {
        // Points at the global text pointer, not at the text, so the loop reads whatever the
        // global refers to at that moment, after the strings were loaded.
        const char* const* m_pText;
        int m_Strings;
    };
    // The number is how many %s the text must contain. Change it together with the code that fills
    // in the text, since a format with more %s than arguments reads arguments that were never
    // passed.
    const Case cases[] = {
        {&g_strMapShapeSphere, 0},
        {&g_strMapShapeClusters, 0},
        {&g_strMapShapeSpiral, 0},
        {&g_strMapShapeArm, 0},
        {&g_strMapShapeHourglass, 0},
        {&g_strMapShapeRift, 0},
        {&g_strMapShapeDisk, 0},
        {&g_strMapShapeCustom, 0},
        {&g_strMapShapeHollow, 0},
        {&g_strMapShapeCollision, 0},
        {&g_strMapShape2D, 0},
        {&g_strMapShapeGlobular, 0},
        {&g_strMapShapeRandom, 0},
        {&g_strMapShapeTube, 0},
        {&g_strMapShapeRing, 0},
        {&g_strMapShapeNursery, 0},
        {&g_strMapShapeBarred, 0},
        {&g_strEventMsgVaruInfestContinues, 3},
        {&g_strEventSumVaruInfestContained, 2},
        {&g_strEventMsgVaruInfestContained, 2},
        {&g_strEventSumVaruInfestDestroyedBy, 1},
        {&g_strEventMsgVaruInfestDestroyedBy, 1},
        {&g_strFleetNameGates, 0},
        {&g_strFleetNameDefences, 0},
        {&g_strEventSumSlavesDead, 1},
        {&g_strEventMsgSlavesDead, 1},
        {&g_strEventSumShipsBuilt, 1},
        {&g_strEventMsgShipsBuilt1Ship, 1},
        {&g_strEventMsgShipsBuiltNShips, 2},
        {&g_strEventSumFreightersBuilt, 1},
        {&g_strEventMsgFreightersBuilt1Ship, 1},
        {&g_strEventMsgFreightersBuiltNShips, 2},
        {&g_strEventMsgFreightersPutInServiceAll1, 1},
        {&g_strEventMsgFreightersPutInServiceAllN, 1},
        {&g_strEventMsgFreightersPutInService1Ship, 1},
        {&g_strEventMsgFreightersPutInServiceNShips, 2},
        {&g_strChatNickErrInUse, 1},
        {&g_strChatNickErrInvalid, 1},
        {&g_strChatNickErrSuggestions, 0},
        {&g_strChatConErrTitle, 0},
        {&g_strChatConErrDisconnected, 0},
        {&g_strChatConErrNickErr, 0},
        {&g_strChatConErrLoginFailed, 0},
        {&g_strChatPlayerJoinedRoom, 1},
        {&g_strChatPlayerLeftRoom, 0},
        {&g_strChatNotConnected, 0},
        {&g_strChatJoinRoomFailed, 1},
        {&g_strChatJoinRoomFailedGeneric, 0},
        {&g_strChatGenericRoomName, 0},
        {&g_strServerPageListTitle, 0},
        {&g_strServerPageListTitleFiltered, 0},
        {&g_strServerPageListFieldVersion, 0},
    };
    for (const Case& c : cases) {
        const std::string text = *c.m_pText;
        EXPECT_FALSE(text.empty());
        int strings = 0;
        // The bound keeps text[i + 1] inside the text, and writing it as i + 1 < size avoids
        // wrapping below zero for an empty text.
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '%')
                continue;
            if (text[i + 1] == 's')
                ++strings;
            else
                EXPECT_EQ(text[i + 1], '%') << "only %s and %% belong in \"" << text << "\"";
            // Steps over the second character of the pair. In "%%s" the pair is a literal percent
            // sign and the s is plain text, so the count stays 0; without this step the second %
            // would be taken for the start of %s.
            ++i;
        }
        EXPECT_EQ(strings, c.m_Strings) << text;
    }
    // The string table is shared too, and the fixture resets only the file system, so its loaded
    // flags are cleared here.
    StringTable::ClearLoadedFlags();
}

} // namespace
