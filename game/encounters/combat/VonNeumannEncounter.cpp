/*
 * Stages the battle side of the machines' attack and turns its course into a result record.
 * HandlePostInit places the mother, fills her pool, spawns her and hooks up an end condition;
 * after that she acts through her own thinks and reports back through the flags and counters kept
 * here. The children's claims live here too, so that the machines in a battle share one list of
 * targets. FillResult reads the retreat flag and the mother pointer, which the mother's code sets
 * and clears.
 */
#include "game/encounters/combat/VonNeumannEncounter.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SpeechEvents.h"
#include "game/encounters/combat/MeteorEncounter.h"
#include "game/encounters/combat/VonNeumannMom.h"
#include "game/encounters/combat/VonNeumannTunables.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterRules.h"

#include <algorithm>
#include <cstring>

DECLARE_LOCALIZED_STRING(s_MomRetreated, "COMBAT_VONNEUMANN_MOM_RETREATED");

namespace {

const EntityFactoryOf<VonNeumannEncounter> s_VonNeumannEncounterFactory;

int32_t IncomingUnknownSpeech()
{
    for (int32_t id = 0; id < kSpeechEventCount; ++id)
        if (std::strcmp(GetSpeechEventName(id), "SPEECH_TAC_INCOMING_UNKNOWN") == 0)
            return id;
    // No event bears the name. The search goes by name, so reordering the speech table does not
    // change which line is played.
    return -1;
}

} // namespace

// Takes the factory's address, so the factory stands above it: objects in one source file are
// constructed in the order of their definitions.
ClassDesc VonNeumannEncounter::s_ClassDesc("VonNeumannEncounter", "CombatEncounterBase",
                                           &s_VonNeumannEncounterFactory);

VonNeumannEncounter* FindVonNeumannEncounter(const GameCombatSim* battle)
{
    return battle ? dynamic_cast<VonNeumannEncounter*>(battle->GetEncounter(ENCOUNTER_VONNEUMANN)) : nullptr;
}

VonNeumannEncounter* FindMachinesEncounter(const GameCombatSim* battle, bool inBattle,
                                           NetworkObjectRef& found, bool& warned, const char* who)
{
    // A reference that was once assigned is never searched for again, so a machine whose encounter
    // has gone gets null here and no warning. Outside a battle it neither searches nor warns, and
    // a later call can still find the encounter.
    if (!found.IsNull())
        return dynamic_cast<VonNeumannEncounter*>(found.Get());
    VonNeumannEncounter* encounter = inBattle ? FindVonNeumannEncounter(battle) : nullptr;
    if (encounter)
        found.Assign(encounter);
    else if (inBattle && !warned) {
        warned = true;
        LogWarning("%s: the battle has no Von Neumann encounter; this machine harvests for none\n", who);
    }
    return encounter;
}

// ------------------------------------------------------------ the condition

uint32_t VonNeumannEndCondition::Evaluate()
{
    // Looked up afresh at each evaluation, so the condition holds no pointer that could outlive
    // the encounter.
    const VonNeumannEncounter* encounter = FindVonNeumannEncounter(&m_Battle);
    if (encounter && encounter->HasRetreated())
        return STATE_MET | STATE_FINAL;
    return STATE_FINAL;
}

std::string VonNeumannEndCondition::Describe()
{
    return s_MomRetreated;
}

// ------------------------------------------------------------ the encounter

VonNeumannEncounter::VonNeumannEncounter() : CombatEncounterBase(ENCOUNTER_VONNEUMANN)
{
}

VonNeumannEncounter::~VonNeumannEncounter()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    // The battle's end condition was given a raw pointer to m_pCondition, so it must let go before
    // the unique_ptr frees the object.
    if (m_pCondition && battle && battle->GetEndCondition())
        battle->GetEndCondition()->RemoveCondition(m_pCondition.get());
    m_Claimed.clear();
}

bool VonNeumannEncounter::IsClaimed(const Actor* target) const
{
    return target && m_Claimed.count(target->GetID()) > 0;
}

void VonNeumannEncounter::Claim(const Actor* target)
{
    // Actors without a network id would all share one entry, so they are not recorded. The set
    // keeps one entry per target however often it is claimed, and a single Unclaim frees it.
    if (target && target->GetID() != INVALID_NETWORK_ID)
        m_Claimed.insert(target->GetID());
}

void VonNeumannEncounter::Unclaim(const Actor* target)
{
    if (target)
        m_Claimed.erase(target->GetID());
}

int32_t VonNeumannEncounter::DesiredChildren() const
{
    const GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    return battle ? VonNeumannDesiredChildren(*battle) : 1;
}

int32_t VonNeumannDesiredChildren(const GameCombatSim& battle)
{
    const auto& ships = battle.GetFieldShips();
    const auto platforms = static_cast<int32_t>(std::count_if(
        ships.begin(), ships.end(), [](const ShipBase* ship) { return ship && ship->IsDefencePlatform(); }));
    // Null entries are not counted as platforms but do count in the list's size, so they weigh as
    // ships. Ten entries with four platforms give 4 and 6.
    return DesiredChildrenFor(platforms, static_cast<int32_t>(ships.size()) - platforms);
}

int32_t VonNeumannEncounter::PoolSizeFor(int32_t desired)
{
    // With the limits 15 and 50, a desired count of 4 gives 12 and is raised to 15, 10 gives 30,
    // and 20 gives 60 and is cut to 50.
    return std::min(std::max(3 * desired, VonNeumannMom::kMinPool), VonNeumannMom::kMaxPool);
}

void VonNeumannEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const CombatPlayer* npc = GetPlayer();
    if (!battle || !npc) {
        LogWarning("VonNeumannEncounter: no battle or no non-player side, no mother arrives\n");
        SetNextThink(kThinkPeriod);
        return;
    }
    // 1. The arrival point, facing the centre.
    const Vec3 d = GetApproachDirection(*battle, npc->m_PlayerIndex);
    const float range = g_VNeumannMomArriveAtRange;
    const Vec3 at(d.x * range, d.y * range, d.z * range);
    Mat3 axes;
    Mat3FromDirUp(axes, Vec3(-d.x, -d.y, -d.z), Vec3(0.0f, 0.0f, 1.0f));
    Quat orientation;
    QuatFromMat3(orientation, axes);
    // 2. The mother with her pool and spare.
    if (VonNeumannMom* mom = CreateVonNeumannMom(*battle, npc)) {
        // The pool, the motion lock, the pose and the state are all settled before Spawn, because
        // the mother's OnSpawn releases the first children from the pool and places them by her
        // position and axes.
        mom->PreparePool();
        mom->ReleaseMotionLock();
        RigidBody& body = mom->GetRigidBody();
        body.m_ActiveConfig.m_Centroid = at;
        body.m_ActiveConfig.m_Orientation = orientation;
        mom->SetState(VonNeumannMom::THINK_COLLECT);
        CombatWaypoint stay;
        stay.Position = at;
        stay.Orientation = orientation;
        mom->m_nav.SetOrder(stay, 0);
        mom->Spawn();
    }
    // 3.
    if (EndCondition* end = battle->GetEndCondition()) {
        // Added even when no mother could be made. The encounter owns the condition, and its
        // destructor removes it.
        m_pCondition = std::make_unique<VonNeumannEndCondition>(*battle);
        end->AddCondition(m_pCondition.get());
    }
    // 4.
    SetNextThink(kThinkPeriod);
}

void VonNeumannEncounter::Think()
{
    if (m_bSpeechPending) {
        if (GameCombatSim* battle = GameCombatSim::Of(GetWorld()))
            battle->PlayCombatSpeech(IncomingUnknownSpeech());
        // Cleared even when there was no battle to play the line in, so the announcement is tried
        // just once.
        m_bSpeechPending = false;
    }
    SetNextThink(kThinkPeriod);
}

void VonNeumannEncounter::FillResult(EncounterResult& result)
{
    // Tested before the mother pointer, because a vanishing mother sets this flag and is then
    // destroyed, which clears m_pMother; the other way round, her escape would read as a defeat.
    if (m_bRetreated) {
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYVICTORY;
        result.m_Harvested = g_VNeumannMomRUCost;
        return;
    }
    // A mother that has died but is not yet gone counts as gone.
    const VonNeumannMom* mother =
        m_pMother && !m_pMother->HasDied() && !m_pMother->IsKilled() ? m_pMother : nullptr;
    if (!mother) {
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
    } else {
        result.m_Outcome = ENCOUNTER_OUTCOME_UNRESOLVED;
        result.m_Harvested = std::max(mother->GetRUs(), 0);
    }
}

void RegisterVonNeumannEncounterLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterVonNeumannTunables();
}

// Empty on purpose: a call from outside makes the linker keep this object file, and with it the
// static factory and class description that nothing else may refer to.
void LinkVonNeumannEncounter()
{
}
