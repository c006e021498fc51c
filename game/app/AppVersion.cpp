/*
 * Packs the version text into one word and formats both texts from that word, so the three agree.
 * Until a build succeeds the getters return 0 and empty texts.
 */
#include "game/app/AppVersion.h"

#include "engine/core/Log.h"
#include "engine/net/NetResult.h"

namespace {

constexpr uint32_t kEditionCode = 1;

uint32_t s_VersionWord = 0;
std::string s_LongVersionText;
std::string s_ShortVersionText;

} // namespace

bool BuildVersion(const char* versionText)
{
    int major = 0, minor = 0, build = 0;
    if (!ParseVersionNumbers(versionText, &major, &minor, &build))
        return false;
    uint32_t word = MakeVersionWord(major, minor, build, VERSION_PLAIN, VERSION_BUILD_NONE, kEditionCode);
    // One buffer serves both calls, so the long text is copied out before the second FormatVersion
    // overwrites it.
    char text[64];
    FormatVersion(word, text, sizeof(text), true);
    s_LongVersionText = text;
    FormatVersion(word, text, sizeof(text), false);
    s_ShortVersionText = GetVersionEdition(word) == 1 ? std::string("vxh-") + text : std::string(text);
    s_VersionWord = word;
    return true;
}

void ParseVersion()
{
    if (!BuildVersion(kGameVersionText))
        LogFatal("Invalid version number string (must conform to '0.0.0' with positive numbers): %s\n",
                 kGameVersionText);
}

uint32_t GetVersionWord()
{
    return s_VersionWord;
}

// The reference is to the static string itself, so a later successful BuildVersion changes what
// its holder sees.
const std::string& GetLongVersionText()
{
    return s_LongVersionText;
}

const std::string& GetShortVersionText()
{
    return s_ShortVersionText;
}
