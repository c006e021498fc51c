#include "game/app/Application.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/NetworkConfig.h"
#include "engine/render/DrawDevice.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/app/AppVersion.h"
#include "game/app/DefinitionLabels.h"
#include "game/app/GameMessages.h"
#include "game/app/MessageBoxQueue.h"
#include "game/app/Motd.h"
#include "game/app/MousePointers.h"
#include "game/app/MusicCues.h"
#include "game/app/PlayerColors.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/Screenshot.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StrategyMessages.h"
#include "platform/Window.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/SingleInstance.h"

#include <signal.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {
Application* s_pExitApplication = nullptr;

const char* QuitSignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}
} // namespace

Application::Application()
{
    ParseVersion();
    m_pSettings = std::make_unique<AppSettings>();
    SetAppSettings(m_pSettings.get());
    m_pScreenshotKey = std::make_unique<ScreenshotKey>(*this);
    // The network settings are read once, as the file stands at start.
    GetNetworkConfig();
    if (const char* frames = getenv("QUORVANE_QUIT_AFTER_FRAMES"))
        m_QuitAfterFrames = strtoull(frames, nullptr, 10);
    m_pStrategyApp = std::make_unique<StrategyApp>(*this);
}

Application::~Application()
{
    ReleaseNetworkGames();
    m_pMessageQueue.reset();
    ResetMotd();
    if (GetAppSettings() == m_pSettings.get())
        SetAppSettings(nullptr);
}

void Application::PushScriptClient(IStrategyClient* client)
{
    ScriptClientStack::Push(client);
}

void Application::PopScriptClient()
{
    ScriptClientStack::Pop();
}

bool Application::MaySleepWhenInactive()
{
    // No battle can run yet.
    return true;
}

void Application::RegisterLabels()
{
    RegisterDefinitionLabels();
    const char* path = getenv("QUORVANE_WRITE_REGISTERED");
    if (!path || !*path)
        return;
    std::string text;
    for (const std::string& label : StringTable::GetRegisteredLabels())
        text += "label " + label + "\n";
    for (const auto& [key, entry] : GlobalConsts::GetEntries())
        text += "constant " + key + "\n";
    FILE* file = fopen(path, "w");
    bool written = file && fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file && fclose(file) != 0)
        written = false;
    if (!written)
        LogWarning("Application::RegisterLabels: cannot write %s\n", path);
}

bool Application::OnStartup()
{
    // Message ids are registration order: every machine registers the same list
    // before anything can reach the network. The game's families offer their
    // classes first; the rest of the list keeps its places.
    RegisterGameMessages();

    // Profiles of the older format become profile files before anything reads one.
    ConvertOldProfiles();

    LoadMousePointers();
    SetMousePointer(MOUSE_POINTER_DEFAULT);

    // The string table comes before the definitions, which check that their
    // display names are localized. The first step that fails stops start-up.
    // Its labels were registered at the start of Startup (RegisterLabels).
    std::string strings = "Locale/" + GetLanguage() + "/Strings.csv";
    LogPrint(4, "Loading string table (%s)...\n", strings.c_str());
    if (!StringTable::Load(strings.c_str()))
        LogWarning("Application::OnStartup: no string table %s\n", strings.c_str());
    // The current profile's default name is a localised text.
    std::error_code profilesError;
    std::filesystem::create_directory("Profiles", profilesError);
    SwitchProfile(GetCurrentProfile().c_str());
    LogPrint(1, "Quorvane %s\n", GetLongVersionText().c_str());

    // Message boxes have their texts from here on; the command line's join
    // problems are the first.
    m_pMessageQueue = std::make_unique<MessageBoxQueue>(GetRootPanelRect(), GetDialogManager());
    if (!m_CommandLine.empty())
        ParseCommandLine(m_CommandLine);

    if (!StartNetworkLayer())
        return false;
    LogPrint(4, "Initializing SpeciesEdict...\n");
    if (!SpeciesInfo::Init())
        return false;
    LogPrint(4, "Initializing ShipClassEdict...\n");
    if (!ShipClassEdict::Init())
        return false;
    LogPrint(4, "Loading game definitions...\n");
    m_pDefinitions = std::make_unique<GameDefinitions>();
    if (!m_pDefinitions->LoadGameDefinitions())
        return false;

    LogPrint(4, "Initializing SoundSystem...\n");
    if (!SoundManager::Init(m_AudioOptions))
        return false;
    LogPrint(4, "Initializing SpeechEvents...\n");
    SpeechEvents::SetClock([this] { return GetClockSeconds(); });
    if (!SpeechEvents::Init(GetLanguage()))
        return false;

    LogPrint(4, "Initializing PlayerColorDictionary...\n");
    if (!PlayerColors::Load())
        return false;
    LogPrint(4, "Initializing BadgeDictionary...\n");
    if (!BadgeTable::Load())
        return false;
    LogPrint(4, "Initializing AvatarDictionary...\n");
    if (!AvatarTable::Load())
        return false;
    return true;
}

void Application::OnShutdown()
{
    LogPrint(4, "Executing Application::OnShutdown()...\n");
    m_pMessageQueue.reset();
    ResetMotd();
    SpeechEvents::Shutdown();
    StopMusicCue();
    LogPrint(4, "Shutting down SoundSystem...\n");
    SoundManager::Shutdown();
    ShutdownNetworkLayer();
    // A game still running at exit ends here, before what it uses goes.
    m_pStrategyApp->EndGame();
    m_pStrategyApp->Shutdown();
    LogPrint(4, "Releasing game definitions...\n");
    m_pDefinitions.reset();
    BadgeDictionary::Get().Clear();
    AvatarDictionary::Get().Clear();
    PlayerColors::Clear();
    StringTable::ClearLoadedFlags();
    ReleaseMousePointers();
}

void Application::Update()
{
    SpeechEvents::Update();
    UpdateMotd();
    if (m_bJoinRequested) {
        m_bJoinRequested = false;
        // The join by address starts here with the network screens (application network issue).
    }
    ++m_FrameCount;
    if (m_pSingleInstance && m_pSingleInstance->PollRaiseRequest() && GetWindow())
        GetWindow()->Raise();
    UpdateNetworkGames();
    m_pStrategyApp->Update();
}

bool Application::IsRunning()
{
    // Dialog results reach their owners here, where no panel code is running.
    if (PanelManager* panels = GetPanelManager())
        panels->GetDialogManager()->DispatchResults();
    // Ctrl+C or SIGTERM: quit as closing the window would, without asking.
    if (int signalNumber = platform::GetQuitSignal()) {
        LogPrint(1, "Quit requested by %s.\n", QuitSignalName(signalNumber));
        return false;
    }
    return m_QuitAfterFrames == 0 || m_FrameCount < m_QuitAfterFrames;
}

Rect Application::GetRootPanelRect() const
{
    PanelManager* panels = GetPanelManager();
    if (!panels)
        return IStrategyAppHost::GetRootPanelRect();
    int width = 0;
    int height = 0;
    panels->GetClientArea(width, height);
    if (width <= 0 || height <= 0)
        return IStrategyAppHost::GetRootPanelRect();
    return Rect{0, 0, width, height};
}

DialogManager* Application::GetDialogManager() const
{
    PanelManager* panels = GetPanelManager();
    return panels ? panels->GetDialogManager() : nullptr;
}

void Application::OnRender()
{
    DrawDevice* device = GetDrawDevice();
    if (!device)
        return;
    static const float kBackground[4] = {0.01f, 0.02f, 0.05f, 1.0f};
    device->Clear(kBackground, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
    PanelManager* panels = GetPanelManager();
    if (panels && m_bUIVisible)
        panels->Render();
}

bool Application::PreHandleEvent(const InputEvent& event)
{
    if (event.type == InputEventType::Resized && m_pMessageQueue) {
        m_pMessageQueue->SetArea(Rect{event.rect.x, event.rect.y, event.rect.width, event.rect.height});
        m_pMessageQueue->Reposition();
    }
    return m_pScreenshotKey && m_pScreenshotKey->OnScreenshotKey(event);
}

void Application::ShowMessage(const char* title, const char* text)
{
    if (m_pMessageQueue)
        m_pMessageQueue->Add(title, text);
}

void Application::OnConfigValue(const char* key, const char* value)
{
    m_pSettings->ReadSettings(key, value);
}

double Application::GetClockSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Application::SleepMilliseconds(int32_t milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetExitApplication(Application* application)
{
    s_pExitApplication = application;
}

void ExitHandler()
{
    Application* application = s_pExitApplication;
    s_pExitApplication = nullptr;
    if (!application)
        return;
    application->Shutdown();
    delete application;
}
