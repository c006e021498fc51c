// Where a saved game named by the launch settings is loaded from.
#include "game/strategy/model/SaveGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SaveGameLoadPath, OnlyTheSavedGamesAndTemporaryFolders)
{
    struct Case {
        const char* m_Name;
        const char* m_Path; // nullptr: refused
    };
    // The folder directly before the name decides, whatever its letter case or kind of slash.
    // "Temp/../../x.sav" has ".." there, so it is looked for in SavedGames even though Temp comes
    // earlier in the path. All other folders are dropped, and a missing ".sav" is added.
    const Case cases[] = {
        {"Campaign", "SavedGames/Campaign.sav"},
        {"Campaign.sav", "SavedGames/Campaign.sav"},
        {"Temp/Hosted.sav", "Temp/Hosted.sav"},
        {"temp\\Hosted", "Temp/Hosted.sav"},
        {"../../Temp/Hosted.sav", "Temp/Hosted.sav"},
        {"/etc/passwd", "SavedGames/passwd.sav"},
        {"Temp/../../x.sav", "SavedGames/x.sav"},
        {"C:\\Games\\Old.sav", "SavedGames/Old.sav"},
        {"Temp/", nullptr},
        {"..", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        std::string path = "unchanged";
        EXPECT_EQ(SaveGame::MakeLoadPath(path, c.m_Name), c.m_Path != nullptr);
        // A refusal must also leave the caller's string as it was.
        EXPECT_EQ(path, c.m_Path ? c.m_Path : "unchanged");
    }
    std::string path;
    EXPECT_FALSE(SaveGame::MakeLoadPath(path, nullptr));
}

} // namespace
