#pragma once
// What a ship that lands on the battle's planet leaves with it: who landed,
// what (kind 1: a Wraith), the ship itself, its health and position, until
// when the landing works on the planet, its two rates and the prisoners it
// carried.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/strategy/model/PrisonerHold.h"

#include <cstdint>

struct PlanetLandingRecord {
    static constexpr int32_t kKindWraith = 1;

    PlanetLandingRecord() = default;
    PlanetLandingRecord(const PlanetLandingRecord&) = delete;
    PlanetLandingRecord& operator=(const PlanetLandingRecord&) = delete;
    // The ship link and the hold go with the record.
    ~PlanetLandingRecord()
    {
        m_Ship.Reset();
        m_PrisonerHold.SetCapacity(0);
    }

    int32_t m_OwnerPlayer = -1;
    int32_t m_Kind = 0;
    NetworkObjectRef m_Ship;
    float m_Health = 0.0f;
    Vec3 m_Position;
    float m_EndTime = 0.0f;
    float m_Rates[2] = {0.0f, 0.0f};
    PrisonerHold m_PrisonerHold;
};
