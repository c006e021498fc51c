#pragma once
// What NMLoad carries to every machine of a strategy game: the game's set-up
// record (new or saved game, timers, the players) and its summary. The host
// fills it; each machine's strategy network client reads it and starts the
// game from it.
#include "engine/net/SyncMessages.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/GameSetupParams.h"

class StrategyLoadSettings : public SyncLoadObject {
public:
    // The base's name, then the set-up record and the summary as children.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    GameSetupParams m_Setup;
    GameInfo m_Info;
};
