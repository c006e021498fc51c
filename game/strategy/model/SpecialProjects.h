#pragma once
// The special projects of a player as saved records: the common part (the
// kind and the project record "SPi") and the fields of each kind, with the
// defaults a new project starts from. What a project does each turn is the
// turn processing's.
//
// Kinds: 0 a research project with odds (ProjectOdds), 1 the asteroid monitor
// research project at a star system (SystemProject).
#include "engine/core/ISerializable.h"
#include "game/strategy/model/SpecialProjectInfo.h"

#include <cstdint>
#include <memory>
#include <string>

class NetworkIDMap;
class RandomSource;
class StarFleet;
class StrategyPlayer;

// The asteroid monitor's research range (Data/encounters.txt).
extern int32_t g_AsteroidMonitorResearchMin;
extern int32_t g_AsteroidMonitorResearchMax;

class SpecialProject : public ISerializable {
public:
    enum Kind : int32_t { KIND_RESEARCH = 0, KIND_SYSTEM = 1 };

    ~SpecialProject() override = default;
    StrategyPlayer* GetOwner() const { return m_pOwner; }
    int32_t GetKind() const { return m_Kind; }

    // "Stp", then "SPi" (the project record); kinds add their own fields.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // The turn's steps: investigation succeeds by odds, development completes
    // by points; each test takes one draw from the simulation's source.
    virtual bool CanProgress() const { return true; }
    virtual bool Investigate(int32_t funds, RandomSource& random) = 0;
    virtual bool Develop(int32_t funds, RandomSource& random) = 0;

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
    explicit ProjectOdds(StrategyPlayer* owner = nullptr) : SpecialProject(owner, KIND_RESEARCH) {}

    bool Investigate(int32_t funds, RandomSource& random) override;
    bool Develop(int32_t funds, RandomSource& random) override;

    // The common part, then "AOdd", "AInc", "Tch", "RCst", "RDn".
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

    // The common part, then "Sys", "RMn", "RMx", "RDn".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    int32_t m_SystemId = 0;     // "Sys"
    int32_t m_ResearchMin = 0;  // "RMn"
    int32_t m_ResearchMax = 0;  // "RMx"
    int32_t m_ResearchDone = 0; // "RDn"
};

// A new project of the kind for the player; null for an unknown kind.
std::unique_ptr<SpecialProject> CreateSpecialProject(int32_t kind, StrategyPlayer* owner);
