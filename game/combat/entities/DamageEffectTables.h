#pragma once
// The damage effect tables every ship's damage effects read: the effect
// records of Data/Combat/damfx_levels.txt (a name, a sub-level, the points an
// effect needs to reach it, the radius within which further hits grow it, and
// a particle effect) and, per ship class, the damage levels of
// Data/Combat/damfx.txt (a health threshold, a maximum live count, the
// highest sub-level and the three records of the sub-levels). Built once at
// start-up into one global object, only read afterwards. Main thread only.
#include "engine/core/RefCounted.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ScriptReader;

// One record of damfx_levels.txt.
struct DamageEffectRecord {
    std::string m_Name;
    int32_t m_Level = 0; // the file's level minus 1
    int32_t m_Points = 0;
    float m_Radius = 0.0f;
    std::string m_EffectName;
};

// One record of damfx.txt.
struct DamageLevel {
    static constexpr int kSubLevels = 3;
    // A line without its highest sub-level may use all three.
    static constexpr int32_t kUnlimitedSubLevel = 9999;

    float m_HealthThreshold = 0.0f;
    int32_t m_MaxCount = 0;
    int32_t m_MaxSubLevel = kUnlimitedSubLevel; // the file's value minus 1
    const DamageEffectRecord* m_pRecords[kSubLevels] = {nullptr, nullptr, nullptr};
};

class DamageEffectTables : public RefCounted {
public:
    static constexpr int kClassCount = 3;
    static constexpr const char* kRecordsPath = "Data/Combat/damfx_levels.txt";
    static constexpr const char* kLevelsPath = "Data/Combat/damfx.txt";
    // Ascending health threshold; equal thresholds in file order.
    using LevelMap = std::multimap<float, DamageLevel>;

    // Appends the records of a damfx_levels.txt stream. Must run before
    // ReadLevels: the levels point into the record list.
    void ReadRecords(ScriptReader& reader);
    // Adds the levels of a damfx.txt stream to their classes' maps.
    void ReadLevels(ScriptReader& reader);

    // 1 with the first record (file order) of that name, ignoring case, and
    // level index; 0 and out unchanged when there is none.
    int FindRecord(const std::string& name, int32_t level, const DamageEffectRecord*& out) const;

    const DamageEffectRecord& GetDefaultRecord() const { return m_Default; }
    const std::vector<DamageEffectRecord>& GetRecords() const { return m_Records; }
    // The levels of ship class 0 to 2; null for any other class.
    const LevelMap* GetClassLevels(int32_t shipClass) const;

private:
    DamageEffectRecord m_Default;
    std::vector<DamageEffectRecord> m_Records;
    LevelMap m_Levels[kClassCount];
};

// Builds the tables from the two files into the global pointer; false, with
// the pointer null, when either file cannot be opened. Start-up stops then.
bool LoadDamageEffectTables();
void ReleaseDamageEffectTables();
// The loaded tables, or null.
DamageEffectTables* GetDamageEffectTables();
// Replaces the global tables (taking a reference on the new ones); null
// clears them. For tests and tools that build tables of their own.
void SetDamageEffectTables(DamageEffectTables* tables);
