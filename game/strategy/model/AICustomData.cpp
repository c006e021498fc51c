/*
 * Builds the keys of the AI's saved entries and reads one entry back. Reading only moves forward
 * through the stream, so the summary, the simulation, the key table and the data objects must be
 * taken in exactly that order.
 */
#include "game/strategy/model/AICustomData.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/StrategyAppLinks.h"

#include <cstdio>
#include <vector>

void AIAgentDataName(uint32_t playerId, char* buffer, size_t size)
{
    // A size of 1 has room for the terminator alone.
    if (!buffer || size <= 1)
        return;
    // The one-argument overload makes the full name; snprintf cuts it to size and always
    // terminates it.
    snprintf(buffer, size, "%s", AIAgentDataName(playerId).c_str());
}

void TurnCommandsDataName(uint32_t playerId, char* buffer, size_t size)
{
    if (!buffer || size <= 1)
        return;
    snprintf(buffer, size, "%s", TurnCommandsDataName(playerId).c_str());
}

void AIAgentDataName(const IStrategyClient* client, char* buffer, size_t size)
{
    // Without a client the buffer keeps its old contents, so the caller should set it beforehand.
    if (client)
        AIAgentDataName(client->GetPlayerId(), buffer, size);
}

void TurnCommandsDataName(const IStrategyClient* client, char* buffer, size_t size)
{
    if (client)
        TurnCommandsDataName(client->GetPlayerId(), buffer, size);
}

bool ReadAICustomData(IDataStream& stream, const std::string& key, ISerializable* object)
{
    if (!object)
        return false;
    // A null target skips the object.
    if (!stream.ReadObject("Summary", nullptr) || !stream.ReadObject("Sim", nullptr) || stream.HasFailed()) {
        LogWarning("ReadAICustomData: the saved game is damaged or cut short; no custom data for %s\n",
                   key.c_str());
        stream.MarkFailed();
        return false;
    }
    AICustomDataTable table;
    // A game saved without custom data has no table.
    stream.SuppressMissingLabelWarning();
    // A missing table is a normal outcome and stays silent; only a failed stream is logged.
    if (!stream.ReadObject("CDT", &table) || stream.HasFailed()) {
        if (stream.HasFailed())
            LogWarning(
                "ReadAICustomData: the saved game's custom data table is damaged; no custom data for %s\n",
                key.c_str());
        return false;
    }
    // With keys A, B, C and B wanted, A is skipped, B is read into the object and C is never
    // touched.
    for (const std::string& id : table.m_IDs) {
        const bool mine = id == key;
        // Every key has its object, in table order: a missing one would hand
        // the next player's data to this key.
        if (!stream.ReadObject("CD", mine ? object : nullptr) || stream.HasFailed()) {
            stream.MarkFailed();
            break;
        }
        if (mine)
            return true;
    }
    if (stream.HasFailed())
        LogWarning("ReadAICustomData: the saved game is damaged; no custom data for %s\n", key.c_str());
    return false;
}

bool ReadAICustomData(IDataStream& stream, AICustomDataRequest& request)
{
    // A request without an object gets false before the stream is read.
    return ReadAICustomData(stream, request.m_Key, request.m_pData.get());
}
