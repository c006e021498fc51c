/*
 * Reads the two scripts token by token and links them into one shared object. ReadRecords fills a
 * flat list; ReadLevels then looks up each line's effect name in it through FindRecord and stores
 * raw pointers into the list, so it must not grow once levels exist. Bad values are logged and do
 * not fail the load. LoadDamageEffectTables sets the global pointer after both passes, so
 * half-read tables are never reachable through it.
 */
#include "game/combat/entities/DamageEffectTables.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"

#include <strings.h>

#include <cstdlib>

namespace damagefxtables {

DamageEffectTables* s_pTables = nullptr;

// The position in this list is the class index into m_Levels, so the order matters.
const char* const kClassNames[DamageEffectTables::kClassCount] = {"Destroyer", "Cruiser", "Dreadnought"};

// The next token, or false at the end of the data.
bool NextToken(ScriptReader& reader, char (&token)[kScriptTextSize])
{
    return reader.ReadToken(token, sizeof(token)) == SCRIPT_OK;
}

int32_t ClassFromName(const char* name)
{
    for (int32_t i = 0; i < DamageEffectTables::kClassCount; ++i) {
        if (strcasecmp(name, kClassNames[i]) == 0)
            return i;
    }
    // An unknown name still yields class 0, so the line's level joins the first class's map
    // instead of being dropped.
    LogWarning("  [%s] unrecognized ship class\n", name);
    return 0;
}

} // namespace damagefxtables

void DamageEffectTables::ReadRecords(ScriptReader& reader)
{
    using damagefxtables::NextToken;
    char token[kScriptTextSize];
    for (;;) {
        // Starting from the default each round keeps the previous record's values out of this one.
        DamageEffectRecord record = m_Default;
        if (NextToken(reader, token))
            record.m_Name = token;
        if (NextToken(reader, token)) {
            const int32_t level = static_cast<int32_t>(strtol(token, nullptr, 10));
            if (level < 1 || level > DamageLevel::kSubLevels)
                LogWarning("[%s,%i] Damage effect level out of range.\n", record.m_Name.c_str(), level);
            // An out-of-range level is only logged: the record stays in the list, but ReadLevels
            // asks for 0 to 2 and never finds it. A file level of 3 is stored as 2.
            record.m_Level = level - 1;
        }
        if (NextToken(reader, token))
            record.m_Points = static_cast<int32_t>(strtol(token, nullptr, 10));
        if (NextToken(reader, token))
            record.m_Radius = strtof(token, nullptr);
        // The effect name is the last token of a record, so one cut short by the end of the data
        // is dropped here, as is the empty round after the last record.
        if (!NextToken(reader, token))
            return;
        record.m_EffectName = token;
        m_Records.push_back(record);
    }
}

void DamageEffectTables::ReadLevels(ScriptReader& reader)
{
    using damagefxtables::NextToken;
    char token[kScriptTextSize];
    for (;;) {
        std::string className;
        DamageLevel level;
        int32_t highest = DamageLevel::kUnlimitedSubLevel;
        bool highestRead = false;
        if (NextToken(reader, token))
            className = token;
        if (NextToken(reader, token))
            level.m_HealthThreshold = strtof(token, nullptr);
        if (NextToken(reader, token))
            level.m_MaxCount = static_cast<int32_t>(strtol(token, nullptr, 10));
        if (NextToken(reader, token)) {
            highest = static_cast<int32_t>(strtol(token, nullptr, 10));
            highestRead = true;
        }
        if (!NextToken(reader, token))
            return;
        const std::string effect = token;
        const int32_t shipClass = damagefxtables::ClassFromName(className.c_str());
        if (highestRead) {
            // Below the first sub-level nothing could ever show.
            if (highest < 1) {
                LogWarning("  [%s] Highest damage sub-level %i is below 1, read as 1.\n", effect.c_str(),
                           highest);
                highest = 1;
            }
            // The file counts from 1: a 2 is stored as index 1, and a 0, raised to 1 above, as
            // index 0.
            level.m_MaxSubLevel = highest - 1;
        }
        for (int32_t i = 0; i < DamageLevel::kSubLevels; ++i) {
            const DamageEffectRecord* record = nullptr;
            if (!FindRecord(effect, i, record)) {
                LogWarning("  [%s,%i] Damage level edict not found.\n", effect.c_str(), i + 1);
                LogWarning("  [%s] Missing data for damage effect level %i.\n", className.c_str(), i + 1);
                // The default record fills the gap so that none of the three pointers stays null.
                record = &m_Default;
            }
            level.m_pRecords[i] = record;
        }
        m_Levels[shipClass].emplace(level.m_HealthThreshold, level);
    }
}

int DamageEffectTables::FindRecord(const std::string& name, int32_t level,
                                   const DamageEffectRecord*& out) const
{
    for (const DamageEffectRecord& record : m_Records) {
        if (record.m_Level == level && strcasecmp(record.m_Name.c_str(), name.c_str()) == 0) {
            out = &record;
            return 1;
        }
    }
    return 0;
}

const DamageEffectTables::LevelMap* DamageEffectTables::GetClassLevels(int32_t shipClass) const
{
    if (shipClass < 0 || shipClass >= kClassCount)
        return nullptr;
    return &m_Levels[shipClass];
}

bool LoadDamageEffectTables()
{
    ReleaseDamageEffectTables();
    auto* tables = new DamageEffectTables();
    ScriptReader records;
    if (!records.Open(DamageEffectTables::kRecordsPath)) {
        LogWarning("LoadDamageEffectTables: cannot open %s\n", DamageEffectTables::kRecordsPath);
        tables->Release();
        return false;
    }
    tables->ReadRecords(records);
    ScriptReader levels;
    if (!levels.Open(DamageEffectTables::kLevelsPath)) {
        LogWarning("LoadDamageEffectTables: cannot open %s\n", DamageEffectTables::kLevelsPath);
        tables->Release();
        return false;
    }
    tables->ReadLevels(levels);
    damagefxtables::s_pTables = tables;
    return true;
}

// Pointers from FindRecord and GetClassLevels lead into the object and do not outlive its last
// reference.
void ReleaseDamageEffectTables()
{
    SafeRelease(damagefxtables::s_pTables);
}

DamageEffectTables* GetDamageEffectTables()
{
    return damagefxtables::s_pTables;
}

void SetDamageEffectTables(DamageEffectTables* tables)
{
    // Taking the new reference before releasing the old one keeps the object alive when the caller
    // passes the tables already set.
    if (tables)
        tables->AddRef();
    ReleaseDamageEffectTables();
    damagefxtables::s_pTables = tables;
}
