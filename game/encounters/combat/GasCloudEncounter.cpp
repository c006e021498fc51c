/*
 * Runs the gas clouds of one battle in one of two ways, chosen when the battle is set up. A system
 * battle spends a budget on clouds at once; a node-space battle registers an end condition and
 * then sends waves on a clock. Both ways go through MakeCloud, which adds to a shared list of
 * references. An entry stays there after its cloud is gone until DropGone removes it, so the list
 * is pruned before its size is used. Random draws come from the battle's generator, so their
 * number and order are part of the simulation.
 */
#include "game/encounters/combat/GasCloudEncounter.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/MersenneTwister.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/SpeechEvents.h"
#include "game/encounters/combat/GasCloud.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRules.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

const EntityFactoryOf<GasCloudEncounter> s_GasCloudEncounterFactory;

constexpr float kPi = 3.14159265f;

int32_t SpaceCloudSpeech()
{
    for (int32_t id = 0; id < kSpeechEventCount; ++id)
        if (std::strcmp(GetSpeechEventName(id), "SPEECH_TAC_SPACECLOUD") == 0)
            return id;
    return -1;
}

} // namespace

ClassDesc GasCloudEncounter::s_ClassDesc("GasCloudEncounter", "CombatEncounterBase",
                                         &s_GasCloudEncounterFactory);

void LinkGasCloudEncounter()
{
}

GasCloudEncounter* GetGasCloudEncounter(const GameCombatSim* battle)
{
    return battle ? dynamic_cast<GasCloudEncounter*>(battle->GetEncounter(ENCOUNTER_GASCLOUD)) : nullptr;
}

std::string GasCloudCondition::Describe()
{
    std::string text;
    StringTable::Find(text, "COMBAT_VICTORY");
    return text;
}

GasCloudEncounter::GasCloudEncounter() : CombatEncounterBase(ENCOUNTER_GASCLOUD)
{
}

GasCloudEncounter::~GasCloudEncounter()
{
    // The end condition was given a raw pointer, so it must let go here, while m_pCondition still
    // owns the object; members are destroyed after this body.
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (m_pCondition && battle && battle->GetEndCondition())
        battle->GetEndCondition()->RemoveCondition(m_pCondition.get());
}

GameCombatSim* GasCloudEncounter::Battle() const
{
    return GameCombatSim::Of(GetWorld());
}

// Without a player this gives -1, which no player index equals, so HandlePostInit then counts
// every player's ships as hostile.
int32_t GasCloudEncounter::NestPlayerIndex() const
{
    const CombatPlayer* npc = GetPlayer();
    return npc ? npc->m_PlayerIndex : -1;
}

bool GasCloudEncounter::IsNodeSpace() const
{
    const GameCombatSim* battle = Battle();
    return battle && (battle->GetFlags() & GameCombatSim::FLAG_NODE_SPACE) != 0;
}

std::vector<GasCloud*> GasCloudEncounter::GetClouds() const
{
    // References whose cloud is gone are passed over, so the result can be shorter than
    // GetCloudCount.
    std::vector<GasCloud*> clouds;
    for (const NetworkObjectRef& ref : m_Clouds)
        if (auto* cloud = dynamic_cast<GasCloud*>(ref.Get()))
            clouds.push_back(cloud);
    return clouds;
}

void GasCloudEncounter::DropGone()
{
    std::erase_if(m_Clouds, [](const NetworkObjectRef& ref) { return ref.Get() == nullptr; });
}

bool GasCloudEncounter::IsTakenByOtherCloud(const Actor& ship, const GasCloud& cloud) const
{
    for (const GasCloud* other : GetClouds())
        if (other != &cloud && (other->GetVictim() == &ship || other->HasInside(ship)))
            return true;
    return false;
}

int32_t GasCloudEncounter::CloudCost(int32_t cloudClass)
{
    return cloudClass == 2 ? 16 : cloudClass == 1 ? 4 : 1;
}

GasCloud* GasCloudEncounter::MakeCloud(int32_t cloudClass, const Vec3& at)
{
    GameCombatSim* battle = Battle();
    if (!battle || cloudClass < 0 || cloudClass > 2)
        return nullptr;
    auto* cloud =
        dynamic_cast<GasCloud*>(battle->CreateEntity(&GasCloud::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!cloud)
        return nullptr;
    // Listed before the build, so a failed build has to take the reference out again or it would
    // count towards the cloud limits.
    m_Clouds.emplace_back(cloud);
    ShipLaunchParams record;
    record.m_CombatPlayerIndex = NestPlayerIndex();
    record.m_Species = kCloudSpecies;
    ShipSectionEntry section;
    section.m_SectionPath = kSections[cloudClass];
    record.m_Sections.push_back(section);
    if (!cloud->Spawn(record)) {
        LogWarning("GasCloudEncounter: the cloud \"%s\" did not build\n", kSections[cloudClass]);
        battle->DestroyEntity(cloud);
        DropGone();
        return nullptr;
    }
    cloud->GetRigidBody().m_ActiveConfig.m_Centroid = at;
    battle->SpawnEntity(cloud);
    // Set once more so that the cloud stands at the point whatever the spawn did to the body.
    cloud->GetRigidBody().m_ActiveConfig.m_Centroid = at;
    cloud->RefreshRootFrame();
    return cloud;
}

bool GasCloudEncounter::BuyCloud(int32_t cloudClass, int32_t tier, int32_t& budget, const Vec3& at)
{
    DropGone();
    if (budget <= 0 || GetCloudCount() >= kMaxClouds || cloudClass > tier)
        return false;
    // A purchase needs only some budget left, not the full price: with 3 left a large cloud is
    // still bought and leaves -13, which refuses the next. The price is also paid when MakeCloud
    // returns null, so repeated failures still run the budget down and the loop in BuyClouds ends.
    budget -= CloudCost(cloudClass);
    MakeCloud(cloudClass, at);
    return true;
}

// The tier indexes counts, so it must not exceed 2. With budget 20, tier 2 and counts 3/0/1 the
// large cloud leaves 4, the three small ones leave 1, and the random step still gets one purchase.
void GasCloudEncounter::BuyClouds(int32_t budget, int32_t tier, const std::array<int32_t, 3>& counts,
                                  const Vec3& at)
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    // 5. One per hostile ship of each class, largest first.
    for (int32_t i = tier; i >= 0; --i)
        for (int32_t k = 0; k < counts[static_cast<size_t>(i)]; ++k)
            if (!BuyCloud(i, tier, budget, at))
                break;
    // 6. Then random classes until the budget refuses.
    MersenneTwister& twister = battle->GetRandom().GetGenerator();
    // The class is drawn before BuyCloud can refuse, so the refusal that ends the loop uses up a
    // draw as well.
    while (BuyCloud(static_cast<int32_t>(twister.NextBelow(static_cast<uint32_t>(tier))), tier, budget, at)) {
    }
}

void GasCloudEncounter::HandlePostInit()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    if (IsNodeSpace()) {
        m_NextWaveTime = battle->GetTime() + kWavePeriod;
        if (EndCondition* end = battle->GetEndCondition()) {
            m_pCondition = std::make_unique<GasCloudCondition>();
            end->AddCondition(m_pCondition.get());
        }
        return;
    }
    // 1.
    Vec3 at;
    for (EntityBase* entity : battle->GetSpawned())
        if (auto* ship = dynamic_cast<Ship*>(entity)) {
            const Vec3& p = ship->GetRigidBody().m_ActiveConfig.m_Centroid;
            at = Vec3(p.x, p.y, 0.0f);
            break;
        }
    // The search starts from the first spawned ship, flattened to z 0. Without a node the group
    // goes 4500 along y from there.
    if (const NodePoint* node = FindNearestNodePoint(*battle, nullptr, at, FLT_MAX, false))
        at = node->GetPosition();
    else
        at = Vec3(at.x, at.y + kNoNodeOffset, at.z);
    // 2.
    const int32_t budget =
        kMinBudget + static_cast<int32_t>(battle->GetRandom().GetGenerator().NextBelow(kBudgetSpread));
    // 3.
    std::array<int32_t, 3> counts = {0, 0, 0};
    const int32_t npc = NestPlayerIndex();
    // Reserve and field ships both go through this; null and classes outside 0 to 2 are ignored,
    // which keeps the index in range.
    auto count = [&counts](const ShipBase* ship) {
        const int32_t c = ship ? ship->GetShipClass() : -1;
        if (c >= 0 && c <= 2)
            ++counts[static_cast<size_t>(c)];
    };
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
        if (i == npc || (npc >= 0 && battle->GetRelation(i, npc) > 0))
            continue;
        if (const Reserves* reserves = battle->GetReserves())
            for (const ShipBase* ship : reserves->GetReserveShips(i))
                count(ship);
        for (const ShipBase* ship : battle->GetFieldShips())
            if (ship->GetPlayerIndex() == i)
                count(ship);
    }
    // 4.-6.
    const int32_t tier = GasCloudTier(battle->GetStrategyTurn());
    LogPrint(3, "GasCloudEncounter: budget %d, tier %d, hostile ships %d/%d/%d\n", budget, tier, counts[0],
             counts[1], counts[2]);
    BuyClouds(budget, tier, counts, at);
}

void GasCloudEncounter::SendWave()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    const int32_t tier = GasCloudTier(battle->GetStrategyTurn());
    const float w = static_cast<float>(m_WaveCount);
    RandomSource& random = battle->GetRandom();
    // Chances by class, smallest first: the first wave has 0.25, 0.1 and 0.05, the fourth (w = 3)
    // 0.55, 0.4 and 0.35. Each class up to the tier is rolled on its own, so a wave brings from
    // none to three clouds.
    const float chances[3] = {0.1f * w + 0.25f, 0.1f * (w + 1.0f), 0.1f * w + 0.05f};
    for (int32_t c = 0; c <= tier && c <= 2; ++c) {
        DropGone();
        if (GetCloudCount() >= kMaxWaveClouds)
            break;
        if (!RandomChanceU32(random, chances[c]))
            continue;
        const float h = random.FloatInRange(-kPi, kPi);
        MakeCloud(c, Vec3(kWaveDistance * std::sin(h), kWaveDistance * std::cos(h), 0.0f));
    }
    ++m_WaveCount;
    // Counted on from the due time rather than from now, so a late update does not shift the later
    // waves.
    m_NextWaveTime += kWavePeriod;
}

void GasCloudEncounter::Update()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    // 1.
    DropGone();
    // 2. The speech is this machine's alone.
    if (!m_bSpotted)
        for (const GasCloud* cloud : GetClouds())
            if (cloud->GetSeen(battle->GetLocalPlayerIndex())) {
                // Being seen is tested for the local player, so m_bSpotted can differ between
                // machines and must not steer anything simulated. It latches, so the speech is
                // asked for once.
                battle->PlayCombatSpeech(SpaceCloudSpeech());
                m_bSpotted = true;
                break;
            }
    // 3.
    if (IsNodeSpace() && battle->GetTime() >= m_NextWaveTime)
        SendWave();
}

void GasCloudEncounter::FillResult(EncounterResult& result)
{
    // Pruned first, since a list of dead references is not empty and would read as clouds still
    // alive.
    DropGone();
    result.m_Outcome =
        m_Clouds.empty() && !IsNodeSpace() ? ENCOUNTER_OUTCOME_ENTITYDEFEAT : ENCOUNTER_OUTCOME_UNRESOLVED;
}
