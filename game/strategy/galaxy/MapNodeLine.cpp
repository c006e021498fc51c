/*
 * Streams the two indexes through one field walk: the members are widened to 32-bit locals, handed
 * to the walker, and written back on load after a range check.
 */
#include "game/strategy/galaxy/MapNodeLine.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

#include <limits>

namespace {

bool FitsInt16(int32_t value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

} // namespace

template <class F> void MapNodeLine::Fields(F& f)
{
    // The indexes travel as 32-bit integers; one outside 16 bits is a broken stream.
    int32_t first = m_First;
    int32_t second = m_Second;
    const bool firstRead = f.Int(nullptr, first);
    // The second Int call stands left of && so it runs even when the first one failed.
    if (!(f.Int(nullptr, second) && firstRead))
        return;
    f.LoadOnly([&](IDataStream& stream) {
        if (!FitsInt16(first) || !FitsInt16(second)) {
            LogWarningLevel(2, "MapNodeLine::Load: index %d/%d outside 16 bits\n", first, second);
            stream.MarkFailed();
            return;
        }
        m_First = static_cast<int16_t>(first);
        m_Second = static_cast<int16_t>(second);
    });
}
DEFINE_FIELD_SAVE_LOAD(MapNodeLine)
