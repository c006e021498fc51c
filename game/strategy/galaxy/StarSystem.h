#pragma once
// One star system of the galaxy: a map node (kind 0) with one colonisable
// planet. It holds the planet's figures (size, suitability, resources), the
// colony of its owner (population, infrastructure, output shares, build queue,
// slaves, repair support) and what each player knows of it (eight per-player
// masks, a recent-battle counter per player). The client's and the server's
// systems derive from it; this record gives the fields, the accessors and the
// rules that only read or adjust them. Everything here is simulation state:
// figures are computed in double precision and truncated towards zero.
//
// Per-player masks: bit (player index mod 32) stands for a player. The
// recent-battle counters are four bits each at bit 4 x (index mod 8), so
// players i and i + 8 share one counter.
#include "game/defs/PlagueHost.h"
#include "game/defs/PlanetClientContext.h"
#include "game/strategy/galaxy/SystemColourTable.h"
#include "game/strategy/galaxy/SystemRecords.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/PrisonerHold.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class StarFleet;
class ServerSystem;
class StrategyPlayer;

// Suitability classes of a planet for a player.
enum SuitabilityClass : int32_t {
    SUITABILITY_IDEAL = 0,
    SUITABILITY_GOOD = 1,
    SUITABILITY_POOR = 2,
    SUITABILITY_DEAD = 3,
};

// The class of a planet value for an ideal value and a tolerance.
int32_t ClassifySuitability(float value, float ideal, float tolerance);
// "ideal", "good", "poor" and "dead" (any case) give 0 to 3 and true; any other
// text gives false and leaves the class as it was.
bool ParseSuitabilityName(const char* text, int32_t& outClass);
// The same, but an unknown name is logged and gives class 0 (still false).
bool ParseSuitabilityNameOrWarn(const char* text, int32_t& outClass);

// What a blueprint would take to build at a system: the cost goes in, the
// figures come out.
struct BlueprintBuildEstimate {
    int32_t m_Cost = 0;
    // The cost over the system's construction output.
    float m_Turns = std::numeric_limits<float>::max();
    // Turns until it is finished when the listed blueprints are queued in order.
    int32_t m_TurnsToFinish = std::numeric_limits<int32_t>::max();
};

class StarSystem : public IStarSystem, public PlagueSystem, public IOwnedSystem {
public:
    const StarSystem* AsGalaxySystem() const override { return this; }
    // The server's record of the system, null on a client; cheaper than a
    // dynamic cast in the server's per-system walks.
    virtual ServerSystem* AsServerSystem() { return nullptr; }
    StarSystem* AsGalaxySystem() override { return this; }
    static constexpr int32_t kPopulationPerSize = 100000000;
    static constexpr int32_t kMaxRecentBattleTurns = 15;
    static constexpr float kMaxSuitability = 20.0f;
    // Support kinds (UseSupport, GetSupport).
    static constexpr int32_t kSupportRepair = 1;
    // Resource consumption modes (ConsumeResources).
    enum ConsumeMode : int32_t {
        CONSUME_PROPORTIONAL = 0,
        CONSUME_ASTEROIDS_ONLY = 1,
        CONSUME_ASTEROIDS_FIRST = 2,
        CONSUME_PLANET_ONLY = 3,
        CONSUME_PLANET_FIRST = 4,
    };

    StarSystem() = default;
    ~StarSystem() override = default;

    // Map node: the fleets present answer for the node.
    int32_t GetNodeIndex() const override { return m_Index; }
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    IStarFleet* GetFleetAt(int32_t index) const override;
    // The same fleet as the real fleet record; null outside the array.
    StarFleet* GetFleet(int32_t index) const;
    // Hooks of the client's and the server's systems; nothing here.
    virtual void OnFleetRemoved(StarFleet* fleet) {}
    virtual void OnOwnerChanged(StrategyPlayer* oldOwner, StrategyPlayer* newOwner) {}

    // The fleet arrives: it takes the system's position and location, its
    // owner's fleet bit is set and the awareness rule runs for that owner. A
    // fleet already present is refused with a log line.
    void AddFleet(StarFleet* fleet);
    // The fleet leaves (the fleet-removed hook runs first); the others keep
    // their order. The owner's fleet bit goes with its last fleet here, then
    // the awareness rule runs. A fleet that is not present is refused with a
    // log line and nothing changes.
    void RemoveFleet(StarFleet* fleet);
    // The only way the owner changes: the system leaves the old owner's list
    // (and stops being its home system), joins the new owner's, the awareness
    // rule runs for both and the owner-changed hook is called.
    void SetOwner(StrategyPlayer* newOwner);
    // What the player sees of the system; the live figures here.
    virtual void GetPlayerView(const StrategyPlayer* player, SystemPlayerView& out) const
    {
        FillPlayerView(out);
    }

    // What the owner's player asks of the systems it owns (IOwnedSystem).
    int32_t GetIncome() const override { return m_Income; }
    bool IsAbandoned() const override { return m_bAbandoned; }
    int32_t GetBuildCount() const override { return GetBuildOrderCount(); }
    ShipDesign* GetBuildDesignAt(int32_t index) const override
    {
        return index >= 0 && index < GetBuildOrderCount() ? m_BuildQueue[static_cast<size_t>(index)].m_pDesign
                                                          : nullptr;
    }
    // Cancels the last order through the simulation's cancel-build step and
    // returns the refund. When the game removes nothing the order goes all the
    // same, unrefunded, so the queue always shrinks.
    int32_t CancelLastBuild() override;
    // The same for the first order of the queue.
    int32_t CancelFirstBuild() override;

    // Plain accessors.
    StrategyPlayer* GetOwner() const override { return m_pOwner; }
    int32_t GetPopulation() const override;
    float GetInfrastructure() const override;
    int32_t GetAvailableResources(const StrategyPlayer* player) const override;
    // 10 when the planet is big enough for the kind (size 1, 4 or 8 for kinds
    // 0, 1 and 2), else 0.
    int32_t GetResourceTier(int32_t kind) const;
    int32_t GetMaxPopulation(const StrategyPlayer* player) const override;
    int32_t GetBuildOrderCount() const { return static_cast<int32_t>(m_BuildQueue.size()); }
    // From the front for n >= 0, from the end for n < 0 (-1 the last); null
    // outside the queue.
    BuildOrder* GetBuildOrderAt(int32_t n);
    BuildOrder* FindBuildOrder(int32_t orderID);

    // The player's bit in the masks; false for no player.
    bool HasVisited(const StrategyPlayer* player) const { return TestBit(m_PlayerHasVisited, player); }
    bool HasExplored(const StrategyPlayer* player) const { return TestBit(m_PlayerHasExplored, player); }
    bool IsAware(const StrategyPlayer* player) const { return TestBit(m_PlayerHasAnything, player); }
    bool HasFleetPresence(const StrategyPlayer* player) const override
    {
        return TestBit(m_PlayerHasFleet, player);
    }
    bool HasGate(const StrategyPlayer* player) const final { return TestBit(m_PlayerHasGate, player); }
    bool MinedRecently(const StrategyPlayer* player) const
    {
        return TestBit(m_PlayerHasMinedRecently, player);
    }
    bool HasCloakedShips(const StrategyPlayer* player) const
    {
        return TestBit(m_PlayerHasCloakedShips, player);
    }
    bool AnyoneExplored() const { return m_PlayerHasExplored != 0; }
    bool SomeoneElseAware(const StrategyPlayer* player) const;
    // Someone neither the player nor related to it is present (aware mask) or
    // has a fleet here.
    bool HasAnyPlayerBits(const StrategyPlayer* player) const;
    bool HostileFleetPresent(const StrategyPlayer* player) const;
    // The gate, mined, refined and cloaked masks when the player has sensor
    // coverage here (sensor word A), else zeros.
    void GetSensorMasks(const StrategyPlayer* player, uint32_t& outGate, uint32_t& outMined,
                        uint32_t& outRefined, uint32_t& outCloaked) const;
    uint32_t GetRecentBattle(int32_t playerIndex) const;
    uint32_t GetRecentBattle(const StrategyPlayer* player) const;
    // Kind 1 (repair): the capacity left and the maximum; 0 and 0 otherwise.
    void GetSupport(int32_t kind, float& outCurrent, float& outMaximum) const override;
    uint32_t GetPlagueTypes() const { return m_PlagueTypes; }
    CombatPlanetFigures GetCombatPlanetFigures() const;
    // The planet as the viewing player is shown it (on the star map and in a
    // battle): the owner's figures, or without an owner the viewer's class
    // and species.
    void FillPlanetContext(const StrategyPlayer* viewer, PlanetClientContext& out) const;
    // Signs (+1, 0, -1) of the change since the start of the turn.
    int32_t GetPopulationTrend() const;
    int32_t GetInfrastructureTrend() const;
    // +1 when the suitability came closer to the player's ideal (in hundredths).
    int32_t GetSuitabilityTrend(const StrategyPlayer* player) const;
    int32_t GetResourcesTrend(const StrategyPlayer* player) const;
    bool IsFullyDeveloped() const;
    // The player's suitability class; 0 for a rebel computer player, 3 for no player.
    int32_t GetSuitabilityFor(const StrategyPlayer* player) const;
    // The owner's distance from its ideal, at most its tolerance; 0 for a
    // rebel computer player; 20 (logged) without an owner.
    double CalcSuitMod() const;
    static std::string FormatSuitability(float value);
    // The player's ideal minus the suitability; 0 for no player.
    double GetSuitabilityDistance(const StrategyPlayer* player) const;
    // The value with digit grouping, for the system panels.
    static std::string IntegerAsText(int64_t value);
    // 5 destroyed, 0 own, 1 a related owner, 2 another owner, 3 free and
    // explored, 4 free and unexplored.
    int32_t GetRelationCategory(const StrategyPlayer* player) const;
    // Nine counts: all ships of the fleets present whose design counts (a
    // defence platform), then one count per ship class 0 to 7.
    void CountShipsByClass(int32_t out[9]) const;
    // The fleet summary of the player over the fleets present.
    void SummarizeFleets(const StrategyPlayer* player, int32_t out[9]) const;

    // Mask setters; the mined, refined and cloaked setters ignore a missing
    // player, as do the others.
    void SetVisited(const StrategyPlayer* player, bool on) { SetBit(m_PlayerHasVisited, player, on); }
    // The marks of one turn (mined, refined, cloaked ships here) start over
    // with every turn.
    void ClearTurnMarks()
    {
        m_PlayerHasMinedRecently = 0;
        m_PlayerHasRefinedRecently = 0;
        m_PlayerHasCloakedShips = 0;
    }
    void SetExplored(const StrategyPlayer* player, bool on) { SetBit(m_PlayerHasExplored, player, on); }
    void SetMinedRecently(const StrategyPlayer* player, bool on)
    {
        SetBit(m_PlayerHasMinedRecently, player, on);
    }
    void SetRefinedRecently(const StrategyPlayer* player, bool on)
    {
        SetBit(m_PlayerHasRefinedRecently, player, on);
    }
    void SetCloakedShips(const StrategyPlayer* player, bool on)
    {
        SetBit(m_PlayerHasCloakedShips, player, on);
    }
    void ClearMinedRecently() { m_PlayerHasMinedRecently = 0; }
    void ClearRefinedRecently() { m_PlayerHasRefinedRecently = 0; }
    void ClearCloakedShips() { m_PlayerHasCloakedShips = 0; }
    // Sets or clears the gate bit, then applies the awareness rule.
    void SetGate(const StrategyPlayer* player, bool on);
    // Present (owner, fleet or gate): aware and visited; otherwise not aware.
    void UpdateAwareness(const StrategyPlayer* player);
    // Turns outside 0 to 15 are stored as 15 with a warning.
    void SetRecentBattle(int32_t playerIndex, int32_t turns);
    void HaltGrowth() { m_bGrowthHalted = true; }
    void SnapshotTurnStart();
    // The live figures into a view, stamped with the current turn.
    void FillPlayerView(SystemPlayerView& view) const;
    // Total population and infrastructure: a rise goes to the colony itself,
    // a fall is taken from the bonus first.
    void SetPopulation(int32_t total);
    void SetInfrastructure(float total);
    // Normalises the shares for the system (or none): shares the system cannot
    // use are forced to 0, the changed share keeps its value and the others
    // share the rest in proportion.
    static void SetOutput(PlayerRates& rates, const StarSystem* system, int32_t changedShare);
    // Gives the second player the first one's visited bit; true when it changed.
    bool ShareVisited(const StrategyPlayer* from, const StrategyPlayer* to);
    void ApplyCombatPlanetFigures(const CombatPlanetFigures& figures);
    // Only with an owner: growth up to the maximum population and full
    // infrastructure, the suitability a step towards the owner's ideal.
    void ApplyGrowth(int32_t population, float infrastructure, float suitabilityStep);
    // Takes amount (usually negative) from the planet's and the asteroids'
    // resources by the mode; neither falls below 0.
    void ConsumeResources(int32_t amount, int32_t mode);
    // Uses repair support (kind 1); other kinds are refused with a log line.
    void UseSupport(int32_t kind, float amount);
    // The slaves' work: their number, more when worked harder (slave labour
    // share 0 to 1).
    double GetSlaveLabour() const;
    // The share of the slaves of a species that die in a turn: 1 without an
    // owner; otherwise more on a planet far from the species' ideal and when
    // the slaves are worked hard.
    float GetSlaveDeathRate(int32_t species) const;
    // The repair support the colony gives per turn, from its population, its
    // slaves and its output.
    float GetRepairCapacity() const;

    // The colony's economy (StarSystemEconomy.cpp). Figures are computed in
    // double precision; rounding is half to even, and where the rules truncate
    // or round up they do so in a fixed order: every machine must agree.
    // The report of the system's own shares, plus the income of the trade
    // routes that start here unless m_bExcludeRouteIncome is set; all zero
    // without an owner.
    virtual void ComputeOutputReport(SystemOutputReport& out) const;
    // The trade routes that start here: all of them and those in use (0 and 0
    // in a game without trade).
    void CountTradeRoutes(int32_t& outTotal, int32_t& outInUse) const;
    // The report for the given shares (normalised for the system first),
    // without route income.
    void ComputeOutputForRates(SystemOutputReport& out, const PlayerRates& rates) const;
    // The gross output at the overharvest rate; 0 without an owner.
    double GetOutput(double overharvestRate) const;
    // The resource units overharvesting at the rate consumes.
    double GetOverharvestYield(double overharvestRate) const;
    // The income an amount of trade output makes.
    double GetTradeIncome(double tradeOutput) const;
    // The output the slaves' labour adds.
    double GetSlaveOutput() const;
    // What a colony here would cost the player each turn (0 when it pays).
    int32_t EstimateColonyUpkeep(StrategyPlayer* player);
    // The income with every share on trade; 0 when not positive.
    int32_t GetFullTradeIncome() const;
    // The owner's species grants the development bonus of a fully developed
    // colony.
    bool HasSystemBonus() const;
    // The bonus a fraction of the planet's caps gives; 0 without the bonus.
    int32_t GetPopulationBonusFor(double fraction) const;
    float GetInfrastructureBonusFor(double fraction) const;
    // The bonus of a home system (or of any other system), at least 0.
    void SetPopulationBonus(bool home);
    void SetInfrastructureBonus(bool home);
    // Within 0 and the bonus of an ordinary system.
    void SetPopulationBonusAmount(int32_t amount);
    void SetInfrastructureBonusAmount(float amount);
    // Growth of the colony this turn; 0 without an owner or while halted.
    double GetPopulationGrowth() const;
    // The owner's budget reads the report: net income without the trade-route
    // part, and that part; the quick estimate leaves the routes out.
    void GetBudgetIncome(int32_t& netIncome, int32_t& tradeIncome) const override;
    int32_t EstimateBudgetIncome() const override;
    // The rankings read the population and the output report's total.
    int32_t GetColonyPopulation() const override { return GetPopulation(); }
    int32_t GetColonyOutput() const override;
    // Turns until the order is built: 0 for an empty queue or an unknown
    // order, INT32_MAX while the system builds nothing.
    int32_t EstimateBuildTurns(int32_t orderID) const;
    // The figures of each blueprint as if they were queued in list order; they
    // keep their starting values without a system or construction output.
    static void EstimateBlueprintBuildTimes(const StarSystem* system,
                                            std::vector<BlueprintBuildEstimate>& estimates);

    // What the strategy model asks of a system (IStarSystem). The per-player
    // masks it names are this record's in their order: the first test mask is
    // the visited mask, the second the explored one, the destination (third)
    // mask the aware one and the fifth the gate mask.
    bool IsDestroyed() const override { return m_bDestroyed; }
    bool BarsRebelAI() const override { return m_ProhibitiveForRebelAI; }
    // The player's suitability class: 3 (dead) closes the system to it.
    int32_t GetStandingToward(const StrategyPlayer* player) const override
    {
        return GetSuitabilityFor(player);
    }
    uint32_t GetDestinationMask() const override { return m_PlayerHasAnything; }
    uint32_t GetFirstTestMask() const override { return m_PlayerHasVisited; }
    uint32_t GetSecondTestMask() const override { return m_PlayerHasExplored; }
    // The battle terrain is the server's copy's; this record has none.
    int32_t GetValueWord() const override { return 0; }
    uint32_t GetFlagWord() const override { return 0; }
    const char* GetDisplayName() const override { return m_Name.c_str(); }
    // Node queries over any map node (null included). The owner of a system
    // or a fleet; null for trade sectors, which belong to no one on the map.
    static StrategyPlayer* GetOwnerIfSystemOrFleet(const StarMapNode* node);
    // The node's own name (system, fleet or trade sector); "" for other kinds.
    static const char* GetName(const StarMapNode* node);
    // The name of the place a node stands for, wherever a location is named
    // for the player: a system or trade sector by its name, a fleet by the
    // place it stands at, in flight "Node Space" on a node leg and "Deep Space"
    // otherwise; "Deep Space" without a node.
    static const char* GetDisplayName(const StarMapNode* node);
    int32_t GetEncounterIndex() const override { return m_EasterEggID; }
    bool HasAnyPlayerBits(uint32_t mask) const override { return (m_PlayerHasAnything & mask) != 0; }
    uint32_t GetSystemID() const override { return GetID(); }
    float GetTradeValue() const override { return m_OutputRates.m_Trade; }
    // The defence strength: the total output of the output report.
    float GetDefenseRatingValue() const override;
    // The strength, then the class counts of the defence fleet.
    void GetDefenseRating(SystemDefenseRating& out) const;
    // Only the class counts of the defence fleet; the strength is left at 0.
    void GetDefenceFleetCounts(SystemDefenseRating& out) const;
    // The fleet that holds the defence ships built here; null without one.
    virtual StarFleet* GetDefenceFleet() const { return nullptr; }
    // Final: the trade inputs read the masks behind these directly.
    bool IsVisibleTo(const StrategyPlayer* player) const final { return HasExplored(player); }
    bool HasPlayerInFifthMask(const StrategyPlayer* player) const final { return HasGate(player); }

    // What a plague on the system asks of it.
    const char* GetSystemName() const override { return m_Name.c_str(); }
    uint32_t GetSystemNetworkID() const override { return GetID(); }
    PlaguePlayer* GetOwnerPlayer() const override;
    RandomSource* GetPlagueRandomSource() const override;
    NetworkIDMap* GetPlagueIDMap() const override;

    // The bit of a player index (taken modulo 32) in the per-player masks.
    static uint32_t PlayerMaskBit(int32_t playerIndex)
    {
        return 1u << (static_cast<uint32_t>(playerIndex) & 31u);
    }

    StarColour m_Colour;                      // "R", "G", "B", "A"
    int32_t m_Index = -1;                     // "Idx"
    int32_t m_Size = -1;                      // "Size"
    float m_Suitability = 0.0f;               // "Suit": 0 to 20
    int32_t m_Resources = 0;                  // "Res"
    int32_t m_AsteroidResources = 0;          // "ARes": only for asteroid miners
    int32_t m_TempResources = 0;              // "TRes": this turn only
    int32_t m_Income = 0;                     // "Income"
    bool m_bGrowthHalted = false;             // "HPop"
    float m_OutputModifier = 1.0f;            // "OutMod"
    int32_t m_TurnAcquired = 0;               // "TAcq"
    int32_t m_TurnFirstAcquired = -1;         // "TFAcq"
    PlayerRates m_OutputRates;                // "Rts"
    std::vector<BuildOrder> m_BuildQueue;     // "Builds"
    std::string m_Name;                       // "Name"
    bool m_bAbandoned = false;                // "Abdn"
    bool m_bDestroyed = false;                // "Dstyd"
    uint32_t m_PlayerHasVisited = 0;          // "VFlags"
    uint32_t m_PlayerHasExplored = 0;         // "EFlags"
    uint32_t m_PlayerHasAnything = 0;         // "AFlags"
    uint32_t m_PlayerHasFleet = 0;            // "FFlags"
    uint32_t m_PlayerHasGate = 0;             // "GFlags"
    uint32_t m_PlayerHasMinedRecently = 0;    // "MnRFlags"
    uint32_t m_PlayerHasRefinedRecently = 0;  // "RfRFlags"
    uint32_t m_PlayerHasCloakedShips = 0;     // "ClkFlags"
    uint32_t m_RecentBattles = 0;             // "Bats"
    StrategyPlayer* m_pOwner = nullptr;       // "PID"
    std::vector<StarFleet*> m_Fleets;         // "NumFlts", "Flt": in arrival order
    float m_RepairCapacity = 0.0f;            // "RepCur"
    float m_RepairCapacityMax = 0.0f;         // "RepMax"
    int32_t m_EasterEggID = -1;               // "EggScio"
    uint32_t m_EncounterFlags = 0;            // "EncFl": SystemEncounterFlag of the kinds placed here
    PrisonerHold m_Slaves;                    // "Slvs"
    bool m_ProhibitiveForRebelAI = false;     // "NoRebAI"
    bool m_PrevProhibitiveForRebelAI = false; // "PvNoRebAI"
    int32_t m_Population = 0;                 // "Pop"
    float m_Infrastructure = 0.0f;            // "Infra"
    int32_t m_PopulationBonus = 0;            // "pbon"
    float m_InfrastructureBonus = 0.0f;       // "ibon"
    int32_t m_PrevPopulation = 0;             // "PvPop"
    float m_PrevInfrastructure = 0.0f;        // "PvInfra"
    float m_PrevSuitability = 0.0f;           // "PvSuit"
    int32_t m_PrevResources = 0;              // "PvRes"
    int32_t m_PrevAsteroidResources = 0;      // "PvARes"
    uint32_t m_PlagueTypes = 0;               // bit t while a plague of type t is here
    bool m_bExcludeRouteIncome = false;       // the output report leaves trade sectors out

private:
    // Inline: the sensor, trade and path walks test a mask for every system and player.
    static bool TestBit(uint32_t mask, const StrategyPlayer* player)
    {
        return player && (mask & PlayerMaskBit(player->GetPlayerIndex())) != 0;
    }
    static void SetBit(uint32_t& mask, const StrategyPlayer* player, bool on)
    {
        if (!player)
            return;
        const uint32_t bit = PlayerMaskBit(player->GetPlayerIndex());
        mask = on ? (mask | bit) : (mask & ~bit);
    }
    int32_t GetCurrentTurn() const;
};
