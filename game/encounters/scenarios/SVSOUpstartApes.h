#pragma once
// The Upstart apes scenario. The Rededo player is the vassal of a remote
// empire: it receives the empire's orders (EmpireOrder), keeps a standing
// with the empire between -10 and 10 that battles, colonies, savings and
// orders move, and wins by taking the Human home system, renamed Earth, and
// holding it 10 turns. The Humans start with defence platforms in every
// system and win by growing by 10 systems and holding that size 20 turns, or
// when a human-played Rededo falls below -10.
//
// The Rededo player is the first non-"_NPC" player of species Rededo, the
// Human player the first of species Human; both are read from the game
// every time. A game without one of them plays without the rules that need
// it.
#include "game/encounters/scenarios/EmpireOrder.h"
#include "game/encounters/scenarios/SVScenarioObject.h"
#include "game/encounters/scenarios/UpstartTables.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CombatResultRecord;
class IStrategyClient;
class StarMapNode;
class StarSystem;
class TurnEncounter;

class SVSOUpstartApes : public SVScenarioObject {
public:
    static constexpr const char* kKeyFile = "Scenarios/UpstartApes.txt";
    static constexpr int32_t kNever = 2147483647;
    static constexpr int32_t kMaxStanding = 10;
    static constexpr int32_t kComputerMinStanding = -7;
    static constexpr int32_t kDefeatStanding = -10;
    static constexpr int32_t kHoldEarthTurns = 10;
    static constexpr int32_t kHoldEmpireTurns = 20;
    static constexpr int32_t kHumanExpansion = 10;
    static constexpr int32_t kShipClasses = 3;
    static constexpr int32_t kMaxStandingOrders = kEmpireOrderKinds;
    static constexpr int32_t kHumanSavings = 500000;
    static constexpr int32_t kHumanFreeTechs = 5;
    static constexpr int32_t kPlatformsPerSystem = 10;
    static constexpr float kRededoResearchScale = 0.04f;

    SVSOUpstartApes();
    // The tables of the caller, in place of the shipped files.
    explicit SVSOUpstartApes(std::unique_ptr<UpstartTables> tables);
    ~SVSOUpstartApes() override;

    // "EMPIREFLAGS", "EMPIRESTANDING", "NUMSHIPCLASSES" and per class
    // "SHIPCLASS", "NUMENEMYSHIPSDESTROYED", "NUMOWNSHIPSDESTROYED";
    // "EMPIRELASTCOLONYDESTROYEDTURN", "NEXTORDERTURN", "NUMSTANDINGORDERS"
    // and per order "EMPIREORDERID", "EMPIREORDER"; "EARTHID",
    // "PREVHUMANSYSTEMSTOCOLONIZE", "HUMANCOLONIESACQUIREDTURN",
    // "NUMINITIALHUMANCOLONIES". A load that fails (more than 8 orders, an
    // order of an unknown kind, a short stream) keeps the state as it was.
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // Events 5, 6, 8, 10, 11, 16, 17 (the standing orders impose their
    // restrictions again) and 20; returns 0.
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override;
    // Player index 0 gets 5 start systems, index 1 gets 3.
    bool BuildMap(MapGenParams& out) override;

    static StrategyPlayer* FindRededo(const StrategyServer& server);
    static StrategyPlayer* FindHuman(const StrategyServer& server);
    StarSystem* FindEarth(const StrategyServer& server) const;
    static int32_t CountSystems(const StrategyPlayer* player);
    // Ships of the cruiser class in the player's fleets, defence fleets left out.
    static int32_t CountCruisers(const StrategyServer& server, const StrategyPlayer* player);

    // The standing moved by d: never above 10, never below -7 while a
    // computer plays the Rededo player.
    void AdjustStanding(int32_t change);
    // Reports a change to the player (nothing for null); makes none.
    void PostStandingEvent(int32_t change, const std::string& message, StrategyPlayer* player,
                           const char* summary);
    void PostOrderEvent(const EmpireOrder& order, const std::string& message, StarMapNode* node);
    int32_t TurnsToHoldEarth() const;
    int32_t TurnsToHoldEmpire() const;
    int32_t HumanSystemsNeeded(const StrategyServer& server) const;

    void SetUpRededo(StrategyServer& server);
    void SetUpHumans(StrategyServer& server);
    void ScoreBattle(StrategyServer& server, const TurnEncounter* encounter,
                     const CombatResultRecord* result);
    void CheckEconomy(StrategyServer& server);
    void FitEarthClimate(StrategyServer& server);
    void TrackHumanExpansion(StrategyServer& server);
    void SetEarthGoal(StrategyServer& server, IStrategyClient* client);
    void SetPanicSystems(StrategyServer& server, IStrategyClient* client);
    void UpdateRededoObjectives(StrategyServer& server);
    void UpdateHumanObjectives(StrategyServer& server);
    void UpdateOrders(StrategyServer& server);
    // True when it ended the game.
    bool CheckVictory(StrategyServer& server);

    const UpstartTables& GetTables() const { return *m_pTables; }
    const std::vector<std::unique_ptr<EmpireOrder>>& GetStandingOrders() const { return m_StandingOrders; }
    // Issues an order of that kind as the order turn does; false when the
    // kind is unknown. The order stands unless its first evaluation ends it.
    bool IssueOrder(int32_t kind);
    // The kinds the next order may be, ascending, for the Rededo player's
    // number of cruisers: none that stands already, and with fewer than two
    // cruisers no ship demand beside a no-cruisers order or the reverse.
    std::vector<int32_t> CandidateKinds(int32_t cruisers) const;

    int32_t m_EmpireFlags = 0;
    int32_t m_EmpireStanding = 0;
    int32_t m_EnemyShipsDestroyed[kShipClasses] = {0, 0, 0};
    int32_t m_OwnShipsDestroyed[kShipClasses] = {0, 0, 0};
    int32_t m_LastColonyDestroyedTurn = 0;
    int32_t m_NextOrderTurn = 0;
    std::vector<std::unique_ptr<EmpireOrder>> m_StandingOrders;
    int32_t m_EarthId = 0;
    int32_t m_HumanSystemsToColonize = 0;
    int32_t m_HumanColoniesAcquiredTurn = 0;
    int32_t m_InitialHumanColonies = 0;

private:
    // Adds a result's standing change within the limits; true when done.
    bool ApplyResult(const OrderResult& result);

    std::unique_ptr<UpstartTables> m_pTables;
};

void RegisterUpstartApesLabels();
