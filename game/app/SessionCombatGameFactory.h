#pragma once
// The combat session's battles as the application hosts, joins and loads
// them: the battle's lockstep server and client, and the battle itself built
// from its launch parameters. Installed at start-up.
#include "game/app/CombatGameFactory.h"

#include <memory>

class GameCombatSim;

// The running battle the application owns.
class SessionCombatGame : public ICombatGame {
public:
    explicit SessionCombatGame(std::unique_ptr<GameCombatSim> battle);
    ~SessionCombatGame() override;
    GameCombatSim* GetSim() const { return m_pBattle.get(); }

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
