#pragma once
// Textures: handles on GL textures that are loaded once and shared through the
// Texture Dictionary, keyed by file name (without case) and load options. An
// image that does not load shows the built-in placeholder, an 8 x 8 magenta
// and black checker, so a missing file is visible but never stops drawing. A
// requested .tga gives way to a .dds file of the same name beside it, and large
// images are reduced by the texture quality of the render settings. Started by
// the engine start-up after the draw device; handles must be unloaded before
// it shuts down, or the dictionary reports them as leaks. Main thread only,
// with the draw device's GL context current.
#include "engine/core/RefCounted.h"
#include "engine/core/ResourceDictionary.h"
#include "engine/render/DeviceClient.h"

#include <cstdint>
#include <string>
#include <vector>

class DrawDevice;

// Format choices of a key.
constexpr int32_t TEXTURE_FORMAT_PALETTED = 0; // kept as 32-bit pixels: GL has no palettes
constexpr int32_t TEXTURE_FORMAT_A8R8G8B8 = 1;
constexpr int32_t TEXTURE_FORMAT_FILE = 2; // any other value: the file's own
// Usage 1 makes a render target; other values are ignored by file loads.
constexpr int32_t TEXTURE_USAGE_RENDER_TARGET = 1;

struct TextureKey {
    std::string m_Name;
    int32_t m_MipLevels = -1; // -1 (or 0): a full mip chain
    int32_t m_Format = TEXTURE_FORMAT_A8R8G8B8;
    int32_t m_Usage = 0;
    uint16_t m_Width = 0;
    uint16_t m_Height = 0;
    int32_t m_ExplicitSize = 0; // non-zero: a file load takes width and height (0: the image's)

    // Names without case, then mip levels, format, width and height; usage and
    // explicitSize take no part, so keys differing only there share a texture.
    bool operator<(const TextureKey& other) const;
    // "name:0x%08x:%u:%u" with mip levels, format and usage.
    std::string ToString() const;
};

// The GL texture the dictionary shares and its level-0 size.
struct TextureData {
    unsigned m_GLTexture = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

class TextureDictionary : public ResourceDictionary<TextureKey, TextureData> {
public:
    TextureDictionary() : ResourceDictionary("Texture Dictionary") {}
    // Leftover entries are reported and their GL textures kept, as every
    // dictionary does; only their small records are freed here, since no
    // handle reads them once the texture system that made them is gone.
    ~TextureDictionary() override;
    // The texture system's dictionary, or null while it is not started.
    static TextureDictionary* Get();
    // Whether the started dictionary holds an equal key; render-target owners
    // learn this way that a device loss gave their texture back.
    static bool Contains(const TextureKey& key);

protected:
    TextureData* CreateResource(const TextureKey& key, intptr_t param) override;
    void DestroyResource(TextureData* resource) override;

private:
    std::vector<TextureData*> m_Records; // every record this dictionary made and still holds
};

class Texture : public RefCounted, public IDeviceClient {
public:
    Texture() = default;
    ~Texture() override;

    // A new handle (count 1) that has run Load.
    static Texture* TextureFromFile(const TextureKey& key, bool registerClient);

    // Unloads, then takes the dictionary's texture for the key. On failure the
    // handle shows the placeholder with the default key and size 0, and the
    // result is false. With registerClient the handle becomes a device client
    // (render targets only: a plain texture survives a reset).
    bool Load(const TextureKey& key, bool registerClient);
    void Unload();

    // The GL texture to draw with (the placeholder after a failed load), 0 when
    // nothing is loaded.
    unsigned GetGLTexture() const;
    bool IsLoaded() const { return m_pTexture != nullptr; }
    bool IsPlaceholder() const;
    const TextureKey& GetKey() const { return m_Key; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

    // A managed texture must not be a device client: both end the program.
    void OnLostDevice() override;
    bool OnResetDevice() override;

protected:
    TextureData* m_pTexture = nullptr;
    TextureKey m_Key;
    bool m_bRegistered = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t m_Generation = 0; // the texture system start the reference belongs to
};

// A texture drawn into. A device loss gives its dictionary entry back (the
// default pool does not outlive a reset); its owner sees
// TextureDictionary::Contains(GetSavedKey()) turn false and loads it again.
//
// Drawing goes to a framebuffer of the texture's own size, never to the
// device's back buffer: BeginDraw binds one (colour and depth), sets the
// viewport over all of it and clears it; EndDraw copies the picture into the
// texture with its top row first, as sprites read textures, makes the mip
// chain when the key asks for one, and puts back the framebuffer, viewport and
// scissor test that were current. A render target's key names its mip levels
// as file textures do (1: one level; -1 or 0: a full chain).
class RenderTargetTexture : public Texture {
public:
    ~RenderTargetTexture() override;
    void OnLostDevice() override;
    bool OnResetDevice() override;
    const TextureKey& GetSavedKey() const { return m_SavedKey; }

    // False, with a log line and nothing bound, for a handle without its
    // texture or when the framebuffer cannot be made. clearColour null: clear
    // to transparent black.
    bool BeginDraw(const float* clearColour);
    // False when the copy failed; the earlier state is put back in every case.
    bool EndDraw();
    bool IsDrawing() const { return m_DrawFramebuffer != 0; }

private:
    void ReleaseDrawBuffers();

    TextureKey m_SavedKey;
    unsigned m_DrawFramebuffer = 0;
    unsigned m_DrawColour = 0;
    unsigned m_DrawDepth = 0;
    int m_SavedFramebuffer = 0;
    int m_SavedViewport[4] = {0, 0, 0, 0};
    bool m_bSavedScissor = false;
};

// False for a null device. Keeps the device (counted), makes the dictionary and
// the placeholder.
bool InitTextureSystem(DrawDevice* drawDevice);
void ShutdownTextureSystem();
// The device the texture system works on, or null while it is not started.
DrawDevice* GetTextureDevice();
// The placeholder's GL texture, 0 while the texture system is not started.
unsigned GetPlaceholderTexture();
// A 1 x 1 opaque white GL texture, what a 2D sampler without a texture is
// given; 0 while the texture system is not started.
unsigned GetBlankTexture();
// Level w x h of an image W x H at a texture quality: only images wider than
// 256 shrink, to max(W >> (2 - quality), 256), the height following the
// aspect ratio.
void ScaleForTextureQuality(int32_t width, int32_t height, int quality, int32_t& outWidth,
                            int32_t& outHeight);
