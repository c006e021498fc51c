/*
 * Binds text keys to program variables and fills the variables from data files. Constructing a
 * GlobalConstEntry only lists it as declared; RegisterConstantsDeclaredIn then puts the entries of
 * one source file into the keyed table, and LoadAll groups that table by data file and runs the
 * parser of each key it finds. Registration must therefore come before LoadAll, or the variables
 * keep their initial values. The state lives in one registry, used without locking.
 */
#include "engine/core/GlobalConsts.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Holds plain pointers and owns no entry; an entry takes itself out in its destructor.
struct Registry {
    GlobalConstTable m_Entries;
    // Every entry that exists, registered or not, in construction order.
    std::vector<GlobalConstEntry*> m_Declared;
    // Set by LoadAll and cleared by Reset. It does not block a later registration, which just logs
    // a warning.
    bool m_Loaded = false;
};

// Built on first use, which is the construction of the first entry during
// static initialisation; it therefore outlives every entry.
Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    // "Abc" and "ABC" are neither less than the other, so a map ordered by this treats them as one
    // key.
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// ---------------------------------------------------------------------------

void ParseConstInt(void* variable, const char* text)
{
    // The parsers cast an untyped pointer, so an entry must pair its variable with the parser of
    // that type. Null or non-numeric text writes nothing here, and the variable keeps its value.
    sscanf(text ? text : "", "%d", static_cast<int32_t*>(variable));
}

void ParseConstFloat(void* variable, const char* text)
{
    sscanf(text ? text : "", "%f", static_cast<float*>(variable));
}

void ParseConstDegrees(void* variable, const char* text)
{
    float* value = static_cast<float*>(variable);
    // Converts only after a successful read. Otherwise the value already there, in radians, would
    // be scaled again. A text of "180" stores about 3.14159.
    if (sscanf(text ? text : "", "%f", value) == 1)
        *value = static_cast<float>(*value * (3.14159265358979323846 / 180.0));
}

void ParseConstIntRect(void* variable, const char* text)
{
    int32_t* rect = static_cast<int32_t*>(variable);
    // All four numbers are written, and those missing from the text become 0: "10 20" gives 10,
    // 20, 0, 0.
    int v[4] = {0, 0, 0, 0};
    sscanf(text ? text : "", "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
    for (int i = 0; i < 4; ++i)
        rect[i] = v[i];
}

void ParseConstVec3(void* variable, const char* text)
{
    float* v = static_cast<float*>(variable);
    // Reads straight into the variable, so missing components keep their old values: "1 2" leaves
    // the third as it was.
    sscanf(text ? text : "", "%f %f %f", &v[0], &v[1], &v[2]);
}

void ParseConstColor(void* variable, const char* text)
{
    float* color = static_cast<float*>(variable);
    // Missing channels count as 255, not as the variable's initial value: "255 128" gives 1, about
    // 0.502, 1, 1.
    int v[4] = {255, 255, 255, 255};
    sscanf(text ? text : "", "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
    const float scale = 1.0f / 255.0f;
    // Out-of-range numbers are limited: 300 becomes 1 and -5 becomes 0.
    for (int i = 0; i < 4; ++i)
        color[i] = std::clamp(static_cast<float>(v[i]) * scale, 0.0f, 1.0f);
}

void ParseConstString(void* variable, const char* text)
{
    *static_cast<std::string*>(variable) = text ? text : "";
}

// ---------------------------------------------------------------------------

GlobalConstEntry::GlobalConstEntry(void* variable, const char* key, GlobalConstParser parser,
                                   const char* dataFile, const char* declaringFile)
    : m_pVariable(variable), m_Key(key ? key : ""), m_Parser(parser), m_DataFile(dataFile ? dataFile : ""),
      m_pSourceFile(declaringFile ? declaringFile : "")
{
    // The address is kept, so the entry has to stay where it was constructed.
    GetRegistry().m_Declared.push_back(this);
}

GlobalConstEntry::~GlobalConstEntry()
{
    // Both the table and the declared list may point here; leaving either would keep a dangling
    // pointer.
    GlobalConsts::Unregister(this);
    std::erase(GetRegistry().m_Declared, this);
}

void RegisterConstantsDeclaredIn(const char* sourceFile)
{
    // Goes in construction order, so of two entries with the same key the later one wins. Register
    // does not change m_Declared, which keeps this loop valid. A null sourceFile registers
    // nothing.
    for (GlobalConstEntry* entry : GetRegistry().m_Declared)
        if (sourceFile && strcmp(entry->m_pSourceFile, sourceFile) == 0)
            GlobalConsts::Register(entry);
}

void GlobalConsts::Register(GlobalConstEntry* entry)
{
    Registry& registry = GetRegistry();
    // An entry that is already in place stays as it is.
    auto found = registry.m_Entries.find(entry->m_Key);
    // Makes registering the same source file twice harmless and free of warnings.
    if (found != registry.m_Entries.end() && found->second == entry)
        return;
    // The entry still joins the table, but its variable is not filled until LoadAll runs again.
    if (registry.m_Loaded)
        LogWarning("GlobalConsts: %s being registered after loading const table.\n", entry->m_Key.c_str());
    auto [it, inserted] = registry.m_Entries.emplace(entry->m_Key, entry);
    if (!inserted) {
        // The replaced entry stays in m_Declared and can be registered again.
        it->second = entry;
        LogWarning("GlobalConsts: %s already registered. Overriding previous definition.\n",
                   entry->m_Key.c_str());
    }
}

void GlobalConsts::Unregister(GlobalConstEntry* entry)
{
    GlobalConstTable& entries = GetRegistry().m_Entries;
    auto it = entries.find(entry->m_Key);
    // The key may since have passed to another entry; comparing the pointer keeps the older one
    // from removing its successor.
    if (it != entries.end() && it->second == entry)
        entries.erase(it);
}

bool GlobalConsts::LoadAll()
{
    Registry& registry = GetRegistry();
    // One group per file as the file system sees it: case and separators aside.
    std::map<std::string, GlobalConstTable, PathLess> groups;
    // The groups are copies of the table, so LoadFile can erase from them while m_Entries stays
    // complete.
    for (const auto& [key, entry] : registry.m_Entries)
        groups[entry->m_DataFile].emplace(key, entry);
    for (auto& [file, table] : groups) {
        // The file name as written by the entry whose key comes first.
        std::string path = table.begin()->second->m_DataFile;
        // A file that does not open leaves its variables unchanged, and the remaining groups are
        // still loaded.
        LoadFile(path, table);
    }
    registry.m_Loaded = true;
    return true;
}

// Uses table as a list of keys still to be found: a key is erased once parsed, and what is left at
// the end is reported as missing.
bool GlobalConsts::LoadFile(const std::string& path, GlobalConstTable& table)
{
    ScriptReader reader;
    if (!reader.Open(path)) {
        LogWarning("GlobalConsts: Could not open %s.\n", path.c_str());
        return false;
    }
    ScriptEntry entry;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind == SCRIPT_ENTRY_VALUE) {
            auto it = table.find(entry.m_Key);
            // Also reached by the second appearance of a key in one file, because the first one
            // erased it. The first value therefore stands.
            if (it == table.end()) {
                LogWarning("[%s] %s not recognized or is multiply defined.\n", path.c_str(), entry.m_Key);
                continue;
            }
            // The parser has to run before the erase, which invalidates the iterator.
            it->second->m_Parser(it->second->m_pVariable, entry.m_Value);
            table.erase(it);
            LogPrint(4, "[%s] %s = %s\n", path.c_str(), entry.m_Key, entry.m_Value);
        } else if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            // Values inside a block are not matched against the table. If the skip fails, reading
            // stops and the keys not yet seen are reported below.
            if (reader.SkipBlock(1) != SCRIPT_OK)
                break;
        }
    }
    reader.Close();
    for (const auto& [key, unused] : table)
        LogWarning("[%s] %s expected but not found.\n", path.c_str(), key.c_str());
    return true;
}

void GlobalConsts::Reset()
{
    // The declared list survives, so entries can be registered again without being rebuilt.
    // Variables keep the values they were last given.
    Registry& registry = GetRegistry();
    registry.m_Entries.clear();
    registry.m_Loaded = false;
}

bool GlobalConsts::IsLoaded()
{
    return GetRegistry().m_Loaded;
}

const GlobalConstTable& GlobalConsts::GetEntries()
{
    return GetRegistry().m_Entries;
}

// ---------------------------------------------------------------------------
// The engine's interface constants. Their initial values are what the program
// uses when the data file lacks them.

int g_BrimTextMargin = 4;
// Colours are held as four floats from 0 to 1, while the data file gives them as integers from 0
// to 255; the 0.5 used below corresponds to about 128.
float g_BrimDefaultColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float g_BrimContentColorIdle[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float g_BrimContentColorMouseOver[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float g_BrimContentColorDisabled[4] = {0.5f, 0.5f, 0.5f, 1.0f};
float g_BrimContentColorPressed[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float g_BrimDefaultTooltipDelay = 0.5f;
int g_SoundMaxActiveSoundsCache = 32;
int g_SoundMaxActiveSoundsWeapon = 16;
int g_SoundMaxActiveSoundsEngine = 16;
int g_SoundMaxActiveSoundsExplosion = 16;
int g_SoundMaxActiveSoundsGui = 8;
int g_SoundMaxActiveSoundsVoice = 4;
int g_SoundMaxActiveSoundsMusic = 2;

namespace {

// Shared by all the entries below, so they form one group and the file is opened once per LoadAll.
const char kGlobalsFile[] = "Data/globals.txt";

// These constructors run during static initialisation and only declare the entries. Arrays are
// passed without &, as they already convert to the address of their first float.
GlobalConstEntry s_BrimTextMargin(&g_BrimTextMargin, "BRIM_TEXT_MARGIN", ParseConstInt, kGlobalsFile);
GlobalConstEntry s_BrimDefaultColor(g_BrimDefaultColor, "BRIM_DEFAULT_COLOR", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BrimContentColorIdle(g_BrimContentColorIdle, "BRIM_CONTENTCOLOR_IDLE", ParseConstColor,
                                        kGlobalsFile);
GlobalConstEntry s_BrimContentColorMouseOver(g_BrimContentColorMouseOver, "BRIM_CONTENTCOLOR_MOUSEOVER",
                                             ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BrimContentColorDisabled(g_BrimContentColorDisabled, "BRIM_CONTENTCOLOR_DISABLED",
                                            ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BrimContentColorPressed(g_BrimContentColorPressed, "BRIM_CONTENTCOLOR_PRESSED",
                                           ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BrimDefaultTooltipDelay(&g_BrimDefaultTooltipDelay, "BRIM_DEFAULT_TOOLTIP_DELAY",
                                           ParseConstFloat, kGlobalsFile);
GlobalConstEntry s_SoundMaxActiveSoundsCache(&g_SoundMaxActiveSoundsCache, "SOUND_MAX_ACTIVE_SOUNDS_CACHE",
                                             ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SoundMaxActiveSoundsWeapon(&g_SoundMaxActiveSoundsWeapon, "SOUND_MAX_ACTIVE_SOUNDS_WEAPON",
                                              ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SoundMaxActiveSoundsEngine(&g_SoundMaxActiveSoundsEngine, "SOUND_MAX_ACTIVE_SOUNDS_ENGINE",
                                              ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SoundMaxActiveSoundsExplosion(&g_SoundMaxActiveSoundsExplosion,
                                                 "SOUND_MAX_ACTIVE_SOUNDS_EXPLOSION", ParseConstInt,
                                                 kGlobalsFile);
GlobalConstEntry s_SoundMaxActiveSoundsGui(&g_SoundMaxActiveSoundsGui, "SOUND_MAX_ACTIVE_SOUNDS_GUI",
                                           ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SoundMaxActiveSoundsVoice(&g_SoundMaxActiveSoundsVoice, "SOUND_MAX_ACTIVE_SOUNDS_VOICE",
                                             ParseConstInt, kGlobalsFile);
GlobalConstEntry s_SoundMaxActiveSoundsMusic(&g_SoundMaxActiveSoundsMusic, "SOUND_MAX_ACTIVE_SOUNDS_MUSIC",
                                             ParseConstInt, kGlobalsFile);

} // namespace

void RegisterGlobalConstsLabels()
{
    // Matches by exact text, so it picks the entries whose recorded source file reads the same as
    // __FILE__ here. Call it before LoadAll.
    RegisterConstantsDeclaredIn(__FILE__);
}
