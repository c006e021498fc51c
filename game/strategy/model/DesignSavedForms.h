#pragma once
// The weapon of one gun bank as designs save it, and its lockstep check.
#include <cstdint>

class IDataStream;
struct GunBank;

struct WeaponReference {
    // Most banks a section slot or most options it saves.
    static constexpr int32_t kMaxBanks = 50;
    static constexpr int32_t kMaxOptions = 20;

    // "DWu" (an id of 0 or more is held), then "DWi" (the id) or "DWf" (the
    // weapon's name text).
    static void Save(IDataStream& stream, const GunBank& bank);
    static void Load(IDataStream& stream, GunBank& bank);
};

// Logs whether the bank's weapon name has a first character ("m_Filename").
uint32_t SyncLogWeaponName(const GunBank& bank);
