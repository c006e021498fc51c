#include "game/strategy/model/AICustomDataTable.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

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

template <class F> void AICustomDataTable::Fields(F& f)
{
    f.List("NumIDs", m_IDs, kMaxEntries, [](auto& each, std::string& id) {
        each.String("ID", id);
        each.LoadOnly([&id](IDataStream& stream) {
            if (id.size() > kMaxIdLength) {
                LogWarning("AICustomDataTable::Load: an id of %zu characters\n", id.size());
                stream.MarkFailed();
            }
        });
    });
    // A damaged table is no table: none of its ids stay.
    f.LoadOnly([&] {
        if (!f.Ok())
            m_IDs.clear();
    });
}

void AICustomDataTable::Load(IDataStream& stream)
{
    // Every field must arrive: a missing id would hand the next entry's data to it.
    ReadFields(stream, *this, {"AICustomDataTable::Load", true});
}

void AICustomDataTable::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}
