#pragma once
// What the battle asks of the layers above it while it is built and torn
// down: the battle music cue, the application's screen switch, and the
// combat screen (created, opened as the active screen, told of numbered
// groups and of ships that leave a player's list). The game application
// installs its answers (SetCombatSessionLinks) through its combat factory;
// until it does, a battle runs headless: no cue, no screen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Actor;
class ShipBase;

// The battle's screen as the battle and its players use it.
class ICombatScreen {
public:
    virtual ~ICombatScreen() = default;
    // Numbered group (1 to 10) with its member ships.
    virtual void SetGroup(int32_t number, const std::vector<ShipBase*>& ships) {}
    virtual void RefreshGroups() {}
    // A ship leaves a player's list; an actor goes away.
    virtual void OnShipLeaving(int32_t playerIndex, ShipBase* ship) {}
    virtual void OnActorGone(Actor* actor) {}
};

class ICombatSessionLinks {
public:
    virtual ~ICombatSessionLinks() = default;
    // The battle music of the local player's species.
    virtual void PlayBattleCue(int32_t species) {}
    virtual void SetScreenSwitch(bool on) {}
    virtual std::unique_ptr<ICombatScreen> CreateCombatScreen(const std::string& battleName)
    {
        return nullptr;
    }
    // Makes the screen the application's active top-level screen.
    virtual void OpenCombatScreen(ICombatScreen& screen) {}
};

// Null goes back to the headless answers. The links must outlive their use.
void SetCombatSessionLinks(ICombatSessionLinks* links);
ICombatSessionLinks& GetCombatSessionLinks();
