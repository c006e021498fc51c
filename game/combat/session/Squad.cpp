/*
 * Drives one AI squad in a battle: ships wait as recruits, join as members with a place in a
 * formation, and get their orders from a tactic chosen by the squad's kind. Update admits
 * recruits, rebuilds the formation if one joined, and lets the chooser pick between running the
 * tactic and regrouping on the centroid. A tactic picks a target by score over distance, sends
 * waypoints through the formation slots or the members, and then gives weapon orders. The lists
 * hold plain ship pointers, so OnShipEvent has to hear of a ship's end before the next pass. The
 * free functions at the end test ships and players for these tactics.
 */
#include "game/combat/session/Squad.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/MathOps.h"
#include "engine/core/RandomSource.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/TargetRef.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerAI.h"
#include "game/combat/session/CombatReserve.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace squad_detail {

using fvec::Add;
using fvec::Length;
using fvec::Scale;
using fvec::Sub;

// Colonizer, tanker, repair, refinery, mining, gate, node bore, freighter.
constexpr uint32_t kSupportAbilities = 0xa005f;
constexpr float kJoinNearEnemy = 1000.0f;
// The square of 1500, to be compared with a squared distance.
constexpr float kJoinCentroidSq = 2250000.0f;
constexpr int kMaxJoinQuery = 1024;
constexpr float kSpeedFactor = 0.9f;
constexpr float kPlanetClearance = 50.0f;
constexpr float kSkirmishRange = 3000.0f;
constexpr float kRiderLaunchRange = 2000.0f;
constexpr float kReserveHoldRange = 1500.0f;
constexpr float kReserveBackOff = 700.0f;

// Compares addresses only and drops every entry of the ship, so one that is listed twice is gone
// altogether.
void EraseShip(std::vector<Ship*>& list, const ShipBase* ship)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [ship](Ship* entry) { return static_cast<const ShipBase*>(entry) == ship; }),
               list.end());
}

bool Holds(const std::vector<Ship*>& list, const ShipBase* ship)
{
    return std::any_of(list.begin(), list.end(),
                       [ship](Ship* entry) { return static_cast<const ShipBase*>(entry) == ship; });
}

GameCombatSim* Battle()
{
    return GameCombatSim::GetInstance();
}

Vec3 PositionOf(const Actor& actor)
{
    return CombatPlayer::SensedPosition(const_cast<Actor&>(actor));
}

// The bounding sphere's radius (the reach also counts the sphere's offset).
float RadiusOf(const Actor& actor)
{
    return actor.GetSphere().radius;
}

Vec3 Flat(const Vec3& v)
{
    return Vec3(v.x, v.y, 0.0f);
}

float FlatDistance(const Vec3& a, const Vec3& b)
{
    return Length(Flat(Sub(a, b)));
}

// The class or one of its bases has that name.
bool IsClassNamed(const Actor& actor, const char* name)
{
    for (const ClassDesc* desc = &actor.GetClassDesc(); desc; desc = desc->Super()) {
        if (std::strcmp(desc->Name(), name) == 0)
            return true;
    }
    return false;
}

// A rider off its carrier: a docked one hangs on the carrier's frames.
bool IsLaunchedRider(const ShipBase& ship, const char* name)
{
    return ship.IsRider() && !ship.IsRootFrameAttached() && IsClassNamed(ship, name);
}

// A ship of the player's that is a deployed gate, when it counts any.
Ship* OwnGateShip(const CombatPlayer& player)
{
    if (player.m_NumDeployedGatesFielded <= 0)
        return nullptr;
    for (ShipBase* entry : player.m_Ships) {
        auto* ship = dynamic_cast<Ship*>(entry);
        if (ship && ship->m_bDeployedGate)
            return ship;
    }
    return nullptr;
}

bool IsPopulated(const Planet& planet)
{
    return planet.GetPopulation() >= Planet::kPopulatedMinimum;
}

// The target key: a value over the distance, off-plane candidates pushed back.
float RankKey(float value, const Vec3& from, const Actor& candidate)
{
    const Vec3 position = PositionOf(candidate);
    // The added 1 keeps the division finite at distance 0. A value of 2 at distance 99 gives 0.02
    // and beats a value of 3 at 199, which gives 0.015.
    float distance = Length(Sub(position, from)) + 1.0f;
    if (std::fabs(position.z) >= Squad::kOffPlaneZ)
        distance += Squad::kOffPlanePenalty;
    return value / distance;
}

// The first candidate of the highest key above 0; a stable choice, so equal
// keys keep the battle's entity order.
Actor* HighestKey(const std::vector<Actor*>& candidates, const std::vector<float>& keys)
{
    Actor* best = nullptr;
    float bestKey = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (keys[i] > bestKey) {
            best = candidates[i];
            bestKey = keys[i];
        }
    }
    return best;
}

} // namespace squad_detail

using namespace squad_detail;

// ---- Behaviours ----

class Squad::TacticBehaviour : public ChooserOption {
public:
    explicit TacticBehaviour(Squad& squad) : m_Squad(squad) {}
    // Gives all orders of the pass at once, so Stop has nothing to undo. The score is constant; of
    // the two options only regrouping has a score that varies.
    bool Start(bool) override
    {
        m_Squad.RunTactic();
        return true;
    }
    void Stop() override {}
    float Score() override { return kTacticUtility; }

private:
    Squad& m_Squad;
};

class Squad::RegroupBehaviour : public ChooserOption {
public:
    explicit RegroupBehaviour(Squad& squad) : m_Squad(squad) {}
    bool Start(bool) override
    {
        // Sends the slots to the squad's own centre, which pulls stragglers in without moving the
        // squad as a whole.
        m_Squad.MoveFormation(m_Squad.GetCentroid(), nullptr, nullptr);
        return true;
    }
    void Stop() override {}
    float Score() override { return m_Squad.RegroupUtility(); }

private:
    Squad& m_Squad;
};

// ---- The squad ----

Squad::Squad(CombatPlayerAI& ai, int32_t kind) : m_AI(ai), m_Kind(kind)
{
    GameCombatSim* battle = Battle();
    // The squad owns both behaviours and hands the chooser plain pointers to them, so they have to
    // live as long as it does.
    m_pTactic = std::make_unique<TacticBehaviour>(*this);
    m_pRegroup = std::make_unique<RegroupBehaviour>(*this);
    // Without a battle the chooser draws from the squad's own seed.
    m_pChooser = std::make_unique<OptionChooser>(battle ? battle->GetSeedState() : m_FallbackSeed);
    m_pChooser->AddOption(m_pTactic.get());
    m_pChooser->AddOption(m_pRegroup.get());
}

// Defined here because the behaviour classes are complete only in this file, and destroying a
// unique_ptr needs the complete type.
Squad::~Squad() = default;

CombatPlayer& Squad::GetOwner() const
{
    return m_AI.GetPlayer();
}

void Squad::AddRecruit(Ship* ship)
{
    // A null ship or one already in either list is ignored. The new ship only waits: it gets no
    // slot until it becomes a member.
    if (!ship || HasShip(ship))
        return;
    m_Recruits.push_back(ship);
}

void Squad::RemoveShip(Ship* ship)
{
    if (!ship)
        return;
    EraseShip(m_Recruits, ship);
    // Asked before the erase, which would hide the answer. Recruits have no slot, so losing one
    // needs no rebuild.
    const bool member = Holds(m_Members, ship);
    EraseShip(m_Members, ship);
    // The back pointer is cleared only if it still names this squad; a ship already handed to
    // another squad keeps its new one.
    if (ship->GetSquad() == this)
        ship->SetSquad(nullptr);
    if (member)
        RebuildFormation();
}

bool Squad::HasShip(const ShipBase* ship) const
{
    return Holds(m_Members, ship) || Holds(m_Recruits, ship);
}

void Squad::OnShipEvent(ShipBase* ship, int32_t event)
{
    if (!ship || !HasShip(ship))
        return;
    switch (event) {
    case SHIP_EVENT_UNSPAWNED:
    case SHIP_EVENT_LOST_TO_OTHER:
        // The ship lives on: it may come back or fight for its new owner.
        RemoveShip(static_cast<Ship*>(ship));
        break;
    case SHIP_EVENT_REMOVED:
        // Reported while the ship is being destroyed: only the entries go.
        EraseShip(m_Recruits, ship);
        EraseShip(m_Members, ship);
        // The slot stays with a null ship, so the others keep their places until the next rebuild.
        // Loops over the slots have to skip null for this reason.
        for (FormationMember& slot : m_Slots) {
            if (slot.m_pShip == ship)
                slot.m_pShip = nullptr;
        }
        break;
    default:
        break;
    }
}

// Adds to the counts given, so the caller has to zero them first. Recruits count like members, and
// a class outside 0 to 2 is left out.
void Squad::CountByClass(int32_t (&counts)[3]) const
{
    for (const std::vector<Ship*>* list : {&m_Members, &m_Recruits}) {
        for (const Ship* ship : *list) {
            const int32_t shipClass = ship ? ship->GetShipClass() : -1;
            if (shipClass >= 0 && shipClass < 3)
                ++counts[shipClass];
        }
    }
}

void Squad::AbsorbRecruits()
{
    // A recruit already a member comes in again, as the lists were given.
    for (Ship* ship : m_Recruits)
        m_Members.push_back(ship);
    m_Recruits.clear();
    RebuildFormation();
}

void Squad::RebuildFormation()
{
    // Rows of up to five across, one pitch apart, centred on the squad.
    m_Slots.clear();
    // The widest ship sets the pitch for all. With a largest radius of 40 and a spacing of 30 it
    // is 80 + 30 + 50 = 160.
    float pitch = 0.0f;
    for (const Ship* ship : m_Members) {
        if (ship)
            pitch = std::max(pitch, 2.0f * RadiusOf(*ship));
    }
    pitch += GetSpacing() + 50.0f;
    std::vector<Ship*> ships;
    for (Ship* ship : m_Members) {
        if (ship)
            ships.push_back(ship);
    }
    const int32_t n = static_cast<int32_t>(ships.size());
    const int32_t across = std::min<int32_t>(n, 5);
    // Rounds up: 7 ships make (7 + 4) / 5 = 2 rows. The test keeps an empty squad from dividing by
    // zero.
    const int32_t rows = across > 0 ? (n + across - 1) / across : 0;
    for (int32_t i = 0; i < n; ++i) {
        FormationMember slot;
        const int32_t column = i % across;
        const int32_t row = i / across;
        // For 7 ships at pitch 160 the columns run from -320 to 320 and the rows lie at 80 and
        // -80. A short last row is not centred: its two ships stand at -320 and -160.
        slot.m_SlotOffset[0] = (static_cast<float>(column) - 0.5f * static_cast<float>(across - 1)) * pitch;
        slot.m_SlotOffset[1] = (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * pitch;
        slot.m_pShip = ships[static_cast<size_t>(i)];
        m_Slots.push_back(slot);
    }
    if (!m_Slots.empty())
        GetOwner().CreateFormation(m_Slots, m_FormationNumber);
}

// ---- Queries ----

Vec3 Squad::GetCentroid() const
{
    // A squad without members is placed by its recruits, so it has a position before anyone has
    // joined. With no ships at all the result is the origin.
    const std::vector<Ship*>& list = m_Members.empty() ? m_Recruits : m_Members;
    Vec3 sum(0.0f, 0.0f, 0.0f);
    int32_t n = 0;
    for (const Ship* ship : list) {
        if (!ship)
            continue;
        sum = Add(sum, PositionOf(*ship));
        ++n;
    }
    return n > 0 ? Scale(sum, 1.0f / static_cast<float>(n)) : Vec3(0.0f, 0.0f, 0.0f);
}

float Squad::GetSpread() const
{
    // The distance of the farthest member from the centroid. Recruits are not measured, so a squad
    // that has only recruits has a spread of 0.
    const Vec3 centre = GetCentroid();
    float spread = 0.0f;
    for (const Ship* ship : m_Members) {
        if (ship)
            spread = std::max(spread, Length(Sub(PositionOf(*ship), centre)));
    }
    return spread;
}

float Squad::GetSpeed() const
{
    float speed = 3.4028235e38f;
    bool any = false;
    for (const Ship* ship : m_Members) {
        if (!ship)
            continue;
        speed = std::min(speed, ship->m_forceLimits.m_MaxSpeed) * kSpeedFactor;
        any = true;
    }
    return any ? speed : 0.0f;
}

float Squad::GetSpacing() const
{
    int32_t counts[3] = {0, 0, 0};
    for (const Ship* ship : m_Members) {
        if (!ship)
            continue;
        // A ship with two sections or fewer, or whose first section has no definition, counts as a
        // destroyer.
        int32_t shipClass = ShipBase::kClassDestroyer;
        const ShipSectionInstance* first = ship->GetSectionCount() > 2 ? ship->GetSection(0) : nullptr;
        if (first && first->GetDefinition())
            shipClass = std::clamp(first->GetDefinition()->m_ShipClass, 0, 2);
        ++counts[shipClass];
    }
    int32_t best = 0;
    for (int32_t c = 1; c < 3; ++c) {
        // The strict comparison gives a tie to the smaller class: two ships of class 0 and two of
        // class 1 are spaced at 30.
        if (counts[c] > counts[best])
            best = c;
    }
    static constexpr float kSpacing[3] = {30.0f, 60.0f, 90.0f};
    return kSpacing[best];
}

bool Squad::WouldJoin(const Ship& recruit, bool& nearEnemy) const
{
    // The tests below run in order and the first that applies decides. Only the second sets
    // nearEnemy, so a dreadnought joins with it false even if enemies are close.
    nearEnemy = false;
    // 1.
    if (recruit.GetShipClass() >= ShipBase::kClassDreadnought)
        return true;
    // 2.
    GameCombatSim* battle = Battle();
    const CombatPlayer& owner = GetOwner();
    if (battle) {
        std::vector<PhysicalEntity*> found(kMaxJoinQuery, nullptr);
        const int count =
            battle->RadiusQuery(PositionOf(recruit), kJoinNearEnemy, 0, 0, found.data(), kMaxJoinQuery);
        for (int i = 0; i < count; ++i) {
            const auto* ship = dynamic_cast<const ShipBase*>(found[static_cast<size_t>(i)]);
            // A relation of 0 counts as an enemy too, not just a negative one.
            if (ship && battle->GetRelation(ship->GetPlayerIndex(), owner.m_PlayerIndex) <= 0) {
                nearEnemy = true;
                return true;
            }
        }
    }
    // 3.
    if (!m_Members.empty())
        return fvec::LengthSquared(Sub(PositionOf(recruit), GetCentroid())) <= kJoinCentroidSq;
    // 4.
    const Reserves* reserves = battle ? battle->GetReserves() : nullptr;
    if (!reserves)
        return true;
    // An empty squad holds its recruit back while the player's next reserve ship can still be
    // fielded. With a quota of 100 and 80 fielded, 20 are free: a next ship costing 30 cannot
    // come, so the recruit joins, while one costing 15 makes it wait.
    const std::vector<CombatReserve>& queue = reserves->GetQueue(owner.m_PlayerIndex);
    const ShipBase* first = queue.empty() ? nullptr : queue.front().GetShip();
    if (!first)
        return true;
    const int32_t free = std::max(owner.m_CommandQuota - owner.m_CommandFielded, 0);
    return first->GetCommandCost() > free;
}

float Squad::RegroupUtility() const
{
    // These kinds never regroup, however far apart their ships are.
    if (m_Kind == KIND_NODE_MISSILE || m_Kind == KIND_PLANET_ASSAULT || m_Kind == KIND_ASSAULT_RESERVE)
        return 0.0f;
    // Stays 0 up to a spread of kRegroupSpread, then rises by kRegroupSlope per unit of distance
    // until it reaches 1.
    return std::clamp((GetSpread() - kRegroupSpread) * kRegroupSlope, 0.0f, 1.0f);
}

// The value before distance is counted. A score of 0 rules a candidate out, since HighestKey takes
// only keys above 0.
float Squad::ScoreTarget(Actor* candidate) const
{
    if (!candidate)
        return 0.0f;
    const CombatPlayer& owner = GetOwner();
    const bool mayAttackPlanet = GetAITargetPlanet(owner) != nullptr;
    auto* ship = dynamic_cast<ShipBase*>(candidate);
    // For this kind ships score nothing. Whatever is not a ship gets a tiny flat score, and only
    // while there is a planet to attack.
    if (m_Kind == KIND_NODE_MISSILE)
        return ship ? 0.0f : (mayAttackPlanet ? 0.001f : 0.0f);
    if (!ship)
        return mayAttackPlanet ? 0.1f : 0.0f;
    // The added 1 keeps class 0 from scoring nothing. At most one factor of the chain below
    // applies: a deployed gate of class 1 gets 2 * 100 = 200, a launched biomissile of class 0
    // gets 300.
    float score = static_cast<float>(ship->GetShipClass() + 1);
    if (ship->m_bDeployedGate)
        score *= 100.0f;
    else if (IsLaunchedRider(*ship, "AssaultShuttle"))
        score *= 200.0f;
    else if (IsLaunchedRider(*ship, "Biomissile"))
        score *= 300.0f;
    else if (ship->IsDefencePlatform())
        score *= 0.2f;
    // This factor comes on top of the one above.
    if (owner.m_Options.m_Species == SPECIES_REZID) {
        if (ship->GetShipClass() == ShipBase::kClassCruiser)
            score *= 10.0f;
        else if (ship->GetShipClass() == ShipBase::kClassDreadnought)
            score *= 50.0f;
    }
    GameCombatSim* battle = Battle();
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (owner.m_Options.m_Role == PlayerLaunchParams::kRoleDefender && planet) {
        const Sphere& obstacle = planet->GetTrafficSphere();
        const float d = std::max(Length(Sub(PositionOf(*ship), obstacle.center)) - obstacle.radius, 0.0f);
        // A defender's score falls with the square of the distance to the planet's traffic sphere:
        // the factor is 1000 at its edge, 10 at a distance of 9 and 0.1 at 99. Ships close to the
        // planet therefore outrank nearly everything farther out.
        const float near = 1.0f / (d + 1.0f);
        score *= near * near * 1000.0f;
    }
    return score;
}

void Squad::CollectCandidates(bool withPlanet, std::vector<Actor*>& out) const
{
    out.clear();
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    const CombatPlayer& owner = GetOwner();
    for (EntityBase* entity : battle->GetSpawned()) {
        auto* actor = dynamic_cast<Actor*>(entity);
        // Planets are passed over here because the one that may be attacked is added at the end,
        // under the rules of GetAITargetPlanet.
        if (!actor || AsPlanet(actor) || !actor->IsTargetable() || actor->HasDied())
            continue;
        if (actor->GetRelationToPlayer(owner.m_PlayerIndex) > 0)
            continue;
        if (owner.IsExcludedTarget(actor, true) || owner.IsIgnoredActor(actor))
            out.push_back(actor);
    }
    // Added last, so with equal keys an actor found above wins over the planet.
    if (withPlanet) {
        if (Planet* planet = GetAITargetPlanet(owner))
            out.push_back(planet);
    }
}

Actor* Squad::PickBestTarget(const Vec3* point) const
{
    // Without a point, distances are measured from the squad's centroid; the gate guard passes the
    // position of the ship it protects instead.
    const Vec3 from = point ? *point : GetCentroid();
    std::vector<Actor*> candidates;
    CollectCandidates(true, candidates);
    std::vector<float> keys;
    keys.reserve(candidates.size());
    for (Actor* candidate : candidates)
        keys.push_back(RankKey(ScoreTarget(candidate), from, *candidate));
    if (Actor* best = HighestKey(candidates, keys))
        return best;
    // Nothing in sight: the own or a friendly planet's missile target.
    GameCombatSim* battle = Battle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    const int32_t owner = GetOwner().m_PlayerIndex;
    // The planet came from the battle, so past the first test the battle is not null. The planet
    // has to be on the owner's side here, while its target below must not be.
    if (!planet || !IsPopulated(*planet) || battle->GetRelation(planet->GetPlayerIndex(), owner) <= 0)
        return nullptr;
    Vec3 unused;
    Actor* target = planet->GetMissileTarget(&unused) ? planet->GetTargetActor() : nullptr;
    if (!target || battle->GetRelation(target->GetPlayerIndex(), owner) > 0)
        return nullptr;
    return target;
}

// Goes by ship class and distance alone and leaves ScoreTarget aside. A dreadnought at 4999 gets
// 50 / 5000 = 0.01, the same as a destroyer at 99. The planet is never a candidate.
Actor* Squad::PickHeaviestNearTarget(const Vec3* point) const
{
    const Vec3 from = point ? *point : GetCentroid();
    std::vector<Actor*> candidates;
    CollectCandidates(false, candidates);
    std::vector<float> keys;
    keys.reserve(candidates.size());
    for (Actor* candidate : candidates) {
        const auto* ship = dynamic_cast<const ShipBase*>(candidate);
        float weight = 1.0f;
        if (ship && ship->GetShipClass() == ShipBase::kClassCruiser)
            weight = 10.0f;
        else if (ship && ship->GetShipClass() == ShipBase::kClassDreadnought)
            weight = 50.0f;
        keys.push_back(RankKey(weight, from, *candidate));
    }
    return HighestKey(candidates, keys);
}

Vec3 Squad::GetOrbitPoint(const Vec3& p) const
{
    GameCombatSim* battle = Battle();
    // The three values of the draw: stay, one way round, the other.
    float side = 0.0f;
    if (battle) {
        const uint32_t draw = battle->GetRandom().GetGenerator().NextBelow(2);
        side = draw == 1 ? 1.0f : (draw == 2 ? -1.0f : 0.0f);
    }
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    // Without a planet the circle runs around the origin. Heights are dropped throughout, so the
    // result lies in the plane z = 0.
    const Vec3 centre = planet ? Flat(planet->GetBoundingSphere().center) : Vec3(0.0f, 0.0f, 0.0f);
    const Vec3 from = Flat(p);
    const Vec3 d = Sub(centre, from);
    // At right angles to the line to the centre, so the step goes along the circle. A point at the
    // very centre has no such direction and stays where it is.
    const Vec3 tangent = fvec::UnitOrZero(Vec3(d.y, -d.x, 0.0f), 0.0f);
    const Vec3 q = Add(from, Scale(tangent, GetSpeed() * GetSpacing() * side));
    const float radius = Length(Sub(from, centre));
    // The straight step along the tangent leaves the circle, so the point is drawn back to its old
    // distance from the centre.
    const Vec3 out = Add(centre, Scale(fvec::UnitOrZero(Sub(q, centre), 0.0f), radius));
    return Vec3(out.x, out.y, 0.0f);
}

// ---- Orders ----

void Squad::SetStance(int32_t stance)
{
    for (Ship* ship : m_Members) {
        if (!ship)
            continue;
        // A dreadnought never stands off: it gets the normal stance instead. Recruits are not
        // touched; Update sets theirs.
        const bool dreadnought = ship->GetShipClass() == ShipBase::kClassDreadnought;
        ship->SetStance(dreadnought && stance == STANCE_STANDOFF ? STANCE_NORMAL : stance);
    }
}

// Sends every ship that has a slot to its place around the point. Since it goes by the slots and
// not by the member list, a change of members has no effect here until the formation is rebuilt.
void Squad::MoveFormation(const Vec3& point, const Quat* facing, Actor* look)
{
    GameCombatSim* battle = Battle();
    const Reserves* reserves = battle ? battle->GetReserves() : nullptr;
    // Turns the formation about the z axis by the owner's approach angle; without reserves it
    // keeps its unturned layout.
    Quat approach;
    QuatFromAxisAngle(approach, Vec3(0.0f, 0.0f, 1.0f),
                      reserves ? reserves->GetApproach(GetOwner().m_PlayerIndex) : 0.0f);
    const Vec3 lookAt = look ? PositionOf(*look) : Vec3();
    for (const FormationMember& slot : m_Slots) {
        ShipBase* ship = slot.m_pShip;
        if (!ship)
            continue;
        Vec3 offset;
        QuatRotateVec(offset, Vec3(slot.m_SlotOffset[0], slot.m_SlotOffset[1], slot.m_SlotOffset[2]),
                      approach);
        Vec3 destination = Add(offset, point);
        if (look) {
            // With an actor to look at, a slot farther out slides along the line to it until the
            // two spheres touch. With radii of 50 and 100, a slot 600 away ends 150 from the
            // actor's centre, so the slot then only decides from which side the ship closes in.
            // The tests leave nearer slots alone and avoid a division by zero.
            const Vec3 away = Sub(destination, lookAt);
            const float distance = Length(away);
            const float combined = RadiusOf(*ship) + RadiusOf(*look);
            if (distance >= 0.0001f && distance > combined)
                destination = Add(lookAt, Scale(away, combined / distance));
        }
        CombatWaypoint order;
        MakeWaypoint(order, PositionOf(*ship), destination, 0.0f);
        if (facing)
            order.Orientation = *facing;
        // This also issues the waypoint; without the call the ship would get no order.
        SteerClearOfPlanet(order, *ship);
    }
}

void Squad::MoveAway(const Vec3& p, float distance)
{
    const Vec3 centre = GetCentroid();
    // If the point is the centroid itself there is no direction, and the formation is sent to
    // where it already is.
    const Vec3 toward = fvec::UnitOrZero(Sub(p, centre), 0.0f);
    MoveFormation(Sub(centre, Scale(toward, distance)), nullptr, nullptr);
}

void Squad::SteerClearOfPlanet(CombatWaypoint& order, ShipBase& ship)
{
    GameCombatSim* battle = Battle();
    const Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (planet) {
        const Sphere& obstacle = planet->GetTrafficSphere();
        // With a traffic radius of 500 and a ship's radius of 40 this is 590, so a waypoint 300
        // from the centre is moved out to 590 in the same direction. Only the end point is
        // corrected.
        const float keepOut = obstacle.radius + RadiusOf(ship) + kPlanetClearance;
        const Vec3 out = Sub(order.Position, obstacle.center);
        const float distance = Length(out);
        if (distance < keepOut) {
            // At the very centre there is no way out to follow: go along +y.
            const Vec3 direction = distance > 0.0f ? Scale(out, 1.0f / distance) : Vec3(0.0f, 1.0f, 0.0f);
            order.Position = Add(obstacle.center, Scale(direction, keepOut));
        }
    }
    ship.SetWaypoint(order);
}

void Squad::GiveTarget(Ship& member, Actor& target)
{
    ShipWeapons* weapons = member.GetWeapons();
    GameCombatSim* battle = Battle();
    CombatPlayer* owner = member.GetCombatPlayer();
    if (!weapons || !battle || !owner)
        return;
    TargetRef ref;
    // The aim point is drawn once per call, so all banks of the ship that take orders share it.
    ref.Set(&target, owner->PickAimPoint(&target, battle->GetSeedState()), 0.0f, false);
    weapons->OrderTarget(weapons->GetOrderableBankMask(), ref);
}

void Squad::Abandon(Ship* ship)
{
    // Works only during Update, which sets and clears the list. The ship is noted once and stays
    // in m_Members, so tactics may call this while they loop over the members.
    if (!ship || !m_pAbandon || Holds(*m_pAbandon, ship))
        return;
    m_pAbandon->push_back(ship);
}

// ---- The update ----

void Squad::Update(std::vector<Ship*>& abandon)
{
    // 1.
    m_pAbandon = &abandon;
    // 2.
    bool joined = false;
    bool enemyNear = false;
    // The index moves on only past a recruit that stays, because an erase brings the next one to
    // the same place. The tests see members who joined earlier in the loop: once an empty squad
    // has its first, the rest are judged by their distance to the centroid.
    for (size_t i = 0; i < m_Recruits.size();) {
        Ship* recruit = m_Recruits[i];
        bool nearEnemy = false;
        const bool joins = recruit && WouldJoin(*recruit, nearEnemy);
        enemyNear = enemyNear || nearEnemy;
        if (joins) {
            if (!Holds(m_Members, recruit))
                m_Members.push_back(recruit);
            m_Recruits.erase(m_Recruits.begin() + static_cast<std::ptrdiff_t>(i));
            joined = true;
        } else {
            ++i;
        }
    }
    // Has to come before the choice below, since both options may move ships through the slots.
    if (joined)
        RebuildFormation();
    // One recruit that met an enemy makes all those still waiting aggressive.
    for (Ship* recruit : m_Recruits) {
        if (recruit)
            recruit->SetStance(enemyNear ? STANCE_AGGRESSIVE : STANCE_NORMAL);
    }
    // 3.
    if (!m_Members.empty()) {
        // The starting stance of each pass. Most tactics replace it with their own at once, but
        // BattleTactic keeps it and tests for the standoff.
        SetStance(GetOwner().m_Options.m_Species == SPECIES_HUMAN ? STANCE_STANDOFF : STANCE_AGGRESSIVE);
        m_pChooser->Choose();
    }
    // 4.
    m_pAbandon = nullptr;
}

// ---- Tactics ----

void Squad::RunTactic()
{
    switch (m_Kind) {
    case KIND_NODE_MISSILE:
        NodeMissileTactic();
        break;
    case KIND_SKIRMISH:
        SkirmishTactic();
        break;
    case KIND_PLANET_ASSAULT:
        PlanetAssaultTactic();
        break;
    case KIND_ASSAULT_RESERVE:
        AssaultReserveTactic();
        break;
    case KIND_GATE_GUARD:
    case KIND_GATE_GUARD_AGGRESSIVE:
        GateGuardTactic();
        break;
    case KIND_INFILTRATION:
        Tactic();
        break;
    // Kinds without a tactic of their own fight the general battle.
    default:
        BattleTactic();
        break;
    }
}

void Squad::NodeMissileTactic()
{
    SetStance(STANCE_AGGRESSIVE);
    Actor* target = PickBestTarget(nullptr);
    if (!target)
        return;
    for (Ship* member : m_Members) {
        if (!member || !member->m_bNodeMissile)
            continue;
        GiveTarget(*member, *target);
        // Besides the weapon order, each turret of this class is told to launch its docked rider
        // at the target.
        for (Gun* gun : member->GetTurrets()) {
            const Weapon* weapon = gun ? gun->GetWeapon() : nullptr;
            if (weapon && weapon->m_TurretClass == TURRET_NODEMISSILERIDER)
                gun->LaunchDockedRider(target);
        }
    }
}

void Squad::SkirmishTactic()
{
    SetStance(m_AI.AllSquadsSkirmish() ? STANCE_AGGRESSIVE : STANCE_NORMAL);
    Actor* target = PickHeaviestNearTarget(nullptr);
    if (!target)
        return;
    const Vec3 from = PositionOf(*target);
    for (Ship* member : m_Members) {
        if (!member)
            continue;
        const Vec3 position = PositionOf(*member);
        // Ships at 3000 or more keep the order they have. One that is 1000 away is sent 3000
        // farther along the same line, to 4000. Height is left out of both the distance and the
        // direction.
        if (FlatDistance(position, from) >= kSkirmishRange)
            continue;
        const Vec3 away = fvec::UnitOrZero(Flat(Sub(position, from)), 0.0f);
        CombatWaypoint order;
        MakeWaypoint(order, position, Add(position, Scale(away, kSkirmishRange)), 0.0f);
        SteerClearOfPlanet(order, *member);
    }
}

void Squad::BattleTactic()
{
    const CombatPlayer& owner = GetOwner();
    GameCombatSim* battle = Battle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    // With a deployed gate or a populated planet of its own to protect, the squad gets no move
    // order towards the target, only weapon orders.
    const bool guarding = OwnGateShip(owner) != nullptr ||
                          (planet && IsPopulated(*planet) && planet->GetPlayerIndex() == owner.m_PlayerIndex);
    Actor* target = PickBestTarget(nullptr);
    if (!target) {
        // PlanetAssaultTactic comes back here when there is no planet to attack, so this test
        // keeps the two from calling each other without end.
        if (GetAITargetPlanet(owner))
            PlanetAssaultTactic();
        else
            RegroupTowardAttackPoint();
        return;
    }
    if (!guarding) {
        Vec3 point = PositionOf(*target);
        const Ship* first = m_Members.empty() ? nullptr : m_Members.front();
        if (first && first->GetStance() == STANCE_STANDOFF &&
            owner.m_Options.m_Role == PlayerLaunchParams::kRoleDefender) {
            // A defender standing off aims for the near side of the target: the point moves back
            // towards the squad by the target's radius. The first member's stance stands for the
            // whole squad's.
            const Vec3 back = fvec::UnitOrZero(Sub(GetCentroid(), point), 0.0f);
            point = Add(point, Scale(back, RadiusOf(*target)));
        }
        MoveFormation(point, nullptr, target);
    }
    for (Ship* member : m_Members) {
        if (member)
            GiveTarget(*member, *target);
    }
}

void Squad::PlanetAssaultTactic()
{
    // Holds only for the fall back to BattleTactic; the assault itself goes on with the normal
    // stance set below.
    SetStance(STANCE_AGGRESSIVE);
    Planet* planet = GetAITargetPlanet(GetOwner());
    if (!planet) {
        BattleTactic();
        return;
    }
    SetStance(STANCE_NORMAL);
    const Sphere& bounds = planet->GetBoundingSphere();
    Vec3 direction = fvec::UnitOrZero(Flat(Sub(bounds.center, GetCentroid())), 0.0f);
    // Happens when the squad is right above, below or at the planet's centre; the facing needs
    // some direction, so +y is taken.
    if (fvec::LengthSquared(direction) == 0.0f)
        direction = Vec3(0.0f, 1.0f, 0.0f);
    const Quat facing = LookRotation(direction, Vec3(0.0f, 0.0f, 1.0f));
    // The point of the planet's surface that faces the squad, brought into the plane. Slots that
    // end up too close are pushed out by SteerClearOfPlanet.
    const Vec3 point = Flat(Sub(bounds.center, Scale(direction, bounds.radius)));
    MoveFormation(point, &facing, planet);
    Actor* best = nullptr;
    bool bestKnown = false;
    for (Ship* member : m_Members) {
        if (!member)
            continue;
        if (HasLoadedRiderBanks(*member)) {
            // The distance between the two surfaces in the plane. With a planet radius of 800 and
            // a ship radius of 50, a carrier 3000 from the centre has a gap of 2150 and holds its
            // riders; at 2800 the gap is 1950 and they go.
            const float gap =
                FlatDistance(PositionOf(*member), bounds.center) - bounds.radius - RadiusOf(*member);
            // A damage level of 1 or less launches at any gap. The launch comes last in the test
            // because it acts, and only a carrier that really sent a rider is given up. Carriers
            // still loaded get no weapon order in this pass.
            if ((gap <= kRiderLaunchRange || member->GetDamageLevel() <= 1) &&
                LaunchLoadedRiders(*member, planet))
                Abandon(member);
            continue;
        }
        // The pick does not depend on the member, so it is made once, and only if some ship
        // without loaded riders needs it.
        if (!bestKnown) {
            best = PickBestTarget(nullptr);
            bestKnown = true;
        }
        GiveTarget(*member, best && best != planet ? *best : static_cast<Actor&>(*planet));
    }
}

void Squad::AssaultReserveTactic()
{
    const Squad* assault = m_AI.FindSquad(KIND_PLANET_ASSAULT);
    const Planet* planet = GetAITargetPlanet(GetOwner());
    if (assault && planet) {
        const Sphere& bounds = planet->GetBoundingSphere();
        // More than 1500 from the planet's surface, the reserve backs off 700 from the assault
        // squad's centre on each run. Nearer than that, or without an assault squad or a planet,
        // it acts as an assault squad itself.
        if (FlatDistance(GetCentroid(), bounds.center) - bounds.radius > kReserveHoldRange) {
            SetStance(STANCE_NORMAL);
            MoveAway(assault->GetCentroid(), kReserveBackOff);
            return;
        }
    }
    PlanetAssaultTactic();
}

void Squad::GateGuardTactic()
{
    SetStance(m_Kind == KIND_GATE_GUARD ? STANCE_NORMAL : STANCE_AGGRESSIVE);
    const CombatPlayer& owner = GetOwner();
    // A deployed gate comes before a ship that could still become one. Both searches find nothing
    // for other species, so such a squad gives up all its ships.
    Ship* guarded = FindRezidGateShip(owner);
    if (!guarded)
        guarded = FindGateCapableShip(owner);
    if (!guarded) {
        for (Ship* member : m_Members)
            Abandon(member);
        return;
    }
    const Vec3 from = PositionOf(*guarded);
    Actor* target = PickBestTarget(&from);
    if (!target) {
        MoveFormation(from, nullptr, guarded);
        return;
    }
    // The slots are set out around the midpoint of the guarded ship and the target. As the target
    // is also the actor to look at, those farther out then slide in to touching distance, on a
    // bearing set from the midpoint.
    MoveFormation(Scale(Add(from, PositionOf(*target)), 0.5f), nullptr, target);
    for (Ship* member : m_Members) {
        if (member)
            GiveTarget(*member, *target);
    }
}

void Squad::RegroupTowardAttackPoint()
{
    const CombatPlayer& owner = GetOwner();
    Vec3 point;
    // Without an attack point the ships keep the orders they have.
    if (!GetAttackPoint(owner, point))
        return;
    MoveFormation(point, nullptr, nullptr);
    if (!owner.m_bEngageAttackPoint)
        return;
    TargetRef ref;
    // The part field of a point target carries 100.
    ref.SetPoint(point, 100.0f);
    // Goes by the slots, so the ships that fire at the point are the ones just sent there.
    for (const FormationMember& slot : m_Slots) {
        ShipWeapons* weapons = slot.m_pShip ? slot.m_pShip->GetWeapons() : nullptr;
        if (weapons)
            weapons->OrderTarget(weapons->GetOrderableBankMask(), ref);
    }
}

// ---- The tests of the assignment ----

bool IsSupportShip(const ShipBase& ship)
{
    // The override wins both ways: it can make a support ship of one without the abilities, or a
    // fighting ship of one with them.
    if (ship.GetUseSupportShipOverride())
        return ship.GetIsSupportShipOverride();
    return (ship.GetCapabilityBits() & kSupportAbilities) != 0;
}

bool CanBombardPlanets(const ShipBase& ship)
{
    const ShipWeapons* weapons = ship.GetWeapons();
    if (!weapons)
        return false;
    for (const WeaponBank& bank : weapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (!weapon)
            continue;
        const int32_t turret = weapon->m_TurretClass;
        if (turret != TURRET_MISSILERIDER && turret != TURRET_ASSAULTSHUTTLERIDER &&
            turret != TURRET_PRISONERSHUTTLERIDER && turret != TURRET_BOARDINGPOD)
            continue;
        // A missing payload also ends as null here, so such a bank is passed over. The turret
        // class alone is not enough: the payload has to name an entity to launch.
        const auto* rider = dynamic_cast<const RiderPayload*>(weapon->m_pPayload.get());
        if (rider && !rider->m_EntityType.empty())
            return true;
    }
    return false;
}

bool IsMineShip(const ShipBase& ship)
{
    const ShipWeapons* weapons = ship.GetWeapons();
    if (!weapons)
        return false;
    for (const WeaponBank& bank : weapons->GetBanks()) {
        const Weapon* weapon = bank.GetWeapon();
        if (weapon && weapon->IsDerivedFrom(WEAPONCLASS_MINE))
            return true;
    }
    return false;
}

bool IsUndetectedAttacker(const CombatPlayer& player)
{
    // A player without an AI is never reported as undetected.
    return player.m_Options.m_Role == PlayerLaunchParams::kRoleAttacker && player.GetAI() &&
           !player.GetAI()->IsDetected();
}

Ship* FindRezidGateShip(const CombatPlayer& player)
{
    if (player.m_Options.m_Species != SPECIES_REZID)
        return nullptr;
    // Unlike OwnGateShip this does not ask the count of fielded gates, but looks through the ships
    // directly.
    for (ShipBase* entry : player.m_Ships) {
        auto* ship = dynamic_cast<Ship*>(entry);
        if (ship && ship->m_bDeployedGate)
            return ship;
    }
    return nullptr;
}

Ship* FindGateCapableShip(const CombatPlayer& player)
{
    if (player.m_Options.m_Species != SPECIES_REZID)
        return nullptr;
    for (ShipBase* entry : player.m_Ships) {
        auto* ship = dynamic_cast<Ship*>(entry);
        // Leaves out deployed gates, so this never returns the ship that FindRezidGateShip finds.
        if (ship && !ship->m_bDeployedGate && (ship->GetCapabilityBits() & SECTIONFLAG_GATESHIP) != 0)
            return ship;
    }
    return nullptr;
}

Planet* GetAITargetPlanet(const CombatPlayer& player)
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    // A planet with no population, or with a fraction such as 0.5, is not worth an attack. Null is
    // also the answer for an own or friendly planet, and the tactics take it to mean that no
    // planet may be attacked.
    if (!planet || player.m_bAIIgnorePlanet || planet->GetPopulation() < 0.9999999f)
        return nullptr;
    const int32_t owner = planet->GetPlayerIndex();
    if (owner == player.m_PlayerIndex || battle->GetRelation(owner, player.m_PlayerIndex) > 0)
        return nullptr;
    return planet;
}

Ship* AsActiveShip(ShipBase* entry)
{
    // A null entry gives null here and is turned away with the rest.
    auto* ship = dynamic_cast<Ship*>(entry);
    if (!ship || !ship->IsShip() || (ship->GetShipFlags() & ShipBase::SHIPFLAG_AI_DISABLED) != 0)
        return nullptr;
    return ship;
}

bool HasLoadedRiderBanks(const ShipBase& ship)
{
    for (const Gun* gun : ship.GetTurrets()) {
        const Weapon* weapon = gun ? gun->GetWeapon() : nullptr;
        if (weapon && weapon->m_PayloadKind == PAYLOAD_RIDER && gun->HasLiveRider())
            return true;
    }
    return false;
}

bool LaunchLoadedRiders(ShipBase& ship, Actor* objective)
{
    bool launched = false;
    // Does not stop at the first success: each loaded turret gets its launch, and the result tells
    // whether at least one rider left.
    for (Gun* gun : ship.GetTurrets()) {
        const Weapon* weapon = gun ? gun->GetWeapon() : nullptr;
        // The riders sit docked since the carrier spawned: they leave now.
        if (weapon && weapon->m_PayloadKind == PAYLOAD_RIDER && gun->HasLiveRider() &&
            gun->LaunchDockedRider(objective))
            launched = true;
    }
    return launched;
}

bool GetAttackPoint(const CombatPlayer& player, Vec3& out)
{
    // A point set on the player comes before anything found in the battle.
    if (player.m_bHasAttackPoint) {
        out = player.m_AttackPoint;
        return true;
    }
    GameCombatSim* battle = Battle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (!planet)
        return false;
    // Only the owner of a populated planet looks for gates of others. The first one found in
    // player order is taken, and a relation of 0 counts as hostile.
    if (planet->GetPlayerIndex() == player.m_PlayerIndex && IsPopulated(*planet)) {
        for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
            const CombatPlayer* other = battle->GetPlayer(i);
            if (!other || i == player.m_PlayerIndex || battle->GetRelation(player.m_PlayerIndex, i) >= 1)
                continue;
            if (const Ship* gate = OwnGateShip(*other)) {
                out = PositionOf(*gate);
                return true;
            }
        }
    }
    // The last resort. The caller may use the point only if this reports true.
    return planet->GetMissileTarget(&out);
}
