/*
 * Places a single drifting, slowly turning armed wreck in the battle and rewards the players who
 * disarm or destroy it. HandlePostInit builds the ship, poses it, spawns it, sets it spinning and
 * only then registers DerelictCondition. DerelictState sorts the ship into armed (0), disarmed (1)
 * or gone (2), and the encounter's state decides when the condition is met, which text it shows
 * and what FillResult pays. The random choices draw on the battle's shared seed, so their number
 * and order are part of the simulation.
 */
#include "game/encounters/combat/DerelictEncounter.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/StringTable.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/PlayerLaunchParams.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/MeteorEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/ShipLaunchParams.h"

DECLARE_LOCALIZED_STRING(s_DerelictNeutralized, "COMBAT_DERELICT_NEUTRALIZED");
DECLARE_LOCALIZED_STRING(s_DerelictDestroyed, "COMBAT_DERELICT_DESTROYED");

namespace {

const EntityFactoryOf<DerelictEncounter> s_DerelictEncounterFactory;

constexpr float kDerelictDegrees = 0.017453292f;
constexpr float kDerelictTwoPi = 6.2831853f;

float DerelictJitter(uint32_t& seed, float halfWidth)
{
    // Spreads one draw evenly about zero: a half width of 5 and a draw of 0.25 give -5 + 0.25 * 10
    // = -2.5. Each call advances the seed.
    return -halfWidth + RandomFloat(seed) * (2.0f * halfWidth);
}

bool IsObserver(const CombatPlayer& player)
{
    return player.m_Options.m_Role == PlayerLaunchParams::kRoleObserver;
}

} // namespace

ClassDesc DerelictEncounter::s_ClassDesc("DerelictEncounter", "CombatEncounterBase",
                                         &s_DerelictEncounterFactory);

int32_t DerelictState(const ShipBase* ship)
{
    // The loss of the ship is tested before its weapons, so a destroyed wreck is 2 even if its
    // banks still hold weapons. A null ship counts as destroyed too.
    if (!ship || ship->IsKilled() || ship->HasDied())
        return 2;
    const ShipWeapons* weapons = ship->GetWeapons();
    // One bank that still holds a weapon is enough to keep the state at 0; a ship without a
    // weapons object counts as disarmed.
    if (weapons)
        for (const WeaponBank& bank : weapons->GetBanks())
            if (bank.GetWeapon())
                return 0;
    return 1;
}

// ------------------------------------------------------------ the condition

uint32_t DerelictCondition::Evaluate()
{
    // A disarmed or destroyed wreck meets the condition at once, whatever the attackers have left.
    if (m_Encounter.GetState() != 0)
        return STATE_MET;
    // Every machine tests the same players: each hostile non-observer, not
    // only the one that machine plays.
    const GameCombatSim* battle = GameCombatSim::Of(m_Encounter.GetWorld());
    const CombatPlayer* npc = m_Encounter.GetPlayer();
    if (!battle || !npc)
        return 0;
    bool attackers = false;
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
        const CombatPlayer* player = battle->GetPlayer(i);
        if (!player || i == npc->m_PlayerIndex || IsObserver(*player) ||
            battle->GetRelation(i, npc->m_PlayerIndex) > 0)
            continue;
        attackers = true;
        // A single hostile player with a reserve, a fielded ship or a deployed gate keeps the
        // battle going.
        if (player->m_NumReserves != 0 || player->m_NumShipsFielded != 0 ||
            player->m_NumDeployedGatesFielded != 0)
            return 0;
    }
    // With no hostile player in the battle the loop finds nothing to count, and that must not pass
    // for a beaten side.
    return attackers ? STATE_MET : 0;
}

std::string DerelictCondition::Describe()
{
    // Evaluate can also be met in state 0, when the attackers have run out while the wreck is
    // still armed; that case takes the default branch and shows the defeat text.
    switch (m_Encounter.GetState()) {
    case 1:
        return s_DerelictNeutralized;
    case 2:
        return s_DerelictDestroyed;
    default: {
        // The elimination rule registers the defeat text.
        std::string defeat;
        StringTable::Find(defeat, "COMBAT_DEFEAT");
        return defeat;
    }
    }
}

// ------------------------------------------------------------ the encounter

DerelictEncounter::DerelictEncounter() : CombatEncounterBase(ENCOUNTER_DERELICT)
{
}

DerelictEncounter::~DerelictEncounter()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    // The end condition holds only a raw pointer, so the condition is taken off its list before
    // the unique_ptr frees it.
    if (m_pCondition && battle && battle->GetEndCondition())
        battle->GetEndCondition()->RemoveCondition(m_pCondition.get());
}

ShipBase* DerelictEncounter::GetDerelict() const
{
    auto* ship = dynamic_cast<ShipBase*>(m_Derelict.Get());
    return ship && !ship->IsKilled() && !ship->HasDied() ? ship : nullptr;
}

int32_t DerelictEncounter::GetAssetAdjustment(int32_t playerIndex) const
{
    const CombatPlayer* npc = GetPlayer();
    // Gives -1 only to the wreck's own player, and only while the wreck is alive but disarmed; an
    // armed or destroyed wreck changes nothing.
    return npc && npc->m_PlayerIndex == playerIndex && GetDerelict() && GetState() == 1 ? -1 : 0;
}

void DerelictEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return;
    // Held by reference: each draw below moves the battle's seed on. Adding, dropping or
    // reordering a draw changes the ones after it, here and in the rest of the battle.
    uint32_t& seed = battle->GetSeedState();
    const CombatPlayer* npc = GetPlayer();
    const int32_t npcIndex = npc ? npc->m_PlayerIndex : -1;
    // 1.
    ShipLaunchParams entry;
    if (!GetShips().empty()) {
        if (GetShips().size() > 1)
            LogWarningLevel(2, "Derelict expecting params for only one ship, but has %d.  Ignoring extras.\n",
                            static_cast<int>(GetShips().size()));
        entry = GetShips().front();
    } else {
        entry.m_CombatPlayerIndex = npcIndex;
        entry.m_Species = npc ? npc->m_Options.m_Species : 4;
        ShipSectionEntry section;
        // This draw is made only when no launch entry was given, so the two branches leave the
        // seed at different points.
        section.m_SectionPath = g_DerelictSections[EncounterSeedIndex(seed, 5)];
        entry.m_Sections.push_back(section);
    }
    // 2.
    auto* ship =
        dynamic_cast<ShipBase*>(battle->CreateEntity(&Ship::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!ship)
        return;
    // This overload builds the ship from the entry; it enters the world later, through
    // EntityBase::Spawn, once it has been posed. On failure the method ends before a condition is
    // registered.
    if (!ship->Spawn(entry)) {
        LogWarning("DerelictEncounter: the wreck \"%s\" did not build\n", entry.m_DesignName.c_str());
        battle->DestroyEntity(ship);
        return;
    }
    ship->SetImmobilized(true);
    ship->SetWeaponsFreeDelay(g_DerelictInitialWeaponsFreeDelay);
    // 3.
    const float c = DerelictJitter(seed, 5.0f) * kDerelictDegrees;
    const float b = DerelictJitter(seed, 10.0f) * kDerelictDegrees;
    // One angle covers a full turn while the other two stay within 10 and 5 degrees, so the wreck
    // may face any way but lies nearly level.
    const float a = RandomFloat(seed) * kDerelictTwoPi;
    Mat3 turn;
    Mat3FromEuler(turn, a, b, c);
    Quat orientation;
    QuatFromMat3(orientation, turn);
    // 4.
    Vec3 centre(0.0f, 0.0f, 0.0f);
    // The height is set to 0, so the wreck starts in the battle plane even if the planet's centre
    // lies above or below it.
    if (const Planet* planet = battle->GetCombatPlanet())
        centre = Vec3(planet->GetBoundingSphere().center.x, planet->GetBoundingSphere().center.y, 0.0f);
    const Vec3 d = GetApproachDirection(*battle, npcIndex);
    RigidBody& body = ship->GetRigidBody();
    // Only x and y of the approach direction are used: for d = (0, 1, 0) the wreck starts
    // g_DerelictStartRange from the centre along +Y.
    body.m_ActiveConfig.m_Centroid =
        Vec3(centre.x + g_DerelictStartRange * d.x, centre.y + g_DerelictStartRange * d.y, centre.z);
    body.m_ActiveConfig.m_Orientation = orientation;
    // 5.
    const float rate = g_DerelictRotVelocity + DerelictJitter(seed, g_DerelictRotVelocityVariation);
    // The qualified name calls the base class's version directly, not an override. Place and
    // orientation are already set, so the ship enters the world where it belongs.
    ship->EntityBase::Spawn();
    // After the spawn, which starts a ship on its default orders.
    ship->SetStance(STANCE_AGGRESSIVE);
    Mat3 inertia;
    // The body keeps angular momentum, not a turning rate, so the wanted rate about the world's z
    // axis is converted through this matrix. It is built from the active configuration, so the
    // orientation must be set first.
    RigidBody::GetWorldInvInertia(inertia, body.m_ActiveConfig, body.m_RotMass);
    Vec3 momentum;
    Mat3TransformVec(momentum, inertia, Vec3(0.0f, 0.0f, rate));
    body.m_ActiveConfig.m_RotMomentum = momentum;
    // 6.
    m_Derelict.Assign(ship);
    // Reached only with a wreck in the battle, after m_Derelict refers to it, so the condition
    // does not start out on a missing ship.
    if (EndCondition* end = battle->GetEndCondition()) {
        m_pCondition = std::make_unique<DerelictCondition>(*this);
        end->AddCondition(m_pCondition.get());
    }
}

void DerelictEncounter::FillResult(EncounterResult& result)
{
    const int32_t state = GetState();
    // An armed wreck leaves the result as it was passed in, and nobody is paid.
    if (state == 0)
        return;
    result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
    const float bonus = state == 1 ? g_DerelictNeutralizedResearchBonus : g_DerelictDestroyedResearchBonus;
    // The turns follow the same choice as the bonus: a disarmed wreck pays for a tunable number of
    // turns, a destroyed one for a single turn.
    const int32_t turns = state == 1 ? g_DerelictNeutralizedResearchBonusTurns : 1;
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const CombatPlayer* npc = GetPlayer();
    // Written as a negated comparison, so a bonus that is not a number stops here as well as zero
    // or a negative one.
    if (!battle || !(bonus > 0.0f) || turns <= 0)
        return;
    const int32_t npcIndex = npc ? npc->m_PlayerIndex : -1;
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
        CombatPlayer* player = battle->GetPlayer(i);
        // The bonus goes in full to each player who is neither an observer nor allied to the
        // wreck's side; it is not shared out, and losses do not matter.
        if (player && i != npcIndex && !IsObserver(*player) && battle->GetRelation(i, npcIndex) < 1)
            player->m_Result.SetResearchBonus(bonus, turns);
    }
}

void RegisterDerelictEncounterLabels()
{
    // The labels are found by the name of the source file, so the declarations at the top have to
    // stay in the same file as this call.
    RegisterLabelsDeclaredIn(__FILE__);
}
