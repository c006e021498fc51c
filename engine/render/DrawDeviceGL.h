#pragma once
// The draw device over an OpenGL 3.3 core context made by the window.
#include "engine/render/DrawDevice.h"
#include "engine/render/GLFunctions.h"

#include <vector>

class DrawDeviceGL final : public DrawDevice {
public:
    DrawDeviceGL() = default;
    ~DrawDeviceGL() override;

    bool Init(platform::Window* window, int width, int height, int refreshRate, int wantedMultiSample,
              bool windowed, bool deviceCursor);

    void UpdateDeviceState() override;
    bool BeginScene() override;
    bool EndScene() override;
    void Present() override;
    void Clear(const float* rgba, uint32_t flags) override;
    bool SetDisplayMode(int width, int height, int refreshRate, bool windowed) override;
    void GetSize(int* width, int* height) const override;
    bool RegisterClient(IDeviceClient* client) override;
    bool UnregisterClient(IDeviceClient* client) override;
    bool SaveBackBufferToTGA(int renderTargetIndex, const char* fileName, bool direct) override;
    bool SaveFrontBufferToBMP(const char* fileName) override;
    void GetViewport(Viewport* viewport) const override;
    void SetViewport(const Viewport* viewport) override;
    void GetScissorRect(Rect* rect) const override;
    void SetScissorRect(const Rect* rect) override;
    bool GetScissorTest() const override;
    void SetScissorTest(bool enabled) override;
    bool IsLost() const override { return m_Lost; }
    bool GetDepthWrite() const override;
    void SetDepthWrite(bool enabled) override;
    void SetCursor(const CursorDesc* cursor) override;
    bool UsesDeviceCursor() const override { return m_DeviceCursor; }
    bool ApplyCursor() override;
    bool ResetDevice() override;
    const DeviceCaps& GetDeviceCaps() const override { return m_Caps; }
    platform::Window* GetWindow() const override { return m_Window; }

    // The sample count of the back buffer (0 without multisampling).
    int GetMultiSampleType() const { return m_MultiSample; }
    void GetBackBufferSize(int& width, int& height) const { width = m_BackWidth, height = m_BackHeight; }
    bool AreClientsLive() const { return m_ClientsLive; }
    bool IsDeviceCursorShown() const { return m_DeviceCursorShown; }
    // Marks the buffers as needing a rebuild; the next UpdateDeviceState resets.
    void RequestReset() { m_ResetPending = true; }

private:
    // The state the next frame finds the device in.
    enum class Cooperation { Ok, Lost, NeedsReset };
    Cooperation TestCooperativeLevel() const;
    void WantedBackBufferSize(int& width, int& height) const;
    bool SupportsSamples(int samples) const;
    // Makes the back and front buffers; a GL error or framebuffer status on failure.
    unsigned BuildBuffers(int width, int height);
    void DestroyBuffers();
    void BindBackBuffer();
    void ApplyViewportAndScissor();
    void LoseClients();
    void MarkLost();
    // Copies a colour buffer (bottom row first, BGRA) into pixels.
    bool ReadColour(GLuint framebuffer, std::vector<uint8_t>& pixels);

    std::vector<IDeviceClient*> m_Clients; // registration order; not owned
    platform::Window* m_Window = nullptr;
    bool m_Lost = true;
    bool m_ClientsLive = false;
    bool m_Windowed = true;
    bool m_ResetPending = false;
    int m_DeviceType = -1;
    int m_WantedMultiSample = 0;
    int m_MultiSample = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RefreshRate = 0;
    DeviceCaps m_Caps;
    RefCounted* m_CursorSurface = nullptr;
    int32_t m_CursorHotspotX = 0;
    int32_t m_CursorHotspotY = 0;
    bool m_DeviceCursor = true;
    bool m_DeviceCursorShown = false;

    GLenum m_DepthFormat = 0;
    GLuint m_BackFramebuffer = 0;
    GLuint m_BackColour = 0;
    GLuint m_BackDepth = 0;
    GLuint m_FrontFramebuffer = 0;
    GLuint m_FrontColour = 0;
    int m_BackWidth = 0;
    int m_BackHeight = 0;
    Viewport m_Viewport;
    Rect m_Scissor;
};
