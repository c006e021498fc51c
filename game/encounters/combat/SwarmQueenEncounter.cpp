/*
 * Builds the swarm queen with her runways and craft at the start of the battle, announces her once
 * the local player sees her, and settles the outcome at the end. HandlePostInit stores the queen
 * in m_Queen, and Think and FillResult both reach her through GetQueen, which gives null once she
 * is dead. FillResult therefore takes a missing live queen as her defeat and pays the bonus.
 */
#include "game/encounters/combat/SwarmQueenEncounter.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/SpeechEvents.h"
#include "game/encounters/combat/SwarmPlacement.h"
#include "game/encounters/combat/SwarmQueen.h"
#include "game/encounters/combat/Swarmer.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"

#include <algorithm>
#include <cstring>

namespace {

const EntityFactoryOf<SwarmQueenEncounter> s_SwarmQueenEncounterFactory;

// The speech id is found by its exact name, and -1 means no event carries that name.
int32_t QueenSpeech()
{
    for (int32_t id = 0; id < kSpeechEventCount; ++id)
        if (std::strcmp(GetSpeechEventName(id), "SPEECH_TAC_SILQUEEN") == 0)
            return id;
    return -1;
}

} // namespace

ClassDesc SwarmQueenEncounter::s_ClassDesc("SwarmQueenEncounter", "CombatEncounterBase",
                                           &s_SwarmQueenEncounterFactory);

SwarmQueenEncounter::SwarmQueenEncounter() : CombatEncounterBase(ENCOUNTER_SWARMQUEEN)
{
}

SwarmQueen* SwarmQueenEncounter::GetQueen() const
{
    auto* queen = dynamic_cast<SwarmQueen*>(m_Queen.Get());
    return IsLiveActor(queen) ? queen : nullptr;
}

void SwarmQueenEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return;
    // Only the first ship supplied is used; the default one-section record serves when there is
    // none. It is a copy, so the changes below do not reach the encounter's own list.
    ShipLaunchParams record =
        GetShips().empty() ? MonsterSpawnRecord(GetPlayer(), swarmsections::kQueen) : GetShips().front();
    record.m_bArriving = true;
    record.m_Transport = 0;
    auto* queen =
        dynamic_cast<SwarmQueen*>(battle->CreateEntity(&SwarmQueen::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!queen)
        return;
    // The reference is assigned only after a successful build, so m_Queen does not point at the
    // entity destroyed here.
    if (!queen->Spawn(record)) {
        LogWarning("SwarmQueenEncounter: the queen did not build\n");
        battle->DestroyEntity(queen);
        return;
    }
    m_Queen.Assign(queen);
    // The model's frames decide both numbers: six frames starting with "Swarmer" ask for six
    // runways in group 0 and six swarmers to use them.
    const std::vector<std::string> swarmerFrames = FindFramesByPrefix(*queen, 0, "Swarmer");
    const std::vector<std::string> droneFrames = FindFramesByPrefix(*queen, 0, "Drone");
    AddRunwaysAtFrames(*queen, swarmerFrames, kRunwayLength, 0);
    AddRunwaysAtFrames(*queen, droneFrames, kRunwayLength, 1);
    // The owner is read from the built queen, so her craft belong to the same player even when a
    // supplied record named its own.
    const int32_t owner = queen->GetPlayerIndex();
    CreateCarriedCraft(static_cast<int32_t>(swarmerFrames.size()), 0, *queen,
                       MonsterSpawnRecord(*battle, owner, swarmsections::kSwarmer), Swarmer::s_ClassDesc);
    CreateCarriedCraft(static_cast<int32_t>(droneFrames.size()), 1, *queen,
                       MonsterSpawnRecord(*battle, owner, swarmsections::kDrone), Drone::s_ClassDesc);
    queen->SetAIDisabled(true);
    for (Gun* gun : queen->GetTurrets())
        if (gun)
            gun->SetTurretHealth(kTurretHealth);
    // She joins the reserves last, when her runways, craft and turret health are already set.
    if (Reserves* reserves = battle->GetReserves())
        reserves->AddReserveShip(queen);
    SetNextThink(0.0f);
}

void SwarmQueenEncounter::Think()
{
    // Whether the local player has seen her differs from machine to machine:
    // only the speech may hang on it, never the entity's own schedule, which
    // every machine's battle checks alike.
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    SwarmQueen* queen = GetQueen();
    // Leaving here schedules no further think, so the announcements end with the queen.
    if (!battle || !queen)
        return;
    if (!m_bAnnounced && queen->IsSpawned() && queen->GetSeen(battle->GetLocalPlayerIndex())) {
        battle->PlayCombatSpeech(QueenSpeech());
        m_bAnnounced = true;
    }
    SetNextThink(kAnnouncePeriod);
}

void SwarmQueenEncounter::FillResult(EncounterResult& result)
{
    // A living queen leaves the result untouched.
    if (GetQueen())
        return;
    // The outcome is set before the battle is looked up, so the defeat is recorded even when no
    // bonus can be paid.
    result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return;
    // The upper bound is raised to the minimum if it is set lower: a minimum of 5000 and a maximum
    // of 3000 give the range 5000 to 5000. The roll is made once, so all rewarded players get the
    // same amount.
    const int32_t bonus =
        RandomIntTriangular(battle->GetSeedState(), g_SwarmQueenMinSavingsBonus,
                            std::max(g_SwarmQueenMinSavingsBonus, g_SwarmQueenMaxSavingsBonus));
    AwardMonsterSavingsBonus(*battle, GetPlayer(), bonus);
}

// The empty body is enough: a call from elsewhere makes the linker keep this object file, and with
// it the static factory and class description that register the encounter.
void LinkSwarmQueenEncounter()
{
}
