#include "game/app/Application.h"

#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/render/DrawDevice.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/PanelManager.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

#include <strings.h>

#include <cstdlib>

namespace {
Application* s_pExitApplication = nullptr;

bool ConfigFlag(const char* value)
{
    return atoi(value) != 0 || strcasecmp(value, "true") == 0 || strcasecmp(value, "on") == 0;
}
} // namespace

Application::Application()
{
    ReadIniString(GetSettingsFileName(), "Locale", "Language", m_Language, "English");
    if (const char* frames = getenv("QUORVANE_QUIT_AFTER_FRAMES"))
        m_QuitAfterFrames = strtoull(frames, nullptr, 10);
}

Application::~Application() = default;

bool Application::MaySleepWhenInactive()
{
    // No battle can run yet.
    return true;
}

bool Application::OnStartup()
{
    // The string table comes before the definitions, which check that their
    // display names are localized. The first step that fails stops start-up.
    std::string strings = "Locale/" + m_Language + "/Strings.csv";
    LogPrint(4, "Loading string table (%s)...\n", strings.c_str());
    if (!StringTable::Load(strings.c_str()))
        LogWarning("Application::OnStartup: no string table %s\n", strings.c_str());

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
    if (!SoundManager::Init())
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
    SoundManager::Shutdown();
    m_pDefinitions.reset();
    StringTable::ClearLoadedFlags();
}

void Application::Update()
{
    ++m_FrameCount;
    if (m_pSingleInstance && m_pSingleInstance->PollRaiseRequest() && GetWindow())
        GetWindow()->Raise();
}

bool Application::IsRunning()
{
    // Dialog results reach their owners here, where no panel code is running.
    if (PanelManager* panels = GetPanelManager())
        panels->GetDialogManager()->DispatchResults();
    return m_QuitAfterFrames == 0 || m_FrameCount < m_QuitAfterFrames;
}

void Application::OnRender()
{
    DrawDevice* device = GetDrawDevice();
    if (!device)
        return;
    static const float kBackground[4] = {0.01f, 0.02f, 0.05f, 1.0f};
    device->Clear(kBackground, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
    if (PanelManager* panels = GetPanelManager())
        panels->Render();
}

void Application::OnConfigValue(const char* key, const char* value)
{
    if (strcasecmp(key, "language") == 0)
        m_Language = value;
    else if (strcasecmp(key, "music") == 0)
        m_bMusic = ConfigFlag(value);
    else if (strcasecmp(key, "speech") == 0)
        m_bSpeech = ConfigFlag(value);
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
