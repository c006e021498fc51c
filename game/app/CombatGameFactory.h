#pragma once
// What the application needs of the battle to host, join and load one: its
// server, its client and the battle itself. The combat session provides the
// factory; without one the application cannot host or join a battle.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IHotKeyCommandTarget;
class SyncClient;
class SyncLoadObject;
class SyncServer;
struct InputEvent;
struct SceneRenderContext;

// A running battle as the application owns it, and what the application's
// frame hands it while it is loaded.
class ICombatGame {
public:
    virtual ~ICombatGame() = default;
    // The battle's share of the hot-key commands (49 and 53-89); null for none.
    virtual IHotKeyCommandTarget* GetCommandTarget() { return nullptr; }
    // A key or character event no panel took; true when the battle took it.
    virtual bool DispatchScreenEvent(const InputEvent& event) { return false; }
    // Every frame, with the frame's duration in seconds.
    virtual void UpdatePausedView(float dt) {}
    // The battle's scene, drawn under the interface.
    virtual void Render(SceneRenderContext& context) {}
};

class ICombatGameFactory {
public:
    // The battle's name and its players' names, as its launch parameters give them.
    struct LaunchSummary {
        std::string m_Name;
        std::vector<std::string> m_Players;
    };

    virtual ~ICombatGameFactory() = default;
    virtual std::unique_ptr<SyncServer> CreateCombatServer() = 0;
    // standalone: the battle is not part of a strategy game.
    virtual std::unique_ptr<SyncClient> CreateCombatClient(bool standalone) = 0;
    virtual LaunchSummary Summarize(SyncLoadObject& parameters) = 0;
    // The battle the launch parameters describe; null when it cannot be made.
    virtual std::unique_ptr<ICombatGame> CreateCombat(SyncLoadObject& parameters, int32_t parameter) = 0;
};
