#include "game/strategy/model/GameInfo.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerRankings.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

namespace {

// Fields that older files lack: read without the missing-label warning, kept
// only when read.
void ReadOptionalFloat(IDataStream& stream, const char* label, float& value)
{
    stream.SuppressMissingLabelWarning();
    StreamReadFloat(stream, label, &value);
}

void ReadOptionalBool(IDataStream& stream, const char* label, bool& value)
{
    stream.SuppressMissingLabelWarning();
    StreamReadBool(stream, label, &value);
}

// Old files list the slots alone: each replaces the slot of the entry at its
// index, whose rank stays.
void ReadLegacySlots(IDataStream& stream, std::vector<RankedSlot>& players)
{
    std::vector<PlayerSlotSettings> slots;
    RecordVectorSerializer<PlayerSlotSettings> reader(slots, GameInfo::kMaxPlayers);
    stream.SuppressMissingLabelWarning();
    if (!stream.ReadObject("Slots", &reader) || stream.HasFailed())
        return;
    players.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        players[i].m_Slot = slots[i];
}

} // namespace

GameInfo::GameInfo()
{
    const GameSettings defaults;
    m_IncomeModifier = defaults.m_IncomeModifier;
    m_ResearchModifier = defaults.m_ResearchModifier;
    m_bAlliances = defaults.m_bAlliances;
    m_bTeams = defaults.m_TeamCount > 0;
    m_bEncounters = defaults.m_EncounterRate > 0.0f;
}

void GameInfo::Save(IDataStream& stream)
{
    stream.WriteString("GameName", m_GameName.c_str());
    stream.WriteInt("Turn", m_Turn);
    stream.WriteInt("NumSys", m_NumSystems);
    stream.WriteInt("Checksum", m_Checksum);
    RecordVectorSerializer<RankedSlot> players(m_Players);
    stream.WriteObject("Players", &players);
    stream.WriteObject("Session", &m_Session);
    stream.WriteInt("MapShape", m_MapShape);
    stream.WriteFloat("IncMod", m_IncomeModifier);
    stream.WriteFloat("ResMod", m_ResearchModifier);
    stream.WriteBool("Alliances", m_bAlliances);
    stream.WriteBool("Teams", m_bTeams);
    stream.WriteBool("Encounters", m_bEncounters);
    stream.WriteString("Scenario", m_Scenario.c_str());
}

void GameInfo::Load(IDataStream& stream)
{
    GameInfo loaded;
    StreamReadStdString(stream, "GameName", loaded.m_GameName);
    StreamReadInt32(stream, "Turn", &loaded.m_Turn);
    StreamReadInt32(stream, "NumSys", &loaded.m_NumSystems);
    StreamReadInt32(stream, "Checksum", &loaded.m_Checksum);
    RecordVectorSerializer<RankedSlot> players(loaded.m_Players, kMaxPlayers);
    stream.ReadObject("Players", &players);
    // The oldest files hold the limits flat in the summary, without "Session":
    // the timer record's own load reads that form when it finds no "TMRS".
    stream.SuppressMissingLabelWarning();
    if (!stream.ReadObject("Session", &loaded.m_Session) && stream.UsesLabels() && !stream.HasFailed())
        loaded.m_Session.Load(stream);
    StreamReadInt32(stream, "MapShape", &loaded.m_MapShape);
    // A positional stream cannot tell an absent object from the next field;
    // only saved games (labelled) are old enough to hold the slots alone.
    if (stream.UsesLabels() && !stream.HasFailed())
        ReadLegacySlots(stream, loaded.m_Players);
    ReadOptionalFloat(stream, "IncMod", loaded.m_IncomeModifier);
    ReadOptionalFloat(stream, "ResMod", loaded.m_ResearchModifier);
    ReadOptionalBool(stream, "Alliances", loaded.m_bAlliances);
    ReadOptionalBool(stream, "Teams", loaded.m_bTeams);
    ReadOptionalBool(stream, "Encounters", loaded.m_bEncounters);
    stream.SuppressMissingLabelWarning();
    StreamReadStdString(stream, "Scenario", loaded.m_Scenario);
    if (stream.HasFailed()) {
        LogWarning("GameInfo::Load: the game summary is damaged or cut short\n");
        return;
    }
    loaded.m_FileName = m_FileName;
    *this = std::move(loaded);
}

void GameInfo::InitFromGame(const IStrategySim& game)
{
    GameInfo info;
    info.m_FileName = m_FileName;
    {
        // The checksum walks the whole game; its own frame keeps the values
        // out of any log of the turn.
        SyncLog frame;
        frame.BeginFrame(false);
        info.m_Checksum = game.ComputeSyncChecksum();
        frame.EndFrame();
    }
    GameSummarySettings settings;
    game.GetSummarySettings(settings);
    info.m_GameName = settings.m_GameName;
    info.m_Turn = game.GetCurrentTurn();
    info.m_NumSystems = game.GetSystemCount();
    info.m_MapShape = settings.m_MapShape;
    info.m_IncomeModifier = settings.m_IncomeModifier;
    info.m_ResearchModifier = settings.m_ResearchModifier;
    info.m_bAlliances = settings.m_bAlliances;
    info.m_bTeams = settings.m_bTeams;
    info.m_bEncounters = settings.m_bEncounters;
    info.m_Scenario = settings.m_Scenario;
    info.m_Session.m_Timers = settings.m_Timers;

    std::vector<PlayerRanking> rankings;
    ComputePlayerRankings(&game, rankings);
    for (int32_t i = 0; i < game.GetPlayerCount(); ++i) {
        const StrategyPlayer* player = game.GetPlayerAt(i);
        if (!player || player->IsNPC())
            continue;
        RankedSlot entry;
        PlayerSlotSettings& slot = entry.m_Slot;
        slot.m_bPlay = player->m_bActive && !player->IsEliminated();
        slot.m_bDead = player->IsEliminated();
        slot.m_bRequired = true;
        slot.m_bFixedName = true;
        slot.m_FixedName = player->m_Name;
        slot.m_bFixedSpecies = true;
        slot.m_FixedSpecies = player->m_Species;
        slot.m_bFixedColor = true;
        slot.m_FixedColor = player->m_Color;
        slot.m_bFixedBadge = true;
        slot.m_FixedBadge = player->m_Badge;
        slot.m_bFixedAvatar = true;
        slot.m_FixedAvatar = player->m_Avatar;
        slot.m_Team = settings.m_bAlliances ? -1 : player->m_Team.m_AllianceId;
        slot.m_Tag = player->m_ProfileId;
        SlotPasswordText password;
        password.SetStored(player->m_PasswordHash);
        slot.CopyPassword(password);
        entry.m_Rank = 0;
        if (!player->IsEliminated())
            for (const PlayerRanking& ranking : rankings)
                if (ranking.m_PlayerId == static_cast<int32_t>(player->GetID()))
                    entry.m_Rank = ranking.m_Overall;
        info.m_Players.push_back(std::move(entry));
    }
    *this = std::move(info);
}
