#pragma once
// The draw device: the one owner of the GL drawing state of the main window.
// The application creates it once the window exists and keeps it for the whole
// run. Each rendered frame: UpdateDeviceState; when IsLost, nothing else; else
// BeginScene, drawing (Clear first), EndScene, Present.
//
// Drawing goes into the device's own back buffer (colour and depth-stencil,
// possibly multisampled); Present resolves it into the front buffer, the image
// on screen, and copies that to the window. A resize or a display mode change
// resets the device: the registered clients are told the device is lost, the
// buffers are rebuilt, and the clients are told to recreate their objects.
#include "engine/core/Math.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class Window;
}

// Clear flags.
constexpr uint32_t CLEAR_TARGET = 0x1;
constexpr uint32_t CLEAR_ZBUFFER = 0x2;
constexpr uint32_t CLEAR_STENCIL = 0x4;

// A viewport with its origin at the top-left corner of the back buffer; depth
// values map to minZ..maxZ.
struct Viewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// What the device runs on; the application logs it at start-up.
struct DeviceCaps {
    int glMajorVersion = 0;
    int glMinorVersion = 0;
    int shaderMajorVersion = 0; // shading language version
    int shaderMinorVersion = 0;
    int maxTextureSize = 0;
    int maxSamples = 0;
    int deviceType = -1; // the creation row that made the device
    std::string vendor;
    std::string renderer;
    std::string version;
};

// The mouse pointer image handed to SetCursor by the pointer code: the image
// (a shared render resource), its hotspot, and the system cursor (made by the
// platform layer) shown when the device does not draw the cursor itself.
struct CursorDesc {
    RefCounted* surface = nullptr;
    int32_t hotspotX = 0;
    int32_t hotspotY = 0;
    void* systemCursor = nullptr;
};

// Packs four colour channels (red, green, blue, alpha; 0 to 1) into 0xAARRGGBB:
// each channel is 255 at 1.0 or more, 0 at 0.0 or less, else value * 255 + 0.5
// truncated. A null colour packs to 0.
uint32_t PackColour(const float* rgba);

// The sample counts tried for a back buffer, best first; 0 is no multisampling.
// The wanted count, or the next lower one that isSupported accepts; a count that
// is not in the list (1 included) starts at 0.
int ChooseMultiSampleType(int wanted, const std::function<bool(int samples)>& isSupported);
// "D3DMULTISAMPLE_NONE", "D3DMULTISAMPLE_2_SAMPLES" .. "D3DMULTISAMPLE_16_SAMPLES", else "(unknown)".
const char* MultiSampleTypeName(int samples);

class DrawDevice : public RefCounted {
public:
    // Makes the device on the window's GL context. width and height are the
    // window's client size in windowed mode and the full-screen size otherwise;
    // refreshRate 0 takes the display's default. Null, with a log line, when no
    // device can be made. The window must outlive the device.
    static DrawDevice* Create(platform::Window* window, int width, int height, int refreshRate,
                              int wantedMultiSample, bool windowed, bool deviceCursor);
    // Copies the device's capabilities; false when either pointer is null.
    static bool GetCaps(const DrawDevice* drawDevice, DeviceCaps* out);

    ~DrawDevice() override = default;

    // Checks whether the buffers still fit the window; marks the device lost or
    // resets it.
    virtual void UpdateDeviceState() = 0;
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual void Present() = 0;
    // Clears the viewport: flags CLEAR_TARGET to rgba (four floats, null for
    // transparent black), CLEAR_ZBUFFER to 1.0, CLEAR_STENCIL to 0.
    virtual void Clear(const float* rgba, uint32_t flags) = 0;
    // A new size or mode through a device reset.
    virtual bool SetDisplayMode(int width, int height, int refreshRate, bool windowed) = 0;
    virtual void GetSize(int* width, int* height) const = 0;
    virtual bool RegisterClient(IDeviceClient* client) = 0;
    virtual bool UnregisterClient(IDeviceClient* client) = 0;
    virtual bool SaveBackBufferToTGA(int renderTargetIndex, const char* fileName, bool direct) = 0;
    virtual bool SaveFrontBufferToBMP(const char* fileName) = 0;
    virtual void GetViewport(Viewport* viewport) const = 0;
    virtual void SetViewport(const Viewport* viewport) = 0;
    // Rectangles are x, y, width, height from the top-left corner.
    virtual void GetScissorRect(Rect* rect) const = 0;
    virtual void SetScissorRect(const Rect* rect) = 0;
    // Whether drawing is limited to the scissor rectangle.
    virtual bool GetScissorTest() const = 0;
    virtual void SetScissorTest(bool enabled) = 0;
    virtual bool IsLost() const = 0;
    // Whether drawing writes the depth buffer.
    virtual bool GetDepthWrite() const = 0;
    virtual void SetDepthWrite(bool enabled) = 0;
    virtual void SetCursor(const CursorDesc* cursor) = 0;
    virtual bool UsesDeviceCursor() const = 0;
    virtual bool ApplyCursor() = 0;

    // Rebuilds the buffers for the current size and mode around the client walks.
    virtual bool ResetDevice() = 0;
    virtual const DeviceCaps& GetDeviceCaps() const = 0;
    virtual platform::Window* GetWindow() const = 0;

    // The names the application frame uses for the same operations.
    void CheckDevice() { UpdateDeviceState(); }
    bool IsDeviceLost() const { return IsLost(); }
    bool Resize(int width, int height, int refreshRate, bool windowed)
    {
        return SetDisplayMode(width, height, refreshRate, windowed);
    }

    // Draw calls made on the device since it was created; the batching code
    // counts its own, so tests and benchmarks can see how many one frame took.
    void CountDrawCalls(uint32_t count) { m_DrawCallCount += count; }
    uint64_t GetDrawCallCount() const { return m_DrawCallCount; }

private:
    uint64_t m_DrawCallCount = 0;
};
