#pragma once
// A fleet's formation: where each ship stands when the fleet enters a battle,
// one entry per ship in the fleet's order. The fleet keeps it on the strategy
// layer and the battle's launch record carries it; placing ships by it is the
// battle's work.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <vector>

// One ship's place in the formation.
struct FleetTemplatePosition {
    int32_t m_ShipId = 0;   // "FTPShID"
    int32_t m_DesignId = 0; // "FTPDesID"
    int32_t m_X = 0;        // "FTPPosX": grid column
    int32_t m_Y = 0;        // "FTPPosY": grid row
    int32_t m_Squad = 0;    // "FTPSqd"

    void Load(IDataStream& stream);
    void Save(IDataStream& stream) const;
    template <class F> void Fields(F& f);
    bool operator==(const FleetTemplatePosition&) const = default;
};

class FleetTemplate : public ISerializable {
public:
    // The list travels as the child object "FTPnts": a count, then each entry
    // as an unlabelled child object.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<FleetTemplatePosition> m_Positions;
};
