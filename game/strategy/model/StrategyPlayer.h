#pragma once
// One empire of the strategy layer, human or computer. The server's and the
// clients' player classes derive from it; this base holds the player's data and
// answers the queries the rest of the game asks of a player: relations,
// contact, immunities, money, research, ids, movement and design names.
//
// Player masks: the bit of value 2 to the power of a player's index stands for
// that player in every mask. The saved form's labels are given with the fields.
#include "engine/net/NetworkObject.h"
#include "game/defs/PlagueHost.h"
#include "game/defs/PlayerColor.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/AIAgenda.h"
#include "game/strategy/model/AIRebellionRecord.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/PlayerRecords.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/ShipRecords.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StrategyIdMap.h"
#include "game/strategy/model/StrategySimLink.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class StarMapNode;
class IOwnedSystem;
struct LocalPlayerSync;
class PlayerStats;
class IStarFleet;
class IStarSystem;
class IStrategySim;
class ShipBlueprint;
class ShipDesign;
class StarFleet;
struct NodeDriveParams;
class SpecialProjectInfo;
class Weapon;

// {eliminated, immunity mask, vaccine mask}, as clients copy players.
struct PlayerSyncState {
    int32_t m_Eliminated = 0;
    int32_t m_ImmunityMask = 0;
    int32_t m_VaccineMask = 0;

    void Clear() { *this = PlayerSyncState(); }
};

// The player's alliance ("Team"): its alliance (-1 for none), the members of
// that alliance and the players it has a non-aggression pact with.
struct AllianceState {
    int32_t m_AllianceId = -1;
    uint32_t m_AllianceMask = 0;
    uint32_t m_NonAggressionMask = 0;
};

// The three integers of the player's last order.
struct LastOrderRecord {
    int32_t m_Values[3] = {0, 0, 0};
};

// Whether one object id (counter x 16 + index) was handed out after another.
bool ObjectIdIsNewer(uint32_t id, uint32_t than);

class StrategyPlayer : public NetworkObject, public TechTreeOwner, public PlaguePlayer, public SectionPlayer {
public:
    enum ControlKind : int32_t { CONTROL_NPC = 0, CONTROL_HUMAN = 1, CONTROL_COMPUTER = 2 };
    enum BudgetState : int32_t { BUDGET_OK = 0, BUDGET_LOW = 1, BUDGET_BANKRUPT = 2 };
    static constexpr int32_t kMaxSavings = 2000000000;
    static constexpr uint32_t kAllImmunitiesMask = 63;

    // The simulation may be null (a player outside a running game).
    explicit StrategyPlayer(IStrategySim* sim = nullptr);
    ~StrategyPlayer() override;
    StrategyPlayer(const StrategyPlayer&) = delete;
    StrategyPlayer& operator=(const StrategyPlayer&) = delete;

    // By default the saved project list ("NSprj"); a client-side player that
    // keeps plain records answers from its own list.
    virtual int32_t GetSpecialProjectCount() const { return static_cast<int32_t>(m_SpecialProjects.size()); }
    virtual SpecialProjectInfo* GetSpecialProjectAt(int32_t index) const
    {
        SpecialProject* project = GetProject(index);
        return project ? &project->m_Info : nullptr;
    }
    // A researched tech arrived; the server player applies its effects.
    virtual void OnResearchComplete(Tech* tech, bool silent) {}
    // The server player's research-error-roll flag.
    virtual void SetResearchErrorRoll() {}
    virtual void ClearResearchErrorRoll() {}

    // TechTreeOwner, PlaguePlayer and SectionPlayer.
    int32_t GetCurrentTurn() const override;
    int32_t GetSpeciesIndex() const override { return m_Species; }
    void OnTechAcquired(Tech* tech, bool quiet) override { OnResearchComplete(tech, quiet); }
    void PostEvent(const char* eventLabel, const char* summary, const char* message, int32_t turn) override {}
    void GetResearchBudget(float& points, float& extraPoints) override;
    // Final: the per-object walks of every turn ask it through StrategyPlayer.
    int32_t GetPlayerIndex() const final { return m_PlayerIndex; }
    uint32_t GetPlayerNetworkID() const override { return GetID(); }
    bool IsRebelAI() const override { return m_bRebelAI; }

    // Control.
    int32_t GetControlKind() const;
    bool IsComputerControlled() const { return m_bComputerControlled; }
    bool IsNPC() const { return m_bNPC; }
    bool IsEliminated() const { return m_bEliminated; }
    bool CanTradeOrCommunicate() const { return m_bCanTrade || m_bCanCommunicate; }
    bool CanUseAISlaves() const;
    // Switches the AI bonus and, when it changes, applies each AI tech the
    // player has researched.
    void SetAIFlag(bool flag);
    void ApplyAITech(const char* techName);

    // Relations (a null other is never related, attacked or discovered).
    // Inline: the sensor and trade walks ask it for every object and player.
    uint32_t GetPlayerBit() const
    {
        return m_PlayerIndex >= 0 && m_PlayerIndex < 32 ? 1u << m_PlayerIndex : 0u;
    }
    int32_t RelationTo(const StrategyPlayer* other) const;
    bool IsAtWarWith(const StrategyPlayer* other) const;
    bool CanAttack(const StrategyPlayer* other) const;
    bool HasDiscovered(const StrategyPlayer* other) const;
    void MarkDiscovered(const StrategyPlayer* other);
    bool HasEncountered(const StrategyPlayer* other) const;
    void MarkEncountered(const StrategyPlayer* other);
    bool HasEngaged(const StrategyPlayer* other) const;
    void MarkEngaged(const StrategyPlayer* other);
    uint32_t GetUnrelatedMask() const;
    bool HasSpeciesBit(const StrategyPlayer* other) const;
    bool HasSpeciesMask() const { return m_SpeciesMask != 0; }
    // A treaty: the other player is in the non-aggression mask.
    bool HasTreatyWith(const StrategyPlayer* other) const;
    // The treaty partners whose speech this player understands (their bit is
    // set); the server rebuilds it when a game starts and after each turn's
    // battles, so it is not saved.
    uint32_t m_TreatyUnderstandingMask = 0;
    // The players this one may talk to (their bit is set): living players of
    // its own side (the NPC flag) met in either direction whose species it
    // understands. Rebuilt like the treaty understanding mask, not saved.
    uint32_t m_CommunicationMask = 0;
    bool CanCommunicateWith(const StrategyPlayer* other) const
    {
        return other && (m_CommunicationMask & other->GetPlayerBit()) != 0;
    }

    // Plague state.
    bool HasImmunity(int32_t kind) const;
    bool HasVaccine(int32_t kind) const;
    uint32_t GetImmunityMask() const { return m_ImmunityMask; }
    void AddImmunities(uint32_t mask) { m_ImmunityMask |= mask; }
    static uint32_t GetAllImmunitiesMask() { return kAllImmunitiesMask; }
    void GetSyncState(PlayerSyncState& out) const;
    void SetSyncState(const PlayerSyncState* state);

    // Money. Savings stay within -2,000,000,000 to 2,000,000,000.
    int32_t GetSavings() const { return m_Savings; }
    void SetSavings(int64_t savings);
    void AddSavings(int64_t amount);
    int32_t GetBudgetState() const;
    void SetBankruptcyWarning(int32_t on);
    void GetBankruptcyState(int32_t* warning, int32_t* turn, int32_t* secondLimit, int32_t* firstLimit) const;
    void SetBankruptcyState(int32_t warning, int32_t turn, int32_t firstLimit, int32_t secondLimit);

    // Research and income.
    TechTree* GetTechTree() const { return m_pTechTree.get(); }
    void SetTechTree(std::unique_ptr<TechTree> tree);
    // The tech exists and the player's tree has researched it.
    bool HasResearched(const char* techName) const;
    float GetResearchRate() const { return m_ResearchRate; }
    float ComputeResearchPoints(float amount) const;
    float GetIncomeModifier() const { return m_IncomeModifier; }
    void SetIncomeModifier(float value) { m_IncomeModifier = value; }
    float GetSpeciesValue() const;
    bool CanUseSpeciesTech(int32_t species) const;
    int32_t GetDriveTechLevel() const;
    int32_t GetWarheadTechLevel() const;
    int32_t GetGateCapacity() const { return m_NumGates * m_TrafficPerGate; }
    // The sections the player may design with (of the type when one is given),
    // in dictionary order; false without a dictionary (null: the loaded game
    // definitions' one).
    bool GetAvailableSections(std::vector<SectionDictionary::Section*>& out, const int32_t* sectionType,
                              const SectionDictionary* dictionary = nullptr) const;

    // Per ship class factors: the cost factor ("ConMod") and the command factor
    // ("SavMod"); 1.0 for a class outside 0-2.
    float GetCostFactor(int32_t shipClass) const;
    float GetCommandFactor(int32_t shipClass) const;

    // Ids and orders.
    int32_t NextBuildOrderId() { return ++m_LastBuildOrderId; }
    int32_t GetLastBuildOrderId() const { return m_LastBuildOrderId; }
    void ResetObjectIds();
    uint32_t NextObjectId();
    uint32_t GetLastObjectId() const { return m_LastObjectId; }
    void UpdateLastObjectId(uint32_t id);

    // The other players of the player's alliance ("Team" member bits), in
    // player order; nothing when the player is in no alliance.
    void GetAllies(std::vector<StrategyPlayer*>& out) const;
    void SetSurrender(StrategyPlayer* target);
    void ClearSurrender();
    bool GetLastOrder(LastOrderRecord& out) const;
    void SetLastOrder(const LastOrderRecord* record);
    int32_t GetNameCounter() const { return m_NameCounter; }
    void SetNameCounter(int32_t value) { m_NameCounter = value; }
    SpecialProjectInfo* FindProject(int32_t id) const;
    IStrategySim* GetOwnerClient() const { return m_pSim; }
    void SetOwnerClient(IStrategySim* sim) { m_pSim = sim; }

    // AI rebellion record ("AIR").
    AIRebellionRecord* GetAIRecord() const { return m_pAIRecord.get(); }
    void SetAIRecord(std::unique_ptr<AIRebellionRecord> record);

    // Movement permission.
    bool CanUseSystem(const IStarSystem* system) const;
    bool HasNodeLine(const StarMapNode* from, const StarMapNode* to) const;
    bool CanReachByDrive(const StarMapNode* from, const StarMapNode* to, const ShipDesign* design) const;
    bool CanFleetTravel(const IStarFleet* fleet, bool allowDrive) const;
    // The player's cached node drive values; false and the defaults without.
    bool GetNodeDriveParams(NodeDriveParams& out) const;
    // A fleet of the player may follow the target along its first leg: always
    // off node legs; on one, the player's species must use node paths and the
    // player may use a path between the leg's ends, or open one with a fleet
    // that can.
    bool CanFollowNodeLeg(const StarFleet* target, bool canOpenPaths) const;
    bool OwnsFleetDestination(const IStarFleet* fleet) const;
    bool SystemPredicate(const IStarSystem* system) const;

    // Designs: a name with a " Mk" number above every design of the class with
    // the same stem, over both design lists.
    std::string MakeUniqueDesignName(const std::string& baseName, int32_t shipClass) const;

    // Special projects, the research boost and outbreak odds.
    // Moves an investigating or developing project to its cancelled status;
    // any other status only with force. False for an unknown id (logged).
    bool CancelProject(int32_t projectId, bool force);
    // What the investigating and developing projects take from the budget.
    int32_t GetProjectSpending(int32_t budget) const;
    // Gives the project the next project id and appends it; null is ignored.
    void AddProject(std::unique_ptr<SpecialProject> project);
    // The turn's special-project step: shares the points among the projects,
    // advances each one's investigation or development, and completes, cancels
    // and deletes projects. The research step hands over the budget's surplus,
    // the amount the budget reserved the project funding from.
    void UpdateSpecialProjects(int32_t points, RandomSource& random);
    // The turns after which a computer player's project completes at the AI
    // difficulty: 30, 20 and 10 for 0, 1 and 2; 20 for any other value.
    static int32_t ComputerProjectTurnLimit(int32_t aiDifficulty);
    // Buys research points for this turn from savings; false when there is
    // nothing to spend or nothing being researched.
    bool BoostResarch(int32_t funds, float accidentRisk);
    // Gives the turn's boost funds back and clears the boost.
    void RefundResearchBoost();
    // The chance that researching the tech ends in an outbreak this turn.
    float GetOutbreakOdds(const Tech* tech) const;
    // The next name of the player's fleet name generator ("FNG").
    std::string NextFleetName();
    // Stops the current research (refunding the boost) and tells the player.
    void ClearResearchTarget();
    virtual void OnResearchChanged() {}
    // Starts an AI rebellion: false when the player has one already; else a
    // triggered record for the player, and AI research in progress stops
    // with its progress lost.
    bool StartAIRebellion();
    // The highest ship class (2 down to 0) whose required tech the player has.
    int32_t GetMaxShipClass() const;
    // Recomputes the two debt limits from the owned systems' income.
    void UpdateDebtLimits();
    // Cancels builds, last first, system by system, until the gained amount
    // covers the debt.
    void CancelBuildsForDebt(int32_t& gained, int32_t debt, int32_t& cancelled);
    // Bankruptcy protection's first measure: cancels builds, first first,
    // system by system (abandoned ones skipped), until the regained money
    // reaches the target; the count of cancelled builds comes back.
    void CancelBuildsForMoney(int32_t& regained, int32_t target, int32_t& cancelled);
    // The owner is this player or one it relates to.
    bool IsFriendlyOwner(const IStarSystem* system) const;
    // No gun bank of the blueprint carries an excluded weapon.
    bool AllowsBlueprintWeapons(const ShipBlueprint* blueprint) const;
    // Drops the first entry of the weapon from the excluded list.
    void RemoveExcludedWeapon(int32_t weaponId);
    // Project i's record, or null.
    SpecialProjectInfo* GetProjectRecord(int32_t index) const { return GetSpecialProjectAt(index); }
    // Over the player's fleets among those given: [0] plain ships, [1] ships
    // whose design has ability 0x400, [2..4] and [5..7] the same by class.
    void CountFleetShips(StarFleet* const* fleets, int32_t count, int32_t out[8]) const;
    // The turn's budget (projected: quick colony estimates, no research), the
    // balance it leaves (at least 0), the weight of a cost against it (0 to 1),
    // the choice of research project and the player's sync-log record.
    void ComputeBudget(struct PlayerBudget& budget, bool projected) const;
    int32_t GetBalance() const;
    // The turn's income less its costs, at least 0 (the balance).
    int32_t GetNetIncome() const { return GetBalance(); }
    // How much of the net income a research boost of that total takes: 0
    // below 1, 1 when the net income is below 1, else 2 x amount / income
    // within 0 and 1.
    float GetBoostRatio(int32_t amount) const;
    float GetCostRatio(int32_t cost) const;
    bool SetResearchProject(int32_t techIndex);
    // The values lockstep play compares between machines, into the current
    // sync log; returns their wrapping sum.
    uint32_t SyncLogState() const;
    // The turn's performance modifiers from the player's orders; the second
    // scales the budget's income and the third is m_ResearchMultiplier.
    void SetPerformanceModifiers(float first, float second, float third);
    float m_PerformanceModifiers[2] = {1.0f, 1.0f};
    // The turn of the player's last random encounter; -1 for never.
    int32_t m_LastRandomEncounterTurn = -1;

    // Saved fields (labels of the player's saved form).
    std::unique_ptr<TechTree> m_pTechTree;       // "TechTree"
    IStarSystem* m_pHomeSystem = nullptr;        // "HomeSys"
    int32_t m_PlayerIndex = -1;                  // "PlyrIdx"
    std::string m_Name;                          // "PlryName"
    int32_t m_Species = -1;                      // "Species"
    std::string m_Badge;                         // "Bdg"
    std::string m_Avatar;                        // "Avt"
    int32_t m_Savings = 0;                       // "Sav"
    float m_IdealSuitability = 10.0f;            // "IdealSuit"
    float m_SuitabilityTolerance = 6.0f;         // "SuitTol"
    float m_MaxOverharvest = 0.02f;              // "MaxOH"
    float m_ResearchRate = 0.25f;                // "ResRate"
    float m_ResearchModifier = 1.0f;             // "ResMod"
    float m_ResearchScale = 1.0f;                // "ResScl"
    float m_TempResearchModifier = 0.0f;         // "TRM"
    int32_t m_TurnResearchBonus = 0;             // "TRP"
    int32_t m_TurnResearchAdjustment = 0;        // "TRA"
    float m_OutputModifier = 1.0f;               // "OutMod"
    float m_RebelOutputModifier = 1.0f;          // "RebOutMod"
    float m_ScOutputModifier = 1.0f;             // "ScOutMod"
    float m_IncomeModifier = 1.0f;               // "IncMod"
    float m_SensorModifier = 1.0f;               // "SensMod"
    float m_PopulationModifier = 1.0f;           // "PopMod"
    int32_t m_ExtraPopulationPerSystem = 0;      // "ExPopSys"
    float m_TerraformModifier = 1.0f;            // "TerraMod"
    bool m_bAsteroidMining = false;              // "AMine"
    float m_MiningPurity = 0.2f;                 // "MinPure"
    float m_MiningRate = 1.0f;                   // "MinRate"
    int32_t m_NumGates = 0;                      // "NGts"
    int32_t m_TrafficPerGate = 0;                // "PrGtTrf"
    int32_t m_GateTraffic = 0;                   // "GTraf"
    float m_CostR = 0.0f;                        // "CstR"
    float m_CostE = 0.0f;                        // "CstE"
    float m_CostT = 0.0f;                        // "CstT"
    int32_t m_Maintenance = 0;                   // "Maint"
    int32_t m_Status = 0;                        // "Status"
    bool m_bEliminated = false;                  // "Elim"
    bool m_bNPC = false;                         // "NPC"
    bool m_bRebelAI = false;                     // "RebAI"
    bool m_bReqCL = true;                        // "ReqCL"
    AllianceState m_Team;                        // "Team"
    uint32_t m_VaccineMask = 0;                  // "HasVac"
    uint32_t m_ImmunityMask = 0;                 // "HasImm"
    uint32_t m_SpeciesMask = 0;                  // "NPTrk"
    uint32_t m_DiscoveredMask = 0;               // "HasDisc"
    uint32_t m_EncounteredMask = 0;              // "HasEnc"
    uint32_t m_EngagedMask = 0;                  // "HasEng"
    int32_t m_NameCounter = 0;                   // "FNG"
    int32_t m_PreviousSavings = 0;               // "PvSav"
    bool m_bPvMA = false;                        // "PvMA"
    bool m_bAIBonus = true;                      // "AIBn"
    bool m_bCanTrade = false;                    // "CnTrd"
    bool m_bCanCommunicate = false;              // "CnRad"
    bool m_bCnVItl = false;                      // "CnVItl"
    float m_pddm = 1.0f;                         // "pddm"
    int32_t m_BankruptcyWarning = 0;             // "BnkWrn"
    int32_t m_BankruptcyTurn = -1;               // "BnkTrn"
    int32_t m_SecondSavingsLimit = -kMaxSavings; // "BnkPr"
    int32_t m_FirstSavingsLimit = -kMaxSavings;  // "BnkEl"
    int32_t m_Policy = 2;                        // "plcy"
    bool m_bSurrendered = false;                 // "Srn"
    StrategyPlayer* m_pSurrenderTo = nullptr;    // "SrnTo"
    int32_t m_LastBuildOrderId = 0;              // "lboid"
    uint32_t m_LastObjectId = 0xffffffffu;       // "lcid"
    Tech* m_pResearchTarget = nullptr;           // "ResTNm"
    float m_ConstructionModifier[3] = {1, 1, 1}; // "ConMod"
    float m_SavingsModifier[3] = {1, 1, 1};      // "SavMod"
    std::vector<ShipDesign*> m_Designs;          // "NumDes"
    std::vector<ShipDesign*> m_LegacyDesigns;    // "NumLeg"
    // "AIR"
    std::unique_ptr<AIRebellionRecord> m_pAIRecord;
    CommMessageList m_CommMessages;         // "comms"
    StrategyIdMap m_AIEnforce;              // "AIEnf"
    std::vector<int32_t> m_ExcludedWeapons; // "NWeapXcl"

    // Kept but not saved.
    int32_t m_ProfileId = -1;
    // Whether a person may take the player's slot; a loaded game takes it
    // from the launch's player set-up record.
    bool m_bPlayable = true;
    bool m_bActive = true;
    bool m_bComputerControlled = false;
    bool m_bLocalAI = false;
    // A person plays the AI-controlled player alongside its AI (it still
    // chooses its encounters).
    bool m_bAIAssisted = false;
    // The computer player's plan of several turns, made by its AI; the turn
    // driver advances it and drops it once it is finished. Not saved.
    std::unique_ptr<AIAgenda> m_pAgenda;
    // This turn's research boost and the player's appetite for risk.
    int32_t m_BoostPoints = 0;
    int32_t m_BoostFunds = 0;
    float m_BoostAccidentRisk = 0.0f;
    float m_Aggression = 0.0f;
    // The systems the player owns, in the game's order.
    std::vector<IOwnedSystem*> m_OwnedSystems;
    uint32_t m_WarMask = 0;
    float m_ResearchMultiplier = 1.0f;
    // The combat technologies the player's tree holds (its technology flags).
    CombatTechMask m_CombatTechs;
    std::unique_ptr<LastOrderRecord> m_pLastOrder;

    // Restrictions the scripts set: bit n of the mask bars ship class n (0-2);
    // other classes change nothing and are never barred.
    void SetShipClassRestricted(int32_t shipClass, bool restricted);
    bool IsShipClassRestricted(int32_t shipClass) const;
    // The weapon's id (0 for none) is not on the excluded list.
    bool IsWeaponAllowed(const Weapon* weapon) const;
    // The stored maximum becomes the larger of itself and the value.
    void RaiseMaximum(uint32_t value);
    // Takes the special-drive values from the simulation: none deletes the
    // drive record, some create or overwrite it.
    void UpdateDriveRecord();
    // Deletes the AI rebellion once it has ended (the server's update ends it).
    void DropEndedAIRebellion();

    uint32_t m_ShipClassRestrictions = 0;
    uint32_t m_StoredMaximum = 0;
    std::unique_ptr<SpecialDriveRecord> m_pDriveRecord;
    // What the player keeps about the others, and its own records.
    std::vector<DiplomacyStats> m_DiplomacyStats;  // "dipstats"
    std::vector<PlayerReport> m_Reports;           // "preps"
    std::vector<ObservedDesign> m_ObservedDesigns; // "odes"
    std::vector<AidRecord> m_Aid;                  // "aid"
    std::vector<ObservedWeapon> m_ObservedWeapons; // "owep"
    std::vector<ObservedTech> m_ObservedTechs;     // "otch"
    std::vector<ObjectiveRecord> m_Objectives;     // "Ojvs"
    ShipRecords m_ShipRecords;                     // "ShipRecs"

    // Gifts, reports and statistics about another player.
    void GetAidRecord(const StrategyPlayer* other, AidRecord& out) const;
    int32_t GetResearchShareLeft() const;
    int32_t GetSavingsLeft() const;
    bool GetPlayerReport(PlayerReport* out, const StrategyPlayer* other) const;
    void GetDipStats(DiplomacyStats& out, const StrategyPlayer* other) const;
    ObjectiveRecord* FindObjective(int32_t objectiveId);
    // The saved special projects ("NSprj"): project i, the first system
    // project on a target, and the removal of cancelled ones (logged).
    SpecialProject* GetProject(int32_t index) const;
    SpecialProject* FindProjectByTarget(uint32_t targetId) const;
    void CancelStartedProjects();

    struct PerformanceRecord {
        float m_Value = 0.0f; // "PRm"
        int32_t m_Turn = 0;   // "PRBt"
    };
    struct ExperienceEntry {
        int32_t m_Id = 0;        // "xid"
        int32_t m_Min = 0;       // "xmin"
        int32_t m_Max = 0;       // "xmax"
        float m_Fraction = 0.0f; // "xper"
    };
    PlayerColor m_Color;                                            // "ClrID"
    PlayerEvents m_Events;                                          // "Events"
    int32_t m_NextProjectId = 1;                                    // "NextPrjID"
    std::string m_PasswordHash;                                     // "pswd": a salted hash, never a text
    int32_t m_LastReturn = -1;                                      // "lret"
    bool m_bResearchErrorRoll = false;                              // "ResErrRoll"
    std::vector<uint32_t> m_OwnedSystemIds;                         // "NumOwn", "OwnId"
    std::map<int32_t, PlayerNote> m_Notes;                          // "NumNotes", "Nts" by system id
    std::vector<PerformanceRecord> m_PerformanceRecords;            // "NumPR"
    std::vector<ExperienceEntry> m_Experience;                      // "Nexp"
    std::vector<std::unique_ptr<SpecialProject>> m_SpecialProjects; // "NSprj"
    // Designs a load made itself, when no game's id map held them; the design
    // lists point into them.
    std::vector<std::unique_ptr<ShipDesign>> m_LoadedDesigns;
    // The references as a load read them; the load resolves them through the
    // game's id map when there is one.
    uint32_t m_LoadedHomeSystemId = 0;
    uint32_t m_LoadedSurrenderToId = 0;

    // Map notes: a note replaces the player's note on the same object or is
    // added; a note on object 0 is ignored.
    void SetNote(const PlayerNote& note);
    const PlayerNote* FindNote(int32_t objectId) const;
    // The two words of combat technologies the player's tree has researched.
    void UpdateCombatTechs();

    // Upkeep. The current research becomes the first tech of the tree being
    // researched, or none.
    void UpdateCurrentResearch();
    // Collects the communication messages that have expired by the game's
    // current turn, then removes each through the simulation. Nothing outside
    // a game.
    void RemoveExpiredCommMessages();
    // This turn's statistics record, whose gained and lost system lists the
    // simulation fills; null for a player that keeps none (a client's).
    virtual PlayerStats* GetTurnStatistics() { return nullptr; }

    // Bookkeeping of the player's own records.
    // Adds the weapon to the excluded ones unless it is there; returns the id.
    int32_t ExcludeWeapon(int32_t weaponId);
    // The player's designs, once each, that a ship of its fleets uses or an
    // order of its colonies' build queues builds; other designs are left out.
    void CollectDesignsInUse(std::vector<ShipDesign*>& out) const;
    // Drops the note on the object (key 0 for none).
    void RemoveNote(const NetworkObject* object);
    // Files the gift under its recipient, stamped with this player as giver:
    // a gift whose savings and research parts are both empty (amount or turns
    // not above 0) removes the recipient's entry and adds none; any other
    // replaces the entry's values or is appended.
    void SetAid(const AidRecord& aid);
    // Copies the nine values into the history with the other player, which
    // starts from the defaults when missing. Nothing for no other player.
    void SetDiplomaticStats(const StrategyPlayer* other, const DiplomacyStats& values);
    // Keeps a report this player made about another player, in place of an
    // earlier one about the same player; any other report is ignored.
    void SetPlayerReport(const PlayerReport& report);
    // As SetPlayerReport, but an earlier report about the same player takes
    // in what the new one knows (PlayerReport::Merge) instead of being replaced.
    void StoreIntelligence(const PlayerReport& report);
    // False when an objective with that id is already there; else adds a copy.
    bool AddObjective(const ObjectiveRecord& objective);
    // Removes the first objective with that id; false when there was none.
    bool EraseObjective(int32_t objectiveId);
    // The "AIEnf" map becomes a copy of the other map.
    void SetAIEnf(const StrategyIdMap& map);
    // What the server's player sends the client's copy, and the client's
    // player taking it over.
    void MakeLocalPlayerSync(LocalPlayerSync& out) const;
    void ApplyLocalPlayerSync(const LocalPlayerSync& record);
    // Temporary research bonuses: an amount above 1.1920929e-7 for turns > 0
    // counts in "TRM" at once, and from turns >= 2 on joins the list for the
    // turns after. The research step rebuilds "TRM" from the list each turn
    // (AgeResearchBonuses), last entry first, dropping entries whose turns ran out.
    struct ResearchBonus {
        float m_Amount = 0.0f;
        int32_t m_TurnsLeft = 0;
    };
    void AddResearchBonus(float amount, int32_t turns);
    void AgeResearchBonuses();
    std::vector<ResearchBonus> m_ResearchBonuses; // not saved

private:
    IStrategySim* m_pSim = nullptr;
};

// 4 when either is null; 3 for an unowned system; 0 for the owner; else 1 for
// an ally, 2 for a pact partner and 4 for anyone else.
int32_t SystemRelationToPlayer(const StrategyPlayer* player, const IStarSystem* system);
// Both present, and the same player or related.
bool IsSelfOrRelated(const StrategyPlayer* player, const StrategyPlayer* other);
// Every player's communication mask from what the game knows of them: the
// server's whole game, or a client's copy (its local player's own discoveries).
void RebuildCommunicationMasks(const IStrategySim& game);

// The simulation's records of systems changing hands, into the players' turn
// statistics. A system lost its owner for the reason (see
// SystemChangeRecord::KindForReason): the previous owner's lost list gets the
// record and, when one player took the system (reason 3 with exactly that
// player given), so does that player's gained list. players: those the reason
// names; their ids are the record's values for reason 2.
void RecordSystemOwnerLoss(uint32_t systemId, int32_t reason, StrategyPlayer* previousOwner,
                           const std::vector<StrategyPlayer*>& players);
// A player colonized an unowned system: a kind-0 record in its gained list.
void RecordSystemColonized(uint32_t systemId, StrategyPlayer* colonizer);
