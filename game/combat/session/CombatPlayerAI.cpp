/*
 * Runs a computer-controlled player: it sorts the player's active ships into squads by kind, moves
 * and updates those squads, and decides when a held fleet may open fire. Think() drives it: it
 * creates the tactic when the options ask for one, runs StartUp() once the first wave has arrived,
 * checks hold fire, and calls Update() after a short opening hold. Ships without a squad pass
 * through AssignShips(), where fixed rules come first, then the tactic, then AssignGeneral(). A
 * ship's squad pointer and the squad's own lists describe the same link, so both must change
 * together. Random draws come from the battle's seeds, so their number and order must match on
 * every machine.
 */
#include "game/combat/session/CombatPlayerAI.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/InfiltrationSquad.h"
#include "game/combat/session/Reserves.h"
#include "game/combat/session/Squad.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace combat_player_ai {

// The class counts of one squad kind, kept while a list is assigned.
struct KindCounts {
    int32_t m_Kind = 0;
    // Indexed by ship class. The counts are read once from the squads, then raised as ships are
    // assigned, so each ship is balanced against those placed before it.
    int32_t m_Counts[3] = {0, 0, 0};

    // A class outside 0 to 2 reads as 0 and is not counted by Add, so two kinds compare as equal
    // for it.
    int32_t Of(int32_t shipClass) const { return shipClass >= 0 && shipClass < 3 ? m_Counts[shipClass] : 0; }
    void Add(int32_t shipClass)
    {
        if (shipClass >= 0 && shipClass < 3)
            ++m_Counts[shipClass];
    }
};

// |seed as signed 32-bit|, wide enough for INT32_MIN.
int64_t AbsSigned(uint32_t seed)
{
    // The cast to signed comes first, then the widening: 0x80000000 becomes -2147483648, whose
    // absolute value 2147483648 does not fit in 32 bits.
    return std::llabs(static_cast<int64_t>(static_cast<int32_t>(seed)));
}

// One dreadnought weighs as much as four cruisers or sixteen ships of other classes. A
// dreadnought, two cruisers and three destroyers give 16 + 8 + 3 = 27.
int32_t ShipWeight(const ShipBase& ship)
{
    switch (ship.GetShipClass()) {
    case ShipBase::kClassCruiser:
        return 4;
    case ShipBase::kClassDreadnought:
        return 16;
    default:
        return 1;
    }
}

// The planet's population, truncated, against the fleet weight in millions.
bool FleetOutweighsPlanet(int32_t weight, const Planet& planet)
{
    // The product is taken in 64 bits because a weight of 2148 would already overflow 32. Equality
    // counts as outweighing: weight 27 suffices against a population of exactly 27,000,000.
    return static_cast<int64_t>(weight) * 1000000 >= static_cast<int64_t>(planet.GetPopulation());
}

Vec3 BodyPosition(const ShipBase& ship)
{
    return ship.GetRigidBody().m_ActiveConfig.m_Centroid;
}

GameCombatSim* Battle()
{
    return GameCombatSim::GetInstance();
}

} // namespace combat_player_ai

using combat_player_ai::Battle;
using combat_player_ai::KindCounts;

// ---- Tactics ----

void CombatAITactic::AssignShips(const std::vector<Ship*>& ships)
{
    // Any other kind assigns nothing, which leaves the ships without a squad for AssignGeneral.
    if (m_Kind == kPlanetAssault)
        AssignPlanetAssault(ships);
    else if (m_Kind == kEscort)
        AssignEscort(ships);
}

// Splits the ships between kinds 3 and 4, class by class, and sends mine ships to kind 2. Support
// ships are passed over here and picked up by AssignGeneral, as are all ships when there is no
// target planet.
void CombatAITactic::AssignPlanetAssault(const std::vector<Ship*>& ships)
{
    if (!GetAITargetPlanet(m_AI.GetPlayer()))
        return;
    KindCounts k3{3}, k4{4};
    m_AI.SquadClassCounts(3, k3.m_Counts);
    m_AI.SquadClassCounts(4, k4.m_Counts);
    for (Ship* ship : ships) {
        // A ship is never in two squads.
        if (!ship || ship->GetSquad() || IsSupportShip(*ship))
            continue;
        const int32_t shipClass = ship->GetShipClass();
        if (IsMineShip(*ship)) {
            // Mine ships stay out of both counts, so they don't shift the balance between kinds 3
            // and 4.
            m_AI.AssignShipToSquad(ship, 2);
        } else if (k3.Of(shipClass) > k4.Of(shipClass)) {
            // A tie goes to kind 3. From empty squads, three cruisers go to 3 (0 against 0), 4 (1
            // against 0) and 3 (1 against 1).
            k4.Add(shipClass);
            m_AI.AssignShipToSquad(ship, 4);
        } else {
            k3.Add(shipClass);
            m_AI.AssignShipToSquad(ship, 3);
        }
    }
}

void CombatAITactic::AssignEscort(const std::vector<Ship*>& ships)
{
    const CombatPlayer& player = m_AI.GetPlayer();
    // The kinds 5 and 6 are used only when the player has one of these gate ships; otherwise
    // support ships go to kind 1 and the rest to kind 2, with no balancing.
    const bool gates = FindRezidGateShip(player) || FindGateCapableShip(player);
    KindCounts k5{5}, k6{6};
    if (gates) {
        m_AI.SquadClassCounts(5, k5.m_Counts);
        m_AI.SquadClassCounts(6, k6.m_Counts);
    }
    for (Ship* ship : ships) {
        if (!ship || ship->GetSquad())
            continue;
        const bool support = IsSupportShip(*ship);
        if (!gates) {
            m_AI.AssignShipToSquad(ship, support ? 1 : 2);
            continue;
        }
        const int32_t shipClass = ship->GetShipClass();
        // Support ships go to kind 5 whatever the balance, yet they are counted there. After two
        // support cruisers, the next two ordinary cruisers go to kind 6 (0 then 1 against 2), and
        // the third, at 2 against 2, to kind 5.
        if (!support && k6.Of(shipClass) < k5.Of(shipClass)) {
            k6.Add(shipClass);
            m_AI.AssignShipToSquad(ship, 6);
        } else {
            k5.Add(shipClass);
            m_AI.AssignShipToSquad(ship, 5);
        }
    }
}

// ---- The computer player ----

CombatPlayerAI::CombatPlayerAI(CombatPlayer& player) : m_pPlayer(&player)
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    // The remainder is 0 to 12, so the first two weights lie in 4 to 16 and the third is 1 or 2. A
    // seed of -20 gives 20 % 13 + 4 = 11. AssignGeneral uses them as the proportions between squad
    // kinds.
    m_WeightA = static_cast<int32_t>(combat_player_ai::AbsSigned(battle->StepSeed()) % 13 + 4);
    m_WeightB = static_cast<int32_t>(combat_player_ai::AbsSigned(battle->StepSeed()) % 13 + 4);
    m_WeightC = static_cast<int32_t>(combat_player_ai::AbsSigned(battle->StepSeed()) % 2 + 1);
}

CombatPlayerAI::~CombatPlayerAI()
{
    // Taken away in a running battle, the AI leaves no ship pointing at a
    // deleted squad; at shutdown the ships may be gone already.
    GameCombatSim* battle = Battle();
    if (battle && !battle->IsShuttingDown()) {
        for (const std::unique_ptr<Squad>& squad : m_Squads) {
            // Recruits need the same care as members: AssignShipToSquad sets their squad pointer
            // at once, before the squad absorbs them.
            for (const std::vector<Ship*>* list : {&squad->GetMembers(), &squad->GetRecruits()}) {
                for (Ship* ship : *list) {
                    // A ship that already points at another squad keeps that link.
                    if (ship->GetSquad() == squad.get())
                        ship->SetSquad(nullptr);
                }
            }
        }
    }
    m_Squads.clear();
}

// Keeps the order of m_Ships, on which the alternating offsets in StartUp and the order of
// assignment depend.
std::vector<Ship*> CombatPlayerAI::ActiveShips() const
{
    std::vector<Ship*> active;
    for (ShipBase* entry : m_pPlayer->m_Ships) {
        if (Ship* ship = AsActiveShip(entry))
            active.push_back(ship);
    }
    return active;
}

void CombatPlayerAI::Think()
{
    ++m_ThinkCount;
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    // 1.
    const int32_t aiKind = m_pPlayer->m_Options.m_AIKind;
    // Made on the first think that finds a nonzero kind. Kind 0 leaves the player without a
    // tactic, and AssignShips then goes straight to its general pass.
    if (!m_pTactic && aiKind != 0)
        m_pTactic = std::make_unique<CombatAITactic>(*this, aiKind);
    // 2.
    if (!m_bStarted) {
        const ArrivalManager* arrival = battle->GetArrivalManager();
        // Without an arrival manager there is no wave to wait for. Once set, the flag stops
        // StartUp from running again, which would redraw the offsets and the open fire decision.
        m_bStarted = arrival ? arrival->IsFirstWaveArrived() : true;
        if (m_bStarted)
            StartUp();
    }
    // 3.
    CheckHoldFire();
    // 4.
    if (battle->GetTime() < m_HoldUntil) {
        // Until the hold ends the squads are not updated and no ship is assigned, so the waypoints
        // set in StartUp aren't overridden from here. Hold fire has been checked already and can
        // still be lifted.
        for (Ship* ship : ActiveShips())
            ship->SetStance(STANCE_NORMAL);
        return;
    }
    // 5.
    if (m_bStarted)
        Update();
}

// With a target planet, sends the active ships off in two groups toward its side and sets the
// opening hold. The open fire decision follows in either case.
void CombatPlayerAI::StartUp()
{
    GameCombatSim* battle = Battle();
    const Planet* planet = GetAITargetPlanet(*m_pPlayer);
    if (planet) {
        const std::vector<Ship*> active = ActiveShips();
        double sum[3] = {0.0, 0.0, 0.0};
        for (const Ship* ship : active) {
            const Vec3 position = combat_player_ai::BodyPosition(*ship);
            sum[0] += position.x;
            sum[1] += position.y;
            sum[2] += position.z;
        }
        Vec3 centroid(0.0f, 0.0f, 0.0f);
        // With no active ships the centroid stays at the origin, which avoids dividing by zero.
        if (!active.empty()) {
            const double n = static_cast<double>(active.size());
            centroid = Vec3(static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
                            static_cast<float>(sum[2] / n));
        }
        const float now = battle->GetTime();
        // The hold lasts at most about a hundredth of a time unit past now.
        m_HoldUntil = now + RandomFloat(battle->GetSecondSeed()) * 0.01f;
        const Vec3 planetPoint(planet->GetPosition().x, planet->GetPosition().y, 0.0f);
        // Each call draws afresh, so the two offsets normally differ. Both calls are made even if
        // no ship uses them, which keeps the seed's sequence independent of the ship count.
        m_RallyOffset1 = RallyOffset(planetPoint, centroid);
        m_RallyOffset2 = RallyOffset(planetPoint, centroid);
        // False when the draw is 0 or too small to change the float sum; there is then no hold and
        // no waypoint is given.
        if (now < m_HoldUntil) {
            for (size_t i = 0; i < active.size(); ++i) {
                const Vec3 from = combat_player_ai::BodyPosition(*active[i]);
                // Even positions in the list take the first offset and odd ones the second. The
                // offset is added to each ship's own position, so a group keeps its spacing.
                const Vec3& offset = i % 2 == 0 ? m_RallyOffset1 : m_RallyOffset2;
                const Vec3 to(from.x + offset.x, from.y + offset.y, from.z + offset.z);
                CombatWaypoint waypoint;
                MakeWaypoint(waypoint, from, to, 0.0f);
                active[i]->SetWaypoint(waypoint);
            }
        }
    }
    // Until this has run m_pOpenFire is null, and only a hostile player's fire can end the hold
    // fire in CheckHoldFire.
    MakeOpenFireDecision();
}

// Returns a random step of 10 to 1500 units in the z = 0 plane, turned so that it doesn't lead
// away from the planet.
Vec3 CombatPlayerAI::RallyOffset(const Vec3& planetPoint, const Vec3& centroid)
{
    uint32_t& seed = Battle()->GetSecondSeed();
    // This result and the one two draws below are discarded, but they advance the seed. Removing
    // either would shift every later value taken from it.
    RandomFloat(seed);
    const float theta = RandomFloat(seed) * 6.2831855f - 3.1415927f;
    RandomFloat(seed);
    // A draw of 0.5 gives 0.5 * 1490 + 10 = 755.
    const float distance = RandomFloat(seed) * 1490.0f + 10.0f;
    Vec3 forward(std::sin(theta), std::cos(theta), 0.0f);
    Vec3 toPlanet(planetPoint.x - centroid.x, planetPoint.y - centroid.y, planetPoint.z - centroid.z);
    const float length =
        std::sqrt(toPlanet.x * toPlanet.x + toPlanet.y * toPlanet.y + toPlanet.z * toPlanet.z);
    // When the centroid lies on the planet point there is no direction to normalize. The zero
    // vector makes the dot product 0, so the random heading is kept.
    if (length <= 1.1920929e-7f)
        toPlanet = Vec3(0.0f, 0.0f, 0.0f);
    else
        toPlanet = Vec3(toPlanet.x / length, toPlanet.y / length, toPlanet.z / length);
    // A heading in the half facing away is reversed. With the planet along +y, (0, -1, 0) has dot
    // product -1 and becomes (0, 1, 0).
    if (forward.x * toPlanet.x + forward.y * toPlanet.y + forward.z * toPlanet.z < 0.0f)
        forward = Vec3(-forward.x, -forward.y, -forward.z);
    return Vec3(forward.x * distance, forward.y * distance, forward.z * distance);
}

// Settles by species whether the player will open fire unprovoked and from what battle time.
// CheckHoldFire compares that time with the battle clock, not with the time since this decision.
void CombatPlayerAI::MakeOpenFireDecision()
{
    GameCombatSim* battle = Battle();
    uint32_t& seed = battle->GetSeedState();
    auto decision = std::make_unique<OpenFireDecision>();
    switch (m_pPlayer->m_Options.m_Species) {
    case SPECIES_HUMAN:
        // With a chance of 0.3 the fleet opens fire at a time between 30 and 240. The time is
        // drawn only on release, so the number of draws depends on the first result.
        decision->release = RandomChance(seed, 0.3f);
        decision->time = decision->release ? RandomFloat(seed) * 210.0f + 30.0f : 0.0f;
        break;
    case SPECIES_REZID:
        if (!m_pPlayer->m_Options.m_bHasPlanet || m_pPlayer->m_Options.m_PlanetContext.m_SuitType == 3) {
            decision->release = false;
        } else {
            decision->release = true;
            decision->time = RandomFloatInRange(seed, 0.0f, 30.0f);
        }
        break;
    case SPECIES_REDEDO: {
        // Compares fielded firepower with each player whose relation is 0 or less, one at a time
        // rather than summed. One stronger hostile is enough to withhold release; an equal one is
        // not.
        const float own = FleetStrength(*m_pPlayer);
        decision->release = true;
        for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
            const CombatPlayer* other = battle->GetPlayer(i);
            if (!other || i == m_pPlayer->m_PlayerIndex ||
                battle->GetRelation(m_pPlayer->m_PlayerIndex, i) > 0)
                continue;
            if (own < FleetStrength(*other))
                decision->release = false;
        }
        // Strength brings the time forward, down to 0 at the earliest. A draw of 0.5 gives 122.5;
        // with strength 5000 that becomes 122.5 - 50 = 72.5.
        if (decision->release)
            decision->time = std::max(RandomFloat(seed) * 235.0f + 5.0f - own * 0.01f, 0.0f);
        break;
    }
    case SPECIES_RORU:
        // Such a fleet holds until a hostile player has fired.
        decision->release = false;
        break;
    default:
        decision->release = true;
        break;
    }
    m_pOpenFire = std::move(decision);
}

void CombatPlayerAI::CheckHoldFire()
{
    if (!m_pPlayer->m_bHoldFire)
        return;
    const float now = Battle()->GetTime();
    // A hostile player's fire lifts the hold at once, whatever the decision says.
    if (m_pPlayer->HasHostileFirer() || (m_pOpenFire && m_pOpenFire->release && now >= m_pOpenFire->time))
        m_pPlayer->SetHoldFire(false);
}

void CombatPlayerAI::Update()
{
    // 1. and 2.
    std::vector<Ship*> unassigned;
    for (Ship* ship : ActiveShips()) {
        if (!ship->GetSquad())
            unassigned.push_back(ship);
    }
    if (!unassigned.empty())
        AssignShips(unassigned);
    // 3. In creation order, so every machine draws the squads' random
    // numbers in the same order.
    std::vector<Ship*> released;
    // The squads only report the ships they give up. Unlinking waits until all have updated, so no
    // squad is deleted while this loop walks the list.
    for (const std::unique_ptr<Squad>& squad : m_Squads)
        squad->Update(released);
    // 4.
    if (released.empty())
        return;
    LogPrint(4, "CombatPlayerAI::Update: %i ships abandoning squads.\n", static_cast<int>(released.size()));
    for (Ship* ship : released) {
        // The pointer is cleared below, so a ship reported twice is skipped the second time.
        // Released ships have no squad and are assigned again on the next Update.
        if (Squad* squad = ship->GetSquad()) {
            ship->SetSquad(nullptr);
            squad->RemoveShip(ship);
        }
    }
    DeleteEmptySquads();
}

// Each pass skips ships that already have a squad, so the order of the passes is their priority.
void CombatPlayerAI::AssignShips(const std::vector<Ship*>& ships)
{
    // 1.
    const Planet* target = GetAITargetPlanet(*m_pPlayer);
    // An attacking computer player sends its ships to the strike squad until it is detected. Ships
    // not taken that way go to kind 3 if there is a target planet and they can bombard it.
    const bool strike =
        m_pPlayer->m_Options.m_Role == PlayerLaunchParams::kRoleAttacker && m_pPlayer->IsAI() && !m_bDetected;
    for (Ship* ship : ships) {
        if (!ship || ship->GetSquad())
            continue;
        if (strike && !ship->IsInSquad())
            AssignShipToSquad(ship, Squad::kStrikeKind);
        else if (target && CanBombardPlanets(*ship))
            AssignShipToSquad(ship, 3);
    }
    // 2.
    if (m_pTactic)
        m_pTactic->AssignShips(ships);
    // 3.
    AssignGeneral(ships);
}

// Gives every ship still without a squad a kind, from its role, the target planet, the gate ships
// and the three weights. The first condition that matches wins, so the order of the branches
// matters.
void CombatPlayerAI::AssignGeneral(const std::vector<Ship*>& ships)
{
    KindCounts k2{2}, k3{3}, k5{5}, k6{6};
    for (KindCounts* counts : {&k2, &k3, &k5, &k6})
        SquadClassCounts(counts->m_Kind, counts->m_Counts);
    const Planet* target = GetAITargetPlanet(*m_pPlayer);
    const bool gateShip = FindRezidGateShip(*m_pPlayer) != nullptr;
    const bool gateCapable = FindGateCapableShip(*m_pPlayer) != nullptr;
    const bool rezid = m_pPlayer->m_Options.m_Species == SPECIES_REZID;
    // The weight includes reserves, so a fleet can outweigh the planet before all of it is
    // fielded.
    const bool outweighs = target && combat_player_ai::FleetOutweighsPlanet(FleetWeight(*m_pPlayer), *target);
    const int32_t a = m_WeightA, b = m_WeightB, c = m_WeightC;

    for (Ship* ship : ships) {
        if (!ship || ship->GetSquad())
            continue;
        const int32_t shipClass = ship->GetShipClass();
        const int32_t n2 = k2.Of(shipClass), n3 = k3.Of(shipClass);
        const int32_t n5 = k5.Of(shipClass), n6 = k6.Of(shipClass);
        // Keeps kinds 5 and 6 level within a class; a tie goes to 5.
        const int32_t escort = n5 > n6 ? 6 : 5;
        int32_t kind = 2;
        if (ship->m_bDeployedGate) {
            kind = 1;
        } else if (IsSupportShip(*ship) &&
                   (shipClass == ShipBase::kClassDestroyer || shipClass == ShipBase::kClassCruiser)) {
            if (gateShip || gateCapable)
                kind = 5;
            else if (!target)
                kind = 1;
            else
                kind = outweighs ? 3 : 1;
        } else if (ship->m_bNodeMissile) {
            kind = 0;
        } else if (target) {
            // The last choice here steers kinds 2 and 3 toward the ratio a to b. With a = 4 and b
            // = 10, two ships in kind 2 and three in kind 3 compare 20 with 12, so the next goes
            // to 3; at five in kind 3, 20 against 20 sends it to 2.
            if (outweighs || CanBombardPlanets(*ship))
                kind = 3;
            else if (rezid && !gateShip && gateCapable)
                kind = escort;
            else if (shipClass == ShipBase::kClassDreadnought)
                kind = IsMineShip(*ship) ? 2 : 3;
            else if (gateShip && c * n5 < b * n2 + a * n3)
                kind = escort;
            else if (IsMineShip(*ship))
                kind = 2;
            else
                kind = b * n2 > a * n3 ? 3 : 2;
        } else if (gateShip) {
            // With a = 4, b = 5, c = 1 and empty squads, the first ship goes to kind 2 (0 < 0
            // fails). The next five are escorts, alternating 5 and 6, until 5 < 5 fails and kind 2
            // gets another.
            kind = c * (n5 + n6) < b * n2 + a * n3 ? escort : 2;
        } else {
            kind = rezid && gateCapable ? escort : 2;
        }
        // Kinds 0 and 1 are not tracked, since no choice above depends on their size.
        for (KindCounts* counts : {&k2, &k3, &k5, &k6}) {
            if (counts->m_Kind == kind)
                counts->Add(shipClass);
        }
        AssignShipToSquad(ship, kind);
    }
}

// Keeps at most one squad of a kind, created when its first ship arrives. Callers check that the
// ship has no squad; this method doesn't remove it from an earlier one.
void CombatPlayerAI::AssignShipToSquad(Ship* ship, int32_t kind)
{
    if (!ship)
        return;
    Squad* squad = FindSquad(kind);
    if (!squad) {
        // The strike kind needs the derived class; a plain Squad of that kind would be found by
        // FindSquad ever after.
        if (kind == Squad::kStrikeKind)
            m_Squads.push_back(std::make_unique<InfiltrationSquad>(*this));
        else
            m_Squads.push_back(std::make_unique<Squad>(*this, kind));
        squad = m_Squads.back().get();
    }
    squad->AddRecruit(ship);
    ship->SetSquad(squad);
}

Squad* CombatPlayerAI::FindSquad(int32_t kind) const
{
    for (const std::unique_ptr<Squad>& squad : m_Squads) {
        if (squad->GetKind() == kind)
            return squad.get();
    }
    return nullptr;
}

void CombatPlayerAI::SquadClassCounts(int32_t kind, int32_t (&out)[3]) const
{
    // Cleared first, so a missing squad reads as three zeros.
    out[0] = out[1] = out[2] = 0;
    if (const Squad* squad = FindSquad(kind))
        squad->CountByClass(out);
}

bool CombatPlayerAI::AllSquadsSkirmish() const
{
    // all_of is true for an empty list, so a player with no squads needs its own answer.
    if (m_Squads.empty())
        return false;
    return std::all_of(m_Squads.begin(), m_Squads.end(),
                       [](const std::unique_ptr<Squad>& squad) { return squad->GetKind() == 1; });
}

void CombatPlayerAI::AbsorbRecruits()
{
    for (const std::unique_ptr<Squad>& squad : m_Squads)
        squad->AbsorbRecruits();
}

void CombatPlayerAI::OnShipEvent(ShipBase* ship, int32_t event)
{
    for (const std::unique_ptr<Squad>& squad : m_Squads)
        squad->OnShipEvent(ship, event);
    // Done after the loop, because erasing inside it would invalidate the iteration.
    DeleteEmptySquads();
}

void CombatPlayerAI::DeleteEmptySquads()
{
    m_Squads.erase(std::remove_if(m_Squads.begin(), m_Squads.end(),
                                  [](const std::unique_ptr<Squad>& squad) { return squad->IsEmpty(); }),
                   m_Squads.end());
}

// Returns false for null, for anything but a Ship, and for a ship without a squad. A squad emptied
// here stays in the list until the next DeleteEmptySquads.
bool CombatPlayerAI::ReleaseShip(ShipBase* entry)
{
    auto* ship = dynamic_cast<Ship*>(entry);
    Squad* squad = ship ? ship->GetSquad() : nullptr;
    if (!squad)
        return false;
    ship->SetSquad(nullptr);
    squad->RemoveShip(ship);
    return true;
}

// Counts reserves as well as fielded ships, unlike FleetStrength.
int32_t CombatPlayerAI::FleetWeight(const CombatPlayer& player)
{
    int32_t weight = 0;
    GameCombatSim* battle = Battle();
    if (const Reserves* reserves = battle ? battle->GetReserves() : nullptr) {
        for (const ShipBase* ship : reserves->GetReserveShips(player.m_PlayerIndex)) {
            // The cast also rejects null entries before IsShip is called.
            if (dynamic_cast<const Ship*>(ship) && ship->IsShip())
                weight += combat_player_ai::ShipWeight(*ship);
        }
    }
    for (const ShipBase* ship : player.m_Ships) {
        if (dynamic_cast<const Ship*>(ship) && ship->IsShip())
            weight += combat_player_ai::ShipWeight(*ship);
    }
    return weight;
}

float CombatPlayerAI::FleetStrength(const CombatPlayer& player)
{
    float strength = 0.0f;
    for (const ShipBase* ship : player.m_Ships) {
        const ShipWeapons* weapons = ship ? ship->GetWeapons() : nullptr;
        if (!weapons)
            continue;
        for (const WeaponBank& bank : weapons->GetBanks()) {
            // A bank of 4 guns with a damage estimate of 50 adds 200; a bank without a weapon adds
            // nothing.
            if (const Weapon* weapon = bank.GetWeapon())
                strength += static_cast<float>(bank.m_GunCount) * weapon->m_DamageEstimate;
        }
    }
    return strength;
}

// Logs the state that must agree between machines and returns the sum of the logged results,
// wrapping at 32 bits. Squads and ships are logged in list order, so a difference in order shows
// in the log too.
uint32_t CombatPlayerAI::LogSyncState() const
{
    auto logFloat = [](float value, const char* label) {
        // Logs the exact bit pattern, so even a difference in the last bit of a float is visible.
        return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
    };
    auto logInt = [](int32_t value, const char* label) {
        return static_cast<uint32_t>(SyncLog::LogInt(value, label));
    };
    uint32_t sum = logInt(m_bStarted ? 1 : 0, "m_bStarted");
    sum += logInt(m_bDetected ? 1 : 0, "m_bDetected");
    sum += logFloat(m_HoldUntil, "m_HoldUntil");
    // The z components are left out because RallyOffset yields zero for them.
    sum += logFloat(m_RallyOffset1.x, "m_RallyOffset1.x") + logFloat(m_RallyOffset1.y, "m_RallyOffset1.y");
    sum += logFloat(m_RallyOffset2.x, "m_RallyOffset2.x") + logFloat(m_RallyOffset2.y, "m_RallyOffset2.y");
    sum += logInt(m_WeightA, "m_WeightA") + logInt(m_WeightB, "m_WeightB") + logInt(m_WeightC, "m_WeightC");
    if (m_pOpenFire) {
        sum += logInt(m_pOpenFire->release ? 1 : 0, "release");
        sum += logFloat(m_pOpenFire->time, "time");
    }
    for (const std::unique_ptr<Squad>& squad : m_Squads) {
        sum += logInt(squad->GetKind(), "squad");
        for (const Ship* ship : squad->GetMembers())
            sum += logInt(static_cast<int32_t>(ship->GetID()), "member");
        for (const Ship* ship : squad->GetRecruits())
            sum += logInt(static_cast<int32_t>(ship->GetID()), "pending");
    }
    return sum;
}
