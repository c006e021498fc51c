#include "game/strategy/model/SaveGame.h"

#include "game/strategy/model/AICustomData.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/net/GZFileStream.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/SaveGameFile.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Unique names stop here: a folder holding this many copies of one name is
// not worth searching further.
constexpr int32_t kMaxUniqueNumber = 9999;

// The simulation as the "Sim" object of the file.
class SimObject : public ISerializable {
public:
    explicit SimObject(IStrategySim& sim) : m_Sim(sim) {}
    void Save(IDataStream& stream) override { m_Sim.SaveGameState(stream); }
    void Load(IDataStream& stream) override { m_bLoaded = m_Sim.LoadGameState(stream); }
    bool m_bLoaded = false;

private:
    IStrategySim& m_Sim;
};

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The game's load: the summary, then the simulation; false with a log line
// when either is damaged or cut short.
bool ReadGame(IDataStream& stream, IStrategySim& sim, GameInfo& outSummary, const char* path)
{
    if (!stream.ReadObject("Summary", &outSummary) || stream.HasFailed()) {
        LogWarning("SaveGame::LoadOnServer: %s has no readable summary\n", path);
        return false;
    }
    // A loading screen, where one shows, is refreshed by the simulation's
    // own load between its objects.
    SimObject simObject(sim);
    if (!stream.ReadObject("Sim", &simObject) || stream.HasFailed() || !simObject.m_bLoaded) {
        LogWarning("SaveGame::LoadOnServer: the game in %s is damaged or cut short\n", path);
        return false;
    }
    return true;
}

// Every player starts unassigned and takes back its slot's holder: the launch
// settings' record of its index, or else the profile the summary kept.
void RestorePlayerSlots(IStrategySim& sim, const GameSetupParams& launch, const GameInfo& summary)
{
    for (int32_t i = 0; i < sim.GetPlayerCount(); ++i) {
        StrategyPlayer* player = sim.GetPlayerAt(i);
        if (!player)
            continue;
        player->m_Status = 0;
        const size_t index = static_cast<size_t>(i);
        if (index < launch.m_PlayerSetups.size()) {
            const PlayerSetupRecord& setup = launch.m_PlayerSetups[index];
            player->m_bPlayable = setup.m_bPlayable;
            player->m_ProfileId = setup.m_ProfileId;
            player->m_PasswordHash = setup.m_Password.GetStored();
        }
        if (player->m_ProfileId == -1 && index < summary.m_Players.size()) {
            const PlayerSlotSettings& slot = summary.m_Players[index].m_Slot;
            player->m_ProfileId = slot.m_Tag;
            player->m_PasswordHash = slot.GetStoredPassword();
        }
    }
}

// Events filed before their position was kept take the position of the star
// system they are located at.
void RestoreEventPositions(IStrategySim& sim)
{
    const NetworkIDMap* ids = sim.GetNetworkIDMap();
    for (int32_t i = 0; i < sim.GetPlayerCount(); ++i) {
        StrategyPlayer* player = sim.GetPlayerAt(i);
        if (!player)
            continue;
        for (PlayerEventTurn& turn : player->m_Events.m_Turns)
            for (PlayerEvent& event : turn.m_Events) {
                const Vec3& position = event.m_Position;
                if (position.x != FLT_MAX || position.y != FLT_MAX || position.z != FLT_MAX)
                    continue;
                auto* node = dynamic_cast<StarMapNode*>(
                    LookupNetworkObjectByID(ids, static_cast<uint32_t>(event.m_Location)));
                if (node && node->AsStarSystem())
                    event.m_Position = node->m_Position;
            }
    }
}

// Build order ids are handed out by the player: none may come again while an
// order with that id still waits in one of its systems' queues.
void RestoreBuildOrderIds(IStrategySim& sim)
{
    for (int32_t i = 0; i < sim.GetSystemCount(); ++i) {
        auto* system = dynamic_cast<StarSystem*>(sim.GetSystemAt(i));
        StrategyPlayer* owner = system ? system->GetOwner() : nullptr;
        if (!owner)
            continue;
        for (int32_t n = 0; n < system->GetBuildOrderCount(); ++n) {
            const BuildOrder* order = system->GetBuildOrderAt(n);
            if (order)
                owner->m_LastBuildOrderId = std::max(owner->m_LastBuildOrderId, order->m_OrderID);
        }
    }
}

// Rebel computer players are drawn in the one rebel colour, whatever colour
// the file gave them.
void RestoreRebelColours(IStrategySim& sim)
{
    PlayerColor rebel;
    if (!sim.GetRebelColor(rebel))
        return;
    for (int32_t i = 0; i < sim.GetPlayerCount(); ++i) {
        StrategyPlayer* player = sim.GetPlayerAt(i);
        // The rebel flag alone: only computer players rebel, and the computer
        // flag is not part of the saved player.
        if (!player || !player->m_bRebelAI)
            continue;
        if (!std::equal(std::begin(player->m_Color.m_Code), std::end(player->m_Color.m_Code),
                        std::begin(rebel.m_Code)))
            player->m_Color = rebel;
    }
}

// The system standing exactly where the fleet is; 0 when none does.
uint32_t SystemAtPosition(const IStrategySim& sim, const Vec3& position)
{
    for (int32_t i = 0; i < sim.GetSystemCount(); ++i) {
        const IStarSystem* system = sim.GetSystemAt(i);
        if (system && system->m_Position.x == position.x && system->m_Position.y == position.y &&
            system->m_Position.z == position.z)
            return system->GetID();
    }
    return 0;
}

const IStarSystem* SystemById(const NetworkIDMap* ids, uint32_t id)
{
    StarMapNode* node = ids && id ? ResolveMapNode(*ids, id, 0) : nullptr;
    return node ? node->AsStarSystem() : nullptr;
}

// Node legs from files that kept no route ends get them back: the first leg
// starts at the system the fleet stands at, a later one where the leg before
// it ends, and each ends at its own target. A leg without a path takes the
// owner's best path between those systems.
void RestoreFleetPaths(IStrategySim& sim)
{
    const NetworkIDMap* ids = sim.GetNetworkIDMap();
    const NodePathStore* store = sim.GetNodePathStore();
    for (int32_t i = 0; i < sim.GetFleetCount(); ++i) {
        auto* fleet = dynamic_cast<StarFleet*>(sim.GetFleetAt(i));
        if (!fleet)
            continue;
        std::vector<Waypoint>& legs = fleet->m_FlightPlan.m_Waypoints;
        for (size_t n = 0; n < legs.size(); ++n) {
            Waypoint& leg = legs[n];
            if (leg.m_Transport != DRIVE_NODE || leg.m_Route.HasEnds())
                continue;
            const uint32_t start = n == 0 ? SystemAtPosition(sim, fleet->m_Position) : legs[n - 1].m_DestId;
            NodeRoute route(leg.m_Route.m_PathId, start, leg.m_DestId);
            if (route.m_PathId == -1 && store)
                route.m_PathId = store->GetBestPathId(fleet->GetNodeOwner(), SystemById(ids, route.m_From),
                                                      SystemById(ids, route.m_To));
            leg = Waypoint(leg.m_DestId, leg.m_Transport, route);
        }
    }
}

// The file's objects: the summary, the simulation and the entries that have an object.
void WriteObjects(IDataStream& stream, IStrategySim& sim, const std::vector<CustomDataEntry>& entries)
{
    GameInfo summary;
    summary.InitFromGame(sim);
    stream.WriteObject("Summary", &summary);
    SimObject simObject(sim);
    stream.WriteObject("Sim", &simObject);
    if (entries.empty())
        return;
    AICustomDataTable table;
    for (const CustomDataEntry& entry : entries)
        if (entry.m_pObject)
            table.m_IDs.push_back(entry.m_Id);
    stream.WriteObject("CDT", &table);
    for (const CustomDataEntry& entry : entries)
        if (entry.m_pObject)
            stream.WriteObject("CD", entry.m_pObject);
}

} // namespace

bool SaveGame::MakeFileName(std::string& out, const char* name, bool unique)
{
    // The name may come from another machine or a file: only its file name
    // part is used, so the path stays inside the saved-games folder.
    const std::string given = name ? name : "";
    const size_t cut = given.find_last_of("/\\");
    std::string stem = cut == std::string::npos ? given : given.substr(cut + 1);
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && stem.compare(dot, std::string::npos, ".sav") == 0)
        stem.erase(dot);
    if (stem.empty() || stem == "." || stem == "..")
        return false;
    char path[kMaxPath + 2];
    int length = snprintf(path, sizeof(path), "%s%s%s", "SavedGames/", stem.c_str(), ".sav");
    if (length < 0 || static_cast<size_t>(length) > kMaxPath)
        return false;
    for (int32_t number = 2; unique && FileExists(path); ++number) {
        if (number > kMaxUniqueNumber) {
            LogWarning("SaveGame::MakeFileName: no free name for %s\n", stem.c_str());
            return false;
        }
        length = snprintf(path, sizeof(path), "%s%s%02i.sav", "SavedGames/", stem.c_str(), number);
        if (length < 0 || static_cast<size_t>(length) > kMaxPath)
            return false;
    }
    out = path;
    return true;
}

bool SaveGame::MakeLoadPath(std::string& out, const char* name)
{
    std::string path;
    if (!MakeFileName(path, name, false))
        return false;
    // The folder the name gives counts only when it is the temporary one,
    // where the host keeps its copy of a loaded game.
    const std::string given = name ? name : "";
    const size_t cut = given.find_last_of("/\\");
    if (cut != std::string::npos && cut > 0) {
        const std::string folder = given.substr(0, cut);
        const size_t start = folder.find_last_of("/\\");
        const std::string last = start == std::string::npos ? folder : folder.substr(start + 1);
        if (strcasecmp(last.c_str(), "Temp") == 0)
            path = "Temp/" + path.substr(sizeof("SavedGames/") - 1);
    }
    out = path;
    return true;
}

bool SaveGame::Write(IStrategySim* sim, const char* fileName, bool binary,
                     const std::vector<CustomDataEntry>& entries)
{
    if (!sim || !fileName || !*fileName) {
        LogWarning("SaveGame::Write: no game or no file name\n");
        return false;
    }
    // The streams write beside the target and put the file in its place only
    // when it was written whole, so the old save survives any failure.
    std::unique_ptr<IDataStream> stream;
    if (!SaveGameFile::OpenForWrite(fileName, stream, binary)) {
        LogWarning("SaveGame::Write: cannot open %s\n", fileName);
        return false;
    }
    WriteObjects(*stream, *sim, entries);
    if (!SaveGameFile::Close(stream, binary)) {
        LogWarning("SaveGame::Write: writing %s failed; the previous file is kept\n", fileName);
        return false;
    }
    return true;
}

bool SaveGame::WriteContent(IStrategySim* sim, GZFileStream::Content& out,
                            const std::vector<CustomDataEntry>& entries, size_t sizeHint)
{
    if (!sim) {
        LogWarning("SaveGame::WriteContent: no game\n");
        return false;
    }
    GZFileStream stream;
    stream.StartMemory(sizeHint, std::move(out));
    WriteObjects(stream, *sim, entries);
    if (!stream.TakeContent(out)) {
        LogWarning("SaveGame::WriteContent: writing the game failed\n");
        return false;
    }
    return true;
}

bool SaveGame::LoadOnServer(IStrategySim* sim, const GameSetupParams& launch)
{
    std::string path;
    if (!sim || !MakeLoadPath(path, launch.m_Game.m_SavedGame.m_Text.c_str())) {
        LogWarning("SaveGame::LoadOnServer: no game or no usable saved-game name\n");
        return false;
    }
    std::unique_ptr<IDataStream> stream;
    bool compressed = false;
    if (!SaveGameFile::OpenForRead(path.c_str(), stream, compressed)) {
        LogWarning("SaveGame::LoadOnServer: cannot open %s\n", path.c_str());
        return false;
    }
    // References read from the file resolve through the game's own id map.
    NetworkIDMap* previousIds = GetStrategyIDMap();
    SetStrategyIDMap(sim->GetNetworkIDMap());
    sim->SetLoadingSavedGame(true);
    GameInfo summary;
    const bool loaded = ReadGame(*stream, *sim, summary, path.c_str());
    if (loaded) {
        RestorePlayerSlots(*sim, launch, summary);
        RestoreEventPositions(*sim);
        RestoreBuildOrderIds(*sim);
        RestoreRebelColours(*sim);
        RestoreFleetPaths(*sim);
    }
    sim->SetLoadingSavedGame(false);
    if (loaded)
        sim->OnSavedGameLoaded();
    SetStrategyIDMap(previousIds);
    return loaded;
}

bool SaveGame::LoadFromFile(CustomDataTarget& target, const char* fileName)
{
    if (!target.m_pObject)
        return false;
    std::unique_ptr<IDataStream> stream;
    bool compressed = false;
    if (!SaveGameFile::OpenForRead(fileName, stream, compressed)) {
        LogWarning("SaveGame::LoadFromFile: cannot open %s\n", fileName ? fileName : "(none)");
        return false;
    }
    const bool found = ReadAICustomData(*stream, target.m_Id, target.m_pObject);
    if (stream->HasFailed())
        LogWarning("SaveGame::LoadFromFile: %s is damaged or cut short\n", fileName);
    return found && !stream->HasFailed();
}

bool SaveGame::ReadSummary(GameInfo* summary, const char* fileName)
{
    if (!summary)
        return false;
    *summary = GameInfo();
    std::unique_ptr<IDataStream> stream;
    bool compressed = false;
    if (!SaveGameFile::OpenForRead(fileName, stream, compressed))
        return false;
    const bool read = stream->ReadObject("Summary", summary) && !stream->HasFailed();
    summary->m_FileName = fileName;
    if (!read)
        LogWarning("SaveGame::ReadSummary: %s has no readable summary\n", fileName);
    return read;
}
