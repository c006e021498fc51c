#pragma once
// The application's answers to what a battle asks of the layers above the
// combat session: the battle music of the local player's species, the
// battle's load and the request to leave it, the battle client and server,
// and the interface switch of the HUD key. Installed with the combat
// factory (Application::SetCombatGameFactory); the combat screen joins these
// answers with the factory that makes it.
#include "game/combat/session/CombatSessionLinks.h"

class CombatSessionAppLinks : public ICombatSessionLinks {
public:
    void PlayBattleCue(int32_t species) override;
    bool SubmitCombatCommand(NetMessage& command, bool force) override;
    bool LoadCombatGame(SyncLoadObject& launch, int32_t localPlayer) override;
    void RequestLeaveCombat() override;
    CombatNetworkClient* GetCombatClient() override;
    CombatNetworkServer* GetCombatServer() override;
    void ToggleHUD() override;
    void OpenLobbyScreen(Panel& screen) override;
    void CloseLobbyScreen(Panel& screen) override;
    std::string GetLobbyBackground(int32_t region[4]) override;

    static CombatSessionAppLinks& Get();
};
