/*
 * Carries the game from start to end: Startup brings the engine's systems up in order of
 * dependence, Run repeats RunFrame, and Shutdown takes the systems down. Window messages go from
 * PumpMessages through WindowProc to HandleWindowMessage, and those it does not consume become
 * input events for HandleEvent. Display changes pass through SetDisplayOptions, which updates the
 * window mode, the renderer's copy of the settings, and then window, device and panels by
 * ResizeDisplay. Plain callbacks reach the one application object through s_pApplication. The free
 * functions at the end hold the arithmetic for window placement, sizing and gamma.
 */
#include "engine/core/app/Application.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/CrashDumpHandler.h"
#include "engine/core/EngineCoreLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtil.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/IniSettings.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/ScriptState.h"
#include "engine/core/StringTable.h"
#include "engine/core/Timer.h"
#include "engine/core/app/EngineCoreAppLabels.h"
#include "engine/core/app/FrameClock.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/LoadingProgress.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SimplePainter.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/sound/Music.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/EngineUiLabels.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/KeyMap.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "platform/GLContext.h"
#include "platform/Video.h"
#include "platform/Window.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

bool g_bRenderByPasses = true;

DECLARE_LOCALIZED_STRING(s_CannotCreateDeviceText, "BRIM_CANNOT_CREATE_DEVICE");
DECLARE_LOCALIZED_STRING(s_ConfirmQuitText, "BRIM_CONFIRM_QUIT");

namespace {

// Set by the constructor and cleared by the destructor. The hot key callbacks and WindowProc have
// no object of their own and find it here; each tests for null, as they may be called when no
// application exists.
IApplication* s_pApplication = nullptr;

// The refresh rate taken when the display does not tell its own.
constexpr double kDefaultRefreshRate = 60.0;
// A frame may start this much of its period early, so a swap that waits for
// the display is never made to miss the next refresh.
constexpr double kFramePeriodSlack = 0.05;
// Out of focus the game runs at most this many frames a second; hidden or
// minimised it only keeps its game and network going, and draws nothing.
constexpr double kInactiveFramePeriod = 0.02;
// In frames a second, 0.02 s is at most 50 and 0.1 s at most 10.
constexpr double kHiddenFramePeriod = 0.1;

constexpr const char* kDefaultClassName = "Tellwyn_Brim_WndCls";

// The renderer cannot read the display options (they sit above it): it gets
// its copy at start-up and on every display change.
static_assert(DisplayOptions::FEATURE_SPECULAR == RenderSettings::kFeatureSpecular &&
                  DisplayOptions::FEATURE_BADGES == RenderSettings::kFeatureBadges &&
                  DisplayOptions::FEATURE_DECALS == RenderSettings::kFeatureDecals,
              "the renderer reads the display options' feature bits");

// The renderer sees nothing of later changes to the options until this runs again, so each place
// that changes them must call it. Startup does so after Validate, so that the corrected values are
// the ones copied.
void PublishRenderSettings(const DisplayOptions& options)
{
    RenderSettings settings;
    settings.m_ShaderLevel = options.m_ShaderLevel;
    settings.m_TextureQuality = options.m_TextureQuality;
    settings.m_ObjectDetail = options.m_ObjectDetail;
    settings.m_ParticleLODScale = options.m_ParticleLODScale;
    settings.m_NumBackgroundStarsModifier = options.m_NumBackgroundStarsModifier;
    settings.m_Features = options.m_Features;
    SetRenderSettings(settings);
}

// Without an application the state stays as the caller set it.
void QueryHotKeyCallback(int32_t commandId, uint32_t* state)
{
    if (s_pApplication)
        s_pApplication->QueryHotKey(commandId, state);
}

// True says that an application received the command, not that the command did anything.
bool ExecuteHotKeyCallback(int32_t commandId)
{
    if (!s_pApplication)
        return false;
    s_pApplication->ExecuteHotKey(commandId);
    return true;
}

// Reads the start-up configuration: "conlevel" sets the console verbosity,
// every other key goes to the application; blocks are skipped whole.
class StartupConfigHandler : public ScriptHandler {
public:
    explicit StartupConfigHandler(IApplication* application) : m_pApplication(application) {}
    int Handle(ScriptReader& reader) override
    {
        return ForEachScriptValue(reader, [this](const ScriptEntry& entry) {
            // The key is compared without regard to case, so "ConLevel" works too. A value without
            // digits gives level 0, as atoi returns 0 for it.
            if (strcasecmp(entry.m_Key, "conlevel") == 0)
                SetConsoleVerbosity(unsigned(atoi(entry.m_Value)));
            else
                m_pApplication->OnConfigValue(entry.m_Key, entry.m_Value);
        });
    }

private:
    IApplication* m_pApplication;
};

// cpu counts from 0, the log line from 1. The mask applies to the calling thread and is inherited
// by the threads it starts later, so Startup sets it before the streaming thread exists.
bool SetProcessorAffinity(int cpu)
{
    LogDebug("Limiting process affinity to CPU-%i...", cpu + 1);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu % 32, &set);
    bool ok = sched_setaffinity(0, sizeof(set), &set) == 0;
    LogDebug(ok ? " OK.\n" : " FAILED!\n");
    return ok;
}

// Whether an OpenGL 3.3 core context can be made on this display: a hidden
// window and context are made and dropped again. This is the game's test for
// a usable graphics system before it opens its window.
bool ProbeGraphics()
{
    std::string error;
    if (platform::CanCreateGLContext(3, 3, error))
        return true;
    LogDebug("ProbeGraphics: %s\n", error.c_str());
    return false;
}

// Locale ids of the languages the game may meet; English (US) for the rest.
uint32_t LocaleIdFromName(const char* name)
{
    struct Entry {
        const char* prefix;
        uint32_t id;
    };
    static const Entry kEntries[] = {
        {"en_GB", 0x0809}, {"en", 0x0409}, {"de", 0x0407}, {"fr", 0x040C}, {"es", 0x0C0A},
        {"it", 0x0410},    {"ru", 0x0419}, {"pl", 0x0415}, {"ja", 0x0411}, {"ko", 0x0412},
        {"zh", 0x0804},    {"nl", 0x0413}, {"pt", 0x0816}, {"sv", 0x041D}, {"cs", 0x0405},
    };
    if (name) {
        for (const Entry& entry : kEntries) {
            if (strncmp(name, entry.prefix, strlen(entry.prefix)) == 0)
                return entry.id;
        }
    }
    return 0x0409;
}

// The list ends with a null pointer, and its order is the order of precedence. The first variable
// that is set and not empty decides, even when its language is not in the table: with LC_ALL empty
// and LANG "fr_FR" the result is 0x040C.
uint32_t EnvironmentLocaleId(const char* const* variables)
{
    for (const char* const* v = variables; *v; ++v) {
        const char* value = getenv(*v);
        if (value && *value)
            return LocaleIdFromName(value);
    }
    return 0x0409;
}

// The full-screen modes of the first display.
std::vector<DisplayMode> AdapterModes()
{
    std::vector<DisplayMode> modes;
    for (const platform::ScreenMode& mode : platform::GetScreenModes()) {
        DisplayMode entry;
        entry.m_Width = mode.width;
        entry.m_Height = mode.height;
        entry.m_Refresh = mode.refreshRate;
        modes.push_back(entry);
    }
    // Smallest first, as the mode choice reads the list.
    std::stable_sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        // Orders by width, then height: 1280x720, 1280x800, 1920x1080. The refresh rate is not
        // compared; modes of equal size keep the order in which the platform listed them.
        return a.m_Width != b.m_Width ? a.m_Width < b.m_Width : a.m_Height < b.m_Height;
    });
    return modes;
}

// What the display settings need to know of the new device.
void PublishDisplayCaps(const DrawDevice* device)
{
    DisplayCaps caps;
    DeviceCaps deviceCaps;
    if (DrawDevice::GetCaps(device, &deviceCaps)) {
        caps.m_HasDevice = true;
        // OpenGL 3.3 gives at least what shader model 3 gave.
        caps.m_PixelShaderMajor = std::max(3, deviceCaps.shaderMajorVersion);
        caps.m_PixelShaderMinor = 0;
        caps.m_LinearMinMag = true;
        caps.m_LinearMip = true;
        caps.m_AnisotropicMinMag = false;
        caps.m_MaxAnisotropy = 1;
        // Textures live in system memory on software renderers; a quarter of it is
        // a safe estimate of what textures may use.
        caps.m_TextureMemoryMiB = uint32_t(std::min<uint64_t>(GetTotalPhysicalMemoryMiB() / 4, 4096));
        caps.m_AdapterNames.push_back(deviceCaps.renderer);
    }
    SetDisplayCaps(caps);
}

} // namespace

// The platform's messages are routed to the log first, so that the steps after it can be logged.
// The command registry calls back through plain functions, which find this object once
// s_pApplication is set.
IApplication::IApplication()
{
    RoutePlatformLog();
    m_pCrashDumpHandler = std::make_unique<CrashDumpHandler>("Brim");
    if (s_pApplication)
        LogFatal("Brim IApplication instance already exists.\n");
    m_pCommandRegistry = std::make_unique<CommandRegistry>();
    m_pCommandRegistry->SetCallbacks(QueryHotKeyCallback, ExecuteHotKeyCallback);
    s_pApplication = this;
    std::string cursor;
    // The setting counts as on when it is absent. It is read once here, then used when the device
    // is created and whenever the window asks for its cursor.
    ReadIniString(GetSettingsFileName(), "Graphics", "UseD3DCursor", cursor, "True");
    m_bHardwareCursor = IniToBool(cursor);
}

IApplication::~IApplication()
{
    // An application destroyed without its shutdown (a failed start-up, a
    // test stopped early) still stops its streaming thread: a running thread
    // left to its destructor ends the process.
    if (m_StreamingThread.joinable()) {
        m_StreamQuitEvent.Set();
        m_StreamingThread.join();
    }
    // Cleared before the command registry goes, because the registry's callbacks look the
    // application up here. A pointer to another instance is left alone.
    if (s_pApplication == this)
        s_pApplication = nullptr;
    m_pCommandRegistry.reset();
    m_pCrashDumpHandler.reset();
}

// Startup makes a clock of its own and would replace one set earlier, so another clock has to be
// set after that point. The readers in this class test for null and then take the time as 0.
void IApplication::SetFrameClock(std::unique_ptr<FrameClock> clock)
{
    m_pFrameClock = std::move(clock);
}

IApplication* IApplication::Get()
{
    return s_pApplication;
}

// Takes the address of the text variable rather than the text, so that the second test sees what
// loading the table put there. With the language "German" the path is "Locale/German/Strings.csv".
// When the text is still empty the label itself is returned.
const char* IApplication::LocalizedText(const char* const* textVariable, const char* label)
{
    // Start-up can fail before the game has loaded its string table: load it
    // here so that the message the player sees is not empty.
    if (**textVariable == '\0') {
        std::string language;
        ReadIniString(GetSettingsFileName(), "Locale", "Language", language, "English");
        std::string path = "Locale/" + language + "/Strings.csv";
        if (FileSystem::Get())
            StringTable::LoadStrings(path.c_str());
    }
    if (**textVariable == '\0')
        return label;
    return *textVariable;
}

void IApplication::RegisterLabels()
{
    RegisterEngineCoreLabels();
    RegisterEngineUiLabels();
    RegisterEngineCoreAppLabels();
}

// A missing log or missing data sources end start-up at once. Later failures set ok to false: the
// steps guarded by ok are then skipped, while the others still run. Nothing is undone on failure;
// what was created stays until Shutdown or the destructor. OnStartup runs last, when every guarded
// step before it has succeeded.
bool IApplication::Startup(const StartupInfo& info)
{
    // 1. The session log.
    if (!OpenSessionLog())
        return false;
    bool ok = true;
    // A constant table loaded outside an application (a tool, a test) is let
    // go of: start-up registers its constants afresh and loads them once, as
    // after the last application's shutdown.
    if (GlobalConsts::IsLoaded())
        GlobalConsts::Reset();
    RegisterLabels();

    // 2. Processor affinity.
    std::string forceSingleCore;
    ReadIniString(GetSettingsFileName(), "CPU", "ForceSingleCore", forceSingleCore, "0");
    // The setting counts processors from 1 and 0 switches it off: a value of 1 limits the game to
    // CPU 0.
    int cpu = IniToInt(forceSingleCore);
    if (cpu > 0)
        SetProcessorAffinity(cpu - 1);

    // 3. Where we run.
    char root[1025] = {};
    if (!getcwd(root, sizeof(root) - 1))
        root[0] = '\0';
    LogPrint(1, "Root directory: \"%s\"\n", root);

    // 4. The script interpreter (ends the process when Lua cannot start).
    m_pScriptState = std::make_unique<ScriptState>();
    m_pScriptState->Create();

    // 5. Data sources: nothing else can start without them.
    if (!MountDataSources())
        return false;

    // 6. The start-up configuration.
    const char* configPath = info.m_pConfigPath;
    // A path given by the caller takes precedence over the application's own name for the file. A
    // configuration that does not exist is no error.
    if (!configPath || !*configPath)
        configPath = GetStartupConfigName();
    if (configPath && FileExists(configPath)) {
        LogPrint(2, "Reading startup config (%s)...\n", configPath);
        StartupConfigHandler handler(this);
        LoadScript(handler, configPath, nullptr, nullptr);
    }

    // 7. Floating-point control.
    SetFloatingPointControl();

    // 8, 9. Display and audio settings.
    LogPrint(4, "Attempting to load display.cfg...\n");
    m_DisplayOptions.Load();
    LogPrint(4, "Attempting to load audio.cfg...\n");
    m_AudioOptions.SetFileName("audio.cfg");
    m_AudioOptions.Load();

    // 10, 11. The graphics system (there is no COM to initialise here).
    m_bGraphicsAvailable = ProbeGraphics();
    if (!m_bGraphicsAvailable) {
        // There is no window yet at this step, so the box has no parent.
        platform::ShowMessageBox(m_hWnd.get(),
                                 LocalizedText(&s_CannotCreateDeviceText, "BRIM_CANNOT_CREATE_DEVICE"),
                                 GetName(), platform::MB_OK | platform::MB_ICONWARNING);
        LogWarning("** D3D not available! **\n");
        ok = false;
    } else {
        // The version is the OpenGL version the device asks for (3.3).
        LogDebug("D3D available (SDK version %08x).\n", 0x33u);
    }

    // 12. The window.
    if (m_bGraphicsAvailable) {
        LogPrint(4, "Creating application window...\n");
        m_hInstance = info.m_hInstance;
        if (!CreateMainWindow(info))
            ok = false;
    }

    // 13. The draw device.
    if (m_hWnd) {
        int width = 0, height = 0;
        m_hWnd->GetClientSize(width, height);
        LogPrint(4, "Creating DrawDevice...\n");
        // In a window the device takes the size that the window really got; in full screen it
        // takes the configured size.
        if (!m_DisplayOptions.m_Windowed) {
            width = m_DisplayOptions.m_FullscreenWidth;
            height = m_DisplayOptions.m_FullscreenHeight;
        }
        m_pDrawDevice =
            DrawDevice::Create(m_hWnd.get(), width, height, 0, m_DisplayOptions.GetMultiSampleCount(),
                               m_DisplayOptions.m_Windowed, m_bHardwareCursor);
        // The order matters: the display settings judge themselves by these caps, so the caps are
        // published before DetectDefaults and Validate. The renderer's copy and the gamma come
        // after both and so use the final values.
        PublishDisplayCaps(m_pDrawDevice);
        if (!FileSystem::Get() || !FileSystem::Get()->Exists("display.cfg"))
            m_DisplayOptions.DetectDefaults();
        m_DisplayOptions.Validate();
        PublishRenderSettings(m_DisplayOptions);
        SetGamma(m_DisplayOptions.m_Brightness);
        if (!m_pDrawDevice)
            ok = false;
    }

    // 14. What we run on.
    if (m_pDrawDevice) {
        DeviceCaps caps;
        DrawDevice::GetCaps(m_pDrawDevice, &caps);
        LogPrint(1, "  Driver Name:  %s\tDesc:  %s\n", caps.vendor.c_str(), caps.renderer.c_str());
        LogPrint(1, "  Driver Vendor:  0x%04X Device:  0x%04X SubSys:  0x%04X Revision:  0x%04X\n", 0u, 0u,
                 0u, 0u);
        LogPrint(1,
                 "  Driver Version:  Product:  0x%04X Version:  0x%04X SubVersion:  0x%04X Build:  0x%04X\n",
                 unsigned(caps.glMajorVersion), unsigned(caps.glMinorVersion), 0u, 0u);
        char adapterName[256] = {};
        GetAdapterName(GetDisplayCaps(), m_DisplayOptions.m_Adapter, adapterName, sizeof(adapterName));
        LogPrint(1, "  Adapter:  %d: %s\n", m_DisplayOptions.m_Adapter, adapterName);
        LogPrint(1, "  Resolution:  %dx%d @ %d-Hz\n", m_DisplayOptions.m_FullscreenWidth,
                 m_DisplayOptions.m_FullscreenHeight, m_DisplayOptions.m_Refresh);
        if (caps.glMajorVersion > 0) {
            LogPrint(1, "  Vertex Shader version:  %d.%d\n", caps.shaderMajorVersion,
                     caps.shaderMinorVersion);
            LogPrint(1, "  Pixel Shader version:  %d.%d\n", caps.shaderMajorVersion, caps.shaderMinorVersion);
            LogPrint(1, "  Available Texture Mem:  %d-MB\n", int(GetAvailableTextureMemory() >> 20));
            LogPrint(1, "  Total System Mem:  %d-MB\n", int(GetTotalSystemMemory() >> 20));
        } else {
            LogWarning("** D3D Device not available! **\n");
        }
        static const char* const kThreadLocale[] = {"LC_ALL", "LC_MESSAGES", "LANG", nullptr};
        static const char* const kSystemLocale[] = {"LANG", nullptr};
        static const char* const kUserLocale[] = {"LC_ALL", "LANG", nullptr};
        LogPrint(1,
                 "Windows Locale:\n  Thread Locale ID         = 0x%08x\n  System Default Locale ID = 0x%08x\n"
                 "  User Default LocaleID    = 0x%08x\n",
                 EnvironmentLocaleId(kThreadLocale), EnvironmentLocaleId(kSystemLocale),
                 EnvironmentLocaleId(kUserLocale));
    }

    // 15. Timers.
    LogPrint(4, "Initalizing timers...\n");
    if (ok && !InitTimers())
        ok = false;

    // 16. The streaming sound thread.
    LogPrint(4, "Initializing Streaming sound update thread...\n");
    if (ok && !StartStreamingThread())
        ok = false;

    // 17. Tunable constants: loaded even after a failure.
    LogPrint(4, "Initalizing GlobalConsts...\n");
    // Runs without the ok test and before the texture, effect, sprite and font systems start, so
    // these find the constants loaded.
    GlobalConsts::LoadAll();

    LogPrint(4, "Initalizing textures...\n");
    if (ok && !InitTextureSystem(m_pDrawDevice))
        ok = false;
    LogPrint(4, "Initalizing effect pool...\n");
    if (ok && !InitEffectLibrary(m_pDrawDevice))
        ok = false;
    LogPrint(4, "Initalizing sprites...\n");
    if (ok && !InitSprites(m_pDrawDevice))
        ok = false;
    LogPrint(4, "Initializing keymap...\n");
    if (ok && !KeyMap::BuildReverseMap())
        ok = false;
    LogPrint(4, "Initializing Font...\n");
    if (ok && !InitFontSystem(m_pDrawDevice))
        ok = false;

    if (ok) {
        // Made before the panel manager, whose time source reads it. That function looks at
        // m_pFrameClock on each call instead of keeping the pointer, so it follows a clock
        // replaced by SetFrameClock.
        m_pFrameClock = std::make_unique<FrameClock>();
        LogPrint(4, "Creating SimplePainter...\n");
        m_pSimplePainter = CreateSimplePainter(m_pDrawDevice);
        if (!m_pSimplePainter)
            ok = false;
    }
    if (ok) {
        LogPrint(4, "Creating PanelManager...\n");
        if (!CreatePanelManager(m_hWnd.get(), m_pDrawDevice, &m_pPanelManager))
            ok = false;
        else
            m_pPanelManager->SetTimeSource(
                [this] { return m_pFrameClock ? m_pFrameClock->GetTotalSeconds() : 0.0; });
    }
    if (ok && !LoadingProgress::Create())
        ok = false;
    if (ok)
        EntityClassRegistry::RelinkHierarchy();
    if (ok) {
        LogPrint(4, "Executing IApplication::OnStartup()...\n");
        ok = OnStartup();
    }
    return ok;
}

// Calling it again while the thread is held does nothing and returns true. The thread gets the
// addresses of two events that are members of this object, so it must be joined before the object
// goes; Shutdown does this, and the destructor where Shutdown did not run.
bool IApplication::StartStreamingThread()
{
    if (m_StreamingThread.joinable())
        return true;
    // std::thread reports that no thread could be made by throwing; here that becomes a plain
    // false for Startup.
    try {
        m_StreamingThread = std::thread(StreamingThreadProc, &m_StreamUpdateEvent, &m_StreamQuitEvent);
    } catch (const std::system_error& error) {
        LogWarning("StartStreamingThread: %s\n", error.what());
        return false;
    }
    // The thread only waits and refills buffers: give it the highest priority
    // the system allows us; without the right to raise it, it keeps the default.
    sched_param param{};
    // Even the lowest SCHED_RR priority runs ahead of normally scheduled threads. Being refused it
    // is not a failure, and the function still returns true.
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (pthread_setschedparam(m_StreamingThread.native_handle(), SCHED_RR, &param) != 0)
        LogDebug("StartStreamingThread: running at normal priority\n");
    return true;
}

void IApplication::Run()
{
    while (RunFrame()) {
    }
}

// The clock ticks first so that the panels and Update work with the time of this frame. Messages
// are handled after drawing, so their effects show in the next frame. The result is false, which
// ends Run, after a quit message or when IsRunning was false; in the second case the messages are
// still handled, but nothing is drawn.
bool IApplication::RunFrame()
{
    if (m_pFrameClock)
        m_pFrameClock->Tick();
    if (m_pPanelManager)
        m_pPanelManager->Update();
    Update();
    // Set again after Update, so that a rounding mode changed during it does not carry over into
    // drawing or the next frame.
    SetFloatingPointControl();
    double total = m_pFrameClock ? m_pFrameClock->GetTotalSeconds() : 0.0;
    if (total >= m_NextPollTime) {
        // Counted from the present time, not from the last due time: a poll at 10.2 s sets the
        // next for 10.7 s, and a long stall is followed by one poll instead of a series.
        m_NextPollTime = total + 0.5;
        m_pCommandRegistry->PollStates();
    }
    bool running = IsRunning();
    if (running && IsShowing())
        Render();
    if (!PumpMessages())
        return false;
    if (running)
        WaitForNextFrame();
    return running;
}

// On a 60 Hz display the period is 0.95 / 60, about 0.0158 s; a rate of 0 takes the default. The
// max keeps a slow display from being sped up when the game loses focus: at 30 Hz the period is
// about 0.0317 s, which stays above the 0.02 s for an inactive window.
double IApplication::GetFramePeriod()
{
    const int rate = m_hWnd ? m_hWnd->GetRefreshRate() : 0;
    double period = (1.0 - kFramePeriodSlack) / (rate > 0 ? rate : kDefaultRefreshRate);
    // A battle runs in real time: its frames keep their pace, drawn or not.
    if (!MaySleepWhenInactive())
        return period;
    if (!IsShowing())
        return std::max(period, kHiddenFramePeriod);
    if (!m_bActive)
        return std::max(period, kInactiveFramePeriod);
    return period;
}

// Waits for what is left of the period since the last call ended: with a period of 15.8 ms and 6
// ms of work it sleeps about 9.8 ms. A late frame does not sleep, and the next period starts from
// now, so lost time is not made up by a burst of short frames. The steady clock does not jump when
// the system time is changed.
void IApplication::WaitForNextFrame()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point due = m_FrameStart + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(GetFramePeriod()));
    if (Clock::now() < due)
        std::this_thread::sleep_until(due);
    m_FrameStart = Clock::now();
}

// A lost device skips this frame's drawing; CheckDevice is called again on the next frame, before
// the state is tested.
void IApplication::Render()
{
    if (!m_pDrawDevice)
        return;
    m_pDrawDevice->CheckDevice();
    if (m_pDrawDevice->IsDeviceLost())
        return;
    m_pDrawDevice->BeginScene();
    OnRender();
    m_pDrawDevice->EndScene();
    m_pDrawDevice->Present();
}

// Handles everything in the queue and returns false if a quit message was among it. Without a
// window it returns true, so that a run without one goes on.
bool IApplication::PumpMessages()
{
    if (!m_hWnd)
        return true;
    bool quit = false;
    platform::WindowMessage message;
    for (;;) {
        // Set before each message and not once per call, because the message just handled may have
        // moved the focus into or out of a text field. Without a panel manager text input stays
        // on.
        m_hWnd->SetTextInput(!m_pPanelManager || m_pPanelManager->HasTextFocus());
        if (!m_hWnd->PeekMessage(message))
            break;
        if (message.message == platform::WM_QUIT) {
            // The loop goes on after a quit message, so those queued behind it are still handled.
            quit = true;
            continue;
        }
        WindowProc(m_hWnd.get(), message.message, message.wParam, message.lParam);
    }
    return !quit;
}

// Offers the event in a fixed order: the built-in switches, PreHandleEvent, the panels,
// PostHandleEvent, and last the hot keys. The first to return true ends the search, so a panel
// that takes a key keeps it from triggering a command.
bool IApplication::HandleEvent(const InputEvent& event)
{
    if (event.type == InputEventType::Key && event.key.action == KEY_ACTION_PRESSED) {
        uint32_t modifiers = GetModifierState();
        if ((modifiers & MODIFIER_CTRL) && (modifiers & 0x100)) {
            if (event.key.key == KEY_F1 + 1) {
                // Steps through the levels 0 to 4 and starts over: from 4, (4 + 1) % 5 gives 0.
                SetConsoleVerbosity((GetConsoleVerbosity() + 1) % 5);
                return true;
            }
            if (event.key.key == KEY_F1 + 5) {
                g_bRenderByPasses = !g_bRenderByPasses;
                LogDebug(g_bRenderByPasses ? "RenderMethod:  Passes\n" : "RenderMethod:  Meshes\n");
                return true;
            }
        }
    }
    if (PreHandleEvent(event))
        return true;
    if (m_pPanelManager && m_pPanelManager->HandleInput(event))
        return true;
    if (PostHandleEvent(event))
        return true;
    return m_pCommandRegistry->HandleKey(event);
}

int64_t IApplication::WindowProc(platform::Window* window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (!s_pApplication)
        return 0;
    return s_pApplication->HandleWindowMessage(window, message, wParam, lParam);
}

// A result other than 0 means that the message is used up. With 0 it is still translated to an
// input event after the switch, so a case that must keep the panels from seeing a message has to
// set result or return.
int64_t IApplication::HandleWindowMessage(platform::Window* window, uint32_t message, uint64_t wParam,
                                          int64_t lParam)
{
    using namespace platform;
    int64_t result = 0;
    switch (message) {
    case WM_SIZE:
        m_bMinimised = wParam == SIZE_MINIMIZED;
        // m_bResizing is set while SetWindowMode does its work; a size message that arrives then
        // must not present, as the device is being resized.
        if (!m_bResizing && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) && m_pDrawDevice)
            m_pDrawDevice->Present();
        break;
    case WM_CLOSE:
        // On yes the quit message goes through the queue: PumpMessages finds it and RunFrame
        // returns false. On any other answer result stays 0 and the game goes on.
        if (ShowMessageBox(window, LocalizedText(&s_ConfirmQuitText, "BRIM_CONFIRM_QUIT"), GetName(),
                           MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (window)
                window->PostMessage(WM_QUIT, 0);
            result = 1;
        }
        break;
    case WM_ACTIVATEAPP:
        m_bActive = wParam == 1;
        break;
    case WM_SHOWWINDOW:
        m_bHidden = wParam == 0;
        break;
    case WM_SETCURSOR:
        if (LowWord(uint64_t(lParam)) == HTCLIENT && m_bHardwareCursor && m_pDrawDevice) {
            m_pDrawDevice->ApplyCursor();
            return 1;
        }
        break;
    case WM_SYSKEYDOWN:
        if (wParam == uint64_t(VK_RETURN)) {
            // Bits 1-4 of the repeat count: a held Alt+Enter toggles only once.
            if ((lParam & 0x1E) == 0) {
                // Changes a copy, because SetDisplayOptions compares the new options with
                // m_DisplayOptions to see whether the mode changes. Setting the member directly
                // would hide the change and leave the window as it was.
                DisplayOptions options = m_DisplayOptions;
                options.m_Windowed = !options.m_Windowed;
                SetDisplayOptions(options);
                options.Save();
                result = 1;
            }
            // A repeat gets no processing at all.
            return result;
        }
        break;
    case WM_SIZING: {
        // lParam carries the address of the rectangle being dragged.
        auto* rect = reinterpret_cast<SizingRect*>(lParam);
        // Returning 1 reports that the rectangle may have been changed in place.
        if (!m_bResizing && rect &&
            ClampSizingRect(m_DisplayOptions.m_Windowed, int(wParam), m_DisplayOptions.m_MinWidth,
                            m_DisplayOptions.m_MinHeight, *rect))
            result = 1;
        break;
    }
    case WM_EXITSIZEMOVE:
        // The end of a drag stores the new size in the pair that belongs to the present mode, so
        // the size kept for the other mode is not overwritten. The options are applied first and
        // then saved.
        if (!m_bResizing && window) {
            int width = 0, height = 0;
            window->GetClientSize(width, height);
            DisplayOptions options = m_DisplayOptions;
            if (options.m_Windowed) {
                options.m_Width = width;
                options.m_Height = height;
            } else {
                options.m_FullscreenWidth = width;
                options.m_FullscreenHeight = height;
            }
            SetDisplayOptions(options);
            options.Save();
        }
        break;
    default:
        break;
    }

    if (result == 0) {
        // Ctrl+Alt combinations are ordinary key strokes (the engine's own hot
        // keys among them); only Alt alone makes a system key.
        uint32_t translated = message;
        if ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && (GetModifierState() & MODIFIER_CTRL))
            translated = message == WM_SYSKEYDOWN ? WM_KEYDOWN : WM_KEYUP;
        InputEvent event;
        if (TranslateWindowMessage(event, window, translated, wParam, lParam))
            HandleEvent(event);
    }
    return result;
}

// On failure m_hWnd stays empty, and Startup then makes no device.
bool IApplication::CreateMainWindow(const StartupInfo& info)
{
    const char* className = info.m_pClassName ? info.m_pClassName : kDefaultClassName;
    // The class name is what desktops group the window by.
    platform::SetWindowClassName(className);

    platform::WindowDesc desc;
    desc.title = GetName();
    bool windowed = m_DisplayOptions.m_Windowed;
    desc.clientWidth = windowed ? m_DisplayOptions.m_Width : m_DisplayOptions.m_FullscreenWidth;
    desc.clientHeight = windowed ? m_DisplayOptions.m_Height : m_DisplayOptions.m_FullscreenHeight;
    // A configured size below the minimum is raised to it: a width of 640 with a minimum of 1024
    // opens at 1024.
    desc.clientWidth = std::max(desc.clientWidth, m_DisplayOptions.m_MinWidth);
    desc.clientHeight = std::max(desc.clientHeight, m_DisplayOptions.m_MinHeight);
    desc.fullscreen = !windowed;
    desc.refreshRate = m_DisplayOptions.m_Refresh;
    desc.hidden = info.m_ShowCommand == 0;
    m_hWnd = platform::Window::Create(desc);
    if (!m_hWnd) {
        ShowLastErrorBox();
        return false;
    }
    SetUIAlertWindow(m_hWnd.get());
    // The desktop enforces the minimum size while the user drags the frame.
    m_hWnd->SetMinimumClientSize(m_DisplayOptions.m_MinWidth, m_DisplayOptions.m_MinHeight);
    if (windowed) {
        int desktopWidth = 0, desktopHeight = 0;
        if (m_hWnd->GetDesktopSize(desktopWidth, desktopHeight)) {
            int left = 0, top = 0;
            CenterWindowOnMonitor(desc.clientWidth, desc.clientHeight, 0, 0, desktopWidth, desktopHeight,
                                  left, top);
            m_hWnd->SetClientOrigin(left, top);
        }
    }
    m_hWnd->Show();
    return true;
}

// Applies the options but does not save them; callers that want them kept call Save themselves. On
// a change of mode ResizeDisplay runs twice, first from SetWindowMode with the old sizes and then
// below with the new ones.
void IApplication::SetDisplayOptions(const DisplayOptions& options)
{
    if (options.m_Windowed != m_DisplayOptions.m_Windowed) {
        // Flipped before the call, because SetWindowMode reads this member as the mode to go to.
        m_DisplayOptions.m_Windowed = !m_DisplayOptions.m_Windowed;
        SetWindowMode(options.m_Windowed, options.m_MinWidth, options.m_MinHeight);
    }
    // The remaining options are stored before they are published, and published before the effects
    // choose their techniques again, so that the choice is made by the new shader level.
    m_DisplayOptions = options;
    PublishRenderSettings(m_DisplayOptions);
    // The shader level may have changed.
    if (EffectLibrary* library = GetEffectLibrary())
        library->ReselectTechniques();
    int width = options.m_Windowed ? options.m_Width : options.m_FullscreenWidth;
    int height = options.m_Windowed ? options.m_Height : options.m_FullscreenHeight;
    ResizeDisplay(width, height, options.m_Windowed, m_hWnd.get(), m_pDrawDevice, m_pPanelManager,
                  options.m_Refresh);
}

// Changes the mode for this session without saving it. As in SetDisplayOptions, the member is
// flipped before SetWindowMode reads it.
void IApplication::SetWindowed(bool windowed)
{
    if (windowed == m_DisplayOptions.m_Windowed)
        return;
    m_DisplayOptions.m_Windowed = !m_DisplayOptions.m_Windowed;
    SetWindowMode(windowed, m_DisplayOptions.m_MinWidth, m_DisplayOptions.m_MinHeight);
}

// Expects m_DisplayOptions.m_Windowed to hold the new mode already. While m_bResizing is set,
// HandleWindowMessage neither presents, nor clamps a drag, nor takes over a window size, so the
// switch does not disturb the stored options.
void IApplication::SetWindowMode(bool windowed, int minWidth, int minHeight)
{
    m_bResizing = true;
    int width = m_DisplayOptions.m_FullscreenWidth;
    int height = m_DisplayOptions.m_FullscreenHeight;
    if (m_DisplayOptions.m_Windowed && m_hWnd)
        m_hWnd->GetClientSize(width, height);
    if (m_hWnd)
        m_hWnd->SetFullscreen(!windowed, width, height, m_DisplayOptions.m_Refresh);
    ResizeDisplay(width, height, windowed, m_hWnd.get(), m_pDrawDevice, m_pPanelManager,
                  m_DisplayOptions.m_Refresh);
    // Done last, when the window has left full screen and has its new size.
    if (windowed && m_hWnd) {
        int desktopWidth = 0, desktopHeight = 0;
        if (m_hWnd->GetDesktopSize(desktopWidth, desktopHeight)) {
            int left = 0, top = 0;
            CenterWindowOnMonitor(width, height, 0, 0, desktopWidth, desktopHeight, left, top);
            m_hWnd->SetClientOrigin(left, top);
        }
    }
    m_bResizing = false;
}

// One ramp serves red, green and blue, so the colours keep their balance. A brightness of 1 gives
// the straight ramp, which Shutdown uses to put the screen back to normal.
void IApplication::SetGamma(float brightness)
{
    if (!m_hWnd)
        return;
    uint16_t ramp[256];
    ComputeGammaRamp(brightness, ramp);
    m_hWnd->SetGammaRamp(ramp, ramp, ramp);
}

// Takes things down from the top: the streaming thread is joined first, OnShutdown runs while the
// engine's systems still exist, then go the panels and the painter, then the systems that were
// started with the device, and after them the device. The window goes last, because the device was
// made on it and the gamma has to be reset through it.
void IApplication::Shutdown()
{
    if (m_bShutDown)
        return;
    // Set before any work, so that a second call, even one made from OnShutdown, returns at once.
    m_bShutDown = true;
    SetGamma(1.0f);
    if (m_StreamingThread.joinable()) {
        m_StreamQuitEvent.Set();
        m_StreamingThread.join();
    }
    OnShutdown();
    DestroyPanelManager(m_pPanelManager);
    SafeRelease(m_pSimplePainter);
    m_pFrameClock.reset();
    ShutdownFontSystem();
    ShutdownSprites();
    ShutdownEffectLibrary();
    ShutdownTextureSystem();
    GlobalConsts::Reset();
    LoadingProgress::Destroy();
    ShutdownTimers();
    SafeRelease(m_pDrawDevice);
    m_bGraphicsAvailable = false;
    if (m_pScriptState)
        m_pScriptState->Close();
    CloseSessionLog();
    // The alert window is a plain pointer to the window destroyed on the next step, so it is
    // cleared first.
    SetUIAlertWindow(nullptr);
    m_hWnd.reset();
}

// Without a window both coordinates are 0.
void IApplication::GetCursorClientPos(int& x, int& y) const
{
    x = y = 0;
    if (m_hWnd)
        m_hWnd->GetCursorClientPos(x, y);
}

// Position on the screen and size of the client area; all four are 0 without a window.
void IApplication::GetClientRectOnScreen(int& x, int& y, int& width, int& height) const
{
    x = y = width = height = 0;
    if (!m_hWnd)
        return;
    m_hWnd->GetClientOrigin(x, y);
    m_hWnd->GetClientSize(width, height);
}

void IApplication::FlashWindow()
{
    if (m_hWnd)
        m_hWnd->Flash();
}

uint64_t IApplication::GetTotalSystemMemory()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // sysconf gives -1 for a value it cannot tell, which the test above turns into 0. Both factors
    // are widened before the product: 4194304 pages of 4096 bytes are 17179869184 bytes.
    return uint64_t(pages) * uint64_t(pageSize);
}

// This is the estimate published when the device was created, not a measure of what is free now.
// The shift turns MiB into bytes: 2048 MiB give 2147483648.
uint64_t IApplication::GetAvailableTextureMemory() const
{
    if (!m_pDrawDevice)
        return 0;
    return uint64_t(GetDisplayCaps().m_TextureMemoryMiB) << 20;
}

bool IApplication::IsHovered(const Panel* panel) const
{
    return m_pPanelManager && m_pPanelManager->GetHover() == panel;
}

// Runs the game's Update alone: no clock tick, no drawing and no window messages, unlike RunFrame.
void UpdateApplication()
{
    if (IApplication* application = IApplication::Get())
        application->Update();
}

// Shows nothing when the platform has no error text.
void ShowLastErrorBox()
{
    const char* text = platform::GetLastErrorText();
    if (!*text)
        return;
    platform::ShowMessageBox(nullptr, text, "Brim Windows API Error",
                             platform::MB_OK | platform::MB_ICONINFORMATION);
}

// A 1280x720 window on a 1920x1080 desktop at 0, 0 gets left 320 and top 180. A window larger than
// the area gets a negative position, so that it sticks out equally on both sides.
void CenterWindowOnMonitor(int clientWidth, int clientHeight, int workLeft, int workTop, int workWidth,
                           int workHeight, int& left, int& top)
{
    left = workLeft + (workWidth - clientWidth) / 2;
    top = workTop + (workHeight - clientHeight) / 2;
}

// Moves the edge being dragged and holds the opposite one. With a minimum width of 800 and a
// rectangle from 100 to 700, dragging the left edge gives left = 700 - 800 = -100, while dragging
// the right edge gives right = 900. True means that the edge was a known one, even if the size was
// already large enough; for an unknown edge the rectangle is untouched.
bool ClampSizingRect(bool windowed, int edge, int minWidth, int minHeight, SizingRect& rect)
{
    // The window's frame belongs to the desktop here: outer and client sizes agree.
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    int clampedWidth = std::max(minWidth, width);
    int clampedHeight = std::max(minHeight, height);
    switch (edge) {
    case WMSZ_TOP:
    case WMSZ_TOPLEFT:
    case WMSZ_TOPRIGHT:
        rect.top = rect.bottom - clampedHeight;
        break;
    case WMSZ_BOTTOM:
    case WMSZ_BOTTOMLEFT:
    case WMSZ_BOTTOMRIGHT:
        rect.bottom = rect.top + clampedHeight;
        break;
    // Listed so that they get past the default, which returns false; their work is done in the
    // second switch.
    case WMSZ_LEFT:
    case WMSZ_RIGHT:
        break;
    default:
        return false;
    }
    switch (edge) {
    case WMSZ_LEFT:
    case WMSZ_TOPLEFT:
    case WMSZ_BOTTOMLEFT:
        rect.left = rect.right - clampedWidth;
        break;
    case WMSZ_RIGHT:
    case WMSZ_TOPRIGHT:
    case WMSZ_BOTTOMRIGHT:
        rect.right = rect.left + clampedWidth;
        break;
    default:
        break;
    }
    return true;
}

// In full screen the size is first matched to a mode that the display has; with no modes listed
// the request stands. Window, device and panels then get the same width and height, in that order,
// so the panels lay themselves out when the device already has its new size. Each of the three may
// be null and is then passed over.
void ResizeDisplay(int width, int height, bool windowed, platform::Window* window, DrawDevice* drawDevice,
                   PanelManager* panelManager, int refreshRate)
{
    if (!windowed) {
        std::vector<DisplayMode> modes = ListDisplayModes(AdapterModes());
        if (!modes.empty()) {
            int wantedWidth = width, wantedHeight = height, wantedRefresh = refreshRate;
            ChooseFullscreenMode(modes, width, height, refreshRate, wantedWidth, wantedHeight, wantedRefresh);
        }
    }
    LogDebug("Resizing display (%ux%u, %s)...\n", unsigned(width), unsigned(height),
             windowed ? "windowed" : "fullscreen");
    if (windowed && window)
        window->SetClientSize(width, height);
    if (drawDevice)
        drawDevice->Resize(width, height, refreshRate, windowed);
    if (panelManager) {
        // Goes straight to the panel manager and not through HandleEvent, so the application's own
        // event hooks do not see it.
        InputEvent event;
        event.type = InputEventType::Resized;
        event.rect = RectEventData{0, 0, width, height};
        panelManager->HandleInput(event);
    }
}

std::vector<DisplayMode> EnumerateDisplayModes()
{
    return ListDisplayModes(AdapterModes());
}

// Brightness 1 gives exponent 1, a straight line: entry 63 is 0.25 * 65535 + 0.5, cut to 16384.
// Brightness 1.5 gives exponent 0.5 and lifts the same entry to 32768. At brightness 2 the
// exponent is 0 and every entry is 65535.
void ComputeGammaRamp(float brightness, uint16_t ramp[256])
{
    double exponent = 2.0 - double(brightness);
    for (int i = 0; i < 256; ++i) {
        double value = std::pow((i + 1) / 256.0, exponent) * 65535.0 + 0.5;
        // The clamp keeps the value within 16 bits: for brightness above 2 the exponent is
        // negative and the power exceeds 1.
        value = std::clamp(std::trunc(value), 0.0, 65535.0);
        ramp[i] = uint16_t(value);
    }
}

// The control state belongs to the calling thread, so a call here does not affect other threads
// that are already running.
void SetFloatingPointControl()
{
#if defined(__x86_64__) || defined(__i386__)
    // SSE arithmetic has no x87 precision control: round to nearest and keep
    // denormals (flush-to-zero and denormals-are-zero off); the exception masks
    // stay as they are.
    constexpr unsigned kRoundingMask = 0x6000;
    constexpr unsigned kFlushToZero = 0x8000;
    constexpr unsigned kDenormalsAreZero = 0x0040;
    // Both rounding bits at 0 mean round to nearest, so clearing the mask sets all three
    // properties at once and leaves the other bits of the register as read.
    _mm_setcsr(_mm_getcsr() & ~(kRoundingMask | kFlushToZero | kDenormalsAreZero));
#else
    std::fesetround(FE_TONEAREST);
#endif
}

void RegisterEngineApplicationLabels()
{
    // __FILE__ names the source file that it stands in, so this call has to stay in the same file
    // as the two strings declared at the top.
    RegisterLabelsDeclaredIn(__FILE__);
}
