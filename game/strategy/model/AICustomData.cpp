#include "game/strategy/model/AICustomData.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/StrategyAppLinks.h"

#include <cstdio>
#include <vector>

namespace {

// The "CDT" table of a saved game: "NumIDs", then one "ID" per entry.
class CustomDataKeys : public ISerializable {
public:
    void Load(IDataStream& stream) override
    {
        int32_t count = 0;
        if (!stream.ReadInt("NumIDs", count))
            return;
        if (count < 0 || count > kMaxCustomDataEntries) {
            LogWarning("ReadAICustomData: bad custom data count %d\n", count);
            stream.MarkFailed();
            return;
        }
        for (int32_t i = 0; i < count; ++i) {
            char key[kAIAgentKeyLength + 1] = {};
            if (!stream.ReadString("ID", key, sizeof(key))) {
                // The "CD" objects pair with the keys by position: a missing
                // key would hand every later entry to the wrong player.
                LogWarning("ReadAICustomData: custom data key %d of %d is missing\n", i, count);
                stream.MarkFailed();
                return;
            }
            m_Keys.push_back(key);
        }
    }
    void Save(IDataStream& stream) override
    {
        stream.WriteInt("NumIDs", static_cast<int32_t>(m_Keys.size()));
        for (const std::string& key : m_Keys)
            stream.WriteString("ID", key.c_str());
    }

    std::vector<std::string> m_Keys;
};

} // namespace

void AIAgentLogFileName(uint32_t playerId, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    snprintf(buffer, size, "%s.%08i.%s", "Player", static_cast<int32_t>(playerId), "AIAgent");
}

void AIAgentLogFileName(const IStrategyClient& client, char* buffer, size_t size)
{
    AIAgentLogFileName(client.GetPlayerId(), buffer, size);
}

std::string AIAgentLogFileName(uint32_t playerId)
{
    char key[kAIAgentKeyLength + 1];
    AIAgentLogFileName(playerId, key, sizeof(key));
    return key;
}

bool ReadAICustomData(IDataStream& stream, AICustomDataRequest& request)
{
    if (!request.m_pData)
        return false;
    stream.ReadObject("Summary", nullptr);
    stream.ReadObject("Sim", nullptr);
    CustomDataKeys table;
    // A game saved without custom data has no table.
    stream.SuppressMissingLabelWarning();
    stream.ReadObject("CDT", &table);
    for (const std::string& key : table.m_Keys) {
        const bool mine = key == request.m_Key;
        // Every key has its object, in table order: a missing one would hand
        // the next player's data to this key.
        if (!stream.ReadObject("CD", mine ? request.m_pData.get() : nullptr)) {
            stream.MarkFailed();
            break;
        }
        if (mine)
            return true;
    }
    if (stream.HasFailed())
        LogWarning("ReadAICustomData: the saved game is damaged; no custom data for %s\n",
                   request.m_Key.c_str());
    return false;
}
