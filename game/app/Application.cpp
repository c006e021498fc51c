#include "game/app/Application.h"

#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/render/DrawDevice.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/PanelManager.h"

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
    std::string strings = "Locale/" + m_Language + "/Strings.csv";
    LogPrint(4, "Loading string table (%s)...\n", strings.c_str());
    if (!StringTable::Load(strings.c_str()))
        LogWarning("Application::OnStartup: no string table %s\n", strings.c_str());

    LogPrint(4, "Initializing SoundSystem...\n");
    if (!SoundManager::Init())
        return false;
    return true;
}

void Application::OnShutdown()
{
    SoundManager::Shutdown();
    StringTable::ClearLoadedFlags();
}

void Application::Update()
{
    ++m_FrameCount;
}

bool Application::IsRunning()
{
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
