#pragma once
// The special projects of a player as saved records: the common part (the
// kind and the project record "SPi") and the fields of each kind, with the
// defaults a new project starts from. What a project does each turn is the
// turn processing's.
//
// Kinds: 0 a research project with odds (ProjectOdds), the back-engineering of
// a salvaged technology; 1 the asteroid monitor research project at a star
// system (SystemProject); 2 a project whose phases end at fixed turns
// (MonitorProject): the Jewels of the Crown scenario's project.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/StrategyAppLinks.h"

#include <cstdint>
#include <memory>
#include <string>

class MersenneTwister;
class NetworkIDMap;
class RandomSource;
class StarFleet;
class StrategyPlayer;
class Tech;

// The asteroid monitor's research range (Data/encounters.txt).
extern int32_t g_AsteroidMonitorResearchMin;
extern int32_t g_AsteroidMonitorResearchMax;

class SpecialProject : public ISerializable {
public:
    enum Kind : int32_t { KIND_RESEARCH = 0, KIND_SYSTEM = 1, KIND_MONITOR = 2 };

    ~SpecialProject() override = default;
    StrategyPlayer* GetOwner() const { return m_pOwner; }
    int32_t GetKind() const { return m_Kind; }

    // "Stp", then "SPi" (the project record); kinds add their own fields.
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // The turn's steps: whether the project is still viable (one that is not
    // is deleted), investigation and development with the turn's points (true
    // when the phase has finished), and what completion does for the owner.
    virtual bool CanProgress() const { return true; }
    virtual bool Investigate(int32_t funds, RandomSource& random) = 0;
    virtual bool Develop(int32_t funds, RandomSource& random) = 0;
    virtual void OnComplete() {}

    SpecialProjectInfo m_Info; // "SPi"

protected:
    SpecialProject(StrategyPlayer* owner, int32_t kind) : m_pOwner(owner), m_Kind(kind) {}

private:
    StrategyPlayer* m_pOwner;
    int32_t m_Kind; // "Stp"
};

// A research project whose investigation succeeds by odds.
class ProjectOdds : public SpecialProject {
public:
    static constexpr float kBackEngineeringShare = 0.05f;
    static constexpr int32_t kBackEngineeringCap = 50000;
    static constexpr float kBackEngineeringOdds = 0.05f;
    static constexpr float kBackEngineeringIncrement = 0.025f;
    // The Varu (species 5) learn from salvage faster.
    static constexpr float kVaruBackEngineeringIncrement = 0.0625f;

    explicit ProjectOdds(StrategyPlayer* owner = nullptr) : SpecialProject(owner, KIND_RESEARCH) {}

    // Makes this the back-engineering of a salvaged technology: the kind's
    // share, cap and odds, the name (empty for none), the technology's name
    // (empty for none) and its research cost; nothing researched yet.
    void InitBackEngineering(const char* name, const Tech* tech, int32_t researchCost);

    bool Investigate(int32_t funds, RandomSource& random) override;
    bool Develop(int32_t funds, RandomSource& random) override;
    // Grants the salvaged technology to the owner and tells the owner.
    void OnComplete() override;

    // The common part, then "AOdd", "AInc", "Tch", "RCst", "RDn".
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    float m_Odds = 0.0f;          // "AOdd"
    float m_OddsIncrement = 0.0f; // "AInc"
    std::string m_TechName;       // "Tch"
    int32_t m_ResearchCost = 0;   // "RCst"
    int32_t m_ResearchDone = 0;   // "RDn"
};

// The asteroid monitor research project at a star system.
class SystemProject : public SpecialProject {
public:
    // The spending cap once the investigation has found something.
    static constexpr int32_t kDevelopmentSpendingCap = 50000;

    explicit SystemProject(StrategyPlayer* owner = nullptr);

    bool Investigate(int32_t funds, RandomSource& random) override;
    bool Develop(int32_t funds, RandomSource& random) override;
    // The first fleet at the target system whose plan is to monitor it.
    StarFleet* FindMonitoredFleet(const NetworkIDMap* ids) const;
    // The owner takes the monitor over: rival projects on the system end, the
    // monitor's first ship becomes the owner's fleet and the owner's research
    // gains a bonus for a few turns.
    void OnComplete() override;

    // The common part, then "Sys", "RMn", "RMx", "RDn".
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_SystemId = 0;     // "Sys"
    int32_t m_ResearchMin = 0;  // "RMn"
    int32_t m_ResearchMax = 0;  // "RMx"
    int32_t m_ResearchDone = 0; // "RDn"
};

// A project whose investigation ("einv") and approval ("eapp") end at fixed
// turns; until then the phases run on, whatever is spent. The Jewels of the
// Crown scenario offers it to a Human holder of the Jewels (InitJewels) and
// hears of its completion through the server's event 12.
class MonitorProject : public SpecialProject {
public:
    static constexpr int32_t kNever = 2147483647;
    static constexpr float kMonitorShare = 0.05f;
    static constexpr int32_t kMonitorCap = 20000;
    static constexpr float kJewelsShare = 0.05f;
    static constexpr int32_t kJewelsCap = 50000;
    // Project names hold at most this many characters.
    static constexpr size_t kMaxNameLength = 127;

    explicit MonitorProject(StrategyPlayer* owner = nullptr) : SpecialProject(owner, KIND_MONITOR) {}

    // Watches the object: the kind's share and cap, and the name made from
    // "SPRJ_MONITOR_PROJECTNAME" with the object's display name ("" when the
    // game does not know the object).
    void InitMonitor(uint32_t objectId);
    // The Jewels project begun on the turn: its share, cap and name
    // (SPRJ_CROWNJEWELS); investigation ends 5 to 10 turns on, approval 5 to
    // 15 turns after that, the two draws taken in that order from generator.
    void InitJewels(int32_t currentTurn, MersenneTwister& generator);

    bool Investigate(int32_t funds, RandomSource& random) override;
    bool Develop(int32_t funds, RandomSource& random) override;
    // Tells the owner its Jewels project has completed.
    void OnComplete() override;

    // The common part, then "einv", "eapp".
    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_InvestigationEndTurn = kNever; // "einv"
    int32_t m_ApproachEndTurn = kNever;      // "eapp"
    uint32_t m_WatchedId = 0;                // not saved
};

// What the host's event sink receives when a project completes: the player
// and the project, both alive for the call only.
constexpr int32_t kSpecialProjectCompleteEvent = 12;
class SpecialProjectEvent : public StrategyEvent {
public:
    SpecialProjectEvent(StrategyPlayer* player, SpecialProject* project)
        : m_pPlayer(player), m_pProject(project)
    {
    }
    StrategyPlayer* m_pPlayer;
    SpecialProject* m_pProject;
};

// A new project of the kind (0, 1 or 2) for the player, with the kind's
// constructed defaults; null for an unknown kind.
std::unique_ptr<SpecialProject> CreateSpecialProject(int32_t kind, StrategyPlayer* owner);
