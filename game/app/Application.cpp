#include "game/app/Application.h"

#include "game/app/AppChatLink.h"
#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/diplomacy/ChatWindow.h"

#include "game/app/StrategyScreenLink.h"
#include "game/ui/screens/StarMapScreen.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/StringTable.h"
#include "engine/core/app/FrameClock.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/DrawQueue.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/NetworkConfig.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncClient.h"
#include "engine/net/SyncServer.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/LoadingProgress.h"
#include "engine/render/MeshData.h"
#include "engine/render/ModelData.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/ScreenRootPanel.h"
#include "engine/ui/UIEventSounds.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/app/AppVersion.h"
#include "game/app/DefinitionLabels.h"
#include "game/app/GameMessages.h"
#include "game/app/InputScript.h"
#include "game/app/LobbyScreenAppLink.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/MainMenuAppLink.h"
#include "game/app/OptionsMenuAppLink.h"
#include "game/app/MessageBoxQueue.h"
#include "game/app/Motd.h"
#include "game/app/MousePointers.h"
#include "game/app/MusicCues.h"
#include "game/app/PlayerColors.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/Screenshot.h"
#include "game/app/SessionCombatGameFactory.h"
#include "game/combat/entities/DamageEffectTables.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/BattleOverlays.h"
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/PlanetTextureSets.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/SpeechEvents.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/BattleResultSource.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/model/ChatTranslator.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StrategyMessages.h"
#include "game/strategy/server/StrategyHost.h"
#include "game/strategy/server/StrategyHostLinks.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/setup/IntroSequence.h"
#include "game/ui/setup/MainMenu.h"
#include "platform/Window.h"
#include "platform/system/Matchmaking.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/SingleInstance.h"

#include <signal.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// The script API's view of the application: the running game's server and
// the quit flag.
StrategyServer* RunningScriptServer()
{
    StrategyApp* app = StrategyApp::GetInstance();
    return app ? app->GetStrategyServer() : nullptr;
}

void QuitFromScript()
{
    if (auto* application = dynamic_cast<Application*>(IApplication::Get()))
        application->RequestQuit();
}

bool RegisterGameScriptApi()
{
    InstallGameScriptApi();
    APIContext::SetServerSource(RunningScriptServer);
    ScriptAppHooks hooks;
    hooks.m_Quit = QuitFromScript;
    // The running strategy game's communication window.
    hooks.m_CloseChat = [] {
        if (::IsChatWindowOpen())
            ::SetChatWindowOpen(false);
    };
    SetScriptAppHooks(hooks);
    return true;
}

Application* s_pExitApplication = nullptr;

// The build's date and time as the C library writes them ("Tue Oct  9 11:12:31 2007").
std::string BuildTimeStamp()
{
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__; // "Oct  9 2007"
    std::tm stamp{};
    const char* month = strstr(kMonths, std::string(date, 3).c_str());
    stamp.tm_mon = month ? int(month - kMonths) / 3 : 0;
    stamp.tm_mday = atoi(date + 4);
    stamp.tm_year = atoi(date + 7) - 1900;
    sscanf(__TIME__, "%d:%d:%d", &stamp.tm_hour, &stamp.tm_min, &stamp.tm_sec);
    time_t seconds = timegm(&stamp);
    std::tm normalized{};
    gmtime_r(&seconds, &normalized);
    char text[64] = {};
    strftime(text, sizeof(text), "%a %b %e %H:%M:%S %Y", &normalized);
    return text;
}

void DeletePendingScreens(std::vector<Panel*>& screens)
{
    std::vector<Panel*> pending;
    pending.swap(screens);
    for (Panel* screen : pending)
        delete screen;
}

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
    // The version texts are known as soon as the application exists; start-up
    // parses them again as its first step.
    ParseVersion();
    m_pScreenshotKey = std::make_unique<ScreenshotKey>(*this);
    m_pStrategyScreenLink = std::make_unique<StrategyScreenLink>(*this);
    // The settings read qvne.ini; the message of the day reaches them through
    // the global pointer.
    m_pSettings = std::make_unique<AppSettings>();
    SetAppSettings(m_pSettings.get());
    // The network settings as the file stands now: an application made
    // after another in the same process does not keep the earlier one's.
    ReloadNetworkConfig();
    if (const char* frames = getenv("QUORVANE_QUIT_AFTER_FRAMES"))
        m_QuitAfterFrames = strtoull(frames, nullptr, 10);
    if (const char* script = getenv("QUORVANE_INPUT_SCRIPT"); script && *script)
        m_pInputScript = std::make_unique<InputScript>(*this, script);
    m_pStrategyApp = std::make_unique<StrategyApp>(*this);
    m_pMainMenuLink = std::make_unique<MainMenuAppLink>(*this);
    m_pHotkeysFactory = MakeHotkeysScreenFactory(*this);
    m_HotKeyScreens.m_pHotkeysScreen = m_pHotkeysFactory.get();
    m_pOptionsMenuLink = std::make_unique<OptionsMenuAppLink>(*this);
    m_HotKeyScreens.m_pOptionsMenu = m_pOptionsMenuLink.get();
    SetPanelRootHost(this);
    // The game starts full-screen; display.cfg, read later by the engine, may
    // switch back to a window.
    m_DisplayOptions.m_Windowed = false;
}

Application::~Application()
{
    m_pTitleSequence.reset();
    RemoveActivePanelRoot();
    DeletePendingScreens(m_PendingDeletes);
    if (GetPanelRootHost() == this)
        SetPanelRootHost(nullptr);
    m_pMessageQueue.reset();
    ResetMotd();
    if (GetAppSettings() == m_pSettings.get())
        SetAppSettings(nullptr);
    m_pSettings.reset();
    // The battle's client and server, and whatever network game is left.
    ReleaseNetworkGames();
    m_pScreenshotKey.reset();
    m_JoinPassword.clear();
    m_JoinAddress = GameAddress();
}

void Application::PushScriptClient(IStrategyClient* client)
{
    ScriptClientStack::Push(client);
}

void Application::PopScriptClient()
{
    ScriptClientStack::Pop();
}

void Application::SetScriptClient(IStrategyClient* client)
{
    if (m_bScriptClientPushed)
        ScriptClientStack::Pop();
    ScriptClientStack::Push(client);
    m_bScriptClientPushed = true;
}

void Application::ForgetScriptClients()
{
    if (m_bScriptClientPushed)
        ScriptClientStack::Pop();
    m_bScriptClientPushed = false;
}

bool Application::MaySleepWhenInactive()
{
    return !m_pCombat;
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

bool Application::Init()
{
    // Message ids are registration order: every machine registers the same list
    // before anything can reach the network. The game's families offer their
    // classes first; the rest of the list keeps its places.
    RegisterGameMessages();

    // Each step runs only when every one before it succeeded; a step's line is
    // logged just before it runs.
    struct Step {
        const char* m_pName;
        const char* m_pLine;
        std::function<bool()> m_Run;
    };
    const NetworkConfig& network = GetNetworkConfig();
    const std::vector<Step> steps = {
        {"ParseVersion", nullptr,
         [] {
             ParseVersion();
             return true;
         }},
        {"Version line", nullptr,
         [] {
             LogPrint(1, "Quorvane: Vexholm %s (%s)\n", GetLongVersionText().c_str(),
                      BuildTimeStamp().c_str());
             return true;
         }},
        {"ConvertOldProfiles", nullptr,
         [] {
             ConvertOldProfiles();
             return true;
         }},
        {"MousePointers", nullptr,
         [] {
             LoadMousePointers();
             SetMousePointer(MOUSE_POINTER_DEFAULT);
             // The battle view picks pointers by what a click would do.
             SetCombatMousePointerFn(&SetMousePointer);
             return true;
         }},
        // The stance label tables come with the tactical AI's labels.
        {"StanceLabels", nullptr, [] { return true; }},
        // The network error handler is registered with the network layer's
        // start (step 8).
        {"NetworkErrorHandler", nullptr, [] { return true; }},
        // Long loads report their progress: the network is serviced meanwhile.
        {"LoadProgressCallback", nullptr,
         [] {
             if (LoadingProgress* progress = LoadingProgress::Get())
                 progress->AddListener([](intptr_t) { UpdateApplication(); }, 0);
             return true;
         }},
        {"Network::Startup", nullptr, [this] { return StartNetworkLayer(); }},
        {"SpeciesInfo::Init", "Initializing SpeciesEdict...\n", [] { return SpeciesInfo::Init(); }},
        {"ShipClass::Validate", "Initializing ShipClassEdict...\n", [] { return ShipClassEdict::Init(); }},
        // The application's own state carries no API: every game script state
        // (a server's scenario state, the AI's) gets it as it is made.
        {"RegisterScriptApi", nullptr, [] { return RegisterGameScriptApi(); }},
        // The program-wide particle quad buffer; without graphics nothing draws particles.
        {"ParticleSystemManager", "Initializing ParticleSystemManager...\n",
         [this] { return !GetDrawDevice() || ParticleSystemManager::StartUp(GetDrawDevice()); }},
        {"Mesh Dictionary", "Initializing Mesh...\n",
         [this] {
             // Without graphics the dictionary is made on first use.
             return !GetDrawDevice() || InitMeshSystem(GetDrawDevice());
         }},
        {"Model Dictionary", "Initializing Model...\n",
         [this] {
             // Battles are drawn where there is a display; a headless
             // program's worlds get no render services.
             if (GetDrawDevice())
                 SetCombatSimServicesFactory(&CreateBattleRenderServices);
             return InitModelSystem();
         }},
        {"StringTable::Load", "Initializing StringTable...\n",
         [this] {
             std::string strings = "Locale/" + GetLanguage() + "/Strings.csv";
             if (!StringTable::Load(strings.c_str()))
                 return false;
             if (GetWindow())
                 GetWindow()->SetTitle(GetName());
             return true;
         }},
        {"Profiles", nullptr,
         [] {
             // The current profile's default name and its commands' names are
             // localised texts: also a profile just converted is switched to here.
             std::error_code profilesError;
             std::filesystem::create_directory("Profiles", profilesError);
             SwitchProfile(GetCurrentProfile().c_str());
             return true;
         }},
        // The chat translation table comes with the chat issue.
        // A missing word table leaves every line as it was written.
        {"Species Translation", "Initializing Species Translation...\n",
         [this] {
             ChatTranslator::Create(GetLanguage());
             return true;
         }},
        {"CreateGUIResources", "Initializing GUIResources...\n",
         [this] { return CreateGUIResources(GetSimplePainter()); }},
        {"SoundManager::Init", "Initializing SoundSystem...\n",
         [this] {
             // A silent machine still starts; the output format comes with
             // the sound system's primary buffer.
             return SoundManager::Init(m_AudioOptions);
         }},
        {"LoadUIEventSounds", "Initializing UIEvent sounds...\n",
         [] { return LoadUIEventSounds("sounds/sound_ui.csv"); }},
        {"SpeechEvents", "Initializing SpeechEvents...\n",
         [this] {
             SpeechEvents::SetClock([this] { return GetClockSeconds(); });
             return SpeechEvents::Init(GetLanguage());
         }},
        // The shared skin of every screen; it installs the stock tooltip last.
        {"StockUIStyles::Init", "Initializing GUIAppearances...\n", [] { return StockUIStyles::Init(); }},
        {"MessageBoxQueue", nullptr,
         [this] {
             m_pMessageQueue = std::make_unique<MessageBoxQueue>(GetRootPanelRect(), GetDialogManager());
             return true;
         }},
        {"PlayerColors", "Initializing PlayerColorDictionary...\n", [] { return PlayerColors::Load(); }},
        {"BadgeTable::Load", "Initializing BadgeDictionary...\n", [] { return BadgeTable::Load(); }},
        {"AvatarTable::Load", "Initializing AvatarDictionary...\n", [] { return AvatarTable::Load(); }},
        {"Damage effects", nullptr, [] { return LoadDamageEffectTables(); }},
        // A missing planet resource script leaves every list empty: always true.
        {"PlanetResources", "Initializing PlanetPainter::ResourceAuthority...\n",
         [] { return LoadPlanetResources(); }},
        // The combat technology variables ("combattechvars"): without their
        // file the built-in values stay, so the result is ignored.
        {"CTInitStatic", nullptr,
         [] {
             CTInitStatic();
             return true;
         }},
        {"ChatWindow", nullptr,
         [this] {
             CreateChatWindow();
             return true;
         }},
        {"ParseCommandLine", nullptr,
         [this] {
             if (!m_CommandLine.empty())
                 ParseCommandLine(m_CommandLine);
             return true;
         }},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].m_pLine)
            LogPrint(4, "%s", steps[i].m_pLine);
        if (!steps[i].m_Run()) {
            LogWarning("Application::Init: step %d (%s) failed.\n", int(i + 1), steps[i].m_pName);
            return false;
        }
    }
    // A join from the command line starts on the first tick.
    if (m_bJoinRequested)
        return true;

    // Battles are hosted, joined and loaded through the combat session.
    SetCombatGameFactory(std::make_unique<SessionCombatGameFactory>());

    // The front end: a demo battle, a saved encounter or the title sequence.
    CombatLaunchRequest request;
    const uint8_t syncBits =
        uint8_t((network.GetSyncCheckCombat() ? 0x08 : 0) | (network.GetSyncLogCombat() ? 0x10 : 0));
    if (!m_pSettings->m_DemoCombat.empty()) {
        request.m_Flags = uint8_t(0x01 | syncBits);
        request.m_Text = m_pSettings->m_DemoCombat;
    } else if (!m_pSettings->m_SavedEncounter.empty()) {
        // Bit 2: the text names the file the battle's launch parameters come from.
        request.m_Flags = uint8_t(0x01 | 0x04 | syncBits);
        request.m_Text = m_pSettings->m_SavedEncounter;
    } else {
        // The intro sequence draws where there is a display; without one the
        // main menu opens at once.
        if (GetDrawDevice()) {
            m_pTitleSequence = std::make_unique<IntroSequence>([this] { return GetClockSeconds(); });
            m_pTitleSequence->SetScreenRect(GetRootPanelRect());
        } else {
            m_bOpenMainMenu = true;
        }
        return true;
    }
    CreateStrategyAI();
    if (!HostCombatGame(0, request, float(network.m_CombatLatency) * 0.001f)) {
        LogWarning("Application::Init: step 32 (HostCombatGame) failed.\n");
        return false;
    }
    return true;
}

void Application::LoadDefinitions()
{
    // Tech tree, weapons (all cached), sections, default weapons, then the
    // cross-check of every bank's weapon (level 2 lines, loading goes on).
    m_pDefinitions = std::make_unique<GameDefinitions>();
    m_pDefinitions->LoadGameDefinitions();
}

void Application::CreateStrategyAI()
{
    if (m_bStrategyAICreated)
        return;
    LoadDefinitions();
    // The AI's data tables read weapons: the definitions come first.
    m_pAIRunner = StrategyAIRunner::Create();
    if (!m_pAIRunner) {
        // Registered again, the exit handler's shutdown runs before the
        // statics made since start-up are destroyed (exit() runs the later
        // registrations first); the first registration then finds nothing.
        atexit(ExitHandler);
        LogFatal("%s", StrategyAIRunner::kCreateFailed);
    }
    StrategyClient::SetAIRunner(m_pAIRunner);
    m_bStrategyAICreated = true;
}

void Application::Update()
{
    // The network thread updates the service every 10 ms; this catches up
    // with what is pending now, also during long loads.
    Network::Update();
    // The NAT join (matchmaking issues) is serviced here; the matchmaking host
    // lets its service run in its own update (the tick).
}

bool Application::Tick()
{
    // 1. Services, screens removed last frame, the panels' queued notifications.
    ++m_FrameCount;
    SpeechEvents::Update();
    UpdateMotd();
    // A new chat line lights the chat button (at most once a second).
    UpdateChatNotify();
    DeletePendingScreens(m_PendingDeletes);
    // Dialog results reach their owners here, where no panel code is running.
    if (PanelManager* panels = GetPanelManager())
        panels->GetDialogManager()->DispatchResults();
    if (m_pSingleInstance && m_pSingleInstance->PollRaiseRequest() && GetWindow())
        GetWindow()->Raise();
    // Ctrl+C or SIGTERM quit as closing the window would, without asking; so
    // does the end of an automated run.
    if (int signalNumber = platform::GetQuitSignal()) {
        if (!m_bQuitRequested)
            LogPrint(1, "Quit requested by %s.\n", QuitSignalName(signalNumber));
        m_bQuitRequested = true;
    }
    if (m_QuitAfterFrames != 0 && m_FrameCount >= m_QuitAfterFrames)
        m_bQuitRequested = true;
    // An automated run's input script moves on by a step each frame.
    if (m_pInputScript && !m_bQuitRequested)
        m_pInputScript->Update();

    // 2-6. The requests, in their fixed order.
    if (m_bOpenMainMenu) {
        CreateStrategyAI();
        ShowMainMenu();
        m_bOpenMainMenu = false;
    }
    if (m_bQuitRequested)
        return false;
    if (m_bEndCombatRequested) {
        EndCombat();
        m_bEndCombatRequested = false;
    }
    if (m_bLeaveGameRequested) {
        LeaveStrategyGame();
        m_bLeaveGameRequested = false;
    }
    if (m_bJoinRequested) {
        m_bJoinRequested = false;
        m_bOpenMainMenu = true;
        JoinByAddress(m_JoinAddress, m_JoinPassword, nullptr, true);
    }

    // 7-11. Queued messages and a pending network error, the battle server and
    // client, the matchmaking host, the NAT join, the strategy server and client.
    if (m_pMatchmakingHost && !m_pMatchmakingHost->Update())
        m_pMatchmakingHost.reset();
    UpdateNetworkGames();
    // A battle without its combat screen (headless) ends once its end
    // condition decides it; the combat screen asks for the end as it closes.
    if (!m_bEndCombatRequested && IsHeadlessBattleDecided())
        RequestEndCombat();
    // 12. The battle's view takes the frame's duration here (it moves on
    // while the battle is paused); the battle itself advances through its client.
    if (m_pCombat) {
        const FrameClock* clock = GetFrameClock();
        m_pCombat->UpdatePausedView(clock ? clock->GetDeltaSeconds() : 0.0f);
    }
    // 13-14. The strategy application, its main screen, then the active screen.
    m_pStrategyApp->Update();
    if (StarMapScreen* starMap = GetStarMapScreen()) {
        const FrameClock* clock = GetFrameClock();
        starMap->SetBattleExists(GameCombatSim::GetInstance() != nullptr);
        starMap->Update(clock ? clock->GetDeltaSeconds() : 0.0f);
    }
    if (auto* screen = dynamic_cast<TopLevelScreen*>(m_pActiveScreen)) {
        const FrameClock* clock = GetFrameClock();
        screen->Update(clock ? clock->GetDeltaSeconds() : 0.0f);
    }
    return true;
}

void Application::SetUIVisible(bool visible)
{
    if (visible == m_bUIVisible)
        return;
    m_bUIVisible = visible;
    SetHudShown(visible);
}

void Application::SetActivePanelRoot(Panel* root)
{
    RemoveActivePanelRoot();
    if (!root)
        return;
    m_pActiveScreen = root;
    // Under the root panel, over all of it.
    if (PanelManager* panels = GetPanelManager(); panels && panels->GetRootPanel()) {
        root->SetParent(panels->GetRootPanel());
        root->SetRect(GetRootPanelRect());
    }
    if (auto* screen = dynamic_cast<TopLevelScreen*>(root))
        screen->Activate(m_bHudShown);
}

void Application::RemoveActivePanelRoot()
{
    m_bMainMenuShown = false;
    Panel* root = m_pActiveScreen;
    if (!root)
        return;
    if (m_pMainMenu == root)
        m_pMainMenu = nullptr;
    if (auto* screen = dynamic_cast<TopLevelScreen*>(root))
        screen->Deactivate();
    root->SetParent(nullptr);
    // Only a root marked retire-on-replace is the application's to delete.
    auto* owned = dynamic_cast<ScreenRootPanel*>(root);
    if (owned && owned->RetiresOnReplace())
        m_PendingDeletes.push_back(root);
    m_pActiveScreen = nullptr;
}

void Application::ForgetPanelRoot(Panel* root)
{
    if (!root)
        return;
    if (m_pActiveScreen == root) {
        // Its own destructor is running: no activation calls, only the pointers.
        root->SetParent(nullptr);
        m_pActiveScreen = nullptr;
    }
    if (m_pMainMenu == root)
        m_pMainMenu = nullptr;
    m_PendingDeletes.erase(std::remove(m_PendingDeletes.begin(), m_PendingDeletes.end(), root),
                           m_PendingDeletes.end());
}

void Application::SetHudShown(bool shown)
{
    m_bHudShown = shown;
    if (auto* screen = dynamic_cast<TopLevelScreen*>(m_pActiveScreen))
        screen->SetHudVisible(shown);
}

bool Application::IsMainMenuShown() const
{
    return m_bMainMenuShown || (m_pMainMenu && m_pActiveScreen == m_pMainMenu);
}

void Application::ShowMainMenu()
{
    // The shader effect pool's refresh comes with the rendering issues.
    m_bRefreshEffects = false;
    if (m_pMainMenu && m_pActiveScreen == m_pMainMenu)
        return;
    // Shutdown ends the games that would open it; a headless program has no
    // interface to show it in.
    if (m_bShuttingDown || !GetPanelManager()) {
        RemoveActivePanelRoot();
        m_bMainMenuShown = !m_bShuttingDown;
        return;
    }
    auto* menu = new MainMenu(*m_pMainMenuLink);
    SetActivePanelRoot(menu);
    m_pMainMenu = menu;
}

void Application::ResetMainMenuBackground()
{
    if (!m_pMainMenu)
        return;
    m_pMainMenu->OnHide();
    m_pMainMenu->RebuildScene();
}

bool Application::IsHeadlessBattleDecided() const
{
    const auto* combat = dynamic_cast<const SessionCombatGame*>(m_pCombat.get());
    const GameCombatSim* battle = combat ? combat->GetSim() : nullptr;
    if (!battle || battle->GetCombatScreen())
        return false;
    const EndCondition* end = battle->GetEndCondition();
    return end && end->IsDecided();
}

void Application::EndCombat()
{
    // The battle's encounters report their outcomes, then the result goes to
    // the strategy host before the battle's objects go.
    if (auto* battle = dynamic_cast<GameCombatSim*>(IBattleResultSource::GetRunning()))
        battle->FinishEncounters();
    if (m_pStrategyApp->IsRunning() && m_pStrategyClient)
        HandleEndCombat();
    const bool strategyGame = m_pStrategyApp->IsRunning();
    DeleteCombatNetworkObjects();
    SetCombat(nullptr);
    if (!strategyGame)
        ShowMainMenu();
}

void Application::LeaveStrategyGame()
{
    ShowMainMenu();
    DeleteStrategyNetworkObjects();
    m_pMatchmakingHost.reset();
    m_pNatJoin.reset();
    m_pStrategyApp->EndGame();
    m_StrategyNetworkMode = 0;
}

void Application::OnShutdown()
{
    LogPrint(4, "Executing Application::OnShutdown()...\n");
    // 1. Builder states a script left open go without being carried out.
    APIContext::ClearStates();
    // 2-3. Options menu, hot-key screen, chat window, title sequence.
    m_bShuttingDown = true;
    m_pOptionsMenu.reset();
    m_pHotkeysScreen.reset();
    DestroyChatWindow();
    m_pTitleSequence.reset();
    // 4. A battle or a strategy game still running ends here, before what it uses goes.
    if (m_pCombat)
        EndCombat();
    if (m_pStrategyApp->IsRunning())
        LeaveStrategyGame();
    RemoveActivePanelRoot();
    m_pStrategyApp->EndGame();
    m_pStrategyApp->Shutdown();
    // 5. Network objects: the strategy game's, the matchmaking host, then the
    // NAT join and the battle's.
    DeleteStrategyNetworkObjects();
    m_pMatchmakingHost.reset();
    ReleaseNetworkGames();
    // 6. Removed screens.
    DeletePendingScreens(m_PendingDeletes);
    // 7. Definitions (default weapons, sections, weapons, tech tree).
    LogPrint(4, "Releasing game definitions...\n");
    m_pDefinitions.reset();
    // 8. The strategy AI runner.
    if (m_pAIRunner) {
        StrategyClient::SetAIRunner(nullptr);
        SafeRelease(m_pAIRunner);
    }
    m_bStrategyAICreated = false;
    // 9. What start-up made, in its release order. Stock UI styles, chat
    // translation, model loaders and particle manager come with their issues.
    ReleaseDamageEffectTables();
    PlanetTextureSets::Reset();
    BadgeDictionary::Get().Clear();
    AvatarDictionary::Get().Clear();
    PlayerColors::Clear();
    m_pMessageQueue.reset();
    ResetMotd();
    SpeechEvents::Shutdown();
    ChatTranslator::Destroy();
    // The speech clock reads this application, which may go before the next one starts.
    SpeechEvents::SetClock(nullptr);
    StopMusicCue();
    LogPrint(4, "Shutting down SoundSystem...\n");
    SoundManager::Shutdown();
    // The skin's sprites and frames go with the textures the GUI resources hold.
    StockUIStyles::Shutdown();
    DestroyGUIResources();
    ClearUIEventSounds();
    StringTable::ClearLoadedFlags();
    ShutdownNetworkLayer();
    ReleaseMousePointers();
    SetCombatSimServicesFactory(nullptr);
    SetCombatSessionLinks(nullptr);
    ShutdownModelSystem();
    ShutdownMeshSystem();
    ParticleSystemManager::ShutDown();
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
    if (m_pTitleSequence) {
        // The intro draws this frame in place of the interface. Once the
        // maker's splash shows, the main menu opens behind it; after its last
        // state the interface draws again.
        bool done = false;
        m_pTitleSequence->Update(&done);
        if (done)
            m_bOpenMainMenu = true;
        if (m_pTitleSequence->IsFinished()) {
            m_pTitleSequence.reset();
            m_bOpenMainMenu = true;
        }
        return;
    }
    static const float kBackground[4] = {0.01f, 0.02f, 0.05f, 1.0f};
    device->Clear(kBackground, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
    // The battle's scene, under the interface; the battle takes its view's
    // camera into the context.
    if (m_pCombat) {
        SceneRenderContext context;
        context.m_pDevice = device;
        m_pCombat->Render(context);
    }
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
    if (m_pScreenshotKey && m_pScreenshotKey->OnScreenshotKey(event))
        return true;
    if (!m_pTitleSequence)
        return false;
    // The panels still learn the window's size; every other event is the
    // intro's alone.
    if (event.type == InputEventType::Resized) {
        m_pTitleSequence->SetScreenRect(
            Rect{event.rect.x, event.rect.y, event.rect.width, event.rect.height});
        return false;
    }
    if (event.type == InputEventType::ParentResized || event.type == InputEventType::Activation ||
        event.type == InputEventType::Focus)
        return false;
    return m_pTitleSequence->OnInput(event);
}

bool Application::PostHandleEvent(const InputEvent& event)
{
    // The intro took its events before the panels.
    if (m_pTitleSequence)
        return false;
    if (event.type != InputEventType::Key && event.type != InputEventType::Character)
        return false;
    // The battle's screen, else the strategy main screen's key handler
    // (strategy screen issue), decides here.
    if (m_pCombat)
        return m_pCombat->DispatchScreenEvent(event);
    return false;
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
