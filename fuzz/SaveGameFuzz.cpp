// links: game_strategy_server
// The saved-game readers over arbitrary files, in both forms: the bytes as
// they come (a text file when they begin with "TXT", otherwise read as gzip)
// and the same bytes gzip-compressed, so the labelled content behind the
// compression is reached too. Each file goes through the summary reader, the
// private data reader and the server's full load into a fresh game.
// tools/make_savegame_corpus.sh writes a seed corpus of real saved games.
#include "FuzzInput.h"
#include "engine/core/IDataStream.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

class OneInt : public ISerializable {
public:
    void Save(IDataStream&) override {}
    void Load(IDataStream& stream) override { stream.ReadInt("Mood", m_Value); }
    int32_t m_Value = 0;
};

// A folder of its own with "SavedGames" inside, as the current directory.
void EnterFuzzFolder()
{
    static bool entered = [] {
        const std::string& folder = FuzzTempFolder();
        if (folder.empty())
            return false;
        std::filesystem::create_directories(folder + "/SavedGames");
        std::filesystem::current_path(folder);
        FileSystem::Initialise({folder});
        return true;
    }();
    if (!entered)
        __builtin_trap();
}

void ReadEveryWay(const char* name)
{
    const std::string path = std::string("SavedGames/") + name + ".sav";
    GameInfo summary;
    SaveGame::ReadSummary(&summary, path.c_str());
    OneInt data;
    CustomDataTarget target{"Player.00000042.AIAgent", &data};
    SaveGame::LoadFromFile(target, path.c_str());
    GameSetupParams launch;
    launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    launch.m_Game.m_SavedGame.m_Text = name;
    StrategyServer server(1);
    SaveGame::LoadOnServer(&server, launch);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    EnterFuzzFolder();
    if (size > (1u << 20))
        return 0;
    if (FILE* file = fopen("SavedGames/Raw.sav", "wb")) {
        fwrite(data, 1, size, file);
        fclose(file);
        ReadEveryWay("Raw");
    }
    if (gzFile file = gzopen("SavedGames/Packed.sav", "wb")) {
        if (size > 0)
            gzwrite(file, data, static_cast<unsigned>(size));
        gzclose(file);
        ReadEveryWay("Packed");
    }
    return 0;
}
