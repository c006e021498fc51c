#pragma once
// The application's answers to what a battle asks of the layers above the
// combat session while it is built: the battle music of the local player's
// species. Installed with the combat factory (Application::SetCombatGameFactory);
// the combat screen joins these answers with the factory that makes it.
#include "game/combat/session/CombatSessionLinks.h"

class CombatSessionAppLinks : public ICombatSessionLinks {
public:
    void PlayBattleCue(int32_t species) override;
    bool SubmitCombatCommand(NetMessage& command, bool force) override;

    static CombatSessionAppLinks& Get();
};
