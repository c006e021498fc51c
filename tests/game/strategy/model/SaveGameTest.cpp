/*
 * Checks how saved games are named, written and read back, using real files in a temporary folder.
 * A test gives the fake game a turn number, passes it to SaveGame::Write with a list of custom
 * data entries, then reads the turn through ReadSummary and the entries through ReadBack. Turn and
 * text together tell which of two writes a file holds, which is how the tests of failed and killed
 * writes recognise the earlier save. Tests that depend on the file form repeat their steps for
 * text and for gzip. Paths are relative, so the working folder and the FileSystem set up by the
 * fixture are shared state.
 */
#include "game/strategy/model/SaveGame.h"
#include "KillMidWrite.h"
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/AICustomDataTable.h"
#include "game/strategy/model/GameInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A game whose own object is one number.
class NumberSim : public modeltest::FakeSim {
public:
    void SaveGameState(IDataStream& stream) override { stream.WriteInt("Value", m_Value); }
    bool LoadGameState(IDataStream& stream) override { return stream.ReadInt("Value", m_Value); }
    int32_t m_Value = 0;
};

// One string of private data.
class TextData : public ISerializable {
public:
    explicit TextData(std::string text = "") : m_Text(std::move(text)) {}
    void Save(IDataStream& stream) override { StreamWriteStdString(stream, "Text", m_Text); }
    void Load(IDataStream& stream) override { StreamReadStdString(stream, "Text", m_Text); }
    std::string m_Text;
};

// Private data whose writing goes wrong, or stops the writer half-way.
class FailingData : public ISerializable {
public:
    // Part of the object is already in the stream when the signal is raised or the failure is
    // marked, so the writer is interrupted inside an entry and not before it. With no signal set,
    // the write simply fails.
    void Save(IDataStream& stream) override
    {
        stream.WriteString("Text", "partial");
        if (m_pMidWrite)
            (*m_pMidWrite)();
        stream.MarkFailed();
    }
    void Load(IDataStream&) override {}
    const qvtest::MidWriteSignal* m_pMidWrite = nullptr;
};

class SaveGameTest : public ::testing::Test {
protected:
    // Shutdown comes first so that nothing mounted by an earlier test remains. SavedGames has to
    // be created here because Write does not succeed in a folder that is missing, as the
    // NoSuchFolder case below shows. Turn 12 is the value that later checks expect from an
    // undisturbed save.
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        std::filesystem::create_directory("SavedGames");
        m_Sim.m_Turn = 12;
    }
    void TearDown() override { FileSystem::Shutdown(); }

    std::string ReadBack(const char* path, const char* id)
    {
        TextData data;
        CustomDataTarget target{id, &data};
        return SaveGame::LoadFromFile(target, path) ? data.m_Text : "<none>";
    }
    static std::vector<std::string> FilesIn(const char* folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Built before SetUp runs and destroyed after TearDown, so the folder exists for as long as
    // the FileSystem has it mounted.
    qvtest::ScopedTempDir m_Dir;
    NumberSim m_Sim;
};

TEST_F(SaveGameTest, FileNamesStayInTheSavedGamesFolder)
{
    struct Case {
        const char* m_Name;
        const char* m_Path; // null: refused
    };
    // Only the part after the last slash or backslash counts, and the ending is matched by exact
    // case: "Empire.SAV" keeps its ending and gains another. Names with nothing left once folders
    // and ending are removed, such as ".sav" and "dir/", are refused.
    const Case cases[] = {
        {"Empire.sav", "SavedGames/Empire.sav"},
        {"Empire.txt", "SavedGames/Empire.txt.sav"},
        {"Empire", "SavedGames/Empire.sav"},
        {"Empire.SAV", "SavedGames/Empire.SAV.sav"},
        {"../../etc/Empire.sav", "SavedGames/Empire.sav"},
        {"C:\\Games\\Empire", "SavedGames/Empire.sav"},
        {"", nullptr},
        {".sav", nullptr},
        {"dir/", nullptr},
        {"..", nullptr},
    };
    for (const Case& entry : cases) {
        std::string path = "unchanged";
        EXPECT_EQ(SaveGame::MakeFileName(path, entry.m_Name, false), entry.m_Path != nullptr) << entry.m_Name;
        EXPECT_EQ(path, entry.m_Path ? entry.m_Path : "unchanged") << entry.m_Name;
    }
    std::string path;
    EXPECT_FALSE(SaveGame::MakeFileName(path, nullptr, false));
    EXPECT_FALSE(SaveGame::MakeFileName(path, std::string(260, 'x').c_str(), false));
    // The limit applies to the whole path. "SavedGames/" takes 11 characters and ".sav" takes 4,
    // so 244 characters of name give exactly 259, which is still accepted.
    EXPECT_TRUE(SaveGame::MakeFileName(path, std::string(259 - 15, 'x').c_str(), false));
}

TEST_F(SaveGameTest, UniqueNamesCountFromTwo)
{
    std::string path;
    ASSERT_TRUE(SaveGame::MakeFileName(path, "Empire.sav", true));
    EXPECT_EQ(path, "SavedGames/Empire.sav");
    std::ofstream("SavedGames/Empire.sav") << "x";
    // MakeFileName only looks for existing files and creates none, so the test has to write each
    // file itself before the next number is due. Empire.sav exists now, which makes 02 the first
    // free name.
    ASSERT_TRUE(SaveGame::MakeFileName(path, "Empire.sav", true));
    EXPECT_EQ(path, "SavedGames/Empire02.sav");
    std::ofstream("SavedGames/Empire02.sav") << "x";
    ASSERT_TRUE(SaveGame::MakeFileName(path, "Empire", true));
    EXPECT_EQ(path, "SavedGames/Empire03.sav");
    // Without the unique flag the plain name comes back even though that file exists, so a write
    // to it would replace the save.
    ASSERT_TRUE(SaveGame::MakeFileName(path, "Empire", false));
    EXPECT_EQ(path, "SavedGames/Empire.sav");
}

TEST_F(SaveGameTest, CustomDataPairsEachIdWithItsObjectInBothForms)
{
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "gzip" : "text");
        TextData first("first"), third("third");
        // The null entry stands in the middle on purpose of the check: if ids and objects were
        // counted differently, the third id would be paired with the wrong object or with none.
        const std::vector<CustomDataEntry> entries = {
            {"Player.00000007.AIAgent", &first},
            {"Player.00000008.AIAgent", nullptr},
            {"Player.00000009.TurnCommands2", &third},
        };
        m_Sim.m_Value = binary ? 5 : 4;
        ASSERT_TRUE(SaveGame::Write(&m_Sim, "SavedGames/Data.sav", binary, entries));
        EXPECT_EQ(ReadBack("SavedGames/Data.sav", "Player.00000007.AIAgent"), "first");
        EXPECT_EQ(ReadBack("SavedGames/Data.sav", "Player.00000009.TurnCommands2"), "third");
        EXPECT_EQ(ReadBack("SavedGames/Data.sav", "Player.00000008.AIAgent"), "<none>");
        // Ids are compared by exact case.
        EXPECT_EQ(ReadBack("SavedGames/Data.sav", "player.00000007.aiagent"), "<none>");

        // The null entry has neither a table id nor an object.
        if (!binary) {
            const std::string text = qvtest::ReadFile("SavedGames/Data.sav");
            EXPECT_EQ(text.find("00000008"), std::string::npos);
            size_t objects = 0;
            // Each search resumes one character after the last match, so the newline that ends one
            // marker can also begin the next. Two objects are expected for three entries.
            for (size_t at = 0; (at = text.find("\nCD\n", at)) != std::string::npos; ++at)
                ++objects;
            EXPECT_EQ(objects, 2u) << text;
            EXPECT_NE(text.find("NumIDs 2"), std::string::npos) << text;
        }
        GameInfo summary;
        ASSERT_TRUE(SaveGame::ReadSummary(&summary, "SavedGames/Data.sav"));
        EXPECT_EQ(summary.m_Turn, 12);
        EXPECT_EQ(summary.m_FileName, "SavedGames/Data.sav");
    }
}

TEST_F(SaveGameTest, WithoutEntriesThereIsNoTableAndNothingToLoad)
{
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "gzip" : "text");
        ASSERT_TRUE(SaveGame::Write(&m_Sim, "SavedGames/Plain.sav", binary, {}));
        if (!binary) {
            EXPECT_EQ(qvtest::ReadFile("SavedGames/Plain.sav").find("CDT"), std::string::npos);
        }
        EXPECT_EQ(ReadBack("SavedGames/Plain.sav", "Player.00000007.AIAgent"), "<none>");
    }
    // Entries that all lack an object still give a table, an empty one.
    ASSERT_TRUE(
        SaveGame::Write(&m_Sim, "SavedGames/Empty.sav", false, {{"Player.00000001.AIAgent", nullptr}}));
    EXPECT_NE(qvtest::ReadFile("SavedGames/Empty.sav").find("NumIDs 0"), std::string::npos);
    EXPECT_EQ(ReadBack("SavedGames/Empty.sav", "Player.00000001.AIAgent"), "<none>");

    TextData data;
    // A target without an object is refused even though the file exists; the next target has an
    // object but names a file that does not.
    CustomDataTarget noObject{"Player.00000007.AIAgent", nullptr};
    EXPECT_FALSE(SaveGame::LoadFromFile(noObject, "SavedGames/Plain.sav"));
    CustomDataTarget missing{"Player.00000007.AIAgent", &data};
    EXPECT_FALSE(SaveGame::LoadFromFile(missing, "SavedGames/Missing.sav"));
}

TEST_F(SaveGameTest, RefusedWritesNameWhatIsMissing)
{
    modeltest::LogCapture log(1);
    EXPECT_FALSE(SaveGame::Write(nullptr, "SavedGames/A.sav", true, {}));
    EXPECT_FALSE(SaveGame::Write(&m_Sim, nullptr, true, {}));
    EXPECT_FALSE(SaveGame::Write(&m_Sim, "", true, {}));
    EXPECT_FALSE(SaveGame::Write(&m_Sim, "NoSuchFolder/A.sav", false, {}));
    // Only the call with the null game used this path, so this shows that such a call leaves no
    // file behind under the save's name.
    EXPECT_FALSE(std::filesystem::exists("SavedGames/A.sav"));
}

TEST_F(SaveGameTest, AFailingWriteKeepsThePreviousSave)
{
    TextData old("old");
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "gzip" : "text");
        // The previous round left the turn at 13, so it is set back before the good save is
        // written.
        m_Sim.m_Turn = 12;
        ASSERT_TRUE(SaveGame::Write(&m_Sim, "SavedGames/Keep.sav", binary, {{"Id", &old}}));
        m_Sim.m_Turn = 13;
        FailingData broken;
        {
            modeltest::LogCapture log(1);
            EXPECT_FALSE(SaveGame::Write(&m_Sim, "SavedGames/Keep.sav", binary, {{"Id", &broken}}));
        }
        GameInfo summary;
        ASSERT_TRUE(SaveGame::ReadSummary(&summary, "SavedGames/Keep.sav"));
        EXPECT_EQ(summary.m_Turn, 12);
        EXPECT_EQ(ReadBack("SavedGames/Keep.sav", "Id"), "old");
        // The failed write must also clean up after itself: the old save is the only file left,
        // with no temporary one beside it.
        EXPECT_EQ(FilesIn("SavedGames"), std::vector<std::string>{"Keep.sav"});
    }
}

TEST_F(SaveGameTest, AWriterKilledMidSaveLeavesThePreviousSaveLoadable)
{
    TextData old("old");
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "gzip" : "text");
        ASSERT_TRUE(SaveGame::Write(&m_Sim, "SavedGames/Kill.sav", binary, {{"Id", &old}}));
        const bool killed = qvtest::KillChildMidWrite([&](const qvtest::MidWriteSignal& started) {
            // This change stays in the child process. The loop never resets the turn, yet the
            // second round again expects 12 from the save written by the parent.
            m_Sim.m_Turn = 40;
            FailingData stopping;
            stopping.m_pMidWrite = &started;
            SaveGame::Write(&m_Sim, "SavedGames/Kill.sav", binary, {{"Id", &stopping}});
        });
        // Without a kill in mid-write the checks below would prove nothing about an interrupted
        // save.
        ASSERT_TRUE(killed);
        GameInfo summary;
        ASSERT_TRUE(SaveGame::ReadSummary(&summary, "SavedGames/Kill.sav"));
        EXPECT_EQ(summary.m_Turn, 12);
        EXPECT_EQ(ReadBack("SavedGames/Kill.sav", "Id"), "old");
        // A stray temporary file of the killed writer may stay; it is never the save.
        for (const std::string& name : FilesIn("SavedGames"))
            EXPECT_TRUE(name == "Kill.sav" || name.ends_with(".tmp")) << name;
        // Strays are removed so that the gzip round does not find those of the text round.
        for (const auto& entry : std::filesystem::directory_iterator("SavedGames"))
            if (entry.path().extension() == ".tmp")
                std::filesystem::remove(entry.path());
    }
}

TEST_F(SaveGameTest, ReadSummaryNeedsASummary)
{
    GameInfo summary;
    summary.m_GameName = "Stale";
    EXPECT_FALSE(SaveGame::ReadSummary(nullptr, "SavedGames/None.sav"));
    EXPECT_FALSE(SaveGame::ReadSummary(&summary, "SavedGames/None.sav"));
    // A failed read still clears the summary, so old values can't be taken for those of the file.
    EXPECT_EQ(summary.m_GameName, "");

    // A file of the right kind that holds some other object.
    {
        TextFileStream out;
        // The stream is closed before ReadSummary opens the file, so the whole object is on disk
        // by then. The file is valid, and only the object in it is the wrong one.
        ASSERT_TRUE(out.OpenWrite("SavedGames/Other.sav"));
        TextData data("x");
        out.WriteObject("Other", &data);
        ASSERT_TRUE(out.Close());
    }
    modeltest::LogCapture log(1);
    summary.m_GameName = "Stale";
    EXPECT_FALSE(SaveGame::ReadSummary(&summary, "SavedGames/Other.sav"));
    EXPECT_EQ(summary.m_GameName, "");
}

TEST_F(SaveGameTest, CutFilesLoadFalseAndNeverCrash)
{
    TextData data("payload");
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "gzip" : "text");
        ASSERT_TRUE(SaveGame::Write(&m_Sim, "SavedGames/Whole.sav", binary, {{"Id", &data}}));
        const std::string whole = qvtest::ReadFile("SavedGames/Whole.sav");
        ASSERT_GT(whole.size(), 8u);
        std::vector<size_t> loaded;
        {
            modeltest::LogCapture log(0);
            // Tries every shorter length from 0 to one byte less than the whole file. Even a file
            // lacking just its last byte must not load as complete.
            for (size_t length = 0; length < whole.size(); ++length) {
                // The temporary stream closes at the end of this statement, so the cut file is
                // fully written before it is read.
                std::ofstream("SavedGames/Cut.sav", std::ios::binary | std::ios::trunc)
                    .write(whole.data(), length);
                TextData read;
                CustomDataTarget target{"Id", &read};
                if (SaveGame::LoadFromFile(target, "SavedGames/Cut.sav"))
                    loaded.push_back(length);
                GameInfo summary;
                // The result is not checked, because a long enough piece may already hold a whole
                // summary. The call only has to return.
                SaveGame::ReadSummary(&summary, "SavedGames/Cut.sav");
            }
        }
        EXPECT_EQ(loaded, std::vector<size_t>{}) << "of " << whole.size();
    }
}

TEST(AICustomDataTable, KeysAndBoundedTables)
{
    // Player ids are padded with zeros to eight digits, and these exact strings are the keys under
    // which custom data is found again.
    EXPECT_EQ(AIAgentDataName(42), "Player.00000042.AIAgent");
    EXPECT_EQ(TurnCommandsDataName(7), "Player.00000007.TurnCommands2");

    qvtest::ScopedTempDir dir;
    AICustomDataTable table;
    table.m_IDs = {"a", "b"};
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        AICustomDataTable read;
        modeltest::RoundTrip(kind, table, read);
        EXPECT_EQ(read.m_IDs, table.m_IDs) << modeltest::StreamName(kind);
    }
    modeltest::LogCapture log(1);
    AICustomDataTable bad;
    // The old id must vanish although the load fails: a count of 100000 is refused, and the table
    // ends up empty instead of keeping "left".
    bad.m_IDs = {"left"};
    modeltest::LoadText(bad, "TXT\nNumIDs 100000\nID a\n");
    EXPECT_TRUE(bad.m_IDs.empty());
    // Three ids are announced and one follows. The "a" that could be read must not remain as half
    // a table.
    modeltest::LoadText(bad, "TXT\nNumIDs 3\nID a\n");
    EXPECT_TRUE(bad.m_IDs.empty());
}

} // namespace
