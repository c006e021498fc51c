/*
 * Draws into an offscreen, possibly multisampled back buffer, resolves it into a plain front
 * buffer and copies that to the window. Create runs Init, which goes through the device rows until
 * BuildBuffers succeeds; from then on a frame runs UpdateDeviceState, BeginScene, the drawing,
 * EndScene and Present. A resize, a mode change or a failed Present leads to ResetDevice, which
 * tells the registered clients of the loss, rebuilds both buffers and then has the clients restore
 * themselves. m_Lost blocks drawing, m_ClientsLive keeps clients from being told of one loss
 * twice, and a framebuffer name of 0 means that no buffers exist.
 */
#include "engine/render/DrawDeviceGL.h"

#include "engine/core/Log.h"
#include "platform/Video.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>

namespace {

// The ways of making the device, tried in order: the context version each
// needs and the depth-stencil format of its back buffer.
struct DeviceRow {
    int minMajor;
    int minMinor;
    GLenum depthFormat;
};
// Best row first. The index of the row that works becomes m_DeviceType, and Init reports index 0
// as full features, so the order matters.
constexpr DeviceRow kDeviceRows[] = {
    {3, 3, GL_DEPTH24_STENCIL8},
    {3, 3, GL_DEPTH_COMPONENT24},
    {3, 0, GL_DEPTH24_STENCIL8},
    {3, 0, GL_DEPTH_COMPONENT16},
};

// Descending, with 0 as the end mark that ChooseMultiSampleType accepts without asking. A count of
// 1 is not listed.
constexpr int kMultiSampleList[] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0};

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ChannelByte(float value)
{
    if (value >= 1.0f)
        return 255;
    if (value <= 0.0f)
        return 0;
    return uint8_t(value * 255.0f + 0.5f);
}

// Names both kinds of value BuildBuffers can return: a framebuffer status is matched here,
// anything else is passed on as a GL error.
const char* FramebufferStatusName(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE:
        return "GL_FRAMEBUFFER_COMPLETE";
    case GL_FRAMEBUFFER_UNDEFINED:
        return "GL_FRAMEBUFFER_UNDEFINED";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default:
        return GLErrorName(status);
    }
}

// Writes the low byte first whatever the host's byte order: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped, which PutLE32 relies on when it splits a value.
void PutLE16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutLE32(std::vector<uint8_t>& out, uint32_t value)
{
    PutLE16(out, value & 0xFFFF);
    PutLE16(out, value >> 16);
}

bool WriteWholeFile(const char* fileName, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(fileName, "wb");
    if (!file)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, because buffered bytes may reach the disk only at that point.
    ok = fclose(file) == 0 && ok;
    return ok;
}

// Uncompressed 32-bit true-colour TGA; rows bottom first, BGRA.
bool WriteTGA(const char* fileName, const std::vector<uint8_t>& bgra, int width, int height)
{
    std::vector<uint8_t> out;
    out.reserve(18 + bgra.size());
    out.push_back(0); // no image id
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    // The five bytes of the colour map description, all zero as there is no map. With the three
    // before them and the ten after them they make up the 18 reserved above.
    for (int i = 0; i < 5; ++i)
        out.push_back(0);
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, uint32_t(width));
    PutLE16(out, uint32_t(height));
    out.push_back(32);
    out.push_back(8); // eight alpha bits, origin at the bottom left
    out.insert(out.end(), bgra.begin(), bgra.end());
    return WriteWholeFile(fileName, out);
}

// 24-bit BMP of the pixels inside [left, right) x [top, bottom) of an image
// whose rows are stored bottom first.
bool WriteBMP(const char* fileName, const std::vector<uint8_t>& bgra, int width, int height, int left,
              int top, int right, int bottom)
{
    int outWidth = right - left;
    int outHeight = bottom - top;
    if (outWidth <= 0 || outHeight <= 0)
        return false;
    // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes: 15 + 3 = 18,
    // rounded down to 16, so one pad byte follows each row.
    uint32_t rowBytes = (uint32_t(outWidth) * 3 + 3) & ~3u;
    uint32_t imageBytes = rowBytes * uint32_t(outHeight);
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    PutLE32(out, 54 + imageBytes);
    PutLE32(out, 0);
    // Offset of the pixels: a 14-byte file header and the 40-byte info header whose size comes
    // next.
    PutLE32(out, 54);
    PutLE32(out, 40);
    PutLE32(out, uint32_t(outWidth));
    PutLE32(out, uint32_t(outHeight)); // positive: bottom row first
    PutLE16(out, 1);
    PutLE16(out, 24);
    PutLE32(out, 0); // uncompressed
    PutLE32(out, imageBytes);
    PutLE32(out, 2835);
    PutLE32(out, 2835);
    PutLE32(out, 0);
    PutLE32(out, 0);
    // Output row 0 is the bottom row of the rectangle, which is image row
    // (bottom - 1) counted from the top.
    for (int row = 0; row < outHeight; ++row) {
        int fromTop = bottom - 1 - row;
        // Turns a row counted from the top into its place in the bottom-first image. With height
        // 10, top 2 and bottom 6, output row 0 is row 5 from the top and stored row 4; output row
        // 3 is row 2 and stored row 7. Nothing clips the rectangle, so it has to lie inside the
        // image.
        int stored = height - 1 - fromTop;
        const uint8_t* source = bgra.data() + (size_t(stored) * width + left) * 4;
        for (int x = 0; x < outWidth; ++x) {
            out.push_back(source[x * 4 + 0]);
            out.push_back(source[x * 4 + 1]);
            out.push_back(source[x * 4 + 2]);
        }
        for (uint32_t pad = uint32_t(outWidth) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return WriteWholeFile(fileName, out);
}

} // namespace

// Packs RGBA floats with alpha in the top byte, then red, green and blue: {1, 0.5, 0, 1} gives
// 0xFFFF8000. Null gives 0, which is transparent black.
uint32_t PackColour(const float* rgba)
{
    if (!rgba)
        return 0;
    return (uint32_t(ChannelByte(rgba[3])) << 24) | (uint32_t(ChannelByte(rgba[0])) << 16) |
           (uint32_t(ChannelByte(rgba[1])) << 8) | uint32_t(ChannelByte(rgba[2]));
}

// Finds the wanted count in the list and walks down to the first supported one. Wanting 8 where
// only 4 and 2 are supported tries 8, 7, 6, 5 and settles on 4. The result never exceeds the
// wanted count.
int ChooseMultiSampleType(int wanted, const std::function<bool(int samples)>& isSupported)
{
    constexpr int count = int(sizeof(kMultiSampleList) / sizeof(kMultiSampleList[0]));
    // A count that is not in the list, such as 1 or 20, starts at the final 0 and so means no
    // multisampling.
    int start = count - 1;
    for (int i = 0; i < count; ++i) {
        if (kMultiSampleList[i] == wanted) {
            start = i;
            break;
        }
    }
    for (int i = start; i < count; ++i) {
        int entry = kMultiSampleList[i];
        if (entry == 0 || (isSupported && isSupported(entry)))
            return entry;
    }
    return 0;
}

const char* MultiSampleTypeName(int samples)
{
    static const char* const names[] = {
        "D3DMULTISAMPLE_2_SAMPLES",  "D3DMULTISAMPLE_3_SAMPLES",  "D3DMULTISAMPLE_4_SAMPLES",
        "D3DMULTISAMPLE_5_SAMPLES",  "D3DMULTISAMPLE_6_SAMPLES",  "D3DMULTISAMPLE_7_SAMPLES",
        "D3DMULTISAMPLE_8_SAMPLES",  "D3DMULTISAMPLE_9_SAMPLES",  "D3DMULTISAMPLE_10_SAMPLES",
        "D3DMULTISAMPLE_11_SAMPLES", "D3DMULTISAMPLE_12_SAMPLES", "D3DMULTISAMPLE_13_SAMPLES",
        "D3DMULTISAMPLE_14_SAMPLES", "D3DMULTISAMPLE_15_SAMPLES", "D3DMULTISAMPLE_16_SAMPLES",
    };
    if (samples == 0)
        return "D3DMULTISAMPLE_NONE";
    if (samples >= 2 && samples <= 16)
        return names[samples - 2];
    return "(unknown)";
}

DrawDevice* DrawDevice::Create(platform::Window* window, int width, int height, int refreshRate,
                               int wantedMultiSample, bool windowed, bool deviceCursor)
{
    DrawDeviceGL* device = new DrawDeviceGL();
    // Init can fail at several stages, even after buffers were made. The half-built device is let
    // go through Release and the caller gets null.
    if (!device->Init(window, width, height, refreshRate, wantedMultiSample, windowed, deviceCursor)) {
        device->Release();
        return nullptr;
    }
    return device;
}

// Copies the capabilities out. When either pointer is null, out is left as it was.
bool DrawDevice::GetCaps(const DrawDevice* drawDevice, DeviceCaps* out)
{
    if (!drawDevice || !out)
        return false;
    *out = drawDevice->GetDeviceCaps();
    return true;
}

DrawDeviceGL::~DrawDeviceGL()
{
    SafeRelease(m_CursorSurface);
    // GL names can be deleted only with their context current and the functions loaded. Both may
    // be missing when Init failed early, and m_Window is then possibly null.
    if (m_Window && m_Window->HasGLContext() && AreGLFunctionsLoaded()) {
        m_Window->MakeCurrent();
        DestroyBuffers();
    }
    // Clients are not owned and are not told that the device is going away.
    m_Clients.clear();
}

// The order is fixed by what each step needs: a current context before the functions are loaded,
// the capabilities before a row is chosen, and the display mode before the buffer size is asked
// for.
bool DrawDeviceGL::Init(platform::Window* window, int width, int height, int refreshRate,
                        int wantedMultiSample, bool windowed, bool deviceCursor)
{
    if (!window || !window->HasGLContext() || !window->MakeCurrent()) {
        LogWarning("DrawDevice: D3D object not created\n");
        return false;
    }
    m_Window = window;
    m_Width = width;
    m_Height = height;
    m_RefreshRate = refreshRate;
    m_WantedMultiSample = wantedMultiSample;
    m_Windowed = windowed;

    if (!LoadGLFunctions()) {
        LogWarning("Could not create D3D Device!\n");
        return false;
    }
    // Takes and drops errors left from before, so that they are not blamed on later calls.
    TakeGLError();

    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* shading = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    m_Caps.vendor = vendor ? vendor : "";
    m_Caps.renderer = renderer ? renderer : "";
    m_Caps.version = version ? version : "";
    glGetIntegerv(GL_MAJOR_VERSION, &m_Caps.glMajorVersion);
    glGetIntegerv(GL_MINOR_VERSION, &m_Caps.glMinorVersion);
    // Reads just the leading numbers: "3.30" gives 3 and 30, and text after them is ignored.
    if (shading)
        sscanf(shading, "%d.%d", &m_Caps.shaderMajorVersion, &m_Caps.shaderMinorVersion);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_Caps.maxTextureSize);
    glGetIntegerv(GL_MAX_SAMPLES, &m_Caps.maxSamples);
    TakeGLError();

    // A refused mode is not fatal. m_Windowed stays false, so the back buffer still gets the
    // requested size, if that is positive, and Present stretches it to the window.
    if (!m_Windowed && !m_Window->SetFullscreen(true, m_Width, m_Height, m_RefreshRate))
        LogWarning("DrawDevice: full-screen mode not available, drawing windowed\n");

    int backWidth, backHeight;
    WantedBackBufferSize(backWidth, backHeight);
    int row = 0;
    for (const DeviceRow& candidate : kDeviceRows) {
        // The minor version counts only when the major ones are equal: 4.1 satisfies a row asking
        // for 3.3.
        bool usable =
            m_Caps.glMajorVersion > candidate.minMajor ||
            (m_Caps.glMajorVersion == candidate.minMajor && m_Caps.glMinorVersion >= candidate.minMinor);
        if (usable) {
            // Both members are set before the attempt because BuildBuffers reads m_DepthFormat. A
            // failed or skipped row puts m_DeviceType back to -1, so -1 after the loop means that
            // no row worked. A 3.2 context skips rows 0 and 1 and starts with row 2.
            m_DeviceType = row;
            m_DepthFormat = candidate.depthFormat;
            if (BuildBuffers(backWidth, backHeight) == GL_NO_ERROR)
                break;
            DestroyBuffers();
        }
        m_DeviceType = -1;
        ++row;
    }
    if (m_DeviceType < 0) {
        LogWarning("Could not create D3D Device!\n");
        return false;
    }
    m_Caps.deviceType = m_DeviceType;

    if (m_DeviceType == 0)
        LogDebug("Created D3D device with full features\n");
    else
        LogDebug("Created D3D device with fallback (%i)\n", m_DeviceType);
    if (m_WantedMultiSample != 0) {
        if (m_MultiSample == m_WantedMultiSample)
            LogDebug("  Antialiasing: %s\n", MultiSampleTypeName(m_MultiSample));
        else
            LogDebug("  Antialiasing: %s (but wanted %s)\n", MultiSampleTypeName(m_MultiSample),
                     MultiSampleTypeName(m_WantedMultiSample));
    }

    m_Lost = false;
    // Clients that register from now on count as holding live resources, so the first loss or
    // reset tells them to let go.
    m_ClientsLive = true;
    // Has to be set before ApplyCursor, which reads it.
    m_DeviceCursor = deviceCursor;
    ApplyCursor();
    return true;
}

// Can return zero when the size comes from a minimised window; ResetDevice checks for that before
// it builds anything.
void DrawDeviceGL::WantedBackBufferSize(int& width, int& height) const
{
    // Windowed, the back buffer follows the window; full-screen it has the mode's size.
    if (m_Windowed || m_Width <= 0 || m_Height <= 0) {
        m_Window->GetDrawableSize(width, height);
    } else {
        width = m_Width;
        height = m_Height;
    }
}

// Asks the driver by allocating a 1x1 multisampled renderbuffer and reading back the count it
// really got. Only the colour format is tried; if the depth buffer ends up with another count, the
// completeness check in BuildBuffers finds it.
bool DrawDeviceGL::SupportsSamples(int samples) const
{
    // Asking for more than the maximum is a GL error, so such counts are turned down without a
    // probe.
    if (samples > m_Caps.maxSamples)
        return false;
    // The implementation may round a count up; only an exact match counts, so
    // the device never gets more samples than it asked for.
    GLuint probe = 0;
    glGenRenderbuffers(1, &probe);
    glBindRenderbuffer(GL_RENDERBUFFER, probe);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, 1, 1);
    GLint got = -1;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &probe);
    return TakeGLError() == GL_NO_ERROR && got == samples;
}

// Returns GL_NO_ERROR on success, otherwise a GL error or a framebuffer status. After an early
// return the names made so far stay in the members, and the next DestroyBuffers deletes them.
unsigned DrawDeviceGL::BuildBuffers(int width, int height)
{
    DestroyBuffers();
    TakeGLError();
    m_MultiSample =
        ChooseMultiSampleType(m_WantedMultiSample, [this](int samples) { return SupportsSamples(samples); });

    glGenRenderbuffers(1, &m_BackColour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_BackColour);
    // With a count of 0 this allocates ordinary single-sampled storage, so one path serves both
    // cases.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_MultiSample, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &m_BackDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_BackDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_MultiSample, m_DepthFormat, width, height);
    glGenRenderbuffers(1, &m_FrontColour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_FrontColour);
    // Never multisampled: it is the target the back buffer is resolved into, and glReadPixels
    // cannot read a multisampled framebuffer.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLenum error = TakeGLError();
    if (error != GL_NO_ERROR)
        return error;

    // The packed format goes to the combined attachment so that stencil works; the depth-only
    // formats have no stencil part and must use the depth one.
    GLenum depthAttachment =
        m_DepthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glGenFramebuffers(1, &m_BackFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_BackFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_BackColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, m_BackDepth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        return status;

    glGenFramebuffers(1, &m_FrontFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FrontFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_FrontColour);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        return status;
    // Nothing has been presented yet: the screen shows black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // The size has to be stored before ApplyViewportAndScissor, which flips rectangles with
    // m_BackHeight.
    m_BackWidth = width;
    m_BackHeight = height;
    BindBackBuffer();
    // A rebuilt back buffer starts with the viewport and scissor covering it.
    m_Viewport = Viewport{0, 0, uint32_t(width), uint32_t(height), 0.0f, 1.0f};
    // Rectangles set earlier do not survive a rebuild, so whoever needs other ones has to set them
    // again after a reset.
    m_Scissor = Rect{0, 0, width, height};
    ApplyViewportAndScissor();
    error = TakeGLError();
    m_ResetPending = false;
    return error;
}

// Can be called at any stage of building, since GL ignores the name 0 when deleting. The zeroed
// names are what the drawing and saving methods test to see whether buffers exist.
void DrawDeviceGL::DestroyBuffers()
{
    if (!AreGLFunctionsLoaded())
        return;
    GLuint framebuffers[] = {m_BackFramebuffer, m_FrontFramebuffer};
    GLuint renderbuffers[] = {m_BackColour, m_BackDepth, m_FrontColour};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(3, renderbuffers);
    m_BackFramebuffer = m_FrontFramebuffer = 0;
    m_BackColour = m_BackDepth = m_FrontColour = 0;
    m_BackWidth = m_BackHeight = 0;
}

void DrawDeviceGL::BindBackBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_BackFramebuffer);
}

// Has to run again whenever either rectangle or the back buffer's height changes. With a height of
// 600, a rectangle at y 10 that is 100 high starts at GL row 600 - 10 - 100 = 490.
void DrawDeviceGL::ApplyViewportAndScissor()
{
    // GL counts rows from the bottom; our rectangles count from the top.
    glViewport(GLint(m_Viewport.x), m_BackHeight - GLint(m_Viewport.y) - GLint(m_Viewport.height),
               GLsizei(m_Viewport.width), GLsizei(m_Viewport.height));
    glDepthRange(m_Viewport.minZ, m_Viewport.maxZ);
    glScissor(m_Scissor.x, m_BackHeight - m_Scissor.y - m_Scissor.height, m_Scissor.width, m_Scissor.height);
}

// The zero-size test comes first so that no reset is asked for while the window is minimised.
DrawDeviceGL::Cooperation DrawDeviceGL::TestCooperativeLevel() const
{
    int width, height;
    m_Window->GetDrawableSize(width, height);
    // A minimised window has nothing to draw to until it is restored.
    if (width <= 0 || height <= 0)
        return Cooperation::Lost;
    if (m_ResetPending)
        return Cooperation::NeedsReset;
    // Sizes are compared only when windowed. A full-screen back buffer keeps the mode's size, and
    // if the window differed from it, a comparison would ask for a reset every frame.
    if (m_Windowed && (width != m_BackWidth || height != m_BackHeight))
        return Cooperation::NeedsReset;
    return Cooperation::Ok;
}

void DrawDeviceGL::LoseClients()
{
    // A copy: a client may unregister itself while it is told.
    std::vector<IDeviceClient*> clients = m_Clients;
    for (IDeviceClient* client : clients)
        client->OnLostDevice();
    m_ClientsLive = false;
}

// Repeated calls do nothing. Clients may already have been told by a reset that failed, which is
// why m_ClientsLive is checked as well.
void DrawDeviceGL::MarkLost()
{
    if (m_Lost)
        return;
    m_Lost = true;
    if (m_ClientsLive)
        LoseClients();
}

// Brings the device in line with the window. It belongs before BeginScene, which refuses to start
// while m_Lost is set.
void DrawDeviceGL::UpdateDeviceState()
{
    if (!m_Window)
        return;
    switch (TestCooperativeLevel()) {
    case Cooperation::Ok:
        break;
    case Cooperation::Lost:
        MarkLost();
        break;
    case Cooperation::NeedsReset:
        if (ResetDevice())
            m_Lost = false;
        break;
    }
}

// Clients let go first, then the display mode changes, then the buffers are rebuilt, and last the
// clients restore themselves. Returns true only when every client succeeded. m_Lost is left to the
// callers.
bool DrawDeviceGL::ResetDevice()
{
    if (!m_Window || !m_Window->MakeCurrent())
        return false;
    if (m_ClientsLive) {
        LogDebug("*** Losing D3D Device Objects ***\n");
        LoseClients();
    }

    // Leaving full-screen mode, entering it or changing its display mode.
    if (!m_Windowed || m_Window->IsFullscreen()) {
        // Also runs when the window is already full-screen, so that a new size or refresh rate
        // takes effect. A failure is only logged, and the reset goes on.
        if (!m_Window->SetFullscreen(!m_Windowed, m_Width, m_Height, m_RefreshRate))
            LogWarning("DrawDevice::ResetD3DDevice: display mode not changed\n");
    }

    int width, height;
    // Asked after the mode change, because leaving full-screen mode can change the window's
    // drawable size.
    WantedBackBufferSize(width, height);
    if (width <= 0 || height <= 0) {
        // Minimised: a later frame tries again.
        DestroyBuffers();
        // In full-screen mode TestCooperativeLevel compares no sizes, so this flag is what brings
        // the reset back.
        m_ResetPending = true;
        return false;
    }
    GLenum error = BuildBuffers(width, height);
    if (error != GL_NO_ERROR)
        LogFatal("DrawDevice::ResetD3DDevice: %s\n", FramebufferStatusName(error));

    LogDebug("*** Restoring D3D Device Objects ***\n");
    bool allRestored = true;
    std::vector<IDeviceClient*> clients = m_Clients;
    for (IDeviceClient* client : clients) {
        // The loop goes on after a failure, so every client gets the call, in registration order.
        if (!client->OnResetDevice())
            allRestored = false;
    }
    ApplyCursor();
    if (allRestored) {
        m_ClientsLive = true;
        return true;
    }
    // One failure takes all clients back to the released state, so that none is left live alone. A
    // client must therefore accept OnLostDevice right after its own OnResetDevice failed.
    LoseClients();
    return false;
}

// The framebuffer test matters because binding name 0 would send the drawing straight to the
// window.
bool DrawDeviceGL::BeginScene()
{
    if (m_Lost || m_BackFramebuffer == 0)
        return false;
    BindBackBuffer();
    return true;
}

// Ends nothing in GL; it repeats the test of BeginScene in case the device was lost in between.
bool DrawDeviceGL::EndScene()
{
    return !m_Lost && m_BackFramebuffer != 0;
}

void DrawDeviceGL::Present()
{
    if (m_Lost || m_BackFramebuffer == 0)
        return;
    TakeGLError();
    // Blits obey the scissor test, so a scissor left on would cut the picture. It is switched off
    // for both copies and put back after the swap.
    bool scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    // Resolve into the front buffer, then show it in the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_BackFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_FrontFramebuffer);
    // Resolving and stretching are two steps because a multisampled blit must keep the size. The
    // front buffer also keeps the picture for SaveFrontBufferToBMP.
    glBlitFramebuffer(0, 0, m_BackWidth, m_BackHeight, 0, 0, m_BackWidth, m_BackHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    int windowWidth, windowHeight;
    m_Window->GetDrawableSize(windowWidth, windowHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_FrontFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Nearest copies pixels exactly when the sizes match; linear smooths the picture when, say,
    // 1024x768 is stretched to 1280x720.
    bool sameSize = windowWidth == m_BackWidth && windowHeight == m_BackHeight;
    glBlitFramebuffer(0, 0, m_BackWidth, m_BackHeight, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    m_Window->SwapBuffers();
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    BindBackBuffer();

    GLenum error = TakeGLError();
    // Only these two errors mean that the buffers can no longer be relied on. The pending flag
    // makes TestCooperativeLevel ask for a rebuild once the window has a size.
    if (error == GL_OUT_OF_MEMORY || error == GL_CONTEXT_LOST) {
        LogWarning("DrawDevice::Present: %s\n", GLErrorName(error));
        MarkLost();
        m_ResetPending = true;
    }
}

void DrawDeviceGL::Clear(const float* rgba, uint32_t flags)
{
    if (m_BackFramebuffer == 0)
        return;
    GLbitfield mask = 0;
    if (flags & CLEAR_TARGET)
        mask |= GL_COLOR_BUFFER_BIT;
    if (flags & CLEAR_ZBUFFER)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & CLEAR_STENCIL)
        mask |= GL_STENCIL_BUFFER_BIT;
    if (mask == 0)
        return;

    // The colour passes through eight bits per channel, so 0.5 is cleared as 128 / 255, about
    // 0.502. A null colour clears to transparent black.
    uint32_t packed = PackColour(rgba);
    TakeGLError();
    // The clear covers the viewport and ignores the write masks, as drawing
    // state must not leak into it; both are put back afterwards.
    GLboolean colourMask[4];
    GLboolean depthMask;
    GLint stencilMask;
    GLint scissorBox[4];
    // Read from GL and not from members, because SetDepthWrite and SetScissorTest keep no copy of
    // what they set.
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    bool scissor = glIsEnabled(GL_SCISSOR_TEST);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport but obeys the scissor, so the viewport's rectangle is lent to
    // the scissor box for the clear.
    glScissor(GLint(m_Viewport.x), m_BackHeight - GLint(m_Viewport.y) - GLint(m_Viewport.height),
              GLsizei(m_Viewport.width), GLsizei(m_Viewport.height));
    glClearColor(float((packed >> 16) & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f,
                 float(packed & 0xFF) / 255.0f, float(packed >> 24) / 255.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(mask);

    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glDepthMask(depthMask);
    glStencilMask(GLuint(stencilMask));
    // The saved box is already in GL's bottom-up rows, so it goes back without a flip.
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (!scissor)
        glDisable(GL_SCISSOR_TEST);
    if (TakeGLError() != GL_NO_ERROR)
        LogWarning("DrawDevice: clear failed\n");
}

bool DrawDeviceGL::SetDisplayMode(int width, int height, int refreshRate, bool windowed)
{
    // Stored first, as ResetDevice takes the mode from these members. They keep the new values
    // when the reset fails, so a later reset works towards the same mode.
    m_Width = width;
    m_Height = height;
    m_RefreshRate = refreshRate;
    m_Windowed = windowed;
    bool ok = ResetDevice();
    // A reset that restored every client leaves a drawable device, whatever
    // state it was in before.
    m_Lost = !ok;
    return ok;
}

// Gives the requested mode, not the back buffer's size; the two differ once a window has been
// resized. Either pointer may be null.
void DrawDeviceGL::GetSize(int* width, int* height) const
{
    if (width)
        *width = m_Width;
    if (height)
        *height = m_Height;
}

// Refuses null and duplicates, so a client is called once per event. Nothing is called on the
// client here, even if the device is lost at the time.
bool DrawDeviceGL::RegisterClient(IDeviceClient* client)
{
    if (!client)
        return false;
    if (std::find(m_Clients.begin(), m_Clients.end(), client) != m_Clients.end())
        return false;
    m_Clients.push_back(client);
    return true;
}

// Does not call OnLostDevice. The list holds plain pointers, so a client has to be taken out
// before it is destroyed.
bool DrawDeviceGL::UnregisterClient(IDeviceClient* client)
{
    if (!client)
        return false;
    auto found = std::find(m_Clients.begin(), m_Clients.end(), client);
    if (found == m_Clients.end())
        return false;
    m_Clients.erase(found);
    return true;
}

// The framebuffer must be single-sampled. Callers drop old errors first, since the result covers
// whatever error is pending at the end.
bool DrawDeviceGL::ReadColour(GLuint framebuffer, std::vector<uint8_t>& pixels)
{
    // Widened before multiplying, so that a large buffer does not overflow int.
    pixels.assign(size_t(m_BackWidth) * size_t(m_BackHeight) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_BackWidth, m_BackHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    BindBackBuffer();
    return TakeGLError() == GL_NO_ERROR;
}

bool DrawDeviceGL::SaveBackBufferToTGA(int renderTargetIndex, const char* fileName, bool direct)
{
    // Only render target 0, the back buffer, exists.
    if (!fileName || renderTargetIndex != 0 || m_BackFramebuffer == 0)
        return false;
    TakeGLError();
    std::vector<uint8_t> pixels;
    if (m_MultiSample == 0) {
        if (!ReadColour(m_BackFramebuffer, pixels)) {
            LogWarning("SaveBackBufferToTGA:  LockRect READONLY failed \n");
            return false;
        }
    } else {
        // A multisampled buffer is resolved into a plain one first.
        GLuint colour = 0, framebuffer = 0;
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        // The same format and size as the back buffer, as a multisampled resolve requires.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_BackWidth, m_BackHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        bool ok = status == GL_FRAMEBUFFER_COMPLETE;
        if (!ok) {
            LogWarning("SaveBackBufferToTGA:  CreateRenderTarget failed:  %s\n",
                       FramebufferStatusName(status));
        } else {
            bool scissor = glIsEnabled(GL_SCISSOR_TEST);
            glDisable(GL_SCISSOR_TEST);
            // Only the read side is rebound; the temporary framebuffer stays bound for drawing and
            // so receives the blit.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_BackFramebuffer);
            glBlitFramebuffer(0, 0, m_BackWidth, m_BackHeight, 0, 0, m_BackWidth, m_BackHeight,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            if (scissor)
                glEnable(GL_SCISSOR_TEST);
            GLenum error = TakeGLError();
            if (error != GL_NO_ERROR) {
                LogWarning("SaveBackBufferToTGA:  StretchRect failed:  %s\n", GLErrorName(error));
                ok = false;
            } else if (!ReadColour(framebuffer, pixels)) {
                LogWarning("SaveBackBufferToTGA:  LockRect READONLY failed \n");
                ok = false;
            }
        }
        // Runs on success and failure alike, before the early return, so the temporary objects do
        // not leak and drawing goes back to the back buffer.
        BindBackBuffer();
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
        if (!ok)
            return false;
    }
    // The back buffer's alpha is not part of the picture: a screenshot is opaque.
    if (!direct) {
        // Pixels are BGRA, so alpha is every fourth byte starting at index 3.
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
    }
    if (!WriteTGA(fileName, pixels, m_BackWidth, m_BackHeight)) {
        LogWarning("SaveBackBufferToTGA:  can't write '%s'\n", fileName);
        return false;
    }
    return true;
}

// Saves the last presented picture, not what has been drawn since. Before the first Present after
// a rebuild there is no picture in it yet.
bool DrawDeviceGL::SaveFrontBufferToBMP(const char* fileName)
{
    if (!fileName)
        return false;
    if (m_FrontFramebuffer == 0) {
        LogWarning("SaveFrontBufferToBMP:  GetFrontBuffer failed:  %s\n", "no front buffer");
        return false;
    }
    TakeGLError();
    std::vector<uint8_t> pixels;
    if (!ReadColour(m_FrontFramebuffer, pixels)) {
        LogWarning("SaveFrontBufferToBMP:  LockRect READONLY failed \n");
        return false;
    }
    // The front buffer holds exactly the window's picture, so the whole of it is saved.
    if (!WriteBMP(fileName, pixels, m_BackWidth, m_BackHeight, 0, 0, m_BackWidth, m_BackHeight)) {
        LogWarning("D3DSaveSurfaceAsBMP:  D3DXSaveSurfaceToFile failed:  can't write '%s'\n", fileName);
        return false;
    }
    return true;
}

void DrawDeviceGL::GetViewport(Viewport* viewport) const
{
    if (viewport)
        *viewport = m_Viewport;
}

// Ignored while there are no buffers: m_BackHeight is then 0 and the flip would give a wrong row.
// A rebuild sets its own viewport anyway.
void DrawDeviceGL::SetViewport(const Viewport* viewport)
{
    if (!viewport || m_BackFramebuffer == 0)
        return;
    m_Viewport = *viewport;
    ApplyViewportAndScissor();
}

void DrawDeviceGL::GetScissorRect(Rect* rect) const
{
    if (rect)
        *rect = m_Scissor;
}

void DrawDeviceGL::SetScissorRect(const Rect* rect)
{
    if (!rect || m_BackFramebuffer == 0)
        return;
    m_Scissor = *rect;
    ApplyViewportAndScissor();
}

bool DrawDeviceGL::GetScissorTest() const
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

void DrawDeviceGL::SetScissorTest(bool enabled)
{
    if (enabled)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

bool DrawDeviceGL::GetDepthWrite() const
{
    // Starts as true, GL's own default, in case the query writes nothing.
    GLboolean enabled = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &enabled);
    return enabled == GL_TRUE;
}

void DrawDeviceGL::SetDepthWrite(bool enabled)
{
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

void DrawDeviceGL::SetCursor(const CursorDesc* cursor)
{
    SafeRelease(m_CursorSurface);
    if (cursor && cursor->surface) {
        // The device holds its own reference to the surface until the next SetCursor or the
        // destructor releases it.
        cursor->surface->AddRef();
        m_CursorSurface = cursor->surface;
        m_CursorHotspotX = cursor->hotspotX;
        m_CursorHotspotY = cursor->hotspotY;
        // The system cursor is touched only when the device draws none itself. A null cursor or
        // surface skips this and just clears the held image.
        if (!m_DeviceCursor && cursor->systemCursor)
            platform::SetSystemCursor(cursor->systemCursor);
    } else {
        m_CursorHotspotX = 0;
        m_CursorHotspotY = 0;
    }
    ApplyCursor();
}

// Called after Init, each finished rebuild and each SetCursor. Without a device cursor it changes
// nothing.
bool DrawDeviceGL::ApplyCursor()
{
    // The device cursor is drawn by the pointer code from the held image; here
    // only whether it shows is decided.
    if (m_DeviceCursor)
        m_DeviceCursorShown = m_CursorSurface != nullptr;
    return true;
}
