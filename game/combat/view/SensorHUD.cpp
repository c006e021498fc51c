#include "game/combat/view/SensorHUD.h"

#include "engine/core/IniSettings.h"
#include "engine/ui/InputEvent.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/FocusTracker.h"

#include <strings.h>

#include <string>

namespace {

constexpr const char* kOptions = "GameOptions";
constexpr const char* kTacticalInfoKey = "DefaultShowTacticalInfo";

} // namespace

SensorHUD::SensorHUD(CombatScreen* screen) : CombatView(screen, VIEW_SENSOR)
{
    const std::string profile = GetCombatSessionLinks().GetProfileFileName();
    if (!profile.empty()) {
        std::string shown;
        ReadIniString(profile.c_str(), kOptions, kTacticalInfoKey, shown, "False");
        m_bShowTacticalInfo = strcasecmp(shown.c_str(), "True") == 0;
    }
}

SensorHUD::~SensorHUD()
{
    // Kept for the next battle.
    const std::string profile = GetCombatSessionLinks().GetProfileFileName();
    if (!profile.empty())
        WriteIniString(profile.c_str(), kOptions, kTacticalInfoKey, m_bShowTacticalInfo ? "True" : "False");
}

void SensorHUD::OnActivate(CombatView* previous)
{
    m_bRightDoubleClicked = false;
    m_bFocusPicking = true;
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    // Selecting and commanding from the plot is the fighting players'; an
    // observer only watches and focuses.
    const bool commander = battle && !battle->IsLocalPlayerObserver();
    m_bCanSelect = commander;
    m_bCanCommand = commander;
    if (!screen)
        return;
    if (Actor* focus = screen->GetFocusTracker().GetFocusActor())
        m_pFollowTarget = focus;
    if (m_bFirstActivation) {
        m_bFirstActivation = false;
        if (screen->GetSelection().IsEmpty())
            screen->GetSelection().SelectNext(false);
        if (!screen->GetSelection().IsEmpty())
            m_pFollowTarget = screen->GetFocusTracker().GetFocusActor();
    }
}

void SensorHUD::OnFocusChanged(int32_t flag)
{
    if (CombatScreen* screen = GetScreen())
        m_pFollowTarget = screen->GetFocusTracker().GetFocusActor();
}

void SensorHUD::OnActorLost(Actor* actor)
{
    if (actor == m_pFollowTarget)
        m_pFollowTarget = nullptr;
}

void SensorHUD::OnActorRemoved(Actor* actor)
{
    if (actor == m_pFollowTarget)
        m_pFollowTarget = nullptr;
}

void SensorHUD::UpdateCamera(float seconds)
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!m_pFollowTarget || !battle)
        return;
    // A contact the local player no longer detects is no longer followed.
    const int32_t local = battle->GetLocalPlayerIndex();
    if (!m_pFollowTarget->IsFriendlyToLocalPlayer() && !m_pFollowTarget->GetSeen(local)) {
        if (screen->GetFocusTracker().GetFocusActor() == m_pFollowTarget)
            screen->GetFocusTracker().SetFocus(nullptr, 0);
        m_pFollowTarget = nullptr;
    }
}

bool SensorHUD::OnInput(const InputEvent& event)
{
    return false;
}

bool SensorHUD::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, true, out);
}

void SensorHUD::Draw()
{
    // The sensor plot's drawing joins here with the sensor display drawing.
    if (CombatScreen* screen = GetScreen())
        screen->DrawOverlays();
}
