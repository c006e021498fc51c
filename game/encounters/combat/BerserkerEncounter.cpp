/*
 * Brings the Berserker into battle with its craft aboard and judges how the encounter ended. After
 * initialisation a launch record is built, the carrier is created and spawned from it, its runways
 * and craft are added, and only then does it go to the reserves. The encounter keeps a reference
 * to the carrier, which FillResult uses to settle the outcome. Beside that it holds a list of disc
 * and target pairs, filled by AddDiscTarget and pruned on every Update.
 */
#include "game/encounters/combat/BerserkerEncounter.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/render/Model.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/encounters/combat/Berserker.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/encounters/combat/VNDisc.h"
#include "game/encounters/combat/VNPyramid.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"

#include <algorithm>
#include <vector>

namespace {

const EntityFactoryOf<BerserkerEncounter> s_BerserkerEncounterFactory;

constexpr float kTwoPi = 6.28318530718f;
constexpr float kDegrees = 0.01745329252f;
constexpr float kPopulated = 0.9999999f;

// The translation sits in the matrix's fourth row.
Vec3 Position(const Mat4& m)
{
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

// An unnamed frame gives an empty string. The pointer refers to the frame's own name, so it must
// not outlive the frame.
const char* FrameName(const Frame* frame)
{
    const auto* named = dynamic_cast<const NamedFrame*>(frame);
    return named ? named->m_Name.c_str() : "";
}

// The pyramids' orbits are all tilted alike: 15, 15 and 5 degrees.
Mat4 PyramidTilt()
{
    Mat4 tilt;
    Mat4RotateEuler(tilt, 15.0f * kDegrees, 15.0f * kDegrees, 5.0f * kDegrees);
    return tilt;
}

} // namespace

ClassDesc BerserkerEncounter::s_ClassDesc("BerserkerEncounter", "CombatEncounterBase",
                                          &s_BerserkerEncounterFactory);

// Null when there is no battle, or when the battle's encounter of this kind is not a
// BerserkerEncounter.
BerserkerEncounter* GetBerserkerEncounter(const GameCombatSim* battle)
{
    return battle ? dynamic_cast<BerserkerEncounter*>(battle->GetEncounter(ENCOUNTER_BERSERKER)) : nullptr;
}

ShipLaunchParams BerserkerSpawnRecord(const CombatPlayer* player)
{
    ShipLaunchParams record = MonsterSpawnRecord(player, BerserkerEncounter::kBerserkerSection);
    record.m_DesignName = "_VNeumannBerserker";
    return record;
}

BerserkerEncounter::BerserkerEncounter() : CombatEncounterBase(ENCOUNTER_BERSERKER)
{
}

Berserker* BerserkerEncounter::GetBerserker() const
{
    return dynamic_cast<Berserker*>(m_Berserker.Get());
}

// The arrival settings are made here and not in BerserkerSpawnRecord, so a caller of
// BringBerserker with its own record decides them itself.
void BerserkerEncounter::HandlePostInit()
{
    if (!GetPlayer()) {
        LogWarning("BerserkerEncounter: the battle has no non-player side, no Berserker comes\n");
        return;
    }
    ShipLaunchParams record = BerserkerSpawnRecord(GetPlayer());
    record.m_bArriving = true;
    record.m_Transport = 0;
    BringBerserker(record);
}

Berserker* BerserkerEncounter::BringBerserker(const ShipLaunchParams& record)
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return nullptr;
    // Created without spawning, because the spawn needs the record. From here on a failed spawn
    // has to destroy the entity again, or an unbuilt ship would stay in the battle.
    auto* berserker =
        dynamic_cast<Berserker*>(battle->CreateEntity(&Berserker::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!berserker) {
        LogWarning("BerserkerEncounter: no Berserker was made\n");
        return nullptr;
    }
    if (!berserker->Spawn(record)) {
        LogWarning("BerserkerEncounter: the Berserker \"%s\" did not build\n", record.m_DesignName.c_str());
        battle->DestroyEntity(berserker);
        return nullptr;
    }
    // The escort needs a spawned hull, for its section nodes and player index, and it goes aboard
    // before the reserves receive the ship.
    BuildEscort(*berserker);
    if (Reserves* reserves = battle->GetReserves())
        reserves->AddReserveShip(berserker);
    m_Berserker.Assign(berserker);
    return berserker;
}

// Group numbers tie this method to Berserker::Update: node i gets runway group i + 1 and pyramid i
// goes into the same group, while group 0 holds the disc runways and discs. Changing the numbering
// on one side only would leave craft that are never asked to launch.
void BerserkerEncounter::BuildEscort(Berserker& berserker)
{
    CombatSim* world = berserker.GetWorld();
    GameCombatSim* battle = GameCombatSim::Of(world);
    if (!world || !battle)
        return;
    const CombatPlayer* player = battle->GetPlayer(berserker.GetPlayerIndex());
    // 1. The pyramid runways, at most one per group.
    berserker.RefreshRootFrame();
    std::vector<Frame*> nodes;
    berserker.FindSectionNodes(0, "PyramidNode", nodes);
    const auto found = static_cast<int32_t>(nodes.size());
    // The hull's own position, from which each pyramid runway's outward direction is measured.
    const Vec3 root = Position(berserker.GetShipFrame().GetToRootMatrix());
    // 2. Each runway leaves its node straight away from the hull.
    for (int32_t i = 0; i < std::min(found, kPyramidCount); ++i) {
        Frame* node = nodes[static_cast<size_t>(i)];
        const Mat4& nodeWorld = node->GetToRootMatrix();
        const Vec3 at = Position(nodeWorld);
        Vec3 forward;
        // A node exactly at the hull's origin has no outward direction, so its runway points along
        // +Y.
        if (Vec3Normalize(forward, Vec3(at.x - root.x, at.y - root.y, at.z - root.z)) <= 0.0f)
            forward = Vec3(0.0f, 1.0f, 0.0f);
        Mat4 world;
        Mat4FromDirUpPos(world, forward, Vec3(0.0f, 0.0f, 1.0f), at);
        // Hung under the node, so expressed in the node's own space: the
        // exit then sits where it was placed.
        Mat4 inverse;
        Mat4InverseOrthonormal(inverse, nodeWorld);
        Frame* exit = berserker.AddNodeFrame();
        Mat4Multiply(exit->GetToParentMatrix(), inverse, world);
        exit->SetParent(node);
        exit->UpdateWorld();
        berserker.AddRunway(0, FrameName(node), kPyramidRunwayRange, i + 1, exit);
    }
    // 3. and 4. Fourteen pyramids whatever the runways; a model without
    // nodes spaces them around the whole orbit.
    const Mat4 tilt = PyramidTilt();
    // The angle step follows the node count, not the pyramid count. With 14 nodes pyramid 1 starts
    // at about 25.7 degrees; with 7 nodes the step is about 51.4 degrees and pyramid 7 comes round
    // to the angle of pyramid 0.
    const int32_t spacing = found > 0 ? found : kPyramidCount;
    ShipLaunchParams pyramidRecord = MonsterSpawnRecord(player, kPyramidSection);
    // The escort takes its owner's index from the Berserker itself, whatever index the record came
    // with.
    pyramidRecord.m_CombatPlayerIndex = berserker.GetPlayerIndex();
    pyramidRecord.m_DesignName = "_VNeumannPyramid";
    for (int32_t i = 0; i < kPyramidCount; ++i) {
        auto* pyramid = dynamic_cast<VNPyramid*>(
            world->CreateEntity(&VNPyramid::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        // Failing to create a pyramid ends the loop, as the next would be asked for in the same
        // way. A failed spawn below costs just that one pyramid and leaves its group empty.
        if (!pyramid) {
            LogWarning("BerserkerEncounter: no pyramid was made\n");
            break;
        }
        pyramid->SetTilt(tilt);
        pyramid->SetOrbitAngle(static_cast<float>(i) * kTwoPi / static_cast<float>(spacing));
        if (!pyramid->Spawn(pyramidRecord)) {
            LogWarning("BerserkerEncounter: a pyramid did not build\n");
            world->DestroyEntity(pyramid);
            continue;
        }
        berserker.AddFighter(pyramid, i + 1, nullptr);
    }
    // 5. and 6. The discs, one of each kind.
    std::vector<Frame*> launchers;
    berserker.FindSectionNodes(0, "DiscLauncher", launchers);
    // Every disc runway shares group 0 and is given no exit frame, unlike the pyramid runways with
    // their own placed frames.
    for (const Frame* launcher : launchers)
        berserker.AddRunway(0, FrameName(launcher), kDiscRunwayRange, 0);
    // Each kind has its own class and spawn record, so a kind that fails is logged and skipped and
    // the others still come aboard.
    for (int32_t kind = 0; kind < VNDisc::kKindCount; ++kind) {
        ShipLaunchParams discRecord = BuildDiscSpawnRecord(player, kind);
        discRecord.m_CombatPlayerIndex = berserker.GetPlayerIndex();
        auto* disc =
            dynamic_cast<VNDisc*>(world->CreateEntity(&DiscClassForKind(kind), CombatSim::CREATE_NO_SPAWN));
        if (!disc) {
            LogWarning("BerserkerEncounter: no disc of kind %d was made\n", kind);
            continue;
        }
        if (!disc->Spawn(discRecord, kind)) {
            LogWarning("BerserkerEncounter: the disc of kind %d did not build\n", kind);
            world->DestroyEntity(disc);
            continue;
        }
        berserker.AddFighter(disc, 0, nullptr);
    }
}

// Null on either side is ignored. Pairs are not checked for duplicates, so reporting the same pair
// twice stores it twice.
void BerserkerEncounter::AddDiscTarget(VNDisc* disc, Actor* target)
{
    if (disc && target)
        m_DiscTargets.emplace_back(NetworkObjectRef(disc), NetworkObjectRef(target));
}

// The references are resolved anew on each pass, and a pair stays only while both ends are live
// actors.
void BerserkerEncounter::Update()
{
    std::erase_if(m_DiscTargets, [](const std::pair<NetworkObjectRef, NetworkObjectRef>& pair) {
        return !IsLiveActor(dynamic_cast<Actor*>(pair.first.Get())) ||
               !IsLiveActor(dynamic_cast<Actor*>(pair.second.Get()));
    });
}

// The Berserker's fate is tested first, so its loss counts as the machines' defeat even over a
// sterilised planet. If it lives and the planet is missing or still populated, the outcome is left
// as the caller set it.
void BerserkerEncounter::FillResult(EncounterResult& result)
{
    if (!IsLiveActor(GetBerserker())) {
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
        return;
    }
    const GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (planet && planet->GetPopulation() < kPopulated)
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYVICTORY;
}

// The empty body is enough: needing this symbol makes the linker take in this object file, and
// with it the static class description and factory above.
void LinkBerserkerEncounter()
{
}
