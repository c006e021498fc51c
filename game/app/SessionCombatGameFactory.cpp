/*
 * Wraps a GameCombatSim in the interfaces the application uses for a battle, and makes the
 * battle's network objects. The factory accepts a generic load object only when it really is a
 * CombatLaunchParams; the SessionCombatGame it then returns owns the simulation and forwards
 * input, paused updates, drawing and commands to it. With a null simulation those calls do nothing
 * and events go unconsumed.
 */
#include "game/app/SessionCombatGameFactory.h"

#include "engine/core/Log.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatNetworkServer.h"
#include "game/combat/session/GameCombatSim.h"

SessionCombatGame::SessionCombatGame(std::unique_ptr<GameCombatSim> battle) : m_pBattle(std::move(battle))
{
}

// Defaulted here, where GameCombatSim is a complete type: the unique_ptr member has to delete it,
// and the header only declares the class.
SessionCombatGame::~SessionCombatGame() = default;

bool SessionCombatGame::DispatchScreenEvent(const InputEvent& event)
{
    return m_pBattle && m_pBattle->DispatchScreenEvent(event);
}

void SessionCombatGame::UpdatePausedView(float dt)
{
    if (m_pBattle)
        m_pBattle->UpdatePausedView(dt);
}

void SessionCombatGame::Render(SceneRenderContext& context)
{
    if (m_pBattle)
        m_pBattle->Render(context);
}

void SessionCombatGame::GetCommandState(int32_t id, uint32_t* state)
{
    constexpr uint32_t kEnabled = 1;
    constexpr uint32_t kTicked = 2;
    if (!m_pBattle || !state)
        return;
    // The two low bits go in as the starting answer, so whatever the battle does not change comes
    // back as it was. For example 0x7, when the battle clears only m_bEnabled, returns as 0x6: bit
    // 2 is carried over.
    CombatUICommandState battleState;
    battleState.m_bEnabled = (*state & kEnabled) != 0;
    battleState.m_bOn = (*state & kTicked) != 0;
    m_pBattle->GetUICommandState(id, battleState);
    *state = (*state & ~(kEnabled | kTicked)) | (battleState.m_bEnabled ? kEnabled : 0) |
             (battleState.m_bOn ? kTicked : 0);
}

void SessionCombatGame::ExecuteCommand(int32_t id)
{
    if (m_pBattle)
        m_pBattle->OnUICommand(id);
}

std::unique_ptr<SyncServer> SessionCombatGameFactory::CreateCombatServer()
{
    return std::make_unique<CombatNetworkServer>();
}

std::unique_ptr<SyncClient> SessionCombatGameFactory::CreateCombatClient(bool standalone)
{
    return std::make_unique<CombatNetworkClient>(standalone);
}

ICombatGameFactory::LaunchSummary SessionCombatGameFactory::Summarize(SyncLoadObject& parameters)
{
    LaunchSummary summary;
    // The pointer form of the cast gives null for another type, where the reference form would
    // throw.
    auto* launch = dynamic_cast<CombatLaunchParams*>(&parameters);
    if (!launch)
        return summary;
    summary.m_Name = launch->m_Name;
    for (const PlayerLaunchParams& player : launch->m_Players)
        summary.m_Players.push_back(player.m_Name);
    return summary;
}

std::unique_ptr<ICombatGame> SessionCombatGameFactory::CreateCombat(SyncLoadObject& parameters,
                                                                    int32_t parameter)
{
    auto* launch = dynamic_cast<CombatLaunchParams*>(&parameters);
    if (!launch) {
        LogWarningLevel(2, "SessionCombatGameFactory::CreateCombat: the load holds no combat launch.\n");
        return nullptr;
    }
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(*launch, parameter);
    if (!battle)
        return nullptr;
    return std::make_unique<SessionCombatGame>(std::move(battle));
}
