#pragma once
// What the battle asks of the layers above it while it is built and torn
// down: the battle music cue, the application's screen switch, and the
// combat screen (created, opened as the active screen, told of numbered
// groups and of ships that leave a player's list), the battle client and
// server whose state the battle's keys read, and the interface switch. The
// game application installs its answers (SetCombatSessionLinks) through its
// combat factory; until it does, a battle runs headless: no cue, no screen.
#include "engine/render/LoadingProgress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Actor;
class Camera;
class CombatNetworkClient;
class CombatNetworkServer;
class NetMessage;
class Panel;
class ShipBase;
class ShipDesign;
class SyncLoadObject;
struct CombatLoadScreenInfo;
struct InputEvent;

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
    // An actor of the kill list is about to die (its place and size still hold).
    virtual void OnActorDying(Actor* actor) {}
    // A ship starts its arrival (or departure) sequence; it has arrived.
    virtual void OnShipArriving(ShipBase* ship) {}
    virtual void OnShipArrived(ShipBase* ship) {}
    // The local player's last command ship went: the weapon group panels and
    // the command display reset.
    virtual void OnLastCommandShipLost() {}
    // Highlights one of the six stance buttons (fleet or selected ships).
    virtual void ShowFleetStance(int32_t stance) {}
    virtual void ShowShipStance(int32_t stance) {}
    // The battle's UI commands that act on the selection, the camera, the
    // panels and the views (the screen builds and submits the ship orders).
    virtual void OnUICommand(int32_t id) {}
    // The active view: its per-tick step and its update with the frame time.
    virtual void TickView() {}
    virtual void UpdateView(float dt) {}
    // View 0 cinematic, 1 tactical, 2 sensors; SetView is false when the
    // view does not exist.
    virtual int32_t GetView() const { return 0; }
    virtual bool SetView(int32_t view) { return false; }
    virtual bool IsReservesPanelShown() const { return false; }
    virtual bool IsWeaponsPanelShown() const { return false; }
    // A key or character event no other panel took; true when handled.
    virtual bool DispatchEvent(const InputEvent& event) { return false; }
    // The view's camera the battle is drawn from; null while there is none.
    virtual Camera* GetCamera() { return nullptr; }
    // How far a blast shakes the view's camera, and the shake itself.
    virtual float GetCameraShakeReach() const { return 0.0f; }
    virtual void ShakeCamera(float strength) {}
    // A steady shake of the view's camera on top of any blast's (0: none).
    virtual void SetConstantShake(float amplitude) {}
    // The HUD shows the time compression level's name ("1x" to "8x").
    virtual void ShowTimeCompression(const char* name) {}
    // The camera stops following the actor when it follows it (a ship the
    // node cannon flings away).
    virtual void ReleaseCameraTarget(const Actor* actor) {}
    // The screen's colour fades from its current colour to this RGBA one.
    virtual void FadeTo(const float colour[4], float seconds) {}
};

// The ship design screen as the combat lobby uses it: opened for a species
// as the lobby's child, it holds the design being made, has an add-ship
// control and tells its parent it closed with the value 0.
class ILobbyDesignScreen {
public:
    virtual ~ILobbyDesignScreen() = default;
    virtual Panel& GetPanel() = 0;
    virtual const Panel* GetAddShipControl() const = 0;
    // Null while no design is made.
    virtual const ShipDesign* GetCurrentDesign() const = 0;
    // Shows the screen once its owner has laid it out over itself.
    virtual void Open() {}
    // The per-frame step, run by the owner.
    virtual void Update() {}
};

// The battle's loading screen as the battle drives it: the progress display
// while the battle loads, stepped by the battle until its slide-in is done.
class ICombatLoadingScreen : public ILoadingDisplay {
public:
    // One update (a step of the slide when one is due, and a draw); true once
    // the slide-in is done.
    virtual bool StepSlide() = 0;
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
    // The loading screen of a battle about to load, made from its record;
    // null where nothing is drawn (a headless battle).
    virtual std::unique_ptr<ICombatLoadingScreen> CreateCombatLoadingScreen(const CombatLoadScreenInfo& info)
    {
        return nullptr;
    }
    // Makes the screen the application's active top-level screen.
    virtual void OpenCombatScreen(ICombatScreen& screen) {}
    // Hands a command the battle issues (hot keys) to the application's
    // combat command path; false when no battle client takes it.
    virtual bool SubmitCombatCommand(NetMessage& command, bool force) { return false; }
    // The battle client's load: the application builds the battle from the
    // launch parameters for that local player; false when it could not.
    virtual bool LoadCombatGame(SyncLoadObject& launch, int32_t localPlayer) { return false; }
    // The application leaves the battle at its next update (its client and
    // server go, and a strategy game's battle reports its result first).
    virtual void RequestLeaveCombat() {}
    // The application leaves the strategy game for the main menu (the
    // battle's quit confirmation while a strategy game runs).
    virtual void RequestLeaveGame() {}
    // Whether the battle is fought inside a strategy game.
    virtual bool IsStrategyGameRunning() { return false; }
    // The current player profile's file (empty: none), for the screen's options.
    virtual std::string GetProfileFileName() { return std::string(); }
    // The application's HUD flag.
    virtual bool IsHudShown() { return true; }
    // The application's battle client and, on the hosting machine, its battle
    // server; null when there is none. The battle's keys read and set the
    // client's time compression and read both objects' state.
    virtual CombatNetworkClient* GetCombatClient() { return nullptr; }
    virtual CombatNetworkServer* GetCombatServer() { return nullptr; }
    // Shows or hides the application's interface (the HUD key).
    virtual void ToggleHUD() {}
    // The combat lobby's screen becomes the application's active screen (not
    // owned: the battle client owns it); closing it removes it there when it
    // still is.
    virtual void OpenLobbyScreen(Panel& screen) {}
    virtual void CloseLobbyScreen(Panel& screen) {}
    // The settings' lobby background: the texture's name (empty: none) and the
    // region of it (x, y, width, height; all 0: the whole texture).
    virtual std::string GetLobbyBackground(int32_t region[4]) { return std::string(); }
    // The ship design screen for that species as the parent's child; null
    // while the game has none (the strategy screens' design screen answers
    // here once it exists).
    virtual std::unique_ptr<ILobbyDesignScreen> CreateLobbyDesignScreen(int32_t species, Panel& parent)
    {
        return nullptr;
    }
};

// Null goes back to the headless answers. The links must outlive their use.
void SetCombatSessionLinks(ICombatSessionLinks* links);
ICombatSessionLinks& GetCombatSessionLinks();
