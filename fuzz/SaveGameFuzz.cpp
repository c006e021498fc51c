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

// The saved games are read by their relative paths, so each run works in a
// folder of its own with "SavedGames" inside as the current directory, and
// gives the fuzzer back its own (where its corpus paths lead) at the end.
class FuzzFolder {
public:
    FuzzFolder()
    {
        static bool made = [] {
            const std::string& folder = FuzzTempFolder();
            if (folder.empty())
                return false;
            std::filesystem::create_directories(folder + "/SavedGames");
            FileSystem::Initialise({folder});
            return true;
        }();
        if (!made)
            __builtin_trap();
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(FuzzTempFolder());
    }
    ~FuzzFolder() { std::filesystem::current_path(m_Previous); }

private:
    std::filesystem::path m_Previous;
};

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
    if (size > (1u << 20))
        return 0;
    FuzzFolder folder;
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
