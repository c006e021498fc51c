#include "game/strategy/model/FleetTemplate.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Serializers.h"

namespace {

struct PositionIo {
    static void Save(IDataStream& stream, const FleetTemplatePosition& position) { position.Save(stream); }
    static void Load(IDataStream& stream, FleetTemplatePosition& position) { position.Load(stream); }
};

using PositionListSerializer = StructVectorSerializer<FleetTemplatePosition, PositionIo>;

} // namespace

void FleetTemplatePosition::Save(IDataStream& stream) const
{
    stream.WriteInt("FTPShID", m_ShipId);
    stream.WriteInt("FTPDesID", m_DesignId);
    stream.WriteInt("FTPPosX", m_X);
    stream.WriteInt("FTPPosY", m_Y);
    stream.WriteInt("FTPSqd", m_Squad);
}

void FleetTemplatePosition::Load(IDataStream& stream)
{
    stream.ReadInt("FTPShID", m_ShipId);
    stream.ReadInt("FTPDesID", m_DesignId);
    stream.ReadInt("FTPPosX", m_X);
    stream.ReadInt("FTPPosY", m_Y);
    stream.ReadInt("FTPSqd", m_Squad);
}

void FleetTemplate::Save(IDataStream& stream)
{
    PositionListSerializer positions(m_Positions);
    stream.WriteObject("FTPnts", &positions);
}

void FleetTemplate::Load(IDataStream& stream)
{
    // Entries start zeroed: a value whose label is missing stays 0.
    std::vector<FleetTemplatePosition> loaded;
    PositionListSerializer positions(loaded);
    if (stream.ReadObject("FTPnts", &positions))
        m_Positions = std::move(loaded);
}
