#include "game/strategy/model/GameInfo.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"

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
    RecordVectorSerializer<RankedSlot> players(loaded.m_Players);
    const bool complete =
        StreamReadStdString(stream, "GameName", loaded.m_GameName) && stream.ReadInt("Turn", loaded.m_Turn) &&
        stream.ReadInt("NumSys", loaded.m_NumSystems) && stream.ReadInt("Checksum", loaded.m_Checksum) &&
        stream.ReadObject("Players", &players) && stream.ReadObject("Session", &loaded.m_Session) &&
        stream.ReadInt("MapShape", loaded.m_MapShape) &&
        stream.ReadFloat("IncMod", loaded.m_IncomeModifier) &&
        stream.ReadFloat("ResMod", loaded.m_ResearchModifier) &&
        stream.ReadBool("Alliances", loaded.m_bAlliances) && stream.ReadBool("Teams", loaded.m_bTeams) &&
        stream.ReadBool("Encounters", loaded.m_bEncounters) &&
        StreamReadStdString(stream, "Scenario", loaded.m_Scenario);
    if (!complete || stream.HasFailed()) {
        LogWarning("GameInfo::Load: the game summary is incomplete\n");
        stream.MarkFailed();
        return;
    }
    if (static_cast<int32_t>(loaded.m_Players.size()) > kMaxPlayers) {
        LogWarning("GameInfo::Load: %u players are more than a game holds\n",
                   static_cast<unsigned>(loaded.m_Players.size()));
        stream.MarkFailed();
        return;
    }
    *this = std::move(loaded);
}
