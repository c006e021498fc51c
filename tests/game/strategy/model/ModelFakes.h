/*
 * Fakes that answer the model's galaxy and simulation interfaces from plain public fields: a test
 * sets a field, and the code under test reads it back through the matching virtual getter. A
 * FakeSim holds its FakeGraph and difficulty state by value and hands out pointers and references
 * into itself, so it has to outlive whatever uses them. Systems and fleets keep raw pointers to
 * owners, ships and other fleets, which the test must own and keep alive. Only TestPlayer owns
 * what it lists, its special projects.
 */
#pragma once
// Small stand-ins for the galaxy and the simulation that the strategy model
// tests hand to players, ships and designs.
#include "game/strategy/model/DifficultyFactors.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace modeltest {

class FakeGraph : public INodeGraph {
public:
    // The lookup key is (lower, higher), the form Link stores, so a link entered as 5 to 2 is
    // found when asked for as 2 to 5. A pair that was never linked gives 0, a mask without bits.
    uint32_t GetLinkMask(int32_t from, int32_t to) const override
    {
        auto it = m_Links.find({std::min(from, to), std::max(from, to)});
        return it == m_Links.end() ? 0 : it->second;
    }
    // One switch answers for every pair of systems, player and design; the arguments are ignored.
    bool CanReachByDrive(const IStarSystem* from, const IStarSystem* to, const StrategyPlayer* player,
                         const ShipDesign* design) const override
    {
        return m_bDriveReaches;
    }
    // Assigns the mask, so linking the same pair again, in either direction, replaces the earlier
    // bits instead of adding to them.
    void Link(int32_t a, int32_t b, uint32_t mask) { m_Links[{std::min(a, b), std::max(a, b)}] = mask; }

    std::map<std::pair<int32_t, int32_t>, uint32_t> m_Links;
    bool m_bDriveReaches = false;
};

class FakeSim : public IStrategySim {
public:
    int32_t GetCurrentTurn() const override { return m_Turn; }
    const DifficultyFactors& GetDifficultyFactors() const override { return m_Difficulty.m_Factors; }
    float GetResearchMultiplier() const override { return m_ResearchMultiplier; }
    // Clearing m_bHasGraph makes this null, to try the path of a simulation without a graph.
    // Otherwise the pointer leads into this object and is good only while the fake lives.
    const INodeGraph* GetNodeGraph() const override { return m_bHasGraph ? &m_Graph : nullptr; }
    // When it returns false, out is left as the caller had it, so the result must be checked
    // before out is read.
    bool GetSpecialDriveValues(const StrategyPlayer*, SpecialDriveRecord& out) const override
    {
        if (!m_bHasDrive)
            return false;
        out = m_Drive;
        return true;
    }

    int32_t m_Turn = 1;
    DifficultyState m_Difficulty;
    float m_ResearchMultiplier = 1.0f;
    bool m_bHasGraph = true;
    FakeGraph m_Graph;
    bool m_bHasDrive = false;
    SpecialDriveRecord m_Drive;
};

class TestPlayer : public StrategyPlayer {
public:
    // The simulation may be null, which gives a player outside a game. Index and species are set
    // here so that tests start from known values.
    explicit TestPlayer(IStrategySim* sim = nullptr, int32_t index = 0) : StrategyPlayer(sim)
    {
        m_PlayerIndex = index;
        m_Species = 0;
    }
    int32_t GetSpecialProjectCount() const override { return static_cast<int32_t>(m_Projects.size()); }
    // A negative or too large index gives null. The project stays owned by m_Projects, so the
    // pointer ends with its entry.
    SpecialProjectInfo* GetSpecialProjectAt(int32_t index) const override
    {
        return index >= 0 && index < GetSpecialProjectCount() ? m_Projects[index].get() : nullptr;
    }

    std::vector<std::unique_ptr<SpecialProjectInfo>> m_Projects;
};

class FakeSystem : public IStarSystem {
public:
    explicit FakeSystem(int32_t nodeIndex = 0) : m_NodeIndex(nodeIndex) {}
    int32_t GetNodeIndex() const override { return m_NodeIndex; }
    bool IsDestroyed() const override { return m_bDestroyed; }
    StrategyPlayer* GetOwner() const override { return m_pOwner; }
    bool BarsRebelAI() const override { return m_bBarsRebels; }
    // The same standing is reported whoever asks; a test that needs two players to differ cannot
    // use one FakeSystem for both.
    int32_t GetStandingToward(const StrategyPlayer*) const override { return m_Standing; }
    uint32_t GetDestinationMask() const override { return m_DestinationMask; }
    uint32_t GetFirstTestMask() const override { return m_FirstMask; }
    uint32_t GetSecondTestMask() const override { return m_SecondMask; }
    int32_t GetValueWord() const override { return m_Value; }
    uint32_t GetFlagWord() const override { return m_FlagWord; }
    Vec3 GetPosition() const override { return m_Position; }
    uint32_t GetSystemID() const override { return m_SystemId; }
    int32_t GetPopulation() const override { return m_Population; }
    float GetTradeValue() const override { return m_TradeValue; }
    float GetDefenseRatingValue() const override { return m_DefenseRating; }
    bool IsVisibleTo(const StrategyPlayer*) const override { return m_bVisible; }
    // Tests the player's bit against the mask: with m_FifthMask 0x6, a player whose bit is 0x2 is
    // in it and one whose bit is 0x8 is not. A null player never is.
    bool HasPlayerInFifthMask(const StrategyPlayer* player) const override
    {
        return player && (m_FifthMask & player->GetPlayerBit()) != 0;
    }
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    IStarFleet* GetFleetAt(int32_t index) const override
    {
        return index >= 0 && index < GetFleetCount() ? m_Fleets[static_cast<size_t>(index)] : nullptr;
    }

    int32_t m_NodeIndex = 0;
    bool m_bDestroyed = false;
    StrategyPlayer* m_pOwner = nullptr;
    bool m_bBarsRebels = false;
    int32_t m_Standing = 0;
    uint32_t m_DestinationMask = 0;
    uint32_t m_FirstMask = 0;
    uint32_t m_SecondMask = 0;
    int32_t m_Value = 0;
    uint32_t m_FlagWord = 0;
    Vec3 m_Position;
    uint32_t m_SystemId = 0;
    int32_t m_Population = 0;
    float m_TradeValue = 0.0f;
    float m_DefenseRating = 0.0f;
    bool m_bVisible = true;
    uint32_t m_FifthMask = 0;
    std::vector<IStarFleet*> m_Fleets;
};

// A fleet that is a network object too, so ships resolve it by id.
class FakeFleet : public IStarFleet {
public:
    StrategyPlayer* GetNodeOwner() const override { return m_pOwner; }
    uint32_t GetFleetID() const override { return GetID(); }
    int32_t GetShipCount() const override { return static_cast<int32_t>(m_Ships.size()); }
    // Unlike FakeSystem::GetFleetAt this does not check the index, so callers must stay within 0
    // and GetShipCount() - 1.
    StarShip* GetShip(int32_t index) const override { return m_Ships[static_cast<size_t>(index)]; }
    bool IsReserve() const override { return m_bReserve; }
    IStarSystem* GetCurrentSystem() const override { return m_pSystem; }
    // Only the next node decides; a fleet with an origin but no next node still has an empty path.
    bool IsPathEmpty() const override { return m_pPathNext == nullptr; }
    bool FirstLegPassesLegTest() const override { return m_bLegTest; }
    StarMapNode* GetPathOrigin() const override { return m_pPathOrigin; }
    StarMapNode* GetPathNext() const override { return m_pPathNext; }
    Vec3 GetPosition() const override { return m_Position; }
    TradeSector* GetLocationOther() const override { return m_pLocation; }
    // Recorded apart from m_pLocation, so a link made by the code under test can be checked
    // without changing what GetLocationOther reports.
    void SetTradeSectorLink(TradeSector* sector) override { m_pTradeSector = sector; }

    StrategyPlayer* m_pOwner = nullptr;
    Vec3 m_Position;
    TradeSector* m_pLocation = nullptr;
    TradeSector* m_pTradeSector = nullptr;
    std::vector<StarShip*> m_Ships;
    bool m_bReserve = false;
    IStarSystem* m_pSystem = nullptr;
    StarMapNode* m_pPathOrigin = nullptr;
    StarMapNode* m_pPathNext = nullptr;
    bool m_bLegTest = true;
};

} // namespace modeltest
