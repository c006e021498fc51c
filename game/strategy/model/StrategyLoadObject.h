#pragma once
// What NMLoad carries to the clients of a strategy game: the launch record
// (a new game's settings and seed, or the saved game to load, the timers and
// one entry per player). The value NMLoad carries beside it is the receiving
// client's player index (-1 for none).
#include "engine/net/SyncMessages.h"
#include "game/strategy/model/GameSetupParams.h"

class StrategyLoadObject : public SyncLoadObject {
public:
    // The load name first (SyncLoadObject's), then the launch record.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    // The fields after the base record's.
    template <class F> void Fields(F& f);

    GameSetupParams m_Setup;
};
