#include "game/strategy/model/AICustomDataTable.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"

#include <cstdio>

namespace {

std::string PlayerDataKey(uint32_t playerId, const char* kind)
{
    char key[512];
    snprintf(key, sizeof(key), "%s.%08i.%s", "Player", static_cast<int>(playerId), kind);
    return key;
}

} // namespace

std::string AIAgentDataName(uint32_t playerId)
{
    return PlayerDataKey(playerId, "AIAgent");
}

std::string TurnCommandsDataName(uint32_t playerId)
{
    return PlayerDataKey(playerId, "TurnCommands2");
}

void AICustomDataTable::Save(IDataStream& stream)
{
    stream.WriteInt("NumIDs", static_cast<int32_t>(m_IDs.size()));
    for (const std::string& id : m_IDs)
        StreamWriteStdString(stream, "ID", id);
}

void AICustomDataTable::Load(IDataStream& stream)
{
    m_IDs.clear();
    int32_t count = 0;
    if (!stream.ReadInt("NumIDs", count) || count < 0 || count > kMaxEntries) {
        LogWarning("AICustomDataTable::Load: bad entry count %d\n", count);
        stream.MarkFailed();
        return;
    }
    std::vector<std::string> ids;
    for (int32_t i = 0; i < count; ++i) {
        std::string id;
        if (!StreamReadStdString(stream, "ID", id) || stream.HasFailed() || id.size() > kMaxIdLength) {
            LogWarning("AICustomDataTable::Load: the table ends after %d of %d ids\n", i, count);
            stream.MarkFailed();
            return;
        }
        ids.push_back(std::move(id));
    }
    m_IDs = std::move(ids);
}
