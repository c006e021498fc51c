#include "game/strategy/galaxy/FlightPlan.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "game/strategy/model/RecordContainers.h"

namespace {

// Reads an int label that older streams may lack into a 32-bit member.
template <typename T> void ReadOptionalInt(IDataStream& stream, const char* label, T& member)
{
    stream.SuppressMissingLabelWarning();
    int32_t value = 0;
    if (stream.ReadInt(label, value))
        member = static_cast<T>(value);
}

} // namespace

void NodeRoute::Save(IDataStream& stream)
{
    stream.WriteInt("nrp", m_PathId);
    stream.WriteInt("nrf", static_cast<int32_t>(m_From));
    stream.WriteInt("nrt", static_cast<int32_t>(m_To));
}

void NodeRoute::Load(IDataStream& stream)
{
    int32_t value = 0;
    if (stream.ReadInt("nrp", value))
        m_PathId = value;
    if (stream.ReadInt("nrf", value))
        m_From = static_cast<uint32_t>(value);
    if (stream.ReadInt("nrt", value))
        m_To = static_cast<uint32_t>(value);
}

void Waypoint::Save(IDataStream& stream)
{
    stream.WriteInt("Wpt", static_cast<int32_t>(m_DestId));
    stream.WriteInt("Tp", m_Transport);
    stream.WriteObject("nrt", &m_Route);
}

void Waypoint::Load(IDataStream& stream)
{
    int32_t value = 0;
    if (stream.ReadInt("Wpt", value))
        m_DestId = static_cast<uint32_t>(value);
    if (stream.ReadInt("Tp", value))
        m_Transport = value;
    // Older streams kept only the path id; a positional stream always holds the route.
    if (stream.UsesLabels())
        stream.SuppressMissingLabelWarning();
    if (!stream.ReadObject("nrt", &m_Route) && stream.UsesLabels())
        ReadOptionalInt(stream, "path", m_Route.m_PathId);
}

bool FlightPlan::HasWaypoint(uint32_t id) const
{
    for (const Waypoint& waypoint : m_Waypoints)
        if (waypoint.m_DestId == id)
            return true;
    return false;
}

bool FlightPlan::UsesPath(int32_t pathId) const
{
    for (const Waypoint& waypoint : m_Waypoints)
        if (waypoint.m_Route.m_PathId == pathId)
            return true;
    return false;
}

void FlightPlan::Save(IDataStream& stream)
{
    StreamWriteContainer(stream, "wpts", m_Waypoints);
    stream.WriteFloat("FPsp2", m_Speed);
    stream.WriteInt("FPeta2", m_ETA);
    Vec3Serializer origin(m_Origin);
    stream.WriteObject("FPogn2", &origin);
    Vec3Serializer destination(m_DestinationPosition);
    stream.WriteObject("FPdpos", &destination);
    stream.WriteInt("pnd", static_cast<int32_t>(m_DepartureId));
}

void FlightPlan::Load(IDataStream& stream)
{
    int32_t count = 0;
    bool olderForm = false;
    if (stream.UsesLabels()) {
        stream.SuppressMissingLabelWarning();
        olderForm = stream.ReadInt("NumWpt", count);
    }
    if (olderForm) {
        // The older form lists the waypoints flat: "Wpt", "Tp" and "path" each.
        if (count < 0 || count > kMaxSerializedCount) {
            LogWarning("FlightPlan::Load: %d waypoints is out of range; the plan is left empty.\n", count);
            m_Waypoints.clear();
            stream.MarkFailed();
            return;
        }
        m_Waypoints.clear();
        m_Waypoints.resize(static_cast<size_t>(count));
        for (Waypoint& waypoint : m_Waypoints) {
            ReadOptionalInt(stream, "Wpt", waypoint.m_DestId);
            ReadOptionalInt(stream, "Tp", waypoint.m_Transport);
            ReadOptionalInt(stream, "path", waypoint.m_Route.m_PathId);
        }
    } else {
        StreamReadContainer(stream, "wpts", &m_Waypoints);
    }
    StreamReadFloat(stream, "FPsp2", &m_Speed);
    StreamReadInt32(stream, "FPeta2", &m_ETA);
    if (stream.UsesLabels()) {
        int32_t ignored = 0;
        ReadOptionalInt(stream, "FPognid", ignored);
    }
    Vec3Serializer origin(m_Origin);
    stream.ReadObject("FPogn2", &origin);
    Vec3Serializer destination(m_DestinationPosition);
    stream.ReadObject("FPdpos", &destination);
    int32_t departure = 0;
    if (stream.ReadInt("pnd", departure))
        m_DepartureId = static_cast<uint32_t>(departure);
}
