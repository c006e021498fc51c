#pragma once
// One player's technology tree over the master catalogue: which techs the player
// can ever get, how far each is known, what each costs, the research put into it
// and when it was acquired. Each player's tree is a random subset of the master
// tree, grown from the root techs along the branches that the player's species
// is given. Research moves a tech through the states below; every turn the
// research points are applied and a roll decides whether a tech completes.
//
// The tree is part of the lockstep simulation: every draw comes from the random
// source the caller passes, in a fixed order, and techs are always walked in
// index order.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class MasterTechTree;
class RandomSource;
class Tech;
class TechBranch;
class TechSet;
class TechTreeDisplay;

// What the tree needs of the player that owns it.
class TechTreeOwner {
public:
    virtual ~TechTreeOwner() = default;
    // The current turn of the owner's game.
    virtual int32_t GetCurrentTurn() const = 0;
    // The owner's species index (0 to 5).
    virtual int32_t GetSpeciesIndex() const = 0;
    // Told of every acquired tech; quiet when no event should be shown.
    virtual void OnTechAcquired(Tech* tech, bool quiet) = 0;
    // Posts a player event (event label, summary text, message text, turn).
    virtual void PostEvent(const char* eventLabel, const char* summary, const char* message,
                           int32_t turn) = 0;
    // The research points the player's spending yields this turn, and the turn's
    // extra research points.
    virtual void GetResearchBudget(float& points, float& extraPoints) = 0;
};

// States of a tech in a tree.
enum TechState : int32_t {
    TECHSTATE_UNREACHED = 0,
    TECHSTATE_KNOWN = 1,
    TECHSTATE_RESEARCHABLE = 2,
    TECHSTATE_RESEARCHING = 3,
    TECHSTATE_RESEARCHED = 4,
};

// A tech that is in the player's tree.
struct TechEx {
    static constexpr int32_t kNoCost = 2147483647;

    Tech* m_pTech = nullptr;
    // The branches of the tech that exist in this tree, in the order added.
    std::vector<TechBranch*> m_Allows;
    int32_t m_State = TECHSTATE_UNREACHED;
    // Lowered to the cheapest branch that reaches the tech.
    int32_t m_ResearchCost = kNoCost;
    int32_t m_ResearchDone = 0;
    int32_t m_AcquiredTurn = -1;
    int32_t m_AcquisitionOrder = -1;
    // Put into the tree afterwards (AddTech) rather than grown from a branch.
    bool m_bAdded = false;
};

// The shape of one tech of a tree: its index and the targets of its branches.
struct TechInitRecord {
    int32_t m_TechIndex = -1;
    std::vector<int32_t> m_BranchTargets;
};

// The state of one tech of a tree.
struct TechSyncRecord {
    int32_t m_TechIndex = -1;
    int32_t m_State = TECHSTATE_UNREACHED;
    int32_t m_ResearchCost = TechEx::kNoCost;
    int32_t m_ResearchDone = 0;
    int32_t m_AcquiredTurn = -1;
    int32_t m_AcquisitionOrder = -1;
    bool m_bAdded = false;
};

// What a lab accident does, by the threat of the tech being researched.
struct LabAccidentRow {
    int32_t m_StrikesSystem = 0;
    float m_ProgressLostFrom = 0.0f;
    float m_ProgressLostTo = 0.0f;
    float m_PopulationLostFrom = 0.0f;
    float m_PopulationLostTo = 0.0f;
    float m_InfrastructureLostFrom = 0.0f;
    float m_InfrastructureLostTo = 0.0f;
};

// Copies the row of a threat 0 to 3; false and a harmless row for any other.
bool GetLabAccidentRow(int32_t threat, LabAccidentRow& row);

// Registers the research event labels with the string table; start-up calls it
// through the library's registration function, before the table loads.
void RegisterResearchLabels();

class TechTree : public ISerializable {
public:
    // How Init decides which branches exist.
    enum BuildMode : int32_t {
        BUILD_BY_CHANCE = 0,    // branches with odds between 0 and 1 are drawn
        BUILD_ALL_POSSIBLE = 1, // every branch with odds above 0
        BUILD_EVERYTHING = 2,   // every branch
    };
    using ResearchList = std::vector<std::pair<Tech*, int32_t>>;
    using ResearchedList = std::vector<std::pair<Tech*, int32_t>>;

    // An empty tree. The owner may be null; the master must outlive the tree.
    TechTree(TechTreeOwner* owner, const MasterTechTree* master);
    ~TechTree() override;
    TechTree(const TechTree&) = delete;
    TechTree& operator=(const TechTree&) = delete;

    // Clears the tree and grows it for the species. False, leaving it empty, for
    // a species index outside 0 to 5.
    bool Init(int32_t species, RandomSource& random, int32_t mode);

    void AcquireTech(Tech* tech, bool quiet, bool addIfMissing);
    void AcquireTechAndRefresh(Tech* tech, bool quiet, bool addAndRefresh);
    void AcquireWithPrerequisites(Tech* tech, bool quiet, bool add);
    void AcquireWithPrerequisitesAndRefresh(Tech* tech, bool quiet, bool addAndRefresh);
    // False when the master has no tech of that name.
    bool AcquireByName(const char* name, bool quiet, bool addAndRefresh);
    void AcquireAll();
    bool AddTech(Tech* tech);
    bool UnlockTech(Tech* tech, bool addAndRefresh);
    // Adds the master branches that touch added techs; the display, when there
    // is one, then finds meshes for them.
    void RefreshBranches();
    // Replaces any display with a new one of this tree (for the research screen).
    TechTreeDisplay* CreateDisplay();
    TechTreeDisplay* GetDisplay() const { return m_pDisplay.get(); }

    bool StartResearch(int32_t techIndex);
    void StopResearch(int32_t techIndex);
    void SetResearchFraction(Tech* tech, float fraction);
    // Applies the turn's points to each (tech, points) pair and rolls for
    // completion; the points not used are added to leftover.
    void RollResearchCompletion(RandomSource& random, const ResearchList& research, int32_t& leftover);
    int32_t GetTurnsToResearch(Tech* tech);

    bool IsResearched(const Tech* tech) const { return HasState(tech, TECHSTATE_RESEARCHED); }
    bool IsResearching(const Tech* tech) const { return HasState(tech, TECHSTATE_RESEARCHING); }
    bool IsResearchable(const Tech* tech) const { return HasState(tech, TECHSTATE_RESEARCHABLE); }
    bool IsAvailable(const Tech* tech) const;
    bool IsInTree(const Tech* tech) const { return GetTechEx(tech) != nullptr; }
    bool HasTechNamed(const char* name) const;
    bool AreRequirementsMet(const TechSet& requirements) const;
    int32_t CountResearched() const;
    float GetResearchProgress(const Tech* tech) const;
    int32_t GetResearchCost(const Tech* tech) const;
    Tech* FindFirstResearchable() const;
    void ListResearching(std::vector<Tech*>& out) const;
    void ListResearchable(std::vector<Tech*>& out) const;
    void ListResearchedBetween(ResearchedList& out, int32_t firstTurn, int32_t lastTurn, bool sort) const;
    // The researched techs acquired in the turns firstTurn to lastTurn, with
    // their turns, roots left out; in index order, or by turn (then by order
    // of acquisition) when sorted.
    void ListAcquiredInTurns(ResearchedList& out, int32_t firstTurn, int32_t lastTurn, bool sorted) const;

    // The shape and state records through which machines copy a tree.
    void GetInit(std::vector<TechInitRecord>& out) const;
    void GetSync(std::vector<TechSyncRecord>& out) const;
    bool ResetFromInit(const std::vector<TechInitRecord>& records);
    void SetInit(const std::vector<TechInitRecord>& records);
    void OnEvent(const std::vector<TechSyncRecord>& records);
    uint32_t ComputeChecksum() const;

    void Save(IDataStream& stream) override;
    // Replaces the tree with the saved one only when all of it reads; a cut or
    // damaged one leaves the tree as it was and the stream failed.
    void Load(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    TechEx* GetTechEx(const Tech* tech) const;
    TechEx* GetTechExByIndex(int32_t index) const;
    const std::vector<std::unique_ptr<TechEx>>& GetTechList() const { return m_TechList; }
    const MasterTechTree* GetMaster() const { return m_pMaster; }
    TechTreeOwner* GetOwner() const { return m_pOwner; }
    int32_t GetAcquisitionCounter() const { return m_AcquisitionCounter; }
    bool IsBuilding() const { return m_bBuilding; }

private:
    bool HasState(const Tech* tech, int32_t state) const;
    void Clear();
    void Grow(Tech* tech, int32_t species, RandomSource& random, int32_t mode);
    void PruneUnobtainable();
    bool IsObtainable(const Tech* tech, std::vector<int8_t>& memo) const;
    void PostOverBudget(const Tech* tech);
    void AcquireWithPrerequisitesGuarded(Tech* tech, bool quiet, bool add);

    const MasterTechTree* m_pMaster = nullptr;
    bool m_bBuilding = false;
    TechTreeOwner* m_pOwner = nullptr;
    // One slot per master tech, by m_Index; empty for a tech not in the tree.
    std::vector<std::unique_ptr<TechEx>> m_TechList;
    int32_t m_AcquisitionCounter = 0;
    // Techs whose prerequisites are being acquired, so that a loop in the
    // requirements cannot recurse without end.
    std::vector<bool> m_Visiting;
    std::unique_ptr<TechTreeDisplay> m_pDisplay;
};
