#pragma once
// The engine's application object: one per process. It owns the main window,
// the draw device, the panel manager, the frame clock, the command registry
// (hot keys), the script interpreter state, the display and audio settings and
// the streaming sound thread's events. The game derives its application from
// it and overrides the virtual hooks below.
//
// The entry point creates the object, calls Startup with a start-up record and,
// when that succeeds, Run, which runs frames until the window closes. Shutdown
// runs from the program's exit handler and releases everything in a fixed order.
#include "engine/core/AudioOptions.h"
#include "engine/core/SignalEvent.h"
#include "engine/core/app/DisplayOptions.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace platform {
class Window;
}
class CommandRegistry;
class CrashDumpHandler;
class DrawDevice;
class FrameClock;
class Panel;
class PanelManager;
class ScriptState;
class SimplePainter;
struct InputEvent;

// What the entry point hands to IApplication::Startup.
struct StartupInfo {
    void* m_hInstance = nullptr;
    // The start-up configuration file; empty or null takes GetStartupConfigName.
    const char* m_pConfigPath = nullptr;
    // 0 creates the window hidden; anything else shows it.
    int m_ShowCommand = 1;
    // Null selects the engine's default "Tellwyn_Brim_WndCls".
    const char* m_pClassName = nullptr;
    int m_IconId = 0;
};

// True selects drawing by passes, false by meshes (Ctrl+Alt+F6).
extern bool g_bRenderByPasses;

class IApplication {
public:
    IApplication();
    virtual ~IApplication();
    IApplication(const IApplication&) = delete;
    IApplication& operator=(const IApplication&) = delete;

    // The process-wide application, null when there is none.
    static IApplication* Get();

    virtual const char* GetName() { return ""; }
    virtual const char* GetStartupConfigName() { return "startup.cfg"; }
    virtual bool MaySleepWhenInactive() { return true; }
    // Registers the texts and constants of every library the program uses,
    // lower libraries first; Startup calls it before anything loads them. The
    // engine's own libraries by default.
    virtual void RegisterLabels();
    virtual bool OnStartup() { return true; }
    virtual void OnShutdown() {}
    virtual void Update() {}
    virtual bool IsRunning() { return true; }
    virtual void OnRender() {}
    virtual void OnConfigValue(const char* key, const char* value) {}
    virtual bool PreHandleEvent(const InputEvent& event) { return false; }
    virtual bool PostHandleEvent(const InputEvent& event) { return false; }
    virtual void QueryHotKey(int32_t commandId, uint32_t* state) {}
    virtual void ExecuteHotKey(int32_t commandId) {}

    // The start-up chain; false when a step failed.
    bool Startup(const StartupInfo& info);
    void Run();
    // One frame; false ends the loop. A frame starts no sooner than a frame
    // period after the last one began (GetFramePeriod), so the loop keeps to
    // the display's refresh rate when the buffer swap does not wait for it.
    bool RunFrame();
    // The shortest time between the starts of two frames, in seconds: the
    // display's refresh period, longer while the window is out of focus, and
    // longer still while it is hidden or minimised (nothing is drawn then).
    double GetFramePeriod();
    // Whether the window can be seen: it was not hidden or minimised.
    bool IsShowing() const { return !m_bHidden && !m_bMinimised; }
    void Render();
    // Dispatches every queued window message; false once the quit message came.
    bool PumpMessages();
    bool HandleEvent(const InputEvent& event);
    static int64_t WindowProc(platform::Window* window, uint32_t message, uint64_t wParam, int64_t lParam);
    bool CreateMainWindow(const StartupInfo& info);
    void SetDisplayOptions(const DisplayOptions& options);
    void SetWindowed(bool windowed);
    void SetWindowMode(bool windowed, int minWidth, int minHeight);
    void SetGamma(float brightness);
    void Shutdown();

    DisplayOptions& GetDisplayOptions() { return m_DisplayOptions; }
    AudioOptions& GetAudioOptions() { return m_AudioOptions; }
    void SetAudioOptions(const AudioOptions& options) { m_AudioOptions = options; }
    void GetCursorClientPos(int& x, int& y) const;
    void GetClientRectOnScreen(int& x, int& y, int& width, int& height) const;
    void FlashWindow();
    static uint64_t GetTotalSystemMemory();
    uint64_t GetAvailableTextureMemory() const;
    bool IsHovered(const Panel* panel) const;

    platform::Window* GetWindow() const { return m_hWnd.get(); }
    DrawDevice* GetDrawDevice() const { return m_pDrawDevice; }
    PanelManager* GetPanelManager() const { return m_pPanelManager; }
    SimplePainter* GetSimplePainter() const { return m_pSimplePainter; }
    FrameClock* GetFrameClock() const { return m_pFrameClock.get(); }
    // Replaces the frame clock (a clock of another tick source: tests, replays).
    void SetFrameClock(std::unique_ptr<FrameClock> clock);
    CommandRegistry* GetCommandRegistry() const { return m_pCommandRegistry.get(); }
    ScriptState* GetScriptState() const { return m_pScriptState.get(); }
    SignalEvent& GetStreamUpdateEvent() { return m_StreamUpdateEvent; }
    SignalEvent& GetStreamQuitEvent() { return m_StreamQuitEvent; }
    bool IsActive() const { return m_bActive; }
    bool IsStreamingThreadRunning() const { return m_StreamingThread.joinable(); }

protected:
    // Starts the streaming sound thread; false when it could not be created.
    bool StartStreamingThread();
    // The window procedure's work, on this object.
    int64_t HandleWindowMessage(platform::Window* window, uint32_t message, uint64_t wParam, int64_t lParam);
    // The text of a string-table entry, loading the table when nothing has yet.
    const char* LocalizedText(const char* const* textVariable, const char* label);

    AudioOptions m_AudioOptions;
    bool m_bResizing = false;
    DisplayOptions m_DisplayOptions;
    void* m_hInstance = nullptr;
    std::unique_ptr<platform::Window> m_hWnd;
    bool m_bGraphicsAvailable = false; // OpenGL 3.3 can be had on this display
    std::unique_ptr<FrameClock> m_pFrameClock;
    DrawDevice* m_pDrawDevice = nullptr;
    std::unique_ptr<CommandRegistry> m_pCommandRegistry;
    double m_NextPollTime = 0.0;
    PanelManager* m_pPanelManager = nullptr;
    SimplePainter* m_pSimplePainter = nullptr;
    std::unique_ptr<CrashDumpHandler> m_pCrashDumpHandler;
    bool m_bActive = false;
    std::unique_ptr<ScriptState> m_pScriptState;
    SignalEvent m_StreamUpdateEvent;
    SignalEvent m_StreamQuitEvent;
    std::thread m_StreamingThread;
    bool m_bHardwareCursor = true;
    bool m_bShutDown = false;
    bool m_bHidden = false;
    bool m_bMinimised = false;
    std::chrono::steady_clock::time_point m_FrameStart;

private:
    // Sleeps until the next frame may start.
    void WaitForNextFrame();
};

// Calls Update on the process-wide application.
void UpdateApplication();

// Shows the last platform error text in a message box titled "Brim Windows API
// Error"; nothing when there is no text.
void ShowLastErrorBox();

// A client area of the given size centred in the work area: left and top out.
void CenterWindowOnMonitor(int clientWidth, int clientHeight, int workLeft, int workTop, int workWidth,
                           int workHeight, int& left, int& top);

// Window edges of a sizing drag.
enum SizingEdge {
    WMSZ_LEFT = 1,
    WMSZ_RIGHT = 2,
    WMSZ_TOP = 3,
    WMSZ_TOPLEFT = 4,
    WMSZ_TOPRIGHT = 5,
    WMSZ_BOTTOM = 6,
    WMSZ_BOTTOMLEFT = 7,
    WMSZ_BOTTOMRIGHT = 8,
};
struct SizingRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// Keeps a window being sized at least as large as the minimum client size.
// True when the edge is one of the eight.
bool ClampSizingRect(bool windowed, int edge, int minWidth, int minHeight, SizingRect& rect);

// Resizes the window (windowed), the draw device and the panel manager's area.
// Fullscreen sizes snap to the nearest mode the display offers.
void ResizeDisplay(int width, int height, bool windowed, platform::Window* window, DrawDevice* drawDevice,
                   PanelManager* panelManager, int refreshRate);

// The display's 32-bit modes that the display settings offer (at least
// 768 in both directions, no taller than wide), smallest first.
std::vector<DisplayMode> EnumerateDisplayModes();

// The 256 gamma entries for a brightness (1.0 is a straight ramp).
void ComputeGammaRamp(float brightness, uint16_t ramp[256]);

// Rounding to nearest with denormals kept (no flush-to-zero, no
// denormals-are-zero): every machine of a game must compute the same floats.
void SetFloatingPointControl();
