#pragma once
// The application's answers to what a battle asks of the layers above the
// combat session: the battle music of the local player's species, the
// battle's load and the request to leave it, the battle client and server,
// and the interface switch of the HUD key. Installed with the combat
// factory (Application::SetCombatGameFactory), with the factory of the
// battle's combat screen.
#include "game/combat/session/CombatSessionLinks.h"

class CombatSessionAppLinks : public ICombatSessionLinks {
public:
    void PlayBattleCue(int32_t species) override;
    bool SubmitCombatCommand(NetMessage& command, bool force) override;
    bool LoadCombatGame(SyncLoadObject& launch, int32_t localPlayer) override;
    void RequestLeaveCombat() override;
    void RequestLeaveGame() override;
    bool IsStrategyGameRunning() override;
    std::string GetProfileFileName() override;
    bool IsHudShown() override;
    // The battle's combat screen with its three views, shown as the active root.
    std::unique_ptr<ICombatScreen> CreateCombatScreen(const std::string& battleName) override;
    void OpenCombatScreen(ICombatScreen& screen) override;
    // The battle's loading screen on the application's device, with the
    // application's loading bar and, while the strategy loading screen shows
    // one, its splash picture; null without a device.
    std::unique_ptr<ICombatLoadingScreen>
    CreateCombatLoadingScreen(const CombatLoadScreenInfo& info) override;
    CombatNetworkClient* GetCombatClient() override;
    CombatNetworkServer* GetCombatServer() override;
    void ToggleHUD() override;
    void OpenLobbyScreen(Panel& screen) override;
    void CloseLobbyScreen(Panel& screen) override;
    std::string GetLobbyBackground(int32_t region[4]) override;
    // The design screen without a game for the species.
    std::unique_ptr<ILobbyDesignScreen> CreateLobbyDesignScreen(int32_t species, Panel& parent) override;

    static CombatSessionAppLinks& Get();
};
