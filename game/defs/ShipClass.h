#pragma once
// The ship class table: what each of the three hull classes needs and how much
// room it takes. Filled once at start-up by ShipClassEdict::Init.
#include <cstdint>
#include <string>

class ShipClass {
public:
    std::string m_RequiredTech;
    int32_t m_Index = -1;
    int32_t m_RipDriveTraffic = 1;
    int32_t m_GateTraffic = 1;
    float m_ApproximateLength = 30.0f;
    int32_t m_DEEquivalent = 1;

    // The record of class 0-2; any other value gets a shared default record.
    static const ShipClass& Get(int32_t shipClass);
    static int32_t GetGateTraffic(int32_t shipClass) { return Get(shipClass).m_GateTraffic; }
};

class ShipClassEdict {
public:
    static bool Init();
};
