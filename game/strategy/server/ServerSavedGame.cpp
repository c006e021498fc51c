// The server's own object of a saved game ("Sim") and its record in the sync
// log, which tells two machines, or a game and its reloaded copy, apart.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/SyncLog.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/NodeGraphSeeds.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/AutoResolveCombat.h"

#include <bit>
#include <cfloat>
#include <cstring>
#include <set>
#include <type_traits>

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

// A field the game state cannot do without: its absence fails the load.
template <class F> bool Require(F& f, bool found, const char* label)
{
    f.LoadOnly([&](IDataStream& stream) {
        if (found || stream.HasFailed())
            return;
        LogWarning("StrategyServer::LoadGameState: \"%s\" is missing\n", label);
        stream.MarkFailed();
    });
    return f.Ok();
}

// A count the game state cannot do without: missing, below 0 or above the
// bound, it fails the load.
template <class F> bool RequiredCount(F& f, const char* label, int32_t& count, int32_t bound)
{
    if (!Require(f, f.Int(label, count), label))
        return false;
    f.LoadOnly([&](IDataStream& stream) {
        if (count >= 0 && count <= bound)
            return;
        LogWarning("StrategyServer::LoadGameState: \"%s\" is %d (0 to %d allowed)\n", label, count, bound);
        stream.MarkFailed();
    });
    return f.Ok();
}

// Fails the load, with the reason, when the stream failed in what came before.
template <class F> bool Checkpoint(F& f, const char* what)
{
    f.LoadOnly([&](IDataStream& stream) {
        if (stream.HasFailed())
            LogWarning("StrategyServer::LoadGameState: %s\n", what);
    });
    return f.Ok();
}

// An id that must name an object of the class; on loading, object receives it.
template <class T, class F> bool ObjectIdField(F& f, const StrategySim& sim, const char* label, T*& object)
{
    int32_t id = object ? static_cast<int32_t>(object->GetID()) : 0;
    if (!Require(f, f.Int(label, id), label))
        return false;
    f.LoadOnly([&](IDataStream& stream) {
        object = sim.LookupObject<T>(static_cast<uint32_t>(id));
        if (object)
            return;
        LogWarning("StrategyServer::LoadGameState: \"%s\" %d names no object of its kind\n", label, id);
        stream.MarkFailed();
    });
    return f.Ok();
}

// The game's objects of a kind, each under its id and read into the object
// the id tables made for it; no more than the tables made.
template <class T, class F, class Owned>
bool ObjectTable(F& f, const StrategySim& sim, const char* countLabel, const char* idLabel, const char* label,
                 std::vector<std::unique_ptr<Owned>>& objects)
{
    int32_t count = static_cast<int32_t>(objects.size());
    if (!RequiredCount(f, countLabel, count, static_cast<int32_t>(objects.size())))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        T* object = nullptr;
        f.SaveOnly([&] { object = dynamic_cast<T*>(objects[static_cast<size_t>(i)].get()); });
        if (!ObjectIdField(f, sim, idLabel, object) || !object ||
            !Require(f, f.Object(label, *object), label))
            return false;
    }
    return true;
}

} // namespace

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

void StrategyServer::SaveGameState(IDataStream& stream)
{
    FieldWriter writer(stream);
    GameStateFields(writer);
}

bool StrategyServer::LoadGameState(IDataStream& stream)
{
    if (!m_Players.empty() || !m_Systems.empty() || !m_Fleets.empty()) {
        LogWarning("StrategyServer::LoadGameState: a saved game loads only into a fresh game\n");
        return false;
    }
    FieldReader reader(stream, {"StrategyServer::LoadGameState", false});
    GameStateFields(reader);
    return !stream.HasFailed();
}

template <class F> void StrategyServer::GameStateFields(F& f)
{
    // The scenario's key file, for a game that runs one. Only a base name
    // inside the scenarios folder is taken; its script runs in the scenario's
    // own sandboxed state.
    std::string keyPath;
    f.SaveOnly([&] { keyPath = m_ScenarioName; });
    f.String("KeyPath", keyPath);
    f.LoadOnly([&](IDataStream& stream) {
        if (keyPath.empty())
            return;
        const std::string base = KeyFileBaseName(keyPath);
        if (base.empty()) {
            LogWarning("StrategyServer::LoadGameState: the scenario key path names no key file\n");
            stream.MarkFailed();
            return;
        }
        SetScenarioKeyFile(base);
        LoadScenarioScript();
    });
    if (!f.Ok())
        return;

    int32_t nodeCount = 0, localNode = 0, nextId = 0;
    f.SaveOnly([&] {
        nodeCount = m_IDMap.GetNodeCount();
        localNode = m_IDMap.GetLocalNode();
        nextId = static_cast<int32_t>(m_IDMap.GetCounter(localNode));
    });
    f.Int("NMSz", nodeCount);
    f.Int("NMLc", localNode);
    f.Int("NMnx", nextId);
    if (!Checkpoint(f, "the stream ends before the id map"))
        return;
    f.LoadOnly([&](IDataStream& stream) {
        if (m_IDMap.Init(nodeCount, localNode, static_cast<uint32_t>(nextId)))
            return;
        LogWarning("StrategyServer::LoadGameState: the id map's nodes are out of range\n");
        stream.MarkFailed();
    });
    // The id tables go through a stream walk of their own (ObjectIdTables.cpp).
    f.SaveOnly([&](IDataStream& stream) { WriteObjectIds(stream); });
    f.LoadOnly([&](IDataStream& stream) {
        if (f.Ok() && !LoadObjectIdTables(stream))
            stream.MarkFailed();
    });
    if (!f.Ok())
        return;

    f.Int("ModCount", m_ModCount);
    f.Int("Frame", m_Frame);
    f.Int("GameID", m_GameID);
    // A game without a difficulty plays at the default one.
    int32_t difficulty = m_AIDifficultyID;
    f.LoadOnly([&] { difficulty = 3; });
    f.Int("AIDifficultyID", difficulty);
    f.LoadOnly([&] {
        SetAIDifficulty(difficulty);
        m_Attributes.Clear();
    });
    AttribMapStreamer attributes(m_Attributes);
    f.Object("Attrib", attributes);
    // Older games kept the random source's seed instead of its state.
    int32_t seed = 0;
    if (f.Legacy().Int("Rand", seed))
        f.LoadOnly([&] { *m_pRNG = RandomSource(static_cast<uint32_t>(seed)); });
    RandomStateObject random(*m_pRNG);
    f.Object("RNG", random);
    f.String("GameName", m_GameName);
    f.Int("Map", m_Map);
    f.Float("IncMod", m_IncMod);
    f.Float("ResMod", m_ResMod);
    bool olderRandomEncounters = false; // an older setting, dropped
    f.Legacy().Bool("RandEnc", olderRandomEncounters);
    f.Bool("EnAl", m_bEnAl);
    f.Bool("EnTm", m_bEnTm);
    f.Int("GOTurn", m_GOTurn);
    f.Vector("GOWinPly", m_Winners);
    f.Int("NPC", m_NPCPlayerIndex);
    f.Float("szadj", m_SizeAdjust);
    f.Float("rsadj", m_ResourceAdjust);
    f.Float("suadj", m_SuitabilityAdjust);
    // The server keeps no special-project table of its own yet: it writes an
    // empty one and drops what it reads.
    std::vector<int32_t> projects;
    f.Vector("sprjs", projects);
    f.Float("RandEncAdj", m_RandomEncOdds);
    f.Int("cmbtid", m_NextEncounterId);
    f.Object("turnstats", m_StatsHistory);
    // The host's source of the battles it settles itself, so that a loaded
    // game settles them as the game it was saved from would have; older
    // games lack it and keep the source as it is.
    RandomStateObject autoResolve(AutoResolveRandom());
    f.OptionalIfLabelled().Object("AutoRes", autoResolve);
    if (!Checkpoint(f, "the game's settings are damaged or cut short"))
        return;
    f.LoadOnly([&](IDataStream& stream) {
        if (m_NPCPlayerIndex >= -1 && m_NPCPlayerIndex < GetPlayerCount())
            return;
        LogWarning("StrategyServer::LoadGameState: the NPC player is out of range\n");
        stream.MarkFailed();
    });
    if (!f.Ok())
        return;

    int32_t count = static_cast<int32_t>(m_CombatReports.size());
    if (!RequiredCount(f, "numcreps", count, kMaxSerializedCount))
        return;
    f.LoadOnly([&] {
        m_CombatReports.clear();
        m_CombatReports.resize(static_cast<size_t>(count));
    });
    for (CombatDescriptor& report : m_CombatReports) {
        // Written from its kept bytes once it has been saved (the same bytes
        // a plain write gives); read as the plain object it is.
        bool present = false;
        if constexpr (std::is_same_v<F, FieldWriter>)
            f.SaveOnly(
                [&](IDataStream& stream) { present = report.m_SavedForm.Write(stream, "crep", report); });
        else
            present = f.Object("crep", report);
        if (!Require(f, present, "crep"))
            return;
    }

    for (int32_t kind : {EXCLUSION_ALLIANCE, EXCLUSION_NONAGGRESSION}) {
        std::vector<ExclusionPair> pairs;
        f.SaveOnly([&] {
            for (int32_t i = 0; i < ExclusionCount(kind); ++i)
                pairs.push_back(GetExclusion(i, kind));
        });
        const bool listed =
            f.List("AllExc", pairs, kMaxPlayers * kMaxPlayers, [](auto& w, ExclusionPair& pair) {
                Require(w, w.Int("AllExc", pair.first) && w.Int("AllExc", pair.second), "AllExc");
            });
        if (!Require(f, listed, "AllExc"))
            return;
        f.LoadOnly([&] {
            ClearExclusions(kind);
            for (const ExclusionPair& pair : pairs)
                AddExclusion(pair.first, pair.second, kind);
        });
    }

    if (!ObjectTable<ServerPlayer>(f, *this, "NumPlrs", "PlayerID", "Player", m_Players))
        return;
    // The species' suitabilities, as name and value pairs: the reader takes
    // pairs until a name is missing (the end on a labelled stream, where older
    // games may list fewer species) or empty (the end an unlabelled stream
    // needs), so the two halves differ.
    f.SaveOnly([&](IDataStream& stream) {
        for (int32_t species = 0; species < kSpeciesSuitabilityCount; ++species) {
            StreamWriteStdString(stream, "ISsp", SpeciesName(species));
            stream.WriteFloat("ISsu", GetSpeciesSuitability(species));
        }
        if (!stream.UsesLabels())
            stream.WriteString("ISsp", "");
    });
    f.LoadOnly([&](IDataStream& stream) { ReadSpeciesSuitability(stream); });

    if (!ObjectTable<StarSystem>(f, *this, "NumSys", "SysID", "Sys", m_Systems))
        return;
    // Older games kept the seeds the node paths grow from instead of the paths.
    NodeGraphSeeds seeds;
    if (f.Legacy().Object("NdGr", seeds))
        f.LoadOnly([&] {
            m_pNodeGraph->Generate(seeds);
            UpdateAllKnownPaths();
        });
    else
        f.Object("NdGr2", *m_pNodeGraph);
    f.Object("trdmgr", *m_pTradeSectors);
    if (!Checkpoint(f, "the node paths or trade sectors are damaged"))
        return;
    if (!ObjectTable<StarFleet>(f, *this, "NumFlts", "FltID", "Flt", m_Fleets))
        return;

    int32_t shipCount = 0;
    for (const auto& fleet : m_Fleets)
        shipCount += fleet->GetShipCount();
    count = static_cast<int32_t>(m_ActionList.size());
    if (!RequiredCount(f, "NumActs", count, shipCount))
        return;
    f.LoadOnly([&] { m_ActionList.assign(static_cast<size_t>(count), nullptr); });
    for (StarShip*& ship : m_ActionList)
        if (!ObjectIdField(f, *this, "Act", ship))
            return;

    // A labelled stream may hold the state of a scenario this game has no object for.
    if (auto* scenario = dynamic_cast<ISerializable*>(m_pScenario))
        f.Object("SvSctOb", *scenario);
    else
        f.Legacy().Skip("SvSctOb");

    // A marked system's id (0 for none) and its turn (-1 when missing).
    const bool marked =
        f.Map("zdsc", m_MarkedSystems, GetSystemCount(), [this](auto& w, uint32_t& systemId, int32_t& turn) {
            w.Int("zdsi", systemId);
            w.LoadOnly([&] { turn = -1; });
            w.Int("zdst", turn);
            w.LoadOnly([&](IDataStream& stream) {
                if (systemId == 0 || LookupObject<StarSystem>(systemId))
                    return;
                LogWarning("StrategyServer::LoadGameState: a marked system names no star system\n");
                stream.MarkFailed();
            });
        });
    if (!Require(f, marked, "zdsc"))
        return;

    // Which player's ships brought each system's plague; older games kept no
    // such list. Every entry names a star system of its own and a player or none.
    f.OptionalIfLabelled().Vector("PlgSrcs", m_PlagueSources, GetSystemCount());
    f.LoadOnly([this](IDataStream& stream) {
        std::set<uint32_t> systems;
        for (const PlagueSource& source : m_PlagueSources) {
            if (LookupObject<StarSystem>(source.m_SystemID) && systems.insert(source.m_SystemID).second &&
                (source.m_PlayerID == 0 || LookupObject<StrategyPlayer>(source.m_PlayerID)))
                continue;
            LogWarning("StrategyServer::LoadGameState: a plague source names system %u twice or no "
                       "system or player (%u)\n",
                       source.m_SystemID, source.m_PlayerID);
            stream.MarkFailed();
            return;
        }
    });
    Checkpoint(f, "the game state is cut short");
}

void StrategyServer::OnSavedGameLoaded()
{
    // The id map's counters rose with every loaded object it took in.
    ReleaseUnadoptedShips();
    RebuildActionList();
    // Designs of an older build may name weapons this one lacks.
    ValidateDesignsAfterLoad();
    // The design reference counts are not saved; the clients relearn them.
    RebuildDesignRefCounts();
    // The drive records are not saved: they follow from the loaded techs.
    UpdateDriveRecords();
    // What the players see follows from the loaded galaxy.
    ReportEasterEggs();
    UpdateSensors();
    // Who may attack whom and who may talk to whom follow from the loaded
    // discoveries, relations and techs.
    UpdateWarMasks();
    UpdateCommunicationMasks();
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
    // Only a game with the test setting logs it: other games keep their sums.
    if (m_ForcedRandomEncounterKind != 0)
        sum += static_cast<uint32_t>(
            SyncLog::LogInt(m_ForcedRandomEncounterKind, "m_ForcedRandomEncounterKind"));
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
