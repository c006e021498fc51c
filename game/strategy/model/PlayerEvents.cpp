#include "game/strategy/model/PlayerEvents.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"

namespace {

bool ReadCount(IDataStream& stream, const char* label, int32_t limit, int32_t& count)
{
    count = 0;
    if (!StreamReadInt32(stream, label, &count))
        return false;
    if (count < 0 || count > limit) {
        LogWarning("PlayerEvents::Load: bad %s %d\n", label, count);
        stream.MarkFailed();
        count = 0;
        return false;
    }
    return true;
}

} // namespace

void PlayerEvents::Save(IDataStream& stream)
{
    stream.WriteInt("NumTurns", static_cast<int32_t>(m_Turns.size()));
    for (PlayerEventTurn& turn : m_Turns) {
        stream.WriteInt("EvTurn", turn.m_Turn);
        stream.WriteInt("NumEvs", static_cast<int32_t>(turn.m_Events.size()));
        for (PlayerEvent& event : turn.m_Events) {
            stream.WriteString("EvDsc", event.m_Description.c_str());
            stream.WriteString("EvMsg", event.m_Message.c_str());
            stream.WriteString("EvImg", event.m_Image.c_str());
            stream.WriteInt("EvLoc", event.m_Location);
            Vec3Serializer position(event.m_Position);
            stream.WriteObject("EvPos", &position);
            stream.WriteInt("EvAct", event.m_Action);
            stream.WriteInt("EvCID", event.m_CombatId);
        }
    }
}

void PlayerEvents::Load(IDataStream& stream)
{
    int32_t turns = 0;
    if (!ReadCount(stream, "NumTurns", kMaxTurns, turns))
        return;
    m_Turns.clear();
    for (int32_t t = 0; t < turns && !stream.HasFailed(); ++t) {
        PlayerEventTurn turn;
        StreamReadInt32(stream, "EvTurn", &turn.m_Turn);
        int32_t events = 0;
        ReadCount(stream, "NumEvs", kMaxEventsPerTurn, events);
        for (int32_t e = 0; e < events && !stream.HasFailed(); ++e) {
            PlayerEvent event;
            StreamReadStdString(stream, "EvDsc", event.m_Description);
            StreamReadStdString(stream, "EvMsg", event.m_Message);
            StreamReadStdString(stream, "EvImg", event.m_Image);
            StreamReadInt32(stream, "EvLoc", &event.m_Location);
            Vec3Serializer position(event.m_Position);
            stream.ReadObject("EvPos", &position);
            StreamReadInt32(stream, "EvAct", &event.m_Action);
            StreamReadInt32(stream, "EvCID", &event.m_CombatId);
            turn.m_Events.push_back(std::move(event));
        }
        m_Turns.push_back(std::move(turn));
    }
}
