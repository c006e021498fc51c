#include "game/strategy/model/GameInfo.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerRankings.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

GameInfo::GameInfo()
{
    const GameSettings defaults;
    m_IncomeModifier = defaults.m_IncomeModifier;
    m_ResearchModifier = defaults.m_ResearchModifier;
    m_bAlliances = defaults.m_bAlliances;
    m_bTeams = defaults.m_TeamCount > 0;
    m_bEncounters = defaults.m_EncounterRate > 0.0f;
}

template <class F> void GameInfo::Fields(F& f)
{
    f.String("GameName", m_GameName);
    f.Int("Turn", m_Turn);
    f.Int("NumSys", m_NumSystems);
    f.Int("Checksum", m_Checksum);
    f.Vector("Players", m_Players, kMaxPlayers);
    // The oldest files hold the limits flat in the summary, without "Session":
    // the timer record's own load reads that form when it finds no "TMRS".
    if (!f.Optional().Object("Session", m_Session)) {
        f.LoadOnly([&](IDataStream& stream) {
            if (stream.UsesLabels() && !stream.HasFailed())
                m_Session.Load(stream);
        });
    }
    f.Int("MapShape", m_MapShape);
    // Old files list the slots alone: each replaces the slot of the entry at
    // its index, whose rank stays.
    std::vector<PlayerSlotSettings> slots;
    RecordVectorSerializer<PlayerSlotSettings> legacySlots(slots, kMaxPlayers);
    if (f.Legacy().Object("Slots", legacySlots)) {
        f.LoadOnly([&] {
            m_Players.resize(slots.size());
            for (size_t i = 0; i < slots.size(); ++i)
                m_Players[i].m_Slot = slots[i];
        });
    }
    f.Optional().Float("IncMod", m_IncomeModifier);
    f.Optional().Float("ResMod", m_ResearchModifier);
    f.Optional().Bool("Alliances", m_bAlliances);
    f.Optional().Bool("Teams", m_bTeams);
    f.Optional().Bool("Encounters", m_bEncounters);
    f.Optional().String("Scenario", m_Scenario);
}

void GameInfo::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

void GameInfo::Load(IDataStream& stream)
{
    // Read whole or not at all: a damaged summary leaves this one as it was.
    GameInfo loaded;
    if (!ReadFields(stream, loaded, {"GameInfo", false})) {
        LogWarning("GameInfo::Load: the game summary is damaged or cut short\n");
        return;
    }
    loaded.m_FileName = m_FileName;
    *this = std::move(loaded);
}

void GameInfo::InitFromGame(const IStrategySim& game, bool withChecksum)
{
    GameInfo info;
    info.m_FileName = m_FileName;
    if (withChecksum) {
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
        // A slot no person may take (a scenario's) stays so in the loaded game.
        slot.m_bPlay = player->m_bActive && !player->IsEliminated() && player->m_bPlayable;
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
