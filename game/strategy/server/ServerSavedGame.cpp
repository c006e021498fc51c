// The server's own object of a saved game ("Sim") and its record in the sync
// log, which tells two machines, or a game and its reloaded copy, apart.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ServerPlayer.h"

#include <bit>
#include <cstring>

namespace {

// The object id tables' labels, as LoadObjectIdTables reads them.
constexpr const char* kEmptyIdTables[] = {"DesignIDs", "SystemIDs", "FleetIDs", "ShipIDs", "TradeIDs"};

uint32_t FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// The game's settings as the stream keeps them.
struct SimSettings {
    int32_t m_ModCount = 0;
    int32_t m_Frame = 1;
    int32_t m_GOTurn = -1;
    int32_t m_GameID = 0;
    std::string m_GameName;
    int32_t m_Map = 0;
    float m_IncMod = 1.0f;
    float m_ResMod = 1.0f;
    bool m_bEnAl = true;
    bool m_bEnTm = false;
    int32_t m_AIDifficultyID = 3;
    float m_RandomEncOdds = 1.0f;
};

} // namespace

void StrategyServer::SaveGameState(IDataStream& stream)
{
    stream.WriteInt("ModCount", m_ModCount);
    stream.WriteInt("Frame", m_Frame);
    stream.WriteInt("GOTurn", m_GOTurn);
    stream.WriteInt("GameID", m_GameID);
    StreamWriteStdString(stream, "GameName", m_GameName);
    stream.WriteInt("Map", m_Map);
    stream.WriteFloat("IncMod", m_IncMod);
    stream.WriteFloat("ResMod", m_ResMod);
    stream.WriteBool("EnAl", m_bEnAl);
    stream.WriteBool("EnTm", m_bEnTm);
    stream.WriteInt("AIDiff", m_AIDifficultyID);
    stream.WriteFloat("RandEncAdj", m_RandomEncOdds);
    m_pRNG->SaveState(stream);

    stream.WriteInt("PlayerIDs", GetPlayerCount());
    for (const auto& player : m_Players)
        stream.WriteInt(nullptr, static_cast<int32_t>(player->GetID()));
    for (const char* label : kEmptyIdTables)
        stream.WriteInt(label, 0);
    for (const auto& player : m_Players)
        stream.WriteObject("Player", dynamic_cast<ServerPlayer*>(player.get()));
}

bool StrategyServer::LoadGameState(IDataStream& stream)
{
    if (!m_Players.empty() || !m_Systems.empty() || !m_Fleets.empty()) {
        LogWarning("StrategyServer::LoadGameState: a saved game loads only into a fresh game\n");
        return false;
    }
    SimSettings loaded;
    StreamReadInt32(stream, "ModCount", &loaded.m_ModCount);
    StreamReadInt32(stream, "Frame", &loaded.m_Frame);
    StreamReadInt32(stream, "GOTurn", &loaded.m_GOTurn);
    StreamReadInt32(stream, "GameID", &loaded.m_GameID);
    StreamReadStdString(stream, "GameName", loaded.m_GameName);
    StreamReadInt32(stream, "Map", &loaded.m_Map);
    StreamReadFloat(stream, "IncMod", &loaded.m_IncMod);
    StreamReadFloat(stream, "ResMod", &loaded.m_ResMod);
    stream.ReadBool("EnAl", loaded.m_bEnAl);
    stream.ReadBool("EnTm", loaded.m_bEnTm);
    StreamReadInt32(stream, "AIDiff", &loaded.m_AIDifficultyID);
    StreamReadFloat(stream, "RandEncAdj", &loaded.m_RandomEncOdds);
    RandomSource random(0);
    if (stream.HasFailed() || !random.LoadState(stream)) {
        LogWarning("StrategyServer::LoadGameState: the game's settings are damaged or cut short\n");
        stream.MarkFailed();
        return false;
    }
    if (!LoadObjectIdTables(stream))
        return false;
    for (const auto& player : m_Players) {
        auto* serverPlayer = dynamic_cast<ServerPlayer*>(player.get());
        if (!serverPlayer || !stream.ReadObject("Player", serverPlayer) || stream.HasFailed()) {
            LogWarning("StrategyServer::LoadGameState: player %u is missing or cut short\n", player->GetID());
            stream.MarkFailed();
            return false;
        }
    }
    m_ModCount = loaded.m_ModCount;
    m_Frame = loaded.m_Frame;
    m_GOTurn = loaded.m_GOTurn;
    m_GameID = loaded.m_GameID;
    m_GameName = loaded.m_GameName;
    m_Map = loaded.m_Map;
    m_IncMod = loaded.m_IncMod;
    m_ResMod = loaded.m_ResMod;
    m_bEnAl = loaded.m_bEnAl;
    m_bEnTm = loaded.m_bEnTm;
    m_AIDifficultyID = loaded.m_AIDifficultyID;
    m_RandomEncOdds = loaded.m_RandomEncOdds;
    *m_pRNG = random;
    return true;
}

void StrategyServer::OnSavedGameLoaded()
{
    ReleaseUnadoptedShips();
    m_IDMap.RaiseCounters();
    RebuildActionList();
    // Designs of an older build may name weapons this one lacks.
    ValidateDesignsAfterLoad();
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
