#pragma once
// The record every special project carries ("SPi"), and the part of a project
// that a player's lookups read: its id and its status.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <string>

class SpecialProjectInfo : public ISerializable {
public:
    enum Status : int32_t {
        STATUS_INVESTIGATING = 1,
        STATUS_DEVELOPING = 2,
        STATUS_CANCELLED_INVESTIGATING = 3,
        STATUS_CANCELLED_DEVELOPING = 4,
        STATUS_CANCELLED_BY_FORCE = 5,
    };

    // Statuses 3, 4 and 5: the turn step has a cancellation to carry out.
    bool IsActiveState() const { return m_Status >= 3 && m_Status <= 5; }

    // "SPid", "Sts", "Cst", "MxC", "Nm", "Trns".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_ID = 0;
    int32_t m_Status = 0;
    float m_Cost = 0.0f;
    int32_t m_MaxCost = 0;
    std::string m_Name;
    int32_t m_Turns = 0;
};
