/*
 * Creates, shares and frees GL textures, and draws pictures into render targets. InitTextureSystem
 * sets up the device, dictionary and fallback textures that every handle relies on. Load takes a
 * record from the dictionary, which is filled by CreateResource from a file or an empty target,
 * and Unload gives it back under the same key. A generation number, moved at each start and
 * shutdown, tells a handle whether its record still belongs to the running system. BeginDraw and
 * EndDraw work as a pair: the first saves the GL state it changes, the second copies the picture
 * and restores that state.
 */
#include "engine/render/Texture.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextureImage.h"

#include <epoxy/gl.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>

namespace {

// All three are null while the system is stopped. The device is held by a counted reference; the
// dictionary and the placeholder are owned and deleted in ShutdownTextureSystem.
DrawDevice* s_pTextureDevice = nullptr;
TextureDictionary* s_pTextureDictionary = nullptr;
TextureData* s_pPlaceholder = nullptr;
// What a sampler without a texture reads: opaque white. GL gives an
// incomplete texture (name 0) as opaque black of size 1, which would darken
// every untextured material that multiplies its colour by its texture.
unsigned s_WhiteTexture = 0;
// Counts starts of the texture system: a handle that outlived a shutdown must
// not give its old reference back to a later system's dictionary.
uint32_t s_TextureSystemGeneration = 0;

// Packed with alpha in the top byte, then red, green and blue; CreateDefaultTexture reorders them
// for GL.
constexpr uint32_t kCheckerMagenta = 0xFFFF00FFu;
constexpr uint32_t kCheckerBlack = 0xFF000000u;

// Makes a GL texture of the pixels (null: undefined contents). mipLevels 1
// keeps one level, above 1 that many, anything else a full chain. The binding
// of texture unit 0's 2D target is put back.
unsigned CreateGLTexture(int32_t width, int32_t height, const uint8_t* rgba, int32_t mipLevels)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The level limit is set before glGenerateMipmap, which fills levels only up to it: mipLevels
    // 3 sets the limit to 2 and gives levels 0, 1 and 2. With 0 or -1 the limit stays at GL's
    // default and the chain runs down to 1 x 1.
    if (mipLevels == 1) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        if (mipLevels > 1)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipLevels - 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    // Callers take 0 as failure, so the name is deleted here and nothing is left for them to free.
    if (!ok) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

TextureData* CreateDefaultTexture()
{
    uint32_t pixels[64];
    // The top left and bottom right quarters come out magenta, the other two black: (0, 0)
    // compares true with true, (5, 1) false with true.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[y * 8 + x] = ((x < 4) == (y < 4)) ? kCheckerMagenta : kCheckerBlack;
    uint8_t rgba[64 * 4];
    // GL_RGBA with unsigned bytes wants red first in memory, so 0xFFFF00FF is written as FF 00 FF
    // FF.
    for (int i = 0; i < 64; ++i) {
        rgba[i * 4 + 0] = uint8_t(pixels[i] >> 16);
        rgba[i * 4 + 1] = uint8_t(pixels[i] >> 8);
        rgba[i * 4 + 2] = uint8_t(pixels[i]);
        rgba[i * 4 + 3] = uint8_t(pixels[i] >> 24);
    }
    const unsigned texture = CreateGLTexture(8, 8, rgba, 1);
    if (!texture)
        return nullptr;
    // A checker is meant to look sharp when stretched over a missing picture.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    // This record never enters the dictionary, so Unload must not release it there.
    return new TextureData{texture, 8, 8};
}

// Position of the first ".tga" in the name, without case; npos when none.
size_t FindTgaExtension(const std::string& name)
{
    // Adding 4 to i, rather than taking 4 from the size, keeps the unsigned arithmetic from
    // wrapping for names shorter than the extension.
    for (size_t i = 0; i + 4 <= name.size(); ++i)
        if (strncasecmp(name.c_str() + i, ".tga", 4) == 0)
            return i;
    return std::string::npos;
}

// Reads the key's image (or the .dds beside a .tga) into pixels of the size the
// key and the texture quality ask for.
bool LoadTextureFile(const TextureKey& key, TextureImage& out)
{
    FileSystem* fileSystem = FileSystem::Get();
    if (!fileSystem)
        return false;
    std::string path = key.m_Name;
    const size_t tga = FindTgaExtension(path);
    if (tga != std::string::npos) {
        // For "ui/Panel.TGA" this tries "ui/Panel.dds". Without such a file the requested path
        // stands.
        const std::string dds = path.substr(0, tga) + ".dds";
        if (fileSystem->Exists(dds))
            path = dds;
    }
    MemoryFile* file = nullptr;
    if (!fileSystem->LoadFile(path, file) || !file)
        return false;
    TextureImage image;
    const bool decoded = DecodeTextureImage(file->GetData(), file->GetSize(), image);
    // The decoder copies the pixels out, so the file can go before the result is tested and no
    // return below has to release it.
    file->Release();
    if (!decoded)
        return false;

    int32_t width = image.m_Width, height = image.m_Height;
    // An explicit size bypasses the quality reduction altogether. If either side is 0 the image
    // keeps its own size, even at low quality.
    if (key.m_ExplicitSize != 0) {
        if (key.m_Width != 0 && key.m_Height != 0) {
            width = key.m_Width;
            height = key.m_Height;
        }
    } else {
        ScaleForTextureQuality(image.m_Width, image.m_Height, GetRenderSettings().m_TextureQuality, width,
                               height);
    }
    if (width == image.m_Width && height == image.m_Height) {
        out = std::move(image);
        return true;
    }
    return ResizeTextureImage(image, width, height, out);
}

} // namespace

void ScaleForTextureQuality(int32_t width, int32_t height, int quality, int32_t& outWidth, int32_t& outHeight)
{
    outWidth = width;
    outHeight = height;
    // Only the width is tested, so a 256 x 1024 image is left at full size.
    if (width <= 256)
        return;
    // Quality 2 gives shift 0, 1 halves and 0 quarters; values outside are clamped. A 1024 x 512
    // image becomes 512 x 256 at quality 1. At quality 0 a 600 x 300 one would get width 150, is
    // held at 256, and gets height 128.
    const int shift = 2 - std::clamp(quality, 0, 2);
    outWidth = std::max(width >> shift, 256);
    outHeight = int32_t(float(outWidth) * (float(height) / float(width)));
    // A very wide, flat image would otherwise round down to height 0, which cannot be resized to.
    if (outHeight < 1)
        outHeight = 1;
}

bool TextureKey::operator<(const TextureKey& other) const
{
    // Each field decides only when all before it are equal, which keeps this a strict ordering. A
    // field added here also splits textures that are shared now.
    const int names = strcasecmp(m_Name.c_str(), other.m_Name.c_str());
    if (names != 0)
        return names < 0;
    if (m_MipLevels != other.m_MipLevels)
        return m_MipLevels < other.m_MipLevels;
    if (m_Format != other.m_Format)
        return m_Format < other.m_Format;
    if (m_Width != other.m_Width)
        return m_Width < other.m_Width;
    return m_Height < other.m_Height;
}

std::string TextureKey::ToString() const
{
    // A name too long for the buffer is cut, along with the fields after it. A default key named
    // "a.tga" prints as "a.tga:0xffffffff:1:0", since -1 mip levels is shown unsigned.
    char text[1024];
    snprintf(text, sizeof(text), "%s:0x%08x:%u:%u", m_Name.c_str(), uint32_t(m_MipLevels), uint32_t(m_Format),
             uint32_t(m_Usage));
    return text;
}

TextureDictionary* TextureDictionary::Get()
{
    return s_pTextureDictionary;
}

bool TextureDictionary::Contains(const TextureKey& key)
{
    // The base class is named because this static function hides the inherited one; without it the
    // call would come back here.
    return s_pTextureDictionary && s_pTextureDictionary->ResourceDictionary::Contains(key);
}

TextureDictionary::~TextureDictionary()
{
    // Frees only the records that DestroyResource has not already taken off the list.
    for (TextureData* record : m_Records)
        delete record;
    m_Records.clear();
}

TextureData* TextureDictionary::CreateResource(const TextureKey& key, intptr_t)
{
    TextureData made;
    // A render target has no image to take its size from, so the key must give both sides. Its
    // contents are undefined until something is drawn.
    if (key.m_Usage == TEXTURE_USAGE_RENDER_TARGET) {
        if (key.m_Width == 0 || key.m_Height == 0)
            return nullptr;
        made = TextureData{CreateGLTexture(key.m_Width, key.m_Height, nullptr, key.m_MipLevels), key.m_Width,
                           key.m_Height};
    } else {
        TextureImage image;
        if (!LoadTextureFile(key, image))
            return nullptr;
        made =
            TextureData{CreateGLTexture(image.m_Width, image.m_Height, image.m_Rgba.data(), key.m_MipLevels),
                        image.m_Width, image.m_Height};
    }
    // Covers both branches: a GL failure leaves name 0 in the record, and nothing is stored for
    // it.
    if (!made.m_GLTexture)
        return nullptr;
    m_Records.push_back(new TextureData(made));
    return m_Records.back();
}

void TextureDictionary::DestroyResource(TextureData* resource)
{
    if (!resource)
        return;
    GLuint texture = resource->m_GLTexture;
    if (texture)
        glDeleteTextures(1, &texture);
    // The record leaves the list before it is deleted, or the destructor would delete it a second
    // time.
    m_Records.erase(std::remove(m_Records.begin(), m_Records.end(), resource), m_Records.end());
    delete resource;
}

Texture::~Texture()
{
    Unload();
}

Texture* Texture::TextureFromFile(const TextureKey& key, bool registerClient)
{
    // The caller gets a handle even when the load fails; IsPlaceholder tells the two apart.
    Texture* texture = new Texture();
    texture->Load(key, registerClient);
    return texture;
}

bool Texture::IsPlaceholder() const
{
    // The generation is compared too, because a later system's placeholder may be allocated at the
    // address of the old one.
    return m_pTexture && m_pTexture == s_pPlaceholder && m_Generation == s_TextureSystemGeneration;
}

unsigned Texture::GetGLTexture() const
{
    // A handle that outlived its texture system holds nothing drawable.
    if (!m_pTexture || m_Generation != s_TextureSystemGeneration)
        return 0;
    return m_pTexture->m_GLTexture;
}

bool Texture::Load(const TextureKey& key, bool registerClient)
{
    // The old reference is given back under m_Key, so this has to happen before the new key is
    // stored.
    Unload();
    m_bRegistered = registerClient;
    TextureData* texture = s_pTextureDictionary ? s_pTextureDictionary->Acquire(key, 0, nullptr) : nullptr;
    // Unload has already reset the key and size, so a failed handle keeps the defaults. The
    // placeholder is borrowed from the system and adds no dictionary reference.
    if (!texture) {
        LogWarning("[%s] Texture load failed.\n", key.m_Name.c_str());
        m_pTexture = s_pPlaceholder;
        m_Generation = s_TextureSystemGeneration;
        return false;
    }
    m_pTexture = texture;
    m_Generation = s_TextureSystemGeneration;
    m_Key = key;
    m_Width = texture->m_Width;
    m_Height = texture->m_Height;
    // False at this point means that registration failed; the texture itself is loaded and stays
    // held.
    if (registerClient)
        return s_pTextureDevice && s_pTextureDevice->RegisterClient(this);
    return true;
}

void Texture::Unload()
{
    if (m_bRegistered && s_pTextureDevice)
        s_pTextureDevice->UnregisterClient(this);
    m_bRegistered = false;
    // Only a reference taken from the running dictionary is returned. The placeholder was never
    // acquired, and an entry from an earlier generation went with its dictionary.
    if (m_pTexture && m_pTexture != s_pPlaceholder && s_pTextureDictionary &&
        m_Generation == s_TextureSystemGeneration)
        s_pTextureDictionary->Release(m_Key);
    m_pTexture = nullptr;
    // Cleared after the release, which needs the key to find the entry. A second Unload finds a
    // null pointer and releases nothing.
    m_Key = TextureKey();
    m_Width = 0;
    m_Height = 0;
}

void Texture::OnLostDevice()
{
    LogFatal(
        "Texture::OnLostDevice: Base texture is managed and should not be registered with draw device\n");
}

bool Texture::OnResetDevice()
{
    LogFatal(
        "Texture::OnResetDevice: Base texture is managed and should not be registered with draw device\n");
}

void RenderTargetTexture::OnLostDevice()
{
    // Unload is not used here because it would also drop the registration and wipe the key. m_Key
    // stays, so a second loss before a reload saves the same key again.
    m_SavedKey = m_Key;
    if (m_pTexture && m_pTexture != s_pPlaceholder && s_pTextureDictionary &&
        m_Generation == s_TextureSystemGeneration)
        s_pTextureDictionary->Release(m_Key);
    // With the pointer null, GetGLTexture gives 0 and a later Unload does not release the entry
    // twice.
    m_pTexture = nullptr;
}

bool RenderTargetTexture::OnResetDevice()
{
    // Nothing is recreated here, as the owner reloads the texture. The flag makes a later Unload
    // take the handle off the device's client list.
    m_bRegistered = true;
    return true;
}

RenderTargetTexture::~RenderTargetTexture()
{
    // This runs before the base destructor unloads the texture, so the copy still has its target
    // and the caller's framebuffer is bound again.
    if (IsDrawing())
        EndDraw();
}

void RenderTargetTexture::ReleaseDrawBuffers()
{
    GLuint framebuffer = m_DrawFramebuffer;
    GLuint renderbuffers[2] = {m_DrawColour, m_DrawDepth};
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
    // GL ignores the name 0 here, so buffers that were never made need no test.
    glDeleteRenderbuffers(2, renderbuffers);
    // A zero framebuffer is what IsDrawing tests, so this line also ends the drawing state.
    m_DrawFramebuffer = m_DrawColour = m_DrawDepth = 0;
}

bool RenderTargetTexture::BeginDraw(const float* clearColour)
{
    // A nested call would overwrite the saved framebuffer and viewport with this target's own.
    if (IsDrawing()) {
        LogWarning("RenderTargetTexture::BeginDraw: [%s] is already being drawn\n", m_Key.m_Name.c_str());
        return false;
    }
    const GLuint texture = GetGLTexture();
    // The placeholder is shared by every handle whose load failed, so drawing into it would change
    // them all.
    if (!texture || IsPlaceholder() || m_Width <= 0 || m_Height <= 0) {
        LogWarning("RenderTargetTexture::BeginDraw: [%s] holds no texture\n", m_Key.m_Name.c_str());
        return false;
    }
    // Saved before anything is bound, since the failure path below needs the old framebuffer as
    // well.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_SavedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, m_SavedViewport);
    m_bSavedScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;

    // The picture is drawn into buffers of its own and copied into the
    // texture afterwards, flipped: GL counts rows from the bottom.
    GLuint renderbuffers[2] = {0, 0};
    glGenRenderbuffers(2, renderbuffers);
    m_DrawColour = renderbuffers[0];
    m_DrawDepth = renderbuffers[1];
    glBindRenderbuffer(GL_RENDERBUFFER, m_DrawColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_Width, m_Height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DrawDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_Width, m_Height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    m_DrawFramebuffer = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_DrawColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DrawDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogWarning("RenderTargetTexture::BeginDraw: [%s] framebuffer incomplete (0x%x)\n",
                   m_Key.m_Name.c_str(), unsigned(status));
        // The old framebuffer is bound again and the buffers freed, so IsDrawing is false and no
        // EndDraw is due after this failure.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_SavedFramebuffer));
        ReleaseDrawBuffers();
        return false;
    }
    // The scissor test limits glClear as well as drawing, and a leftover rectangle would leave
    // part of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_Width, m_Height);
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float* colour = clearColour ? clearColour : black;
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClearDepth(1.0);
    glClearStencil(0);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    // glClear obeys the depth write mask. With writes turned off by the caller, the new depth
    // buffer would keep undefined values.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(depthMask);
    return true;
}

bool RenderTargetTexture::EndDraw()
{
    if (!IsDrawing())
        return false;
    bool ok = true;
    const GLuint texture = GetGLTexture();
    GLuint copy = 0;
    if (texture) {
        glGenFramebuffers(1, &copy);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_DrawFramebuffer);
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            // The destination rows run backwards, which turns the picture over: at height 4,
            // source row 0 (the bottom) lands in texture row 3 and source row 3 in row 0.
            glBlitFramebuffer(0, 0, m_Width, m_Height, 0, m_Height, m_Width, 0, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        } else {
            ok = false;
        }
    } else {
        ok = false; // the device was lost while drawing
    }
    // GL_FRAMEBUFFER sets both the read and the draw binding, which were pointed at different
    // framebuffers for the copy.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_SavedFramebuffer));
    if (copy)
        glDeleteFramebuffers(1, &copy);
    // The copy writes level 0 only, so the smaller levels must be rebuilt after it or they would
    // still show the previous picture.
    if (ok && m_Key.m_MipLevels != 1) {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    }
    glViewport(m_SavedViewport[0], m_SavedViewport[1], m_SavedViewport[2], m_SavedViewport[3]);
    // BeginDraw turned the test off, so only a caller that had it on needs a change.
    if (m_bSavedScissor)
        glEnable(GL_SCISSOR_TEST);
    // Reached after a failed copy too, so the next BeginDraw is not refused.
    ReleaseDrawBuffers();
    if (glGetError() != GL_NO_ERROR)
        ok = false;
    if (!ok)
        LogWarning("RenderTargetTexture::EndDraw: [%s] the picture was not copied\n", m_Key.m_Name.c_str());
    return ok;
}

bool InitTextureSystem(DrawDevice* drawDevice)
{
    if (!drawDevice) {
        LogWarning("InitTextureSystem: no draw device\n");
        return false;
    }
    // Starting again tears down the earlier system first; handles loaded from it then count as
    // stale.
    ShutdownTextureSystem();
    ++s_TextureSystemGeneration;
    s_pTextureDevice = drawDevice;
    s_pTextureDevice->AddRef();
    s_pTextureDictionary = new TextureDictionary();
    s_pPlaceholder = CreateDefaultTexture();
    const uint8_t white[4] = {255, 255, 255, 255};
    s_WhiteTexture = CreateGLTexture(1, 1, white, 1);
    if (!s_pPlaceholder) {
        LogWarning("InitTextureSystem: the placeholder texture could not be made\n");
        // Undoes the partial start, including the device reference taken above.
        ShutdownTextureSystem();
        return false;
    }
    return true;
}

void ShutdownTextureSystem()
{
    // Each step copes with something that was never made, so this can run after a partial start or
    // with none at all. The GL names are deleted while the device is still held.
    if (s_WhiteTexture) {
        GLuint texture = s_WhiteTexture;
        glDeleteTextures(1, &texture);
        s_WhiteTexture = 0;
    }
    if (s_pPlaceholder) {
        GLuint texture = s_pPlaceholder->m_GLTexture;
        glDeleteTextures(1, &texture);
        delete s_pPlaceholder;
        s_pPlaceholder = nullptr;
    }
    delete s_pTextureDictionary;
    s_pTextureDictionary = nullptr;
    SafeRelease(s_pTextureDevice);
    // Moves on at shutdown too, so that GetGLTexture returns 0 for leftover handles instead of
    // reading a deleted record.
    ++s_TextureSystemGeneration;
}

DrawDevice* GetTextureDevice()
{
    return s_pTextureDevice;
}

unsigned GetBlankTexture()
{
    return s_WhiteTexture;
}

unsigned GetPlaceholderTexture()
{
    return s_pPlaceholder ? s_pPlaceholder->m_GLTexture : 0;
}
