#pragma once
// The gas clouds, encounter kind 11. In a system battle a group of clouds is
// there from the start, bought from a budget of 2 to 30 (a small cloud costs
// 1, a medium 4, a large 16; at most 11 clouds; the strategy turn decides the
// largest class, GasCloudTier): first one per hostile ship of each class the
// tier allows, largest first, then clouds of random classes until the budget
// is spent. In node space waves drift in every 30 seconds from 4500 out, each
// wave likelier than the last, at most 10 clouds at a time; that battle never
// resolves the encounter. Every draw is the battle's twister's.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/session/BattleCondition.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Actor;
class GameCombatSim;
class GasCloud;

// Always met (1), with COMBAT_VICTORY: a node-space battle with clouds ends
// when the rest of the battle does.
class GasCloudCondition final : public BattleCondition {
public:
    uint32_t Evaluate() override { return STATE_MET; }
    std::string Describe() override;
};

class GasCloudEncounter : public CombatEncounterBase {
public:
    static constexpr int32_t kMaxClouds = 11;
    static constexpr int32_t kMaxWaveClouds = 10;
    static constexpr float kWavePeriod = 30.0f;
    static constexpr float kWaveDistance = 4500.0f;
    static constexpr float kNoNodeOffset = 4500.0f;
    static constexpr int32_t kMinBudget = 2;
    static constexpr uint32_t kBudgetSpread = 28;
    static constexpr int32_t kCloudSpecies = 4;
    static constexpr const char* kSections[3] = {"Species/_NPC/sections/_DEGasCloud.shipsection",
                                                 "Species/_NPC/sections/_CRGasCloud.shipsection",
                                                 "Species/_NPC/sections/_DNGasCloud.shipsection"};

    GasCloudEncounter();
    ~GasCloudEncounter() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void HandlePostInit() override;
    void Update() override;
    void FillResult(EncounterResult& result) override;

    // What a cloud of the class costs.
    static int32_t CloudCost(int32_t cloudClass);
    // Buys a cloud of the class at the point: false when refused (no budget
    // left, 11 clouds already, or above the tier); a bought cloud is spawned.
    bool BuyCloud(int32_t cloudClass, int32_t tier, int32_t& budget, const Vec3& at);
    // Creates, loads, places and spawns a cloud of the class; null, with a
    // log line, when it does not build.
    GasCloud* MakeCloud(int32_t cloudClass, const Vec3& at);
    // The system battle's purchases with that budget and tier for the counts
    // of hostile ships by class.
    void BuyClouds(int32_t budget, int32_t tier, const std::array<int32_t, 3>& counts, const Vec3& at);
    // One node-space wave.
    void SendWave();

    // Whether the ship is another cloud's than this one's victim, or inside
    // another cloud.
    bool IsTakenByOtherCloud(const Actor& ship, const GasCloud& cloud) const;
    std::vector<GasCloud*> GetClouds() const;
    int32_t GetCloudCount() const { return static_cast<int32_t>(m_Clouds.size()); }
    int32_t GetWaveCount() const { return m_WaveCount; }
    float GetNextWaveTime() const { return m_NextWaveTime; }
    bool IsSpotted() const { return m_bSpotted; }
    bool IsNodeSpace() const;
    GasCloudCondition* GetCondition() const { return m_pCondition.get(); }

    static ClassDesc s_ClassDesc;

private:
    GameCombatSim* Battle() const;
    int32_t NestPlayerIndex() const;
    void DropGone();

    std::unique_ptr<GasCloudCondition> m_pCondition;
    std::vector<NetworkObjectRef> m_Clouds;
    bool m_bSpotted = false;
    int32_t m_WaveCount = 0;
    float m_NextWaveTime = 0.0f;
};

// The battle's gas cloud encounter, or null.
GasCloudEncounter* GetGasCloudEncounter(const GameCombatSim* battle);

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkGasCloudEncounter();
