// The server's own object of a saved game ("Sim") and its record in the sync
// log, which tells two machines, or a game and its reloaded copy, apart.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/SyncLog.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/NodeGraphSeeds.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/RecordContainers.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/EncounterLinks.h"

#include <bit>
#include <cfloat>
#include <cstring>

namespace {

uint32_t FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// The value of a species whose suitability the stream did not set.
constexpr float kSuitabilityUnset = FLT_MAX;
constexpr float kSuitabilityDefault = 10.0f;

// The random source's state as one child object.
class RandomStateObject : public ISerializable {
public:
    explicit RandomStateObject(RandomSource& random) : m_Random(random) {}
    void Save(IDataStream& stream) override { m_Random.SaveState(stream); }
    void Load(IDataStream& stream) override
    {
        m_bLoaded = m_Random.LoadState(stream);
        if (!m_bLoaded)
            stream.MarkFailed();
    }
    bool m_bLoaded = false;

private:
    RandomSource& m_Random;
};

// The base name of a key file path: what follows the last separator. Empty
// for a name that would climb out of the scenarios folder.
std::string KeyFileBaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base == "." || base == "..")
        base.clear();
    return base;
}

// Reads a count and fails (with a log line) when it is missing, negative or
// above the bound: a count that is not there means the state was cut.
bool ReadCount(IDataStream& stream, const char* label, int32_t bound, int32_t& outCount)
{
    outCount = 0;
    if (!stream.ReadInt(label, outCount) || stream.HasFailed()) {
        LogWarning("StrategyServer::LoadGameState: \"%s\" is missing\n", label);
        stream.MarkFailed();
        return false;
    }
    if (outCount < 0 || outCount > bound) {
        LogWarning("StrategyServer::LoadGameState: \"%s\" is %d (0 to %d allowed)\n", label, outCount, bound);
        stream.MarkFailed();
        return false;
    }
    return true;
}

// Reads an id that must name an object of the class.
template <typename T> T* ReadObjectId(const StrategySim& sim, IDataStream& stream, const char* label)
{
    int32_t id = 0;
    if (!stream.ReadInt(label, id) || stream.HasFailed()) {
        LogWarning("StrategyServer::LoadGameState: \"%s\" is missing\n", label);
        stream.MarkFailed();
        return nullptr;
    }
    T* object = sim.LookupObject<T>(static_cast<uint32_t>(id));
    if (!object) {
        LogWarning("StrategyServer::LoadGameState: \"%s\" %d names no object of its kind\n", label, id);
        stream.MarkFailed();
    }
    return object;
}

} // namespace

void StrategyServer::SaveGameState(IDataStream& stream)
{
    const std::string keyPath = m_ScenarioId > 0 ? m_ScenarioName : std::string();
    StreamWriteStdString(stream, "KeyPath", keyPath);
    const int32_t localNode = m_IDMap.GetLocalNode();
    stream.WriteInt("NMSz", m_IDMap.GetNodeCount());
    stream.WriteInt("NMLc", localNode);
    stream.WriteInt("NMnx", static_cast<int32_t>(m_IDMap.GetCounter(localNode)));
    WriteObjectIds(stream);
    stream.WriteInt("ModCount", m_ModCount);
    stream.WriteInt("Frame", m_Frame);
    stream.WriteInt("GameID", m_GameID);
    stream.WriteInt("AIDifficultyID", m_AIDifficultyID);
    AttribMapStreamer attributes(m_Attributes);
    stream.WriteObject("Attrib", &attributes);
    RandomStateObject random(*m_pRNG);
    stream.WriteObject("RNG", &random);
    StreamWriteStdString(stream, "GameName", m_GameName);
    stream.WriteInt("Map", m_Map);
    stream.WriteFloat("IncMod", m_IncMod);
    stream.WriteFloat("ResMod", m_ResMod);
    stream.WriteBool("EnAl", m_bEnAl);
    stream.WriteBool("EnTm", m_bEnTm);
    stream.WriteInt("GOTurn", m_GOTurn);
    StreamWriteContainer(stream, "GOWinPly", m_Winners);
    stream.WriteInt("NPC", m_NPCPlayerIndex);
    stream.WriteFloat("szadj", m_SizeAdjust);
    stream.WriteFloat("rsadj", m_ResourceAdjust);
    stream.WriteFloat("suadj", m_SuitabilityAdjust);
    // The server keeps no special-project table of its own yet: an empty one.
    std::vector<int32_t> noProjects;
    StreamWriteContainer(stream, "sprjs", noProjects);
    stream.WriteFloat("RandEncAdj", m_RandomEncOdds);
    stream.WriteInt("cmbtid", m_NextEncounterId);
    stream.WriteObject("turnstats", &m_StatsHistory);
    stream.WriteInt("numcreps", static_cast<int32_t>(m_CombatReports.size()));
    for (CombatDescriptor& report : m_CombatReports)
        stream.WriteObject("crep", &report);
    for (int32_t kind : {EXCLUSION_ALLIANCE, EXCLUSION_NONAGGRESSION}) {
        const int32_t count = ExclusionCount(kind);
        stream.WriteInt("AllExc", count);
        for (int32_t i = 0; i < count; ++i) {
            const ExclusionPair pair = GetExclusion(i, kind);
            stream.WriteInt("AllExc", static_cast<int32_t>(pair.first));
            stream.WriteInt("AllExc", static_cast<int32_t>(pair.second));
        }
    }
    stream.WriteInt("NumPlrs", GetPlayerCount());
    for (const auto& player : m_Players) {
        stream.WriteInt("PlayerID", static_cast<int32_t>(player->GetID()));
        stream.WriteObject("Player", dynamic_cast<ServerPlayer*>(player.get()));
    }
    for (int32_t species = 0; species < kSpeciesSuitabilityCount; ++species) {
        StreamWriteStdString(stream, "ISsp", SpeciesName(species));
        stream.WriteFloat("ISsu", GetSpeciesSuitability(species));
    }
    // A labelled reader stops where the pairs end; an unlabelled one needs an
    // empty name to stop at.
    if (!stream.UsesLabels())
        stream.WriteString("ISsp", "");
    stream.WriteInt("NumSys", GetSystemCount());
    for (const auto& system : m_Systems) {
        stream.WriteInt("SysID", static_cast<int32_t>(system->GetID()));
        stream.WriteObject("Sys", system.get());
    }
    stream.WriteObject("NdGr2", m_pNodeGraph.get());
    stream.WriteObject("trdmgr", m_pTradeSectors.get());
    stream.WriteInt("NumFlts", GetFleetCount());
    for (const auto& fleet : m_Fleets) {
        stream.WriteInt("FltID", static_cast<int32_t>(fleet->GetID()));
        stream.WriteObject("Flt", fleet.get());
    }
    stream.WriteInt("NumActs", static_cast<int32_t>(m_ActionList.size()));
    for (const StarShip* ship : m_ActionList)
        stream.WriteInt("Act", static_cast<int32_t>(ship->GetID()));
    if (auto* scenario = dynamic_cast<ISerializable*>(m_pScenario))
        stream.WriteObject("SvSctOb", scenario);
    stream.WriteInt("zdsc", static_cast<int32_t>(m_MarkedSystems.size()));
    for (const auto& [systemId, turn] : m_MarkedSystems) {
        stream.WriteInt("zdsi", static_cast<int32_t>(systemId));
        stream.WriteInt("zdst", turn);
    }
}

void StrategyServer::ReadSpeciesSuitability(IDataStream& stream)
{
    for (int32_t species = 0; species < kSpeciesSuitabilityCount; ++species)
        m_SpeciesSuitability[species] = kSuitabilityUnset;
    char name[1024];
    while (stream.ReadString("ISsp", name, sizeof(name)) && name[0] != '\0') {
        float value = kSuitabilityUnset;
        stream.ReadFloat("ISsu", value);
        int32_t species = -1;
        if (SpeciesFromName(name, &species) && species >= 0 && species < kSpeciesSuitabilityCount)
            m_SpeciesSuitability[species] = value;
    }
    for (const auto& player : m_Players) {
        const int32_t species = player->m_Species;
        if (species >= 0 && species < kSpeciesSuitabilityCount &&
            m_SpeciesSuitability[species] == kSuitabilityUnset)
            m_SpeciesSuitability[species] = player->m_IdealSuitability;
    }
    for (float& value : m_SpeciesSuitability)
        if (value == kSuitabilityUnset)
            value = kSuitabilityDefault;
}

bool StrategyServer::LoadGameState(IDataStream& stream)
{
    if (!m_Players.empty() || !m_Systems.empty() || !m_Fleets.empty()) {
        LogWarning("StrategyServer::LoadGameState: a saved game loads only into a fresh game\n");
        return false;
    }
    auto fail = [&stream](const char* what) {
        LogWarning("StrategyServer::LoadGameState: %s\n", what);
        stream.MarkFailed();
        return false;
    };

    std::string keyPath;
    StreamReadStdString(stream, "KeyPath", keyPath);
    if (!keyPath.empty()) {
        // Only a base name inside the scenarios folder is taken; its script
        // runs in the scenario's own sandboxed state.
        const std::string base = KeyFileBaseName(keyPath);
        if (base.empty())
            return fail("the scenario key path names no key file");
        m_ScenarioName = base;
        if (m_ScenarioId <= 0)
            m_ScenarioId = 1;
        LoadScenarioScript();
    }
    int32_t nodeCount = 0, localNode = 0, nextId = 0;
    StreamReadInt32(stream, "NMSz", &nodeCount);
    StreamReadInt32(stream, "NMLc", &localNode);
    StreamReadInt32(stream, "NMnx", &nextId);
    if (stream.HasFailed())
        return fail("the stream ends before the id map");
    if (!m_IDMap.Init(nodeCount, localNode, static_cast<uint32_t>(nextId)))
        return fail("the id map's nodes are out of range");
    if (!LoadObjectIdTables(stream))
        return false;

    StreamReadInt32(stream, "ModCount", &m_ModCount);
    StreamReadInt32(stream, "Frame", &m_Frame);
    StreamReadInt32(stream, "GameID", &m_GameID);
    int32_t difficulty = 3;
    if (!stream.ReadInt("AIDifficultyID", difficulty))
        difficulty = 3;
    SetAIDifficulty(difficulty);
    m_Attributes.Clear();
    AttribMapStreamer attributes(m_Attributes);
    stream.ReadObject("Attrib", &attributes);
    // The read-only keys of older saves can only be tried on a labelled
    // stream; an unlabelled one holds exactly what this writer writes.
    const bool labelled = stream.UsesLabels();
    int32_t seed = 0;
    if (labelled && stream.ReadInt("Rand", seed))
        *m_pRNG = RandomSource(static_cast<uint32_t>(seed));
    RandomStateObject random(*m_pRNG);
    stream.ReadObject("RNG", &random);
    StreamReadStdString(stream, "GameName", m_GameName);
    StreamReadInt32(stream, "Map", &m_Map);
    StreamReadFloat(stream, "IncMod", &m_IncMod);
    StreamReadFloat(stream, "ResMod", &m_ResMod);
    bool ignored = false;
    if (labelled)
        stream.ReadBool("RandEnc", ignored);
    stream.ReadBool("EnAl", m_bEnAl);
    stream.ReadBool("EnTm", m_bEnTm);
    StreamReadInt32(stream, "GOTurn", &m_GOTurn);
    StreamReadContainer(stream, "GOWinPly", &m_Winners);
    StreamReadInt32(stream, "NPC", &m_NPCPlayerIndex);
    StreamReadFloat(stream, "szadj", &m_SizeAdjust);
    StreamReadFloat(stream, "rsadj", &m_ResourceAdjust);
    StreamReadFloat(stream, "suadj", &m_SuitabilityAdjust);
    // Read into a table that is then dropped: an unlabelled stream cannot skip.
    std::vector<int32_t> projects;
    StreamReadContainer(stream, "sprjs", &projects);
    StreamReadFloat(stream, "RandEncAdj", &m_RandomEncOdds);
    StreamReadInt32(stream, "cmbtid", &m_NextEncounterId);
    stream.ReadObject("turnstats", &m_StatsHistory);
    if (stream.HasFailed())
        return fail("the game's settings are damaged or cut short");
    if (m_NPCPlayerIndex < -1 || m_NPCPlayerIndex >= GetPlayerCount())
        return fail("the NPC player is out of range");

    int32_t count = 0;
    if (!ReadCount(stream, "numcreps", kMaxSerializedCount, count))
        return false;
    m_CombatReports.clear();
    for (int32_t i = 0; i < count; ++i) {
        CombatDescriptor report;
        if (!stream.ReadObject("crep", &report) || stream.HasFailed())
            return fail("a combat report is cut short");
        m_CombatReports.push_back(std::move(report));
    }

    const int32_t maxPairs = kMaxPlayers * kMaxPlayers;
    for (int32_t kind : {EXCLUSION_ALLIANCE, EXCLUSION_NONAGGRESSION}) {
        ClearExclusions(kind);
        if (!ReadCount(stream, "AllExc", maxPairs, count))
            return false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t first = 0, second = 0;
            if (!stream.ReadInt("AllExc", first) || !stream.ReadInt("AllExc", second) || stream.HasFailed())
                return fail("an exclusion pair is cut short");
            AddExclusion(static_cast<uint32_t>(first), static_cast<uint32_t>(second), kind);
        }
    }

    if (!ReadCount(stream, "NumPlrs", GetPlayerCount(), count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* player = ReadObjectId<ServerPlayer>(*this, stream, "PlayerID");
        if (!player)
            return false;
        if (!stream.ReadObject("Player", player) || stream.HasFailed())
            return fail("a player is missing or cut short");
    }
    ReadSpeciesSuitability(stream);

    if (!ReadCount(stream, "NumSys", GetSystemCount(), count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* system = ReadObjectId<StarSystem>(*this, stream, "SysID");
        if (!system)
            return false;
        if (!stream.ReadObject("Sys", system) || stream.HasFailed())
            return fail("a star system is missing or cut short");
    }

    NodeGraphSeeds seeds;
    if (labelled && stream.ReadObject("NdGr", &seeds)) {
        m_pNodeGraph->Generate(seeds);
        UpdateAllKnownPaths();
    } else {
        stream.ReadObject("NdGr2", m_pNodeGraph.get());
    }
    stream.ReadObject("trdmgr", m_pTradeSectors.get());
    if (stream.HasFailed())
        return fail("the node paths or trade sectors are damaged");

    if (!ReadCount(stream, "NumFlts", GetFleetCount(), count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* fleet = ReadObjectId<StarFleet>(*this, stream, "FltID");
        if (!fleet)
            return false;
        if (!stream.ReadObject("Flt", fleet) || stream.HasFailed())
            return fail("a fleet is missing or cut short");
    }

    int32_t shipCount = 0;
    for (const auto& fleet : m_Fleets)
        shipCount += fleet->GetShipCount();
    if (!ReadCount(stream, "NumActs", shipCount, count))
        return false;
    m_ActionList.clear();
    for (int32_t i = 0; i < count; ++i) {
        auto* ship = ReadObjectId<StarShip>(*this, stream, "Act");
        if (!ship)
            return false;
        m_ActionList.push_back(ship);
    }

    auto* scenario = dynamic_cast<ISerializable*>(m_pScenario);
    if (labelled || scenario)
        stream.ReadObject("SvSctOb", scenario);
    if (!ReadCount(stream, "zdsc", GetSystemCount(), count))
        return false;
    m_MarkedSystems.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t systemId = 0, turn = -1;
        if (!stream.ReadInt("zdsi", systemId))
            systemId = 0;
        if (!stream.ReadInt("zdst", turn))
            turn = -1;
        if (systemId != 0 && !LookupObject<StarSystem>(static_cast<uint32_t>(systemId)))
            return fail("a marked system names no star system");
        m_MarkedSystems[static_cast<uint32_t>(systemId)] = turn;
    }
    if (stream.HasFailed())
        return fail("the game state is cut short");
    return true;
}

void StrategyServer::OnSavedGameLoaded()
{
    // The id map's counters rose with every loaded object it took in.
    ReleaseUnadoptedShips();
    RebuildActionList();
    // Designs of an older build may name weapons this one lacks.
    ValidateDesignsAfterLoad();
    // The drive records are not saved: they follow from the loaded techs.
    UpdateDriveRecords();
    // What the players see follows from the loaded galaxy.
    ReportEasterEggs();
    UpdateSensors();
}

int32_t StrategyServer::ComputeSyncChecksum() const
{
    return static_cast<int32_t>(SyncLogState());
}

uint32_t StrategyServer::SyncLogState() const
{
    uint32_t sum = 0;
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_ModCount, "m_ModifyCount"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Frame, "m_CurrentFrame"));
    if (m_pRNG)
        sum += SyncLog::LogChild([this] { return m_pRNG->StateChecksum(); }, "*m_pRNG");
    sum += SyncLog::LogUInt(FloatBits(m_IncMod), "m_IncomeMod");
    sum += SyncLog::LogUInt(FloatBits(m_ResMod), "m_ResearchMod");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_AIDifficultyID, "m_AIDifficultyID"));
    if (m_pNodeGraph)
        sum += SyncLog::LogChild([this] { return m_pNodeGraph->SyncLogState(); }, "*m_pNodeGraph");
    sum += SyncLog::LogChild([this] { return m_IDMap.SyncLogState(); }, "m_NetworkIDMap");
    sum += SyncLog::LogUInt(FloatBits(m_RandomEncOdds), "m_RandomEncOdds");
    for (const auto& player : m_Players)
        if (player)
            sum += SyncLog::LogChild([&player] { return player->SyncLogState(); }, "*pPlayer");
    for (const auto& system : m_Systems)
        if (const auto* serverSystem = dynamic_cast<const ServerSystem*>(system.get()))
            sum += SyncLog::LogChild([serverSystem] { return serverSystem->WriteSyncLog(); }, "*pSystem");
    for (const auto& fleet : m_Fleets)
        if (fleet)
            sum += SyncLog::LogChild([&fleet] { return fleet->SyncLogState(); }, "*pFleet");
    return sum;
}
