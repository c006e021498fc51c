#pragma once
// A node line of a generated or custom map: the two systems that a node path
// will join, by index. Indices are 16-bit, so a map with node lines holds at
// most kMaxSystems systems. Streamed as two unlabelled ints.
#include "engine/core/ISerializable.h"

#include <cstdint>

class MapNodeLine : public ISerializable {
public:
    static constexpr int32_t kMaxSystems = 32767;

    MapNodeLine() = default;
    MapNodeLine(int32_t first, int32_t second)
        : m_First(static_cast<int16_t>(first)), m_Second(static_cast<int16_t>(second))
    {
    }

    // A value outside 16 bits marks the stream failed and keeps the line.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t GetFirst() const { return m_First; }
    int32_t GetSecond() const { return m_Second; }
    bool operator==(const MapNodeLine& other) const
    {
        return m_First == other.m_First && m_Second == other.m_Second;
    }

    int16_t m_First = -1;
    int16_t m_Second = -1;
};
