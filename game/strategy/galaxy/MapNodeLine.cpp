#include "game/strategy/galaxy/MapNodeLine.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"

#include <limits>

namespace {

bool FitsInt16(int32_t value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

} // namespace

void MapNodeLine::Load(IDataStream& stream)
{
    int32_t first = 0, second = 0;
    if (!stream.ReadInt(nullptr, first) || !stream.ReadInt(nullptr, second))
        return;
    if (!FitsInt16(first) || !FitsInt16(second)) {
        LogWarningLevel(2, "MapNodeLine::Load: index %d/%d outside 16 bits\n", first, second);
        stream.MarkFailed();
        return;
    }
    m_First = static_cast<int16_t>(first);
    m_Second = static_cast<int16_t>(second);
}

void MapNodeLine::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_First);
    stream.WriteInt(nullptr, m_Second);
}
