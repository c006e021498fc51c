#pragma once
// Tunable constants: plain variables whose values come from text files under
// Data/. Each is declared with a static GlobalConstEntry naming its key, parser
// and data file; GlobalConsts::LoadAll fills every registered one once during
// start-up.
//
//   static int s_TextMargin = 4;
//   static GlobalConstEntry s_TextMarginEntry(&s_TextMargin, "BRIM_TEXT_MARGIN", ParseConstInt,
//   "Data/globals.txt");
//   void RegisterUIMetricsLabels() { RegisterConstantsDeclaredIn(__FILE__); }
//
// As with texts (LocalizedString.h), an entry is registered only when its
// file's registration function runs, called from its library's function.
#include <map>
#include <string>

using GlobalConstParser = void (*)(void* variable, const char* text);

// Parsers; the variable's type follows from the parser.
void ParseConstInt(void* variable, const char* text);     // int32_t
void ParseConstFloat(void* variable, const char* text);   // float
void ParseConstDegrees(void* variable, const char* text); // float, stored in radians
void ParseConstIntRect(void* variable, const char* text); // int32_t[4], zero when not given
// float[3]; components the text does not give keep their earlier values.
void ParseConstVec3(void* variable, const char* text);
// float[4] red, green, blue, alpha: 0..255 (255 when not given), scaled and limited to 0..1.
void ParseConstColor(void* variable, const char* text);
void ParseConstString(void* variable, const char* text); // std::string

class GlobalConstEntry {
public:
    // declaringFile names the file that registers the entry; the default is
    // the file of the declaration.
    GlobalConstEntry(void* variable, const char* key, GlobalConstParser parser, const char* dataFile,
                     const char* declaringFile = __builtin_FILE());
    ~GlobalConstEntry();
    GlobalConstEntry(const GlobalConstEntry&) = delete;
    GlobalConstEntry& operator=(const GlobalConstEntry&) = delete;

    void* m_pVariable;
    std::string m_Key;
    GlobalConstParser m_Parser;
    std::string m_DataFile;
    const char* m_pSourceFile;
};

// Registers every existing entry declared in the source file (pass __FILE__);
// an entry already registered stays as it is.
void RegisterConstantsDeclaredIn(const char* sourceFile);

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using GlobalConstTable = std::map<std::string, GlobalConstEntry*, CaseInsensitiveLess>;

class GlobalConsts {
public:
    // A later entry with the same key replaces the earlier one (logged); the
    // same entry registered again changes nothing.
    static void Register(GlobalConstEntry* entry);
    // Reads every data file once and sets every registered variable. Always true.
    static bool LoadAll();
    // Reads one file, setting the entries of table and removing each key read.
    static bool LoadFile(const std::string& path, GlobalConstTable& table);
    // Empties the registration table (shutdown).
    static void Reset();

    static bool IsLoaded();
    // Every registered entry by key.
    static const GlobalConstTable& GetEntries();

private:
    friend class GlobalConstEntry;
    static void Unregister(GlobalConstEntry* entry);
};

// The engine's own interface constants (Data/globals.txt).
extern int g_BrimTextMargin;
extern float g_BrimDefaultColor[4];
extern float g_BrimContentColorIdle[4];
extern float g_BrimContentColorMouseOver[4];
extern float g_BrimContentColorDisabled[4];
extern float g_BrimContentColorPressed[4];
extern float g_BrimDefaultTooltipDelay;
extern int g_SoundMaxActiveSoundsCache;
extern int g_SoundMaxActiveSoundsWeapon;
extern int g_SoundMaxActiveSoundsEngine;
extern int g_SoundMaxActiveSoundsExplosion;
extern int g_SoundMaxActiveSoundsGui;
extern int g_SoundMaxActiveSoundsVoice;
extern int g_SoundMaxActiveSoundsMusic;
