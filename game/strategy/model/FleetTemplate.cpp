#include "game/strategy/model/FleetTemplate.h"

#include "engine/core/FieldWalk.h"

template <class F> void FleetTemplatePosition::Fields(F& f)
{
    f.Int("FTPShID", m_ShipId);
    f.Int("FTPDesID", m_DesignId);
    f.Int("FTPPosX", m_X);
    f.Int("FTPPosY", m_Y);
    f.Int("FTPSqd", m_Squad);
}

void FleetTemplatePosition::Save(IDataStream& stream) const
{
    WriteFields(stream, *this);
}

void FleetTemplatePosition::Load(IDataStream& stream)
{
    ReadFields(stream, *this, {"FleetTemplatePosition", false});
}

template <class F> void FleetTemplate::Fields(F& f)
{
    // Read entries start zeroed (a value whose label is missing stays 0), and
    // a template without its list keeps the one it holds.
    std::vector<FleetTemplatePosition> positions;
    f.SaveOnly([&] { positions = m_Positions; });
    if (f.Vector("FTPnts", positions))
        f.LoadOnly([&] { m_Positions = std::move(positions); });
}

DEFINE_FIELD_SAVE_LOAD(FleetTemplate)
