#pragma once
// What the strategy screens ask of the application above them: the draw
// device, the strategy layer's music, the profile (its settings file and its
// statistics), the sync checker's verdict, the tutorial option, the window
// flash and an immediate frame. The application implements it and hands it
// to the main screen; the screens never reach up to the application.
#include <cstdint>
#include <memory>
#include <string>

class Dialog;
class DrawDevice;

class IStrategyScreenHost {
public:
    virtual ~IStrategyScreenHost() = default;
    // The device the star map draws on; null on a machine that draws nothing.
    virtual DrawDevice* GetDrawDevice() = 0;
    // The music cue of the strategy layer (the cue table's pair 1, -1).
    virtual void PlayStrategyMusic() = 0;
    // One turn played of the game with the species, counted once per game id
    // in the current profile's statistics.
    virtual void RecordTurnPlayed(int32_t gameId, int32_t species) = 0;
    // The current profile's settings file; "" without a profile.
    virtual std::string GetProfileFileName() = 0;
    // The current profile's player name; "" without a profile.
    virtual std::string GetProfileName() { return std::string(); }
    // The sync checker found the machines out of step.
    virtual bool IsSyncErrorDetected() = 0;
    virtual bool IsTutorialOn() = 0;
    virtual void FlashWindow() = 0;
    // Draws one frame at once (the processing notice before blocking work).
    virtual void RenderNow() = 0;
    // This machine runs the game's server.
    virtual bool IsHostingGame() = 0;
    // The server is processing a turn (no saving meanwhile).
    virtual bool IsServerProcessingTurn() = 0;
    // The turn state of the player in this machine's game state, the game the
    // turns run on (the client's own copy of the player hears its state only
    // at a full synchronisation); -1 without a game or such a player.
    virtual int32_t GetGameTurnState(uint32_t playerId) { return -1; }
    // Leave the game for the main menu, through the application's request.
    virtual void RequestLeaveGame() = 0;
    // The host of a networked game with other players in it, whose game is
    // not decided yet, hands the game over instead of leaving: whether the
    // hand-over started.
    virtual bool StartHostMigrationOnExit() { return false; }
    // A game won or lost with the species, counted once per game id in the
    // current profile's statistics; false when nothing was recorded.
    virtual bool RecordGameWon(int32_t gameId, int32_t species) { return false; }
    virtual bool RecordGameLost(int32_t gameId, int32_t species) { return false; }
    // The current profile's games won with the species; 0 without a profile.
    virtual int32_t GetProfileWinCount(int32_t species) { return 0; }
    // The game menu's timers dialog, sized, not shown; null where no game
    // set-up is linked.
    virtual std::unique_ptr<Dialog> CreateTimersDialog() { return nullptr; }
};
