#pragma once
// Display settings: window and fullscreen sizes, adapter, detail levels and
// filtering, read from and written to display.cfg. What the machine and the draw
// device can do comes in through DisplayCaps and plain numbers, so the choices
// can be made (and tested) without a device.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Texture filter kinds as the shader parameters take them.
enum TextureFilterType {
    TEXFILTER_NONE = 0,
    TEXFILTER_POINT = 1,
    TEXFILTER_LINEAR = 2,
    TEXFILTER_ANISOTROPIC = 3,
};

// The 32-bit display format whose modes the game offers.
constexpr uint32_t kDisplayFormatX8R8G8B8 = 22;

// What the draw device reports; set by the render layer once the device exists.
struct DisplayCaps {
    bool m_HasDevice = false; // false: nothing below is known
    int m_PixelShaderMajor = 0;
    int m_PixelShaderMinor = 0;
    bool m_LinearMinMag = false;
    bool m_LinearMip = false;
    bool m_AnisotropicMinMag = false;
    int m_MaxAnisotropy = 0;
    uint32_t m_TextureMemoryMiB = 0; // available texture memory
    // Adapter descriptions by number; an empty text when one cannot be read.
    std::vector<std::string> m_AdapterNames;
};

void SetDisplayCaps(const DisplayCaps& caps);
const DisplayCaps& GetDisplayCaps();

// Total physical memory of the machine in MiB (0 when unknown).
uint64_t GetTotalPhysicalMemoryMiB();

struct DisplayMode {
    int m_Width = 0;
    int m_Height = 0;
    int m_Refresh = 0;
    uint32_t m_Format = kDisplayFormatX8R8G8B8;
};

class DisplayOptions {
public:
    enum Feature : uint32_t {
        FEATURE_SPECULAR = 0x1,
        FEATURE_BADGES = 0x2,
        FEATURE_DECALS = 0x4,
    };

    // Reads "display.cfg" through the file system; false (and nothing changed)
    // when there is none.
    bool Load();
    // Writes "display.cfg" in the current directory, replacing the old file whole
    // or not at all.
    bool Save() const;
    // Detail settings for a machine without display.cfg.
    void DetectDefaults(uint64_t totalMemoryMiB, const DisplayCaps& caps);
    void DetectDefaults();
    // Clamps the settings to what the device supports and derives the filters.
    void Validate(const DisplayCaps& caps);
    void Validate();

    int GetMultiSampleCount() const;
    float GetParticleLODScale() const { return m_ParticleLODScale; }
    void SetParticleLODScale(float scale);
    bool Equals(const DisplayOptions& other) const;
    bool operator==(const DisplayOptions& other) const { return Equals(other); }
    bool operator!=(const DisplayOptions& other) const { return !Equals(other); }
    // True when a difference needs the device's resources rebuilt.
    bool DeviceSettingsDiffer(const DisplayOptions& other) const;
    bool SupportsShaderLevel(const char* levelName) const;

    int m_MinWidth = 1024;
    int m_MinHeight = 768;
    int m_Width = 1024;
    int m_Height = 768;
    int m_FullscreenWidth = 1024;
    int m_FullscreenHeight = 768;
    int m_Refresh = 0; // Hz, 0 for the default
    bool m_Windowed = true;
    int m_ObjectDetail = 0;   // 0..2
    int m_Filtering = 0;      // 0..6
    int m_Antialiasing = 0;   // 0..8
    int m_ShaderLevel = 0;    // 0..2
    int m_TextureQuality = 0; // 0..2
    int m_Adapter = 0;
    int m_MaxLights = 2;
    float m_NumBackgroundStarsModifier = 1.0f;
    float m_Brightness = 1.0f;
    uint32_t m_Features = FEATURE_SPECULAR | FEATURE_BADGES | FEATURE_DECALS;
    int m_MinFilter = TEXFILTER_POINT;
    int m_MagFilter = TEXFILTER_POINT;
    int m_MipFilter = TEXFILTER_NONE;
    int m_MaxAnisotropy = 1;
    float m_ParticleLODScale = 1.0f; // -1 for no limit
};

// "None", "Bilinear", "Trilinear" for levels 0 to 2, otherwise "".
const char* GetFilteringName(int level);
// 2 for "High", 1 for "Medium", 0 for anything else.
int ParseQualityLevel(const char* name);
int GetMaxShaderLevel(const DisplayCaps& caps);
int GetMaxFilteringLevel(const DisplayCaps& caps);
int GetAdapterCount(const DisplayCaps& caps);
// "<n> : <description>" (always terminated); empty without a device.
void GetAdapterName(const DisplayCaps& caps, int adapter, char* buffer, size_t capacity);

// The adapter's 32-bit modes at least 768 pixels in both directions and no
// taller than wide, in the order given.
std::vector<DisplayMode> ListDisplayModes(const std::vector<DisplayMode>& adapterModes);
// The largest mode (last fitting one in list order) not above the wanted size,
// with a refresh rate not above the wanted one; a wanted rate of 0 accepts any
// rate and keeps 0 (the default rate).
void ChooseFullscreenMode(const std::vector<DisplayMode>& modes, int& width, int& height, int& refresh,
                          int wantedWidth, int wantedHeight, int wantedRefresh);
