/*
 * Holds the display settings, fits them to the machine and stores them in display.cfg. Settings
 * start from Load, which takes the file's numbers as they are, or from DetectDefaults, which
 * grades the machine by its memory and shader version. Validate belongs after either one, because
 * it brings the detail levels into the device's range and is the step here that sets the filter
 * fields and m_MaxAnisotropy. Save writes the same keys that Load reads. The overloads without
 * arguments use one shared DisplayCaps record, so SetDisplayCaps has to run before them for the
 * device to count; until then the record says there is no device.
 */
#include "engine/core/app/DisplayOptions.h"

#include "platform/system/AtomicFileWriter.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"

#include <strings.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kDisplayFileName[] = "display.cfg";

DisplayCaps& CurrentCaps()
{
    // A function-local static is built on the first call, so the record is usable even from
    // another file's static initialisers.
    static DisplayCaps caps;
    return caps;
}

void SetFeature(uint32_t& features, uint32_t bit, bool on)
{
    if (on)
        features |= bit;
    else
        features &= ~bit;
}

} // namespace

void SetDisplayCaps(const DisplayCaps& caps)
{
    CurrentCaps() = caps;
}

const DisplayCaps& GetDisplayCaps()
{
    // This refers to the live record, so a caller sees the effect of later SetDisplayCaps calls.
    // Pointers into m_AdapterNames must not be kept across such a call.
    return CurrentCaps();
}

uint64_t GetTotalPhysicalMemoryMiB()
{
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return 0;
    // totalram counts blocks of mem_unit bytes. Widening it first keeps the product in 64 bits
    // even where unsigned long has 32. The division rounds down to whole MiB.
    return static_cast<uint64_t>(info.totalram) * info.mem_unit / (1024 * 1024);
}

// ---------------------------------------------------------------------------

bool DisplayOptions::Load()
{
    ScriptReader reader;
    if (!reader.Open(kDisplayFileName))
        return false;
    // Key text paired with the member it fills; a new setting needs an entry here and a matching
    // line in Save, or it will not survive a restart.
    static const ScriptKey<DisplayOptions, int> intKeys[] = {
        {"width", &DisplayOptions::m_Width},
        {"height", &DisplayOptions::m_Height},
        {"fullscreenWidth", &DisplayOptions::m_FullscreenWidth},
        {"fullscreenHeight", &DisplayOptions::m_FullscreenHeight},
        {"refresh", &DisplayOptions::m_Refresh},
        {"objectDetail", &DisplayOptions::m_ObjectDetail},
        {"filtering", &DisplayOptions::m_Filtering},
        {"antialiasing", &DisplayOptions::m_Antialiasing},
        {"shaderLevel", &DisplayOptions::m_ShaderLevel},
        {"textureQuality", &DisplayOptions::m_TextureQuality},
        {"adapter", &DisplayOptions::m_Adapter},
        {"maxLights", &DisplayOptions::m_MaxLights},
    };
    static const ScriptKey<DisplayOptions, float> floatKeys[] = {
        {"numBackgroundStarsModifier", &DisplayOptions::m_NumBackgroundStarsModifier},
        {"brightness", &DisplayOptions::m_Brightness},
        {"particleLODScale", &DisplayOptions::m_ParticleLODScale},
    };
    struct FeatureKey {
        const char* key;
        uint32_t bit;
    };
    static const FeatureKey featureKeys[] = {
        {"specularEnabled", FEATURE_SPECULAR},
        {"badgesEnabled", FEATURE_BADGES},
        {"decalsEnabled", FEATURE_DECALS},
    };

    // The key tables are static, so the lambda can use them while capturing only this. Values go
    // straight into the members: a key that is absent leaves its member as it was, and the later
    // of two visited entries stands.
    ForEachScriptValue(reader, [this](const ScriptEntry& entry) {
        ApplyScriptKeys(entry, *this, intKeys);
        ApplyScriptKeys(entry, *this, floatKeys);
        // atoi gives 0 for text that is not a number, so such a value switches the feature off.
        // Each key changes its own bit and leaves the others alone.
        for (const FeatureKey& k : featureKeys)
            if (strcasecmp(entry.m_Key, k.key) == 0)
                SetFeature(m_Features, k.bit, atoi(entry.m_Value) != 0);
        if (strcasecmp(entry.m_Key, "windowed") == 0)
            m_Windowed = atoi(entry.m_Value) != 0;
    });
    return true;
}

bool DisplayOptions::Save() const
{
    // Written beside the old file and renamed over it, so that a crash while
    // saving never leaves the settings cut short.
    AtomicFileWriter writer;
    if (!writer.Open(kDisplayFileName)) {
        LogWarning("DisplayOptions::Save: could not create %s\n", kDisplayFileName);
        return false;
    }
    FILE* f = writer.GetFile();
    fprintf(f, "adapter %d\n", m_Adapter);
    fprintf(f, "width %d\n", m_Width);
    fprintf(f, "height %d\n", m_Height);
    fprintf(f, "fullscreenWidth %d\n", m_FullscreenWidth);
    fprintf(f, "fullscreenHeight %d\n", m_FullscreenHeight);
    fprintf(f, "refresh %d\n", m_Refresh);
    fprintf(f, "windowed %d\n", m_Windowed ? 1 : 0);
    fprintf(f, "objectDetail %d\n", m_ObjectDetail);
    fprintf(f, "shaderLevel %d\n", m_ShaderLevel);
    fprintf(f, "textureQuality %d\n", m_TextureQuality);
    fprintf(f, "filtering %d\n", m_Filtering);
    fprintf(f, "antialiasing %d\n", m_Antialiasing);
    fprintf(f, "maxLights %d\n", m_MaxLights);
    fprintf(f, "numBackgroundStarsModifier %f\n", m_NumBackgroundStarsModifier);
    fprintf(f, "specularEnabled %d\n", (m_Features & FEATURE_SPECULAR) ? 1 : 0);
    fprintf(f, "badgesEnabled %d\n", (m_Features & FEATURE_BADGES) ? 1 : 0);
    fprintf(f, "decalsEnabled %d\n", (m_Features & FEATURE_DECALS) ? 1 : 0);
    fprintf(f, "brightness %.2f\n", m_Brightness);
    // Two decimals are enough for the tenths and the -1 that SetParticleLODScale produces.
    fprintf(f, "particleLODScale %.2f\n", m_ParticleLODScale);
    if (!writer.Commit()) {
        LogWarning("DisplayOptions::Save: could not write %s\n", kDisplayFileName);
        return false;
    }
    return true;
}

void DisplayOptions::DetectDefaults(uint64_t totalMemoryMiB, const DisplayCaps& caps)
{
    // The limits are exclusive: exactly 768 MiB gives 1. At 256 MiB or less, which includes the 0
    // of an unknown size, m_ObjectDetail keeps its present value.
    if (totalMemoryMiB > 768)
        m_ObjectDetail = 2;
    else if (totalMemoryMiB > 512)
        m_ObjectDetail = 1;
    else if (totalMemoryMiB > 256)
        m_ObjectDetail = 0;

    if (caps.m_TextureMemoryMiB > 64)
        m_TextureQuality = 2;
    else if (caps.m_TextureMemoryMiB > 32)
        m_TextureQuality = 1;
    else
        m_TextureQuality = 0;

    m_ShaderLevel = 0;
    if (caps.m_HasDevice) {
        if (caps.m_PixelShaderMajor >= 2)
            m_ShaderLevel = 2;
        else if (caps.m_PixelShaderMajor == 1 && caps.m_PixelShaderMinor > 4)
            m_ShaderLevel = 1;
    }

    // The weaker of the two grades decides: a 0 in either gives the sparsest stars, even if the
    // other is 2.
    if (m_TextureQuality == 0 || m_ObjectDetail == 0)
        m_NumBackgroundStarsModifier = 0.25f;
    else if (m_TextureQuality == 1 || m_ObjectDetail == 1)
        m_NumBackgroundStarsModifier = 0.625f;
    else
        m_NumBackgroundStarsModifier = 1.0f;

    // Level 2 is trilinear and 1 bilinear. Without a device this still picks 1, which Validate
    // then lowers to 0.
    m_Filtering = (m_ShaderLevel != 0 && m_TextureQuality != 0) ? 2 : 1;
    m_ParticleLODScale = 1.0f;
}

void DisplayOptions::DetectDefaults()
{
    DetectDefaults(GetTotalPhysicalMemoryMiB(), GetDisplayCaps());
}

void DisplayOptions::Validate(const DisplayCaps& caps)
{
    m_ObjectDetail = std::clamp(m_ObjectDetail, 0, 2);

    // Must come before the filters are chosen and before the table lookup below, as the clamped
    // level is the table's index.
    m_Filtering = std::clamp(m_Filtering, 0, GetMaxFilteringLevel(caps));
    if (m_Filtering == 0) {
        m_MinFilter = m_MagFilter = TEXFILTER_POINT;
        m_MipFilter = TEXFILTER_NONE;
    } else if (m_Filtering == 1) {
        m_MinFilter = m_MagFilter = TEXFILTER_LINEAR;
        m_MipFilter = TEXFILTER_POINT;
    } else {
        m_MinFilter = m_MagFilter = m_MipFilter = TEXFILTER_LINEAR;
    }
    static const int anisotropy[7] = {1, 1, 1, 2, 4, 8, 16};
    m_MaxAnisotropy = anisotropy[m_Filtering];

    m_ShaderLevel = std::clamp(m_ShaderLevel, 0, GetMaxShaderLevel(caps));
    int adapters = GetAdapterCount(caps);
    // With no adapters the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. The chosen adapter is therefore kept until a device has reported some.
    if (adapters > 0)
        m_Adapter = std::clamp(m_Adapter, 0, adapters - 1);
    m_TextureQuality = std::clamp(m_TextureQuality, 0, 2);
    if (m_ParticleLODScale >= 4.0f)
        m_ParticleLODScale = -1.0f;
}

void DisplayOptions::Validate()
{
    Validate(GetDisplayCaps());
}

int DisplayOptions::GetMultiSampleCount() const
{
    // Each level stands for two samples, so level 3 gives 6. Validate does not clamp
    // m_Antialiasing; a level outside 1..8 gives 0 here instead.
    return (m_Antialiasing >= 1 && m_Antialiasing <= 8) ? 2 * m_Antialiasing : 0;
}

// Brings any scale to -1 (no limit) or to a tenth from 0.5 up to 3.9. The cast to int cuts rather
// than rounds: 1.27 becomes 12 and then 1.2, while 0.3 is raised to 0.5 and 4.0 turns into -1.
void DisplayOptions::SetParticleLODScale(float scale)
{
    if (scale < 0.0f || scale >= 4.0f)
        m_ParticleLODScale = -1.0f;
    else if (scale < 0.5f)
        m_ParticleLODScale = 0.5f;
    else
        m_ParticleLODScale = static_cast<float>(static_cast<int>(scale * 10.0f) * 0.1);
}

// Compares the listed members only, so two objects that differ just in window size count as equal.
// The floats are compared exactly, without a tolerance.
bool DisplayOptions::Equals(const DisplayOptions& other) const
{
    return m_ObjectDetail == other.m_ObjectDetail && m_Filtering == other.m_Filtering &&
           m_Antialiasing == other.m_Antialiasing && m_ShaderLevel == other.m_ShaderLevel &&
           m_Windowed == other.m_Windowed && m_FullscreenWidth == other.m_FullscreenWidth &&
           m_FullscreenHeight == other.m_FullscreenHeight && m_Refresh == other.m_Refresh &&
           m_Adapter == other.m_Adapter && m_TextureQuality == other.m_TextureQuality &&
           m_NumBackgroundStarsModifier == other.m_NumBackgroundStarsModifier &&
           m_Brightness == other.m_Brightness && m_ParticleLODScale == other.m_ParticleLODScale;
}

// Every member tested here is also tested by Equals, so a true result implies that the objects are
// unequal. The reverse does not hold: a change of brightness, refresh rate or fullscreen size
// leaves this false.
bool DisplayOptions::DeviceSettingsDiffer(const DisplayOptions& other) const
{
    return m_ObjectDetail != other.m_ObjectDetail || m_Filtering != other.m_Filtering ||
           m_Antialiasing != other.m_Antialiasing || m_ShaderLevel != other.m_ShaderLevel ||
           m_Adapter != other.m_Adapter || m_TextureQuality != other.m_TextureQuality ||
           m_NumBackgroundStarsModifier != other.m_NumBackgroundStarsModifier;
}

bool DisplayOptions::SupportsShaderLevel(const char* levelName) const
{
    // A null or unknown name parses to 0, which any validated m_ShaderLevel meets.
    return m_ShaderLevel >= ParseQualityLevel(levelName);
}

// ---------------------------------------------------------------------------

const char* GetFilteringName(int level)
{
    static const char* const names[3] = {"None", "Bilinear", "Trilinear"};
    return (level >= 0 && level <= 2) ? names[level] : "";
}

int ParseQualityLevel(const char* name)
{
    if (!name)
        return 0;
    // The match is case-sensitive: "high" falls through to 0.
    if (strcmp(name, "High") == 0)
        return 2;
    if (strcmp(name, "Medium") == 0)
        return 1;
    return 0;
}

int GetMaxShaderLevel(const DisplayCaps& caps)
{
    if (!caps.m_HasDevice)
        return 0;
    if (caps.m_PixelShaderMajor >= 2)
        return 2;
    // Shader 1.4 gives level 1 and 1.3 gives 0.
    if (caps.m_PixelShaderMajor == 1 && caps.m_PixelShaderMinor >= 4)
        return 1;
    return 0;
}

int GetMaxFilteringLevel(const DisplayCaps& caps)
{
    if (!caps.m_HasDevice)
        return 0;
    int level = 0;
    if (caps.m_AnisotropicMinMag) {
        if (caps.m_MaxAnisotropy >= 16)
            level = 6;
        else if (caps.m_MaxAnisotropy >= 8)
            level = 5;
        else if (caps.m_MaxAnisotropy >= 4)
            level = 4;
        else if (caps.m_MaxAnisotropy >= 2)
            level = 3;
    } else if (caps.m_LinearMinMag) {
        // These follow the levels in Validate, where 1 picks the nearest mip level and 2 blends
        // between mip levels.
        level = caps.m_LinearMip ? 2 : 1;
    }
    return std::min(level, 3);
}

int GetAdapterCount(const DisplayCaps& caps)
{
    return caps.m_HasDevice ? static_cast<int>(caps.m_AdapterNames.size()) : 0;
}

void GetAdapterName(const DisplayCaps& caps, int adapter, char* buffer, size_t capacity)
{
    if (!buffer || capacity == 0)
        return;
    // Terminated before the device check, so the early return leaves an empty string.
    buffer[0] = '\0';
    if (!caps.m_HasDevice)
        return;
    const char* description = "UNAVAILABLE";
    if (adapter >= 0 && adapter < static_cast<int>(caps.m_AdapterNames.size()) &&
        !caps.m_AdapterNames[adapter].empty())
        description = caps.m_AdapterNames[adapter].c_str();
    // A number out of range is still printed, as in "7 : UNAVAILABLE". snprintf cuts a long
    // description to fit and keeps the terminator.
    snprintf(buffer, capacity, "%d : %s", adapter, description);
}

std::vector<DisplayMode> ListDisplayModes(const std::vector<DisplayMode>& adapterModes)
{
    // The default m_MinHeight bounds both directions, so 1280x720 is dropped for its height while
    // 1024x768 stays.
    const int minimum = DisplayOptions().m_MinHeight;
    std::vector<DisplayMode> modes;
    for (const DisplayMode& mode : adapterModes)
        if (mode.m_Format == kDisplayFormatX8R8G8B8 && mode.m_Width >= minimum && mode.m_Height >= minimum &&
            mode.m_Width >= mode.m_Height)
            modes.push_back(mode);
    return modes;
}

void ChooseFullscreenMode(const std::vector<DisplayMode>& modes, int& width, int& height, int& refresh,
                          int wantedWidth, int wantedHeight, int wantedRefresh)
{
    const DisplayOptions defaults;
    // Stays the answer when no mode fits, including for an empty list.
    width = defaults.m_MinWidth;
    height = defaults.m_MinHeight;
    refresh = wantedRefresh;
    for (const DisplayMode& mode : modes) {
        // Stopping here relies on the modes being listed by rising size. A mode that is too large
        // in one direction only is skipped and the search goes on.
        if (mode.m_Width > wantedWidth && mode.m_Height > wantedHeight)
            break;
        bool fits = mode.m_Width <= wantedWidth && mode.m_Height <= wantedHeight;
        // Each fitting mode replaces the one before. With 1920x1080 at 60 wanted, 1280x1024 at 60
        // is taken first, then 1920x1080 at 60 replaces it; 1920x1080 at 75 is too fast, and
        // 2560x1440 ends the loop.
        if (fits && (wantedRefresh == 0 || mode.m_Refresh <= wantedRefresh)) {
            width = mode.m_Width;
            height = mode.m_Height;
            refresh = wantedRefresh == 0 ? 0 : mode.m_Refresh;
        }
    }
    // The last fitting mode may be slower than wanted although the exact rate exists at the same
    // size. If 60 is listed before 50 and 60 is wanted, the loop above ends on 50 and this one
    // restores 60.
    for (const DisplayMode& mode : modes)
        if (mode.m_Width == width && mode.m_Height == height && mode.m_Refresh == wantedRefresh)
            refresh = wantedRefresh;
}
