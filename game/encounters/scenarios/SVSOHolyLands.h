#pragma once
// The Holy lands scenario: every player that has a home system at set-up is
// given five holy systems on rings of growing distance around it, made
// pleasant for its species. A player wins by owning all of its holy systems
// and having held each of them for 10 turns; several can win together.
// Every player sees its holy systems as objectives, everybody else is warned
// when a player is 10 turns or less from victory, and the computer players
// are sent after their own holy systems and against a player close to
// winning. The galaxy is the game set-up's own.
//
// The player states are made once, when the galaxy is built, and are saved
// with the game; ids that no longer name a player or system are skipped.
#include "engine/core/ISerializable.h"
#include "game/encounters/scenarios/SVScenarioObject.h"

#include <cstdint>
#include <vector>

class IStrategyClient;
class NetworkIDMap;
class StarSystem;

// One player's holy systems, in ring order, by network id.
class HolyLandsPlayerState : public ISerializable {
public:
    static constexpr int32_t kMaxHolySystems = 5;

    // "PlStPlID" (the player), then "PlStPlID" again (the count) and each
    // system id under the same label. More than five systems fail the stream.
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // The player owns every holy system that can be looked up, each for 10
    // turns or more at the turn. A player without holy systems never has.
    bool HasHeldAll(const NetworkIDMap& ids, int32_t turn) const;
    // kNever while a holy system that can be looked up is another's, else
    // the turns until the last of them has been held 10 turns (at least 0).
    int32_t TurnsToVictory(const NetworkIDMap& ids, int32_t turn) const;

    int32_t m_PlayerId = 0;
    std::vector<int32_t> m_HolySystems;
};

class SVSOHolyLands : public SVScenarioObject {
public:
    static constexpr int32_t kRings = 5;
    static constexpr int32_t kHoldTurns = 10;
    static constexpr int32_t kAlarmTurns = 10;
    static constexpr int32_t kNever = 2147483647;
    static constexpr float kHolyGoalFactor = 5.0f;
    // A saved game holds at most one state per player.
    static constexpr int32_t kMaxStates = 14;

    SVSOHolyLands();

    // "PlSt": the count, then each state as a child object under the same
    // label. A count above 14 fails the stream; a failed load keeps the states.
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // Events 6, 10, 11, 16, 20 and 21; returns 0.
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override;

    // The distance from the home of ring 1 to 5: 15, 30, 45, 65, 85.
    static double RingDistance(int32_t ring);

    const HolyLandsPlayerState* FindPlayerState(int32_t playerId) const;
    const std::vector<HolyLandsPlayerState>& GetPlayerStates() const { return m_PlayerStates; }
    std::vector<HolyLandsPlayerState>& EditPlayerStates() { return m_PlayerStates; }

    void ChooseHolySystems(StrategyServer& server);
    // The system's climate within the player's range (0.01 inside each end,
    // in the script units), its size at least 8 and fresh resources.
    static void PrepareHolySystem(StrategyPlayer* player, StarSystem* system);
    void RefreshHolyClimates(StrategyServer& server);
    void UpdateAllHolyObjectives(StrategyServer& server);
    // True when somebody won and the game ended.
    bool CheckHolyVictory(StrategyServer& server);
    void PostNearVictoryAlarms(StrategyServer& server);
    void InstallRivalFactor(StrategyServer& server, IStrategyClient* client);
    void DirectAI(StrategyServer& server, IStrategyClient* client);

    // 0 when the player is 1 to 10 turns from victory, 1 otherwise: what the
    // rival factor tells a computer player.
    double RivalFactor(uint32_t playerId) const;

private:
    class Rival;
    std::vector<HolyLandsPlayerState> m_PlayerStates;
};

void RegisterHolyLandsLabels();
