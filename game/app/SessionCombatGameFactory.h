#pragma once
// The combat session's battles as the application hosts, joins and loads
// them: the battle's lockstep server and client, and the battle itself built
// from its launch parameters. Installed at start-up.
#include "game/app/CombatGameFactory.h"
#include "game/app/HotKeyCommands.h"

#include <memory>

class GameCombatSim;

// The running battle the application owns. It is also the battle's hot-key
// target: the application's command states (bit 0 enabled, bit 1 ticked)
// become the battle's UI command states and back.
class SessionCombatGame : public ICombatGame, public IHotKeyCommandTarget {
public:
    explicit SessionCombatGame(std::unique_ptr<GameCombatSim> battle);
    ~SessionCombatGame() override;
    GameCombatSim* GetSim() const { return m_pBattle.get(); }

    // ICombatGame.
    IHotKeyCommandTarget* GetCommandTarget() override { return this; }
    bool DispatchScreenEvent(const InputEvent& event) override;
    void UpdatePausedView(float dt) override;
    void Render(SceneRenderContext& context) override;

    // IHotKeyCommandTarget.
    void GetCommandState(int32_t id, uint32_t* state) override;
    void ExecuteCommand(int32_t id) override;

private:
    std::unique_ptr<GameCombatSim> m_pBattle;
};

class SessionCombatGameFactory : public ICombatGameFactory {
public:
    std::unique_ptr<SyncServer> CreateCombatServer() override;
    // Without a strategy game (a skirmish) the client opens the ship selection.
    std::unique_ptr<SyncClient> CreateCombatClient(bool standalone) override;
    // The name and player names of combat launch parameters; empty for any
    // other load object.
    LaunchSummary Summarize(SyncLoadObject& parameters) override;
    // Null (logged) for another load object or a launch the battle refuses.
    std::unique_ptr<ICombatGame> CreateCombat(SyncLoadObject& parameters, int32_t parameter) override;
};
