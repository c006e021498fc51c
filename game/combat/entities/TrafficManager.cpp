/*
 * Keeps combat bodies from colliding: for one agent it finds the bodies to give way to and sums
 * braking, sidestep and push terms, or bends its waypoint around the nearest blocker. Refresh
 * samples the agents and rebuilds a uniform x/y grid; ComputeAvoidance and PlanDetour then ask
 * Gather for candidates and fall back to AllAgents when it declines. The grid only narrows the
 * candidates, and exact tests decide afterwards. Agents and manager point at each other, so either
 * destructor unlinks them. Candidates keep list order because lockstep machines must add floats in
 * the same sequence.
 */
#include "game/combat/entities/TrafficManager.h"

#include "engine/core/FloatVec.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/Formation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Grid cells of the battle plane, in world units.
constexpr float kCellSize = 128.0f;
// Headroom on every reach against float rounding of the exact tests.
constexpr float kReachMargin = 1.0f;

using fvec::Cross;
using fvec::Dot;
using fvec::Length;
using fvec::Scale;
using fvec::Sub;

Vec3 Unit(const Vec3& a)
{
    return fvec::UnitOrZero(a, 0.0f);
}

// How far an agent may move from its place in the grid before questions
// look at it outside the grid.
constexpr float kSlack = 32.0f;

const Vec3& BodyPosition(const Actor* entity)
{
    return entity->GetRigidBody().m_ActiveConfig.m_Centroid;
}

float MaxAcceleration(const TrafficAgent& agent)
{
    return agent.EntityMaxAcceleration();
}

// Positive while a (moving at velocityA) and b approach.
float ClosingSpeed(const TrafficAgent& a, const Vec3& velocityA, const TrafficAgent& b)
{
    const Vec3 d = Sub(b.GetCentre(), a.GetCentre());
    const float l = Length(d);
    if (l < 0.0001f)
        return 0.0f;
    const Vec3 rel = Sub(b.EntityVelocity(), velocityA);
    // Example: b lies 100 ahead on x, a flies at 30 and b at 10 the same way; rel is -20 along the
    // line, so they close at 20.
    return -Dot(Scale(d, 1.0f / l), rel);
}

float ClosingSpeed(const TrafficAgent& a, const TrafficAgent& b)
{
    return ClosingSpeed(a, a.EntityVelocity(), b);
}

// g(b, a): the clearance left after a (velocity and a(a) given) brakes to a
// stop at full thrust.
float BrakingGap(const TrafficAgent& b, const TrafficAgent& a, const Vec3& velocityA, float agilityA)
{
    // Squaring c drops its sign, so Braking and SteerAround check for a separating pair
    // themselves. Example: centres 100 apart, radii 10 and 20, closing at 40 with agility 20
    // leaves 100 - 30 - 0.5 - 40 = 29.5.
    const float c = ClosingSpeed(a, velocityA, b);
    return Length(Sub(a.GetCentre(), b.GetCentre())) - a.InflatedRadius() - b.InflatedRadius() - 0.5f -
           c * c / (2.0f * agilityA);
}

float BrakingGap(const TrafficAgent& b, const TrafficAgent& a)
{
    return BrakingGap(b, a, a.EntityVelocity(), MaxAcceleration(a));
}

// Unit vector in the x/y plane, at right angles to the line from a to c, on the side where p lies,
// so the agent turns toward its goal. With c straight above or below a there is no such direction
// and the x axis stands in.
Vec3 HorizontalSide(const Vec3& a, const Vec3& p, const Vec3& c)
{
    const Vec3 h(-(c.y - a.y), c.x - a.x, 0.0f);
    if (h.x * h.x + h.y * h.y < 0.0001f)
        return {1.0f, 0.0f, 0.0f};
    const Vec3 n = Unit(h);
    return Dot(n, Sub(p, a)) < 0.0f ? Scale(n, -1.0f) : n;
}

// Low agents pass over or under, high ones pass sideways, and between heights of 90 and 150 the
// two directions blend. Example: at 120 t is 0.5, so the result points equally sideways and
// vertically. Planar bodies are passed sideways at any height.
Vec3 AvoidanceSide(const Vec3& a, const Vec3& p, const Vec3& c, bool planar)
{
    const float height = std::fabs(a.z);
    if (planar || height >= 150.0f)
        return HorizontalSide(a, p, c);
    const float s = a.z > c.z ? 1.0f : -1.0f;
    if (height < 90.0f)
        return {0.0f, 0.0f, s};
    const float t = std::clamp((height - 90.0f) / (150.0f - 90.0f), 0.0f, 1.0f);
    return Unit(fvec::Add(Scale(HorizontalSide(a, p, c), t), Vec3(0.0f, 0.0f, (1.0f - t) * s)));
}

// Acceleration along the line to n that removes the closing speed in the time left before contact.
// Example: closing at 40 with agility 20 needs 40 to stop; with 30 of free room the gap is -10, t
// is 30 / 40 = 0.75 and the result is 53.3 away from n.
Vec3 Braking(const TrafficAgent& s, const TrafficAgent& n, float frameTime)
{
    const float c = ClosingSpeed(s, n);
    if (c <= 0.0f)
        return {};
    const float stop = c * c / (2.0f * MaxAcceleration(s));
    const float gap =
        Length(Sub(n.GetCentre(), s.GetCentre())) - stop - s.InflatedRadius() - n.InflatedRadius() - 0.5f;
    if (gap >= 0.0f)
        return {};
    Vec3 d = Sub(n.GetCentre(), s.GetCentre());
    if (n.IsPlanar() || std::fabs(BodyPosition(s.m_pEntity).z) >= 150.0f)
        d.z = 0.0f;
    const float l = Length(d);
    if (l < 0.0001f)
        return {};
    d = Scale(d, 1.0f / l);
    const float t = std::max((gap + stop) / c, 0.0f);
    // Overlapping bodies have a t of 0; the frame time as the floor limits the result to what
    // cancels the closing speed within one frame.
    const float tau = std::max(t, frameTime);
    return Scale(d, -(c / tau));
}

// The missing clearance divided by the closing speed is a time, and the agent's acceleration over
// that time sizes the sidestep. Example: g of -10 at closing speed 20 with acceleration 8 gives 8
// * 0.5 = 4.
Vec3 SteerAround(const TrafficAgent& s, const TrafficAgent& n, const Vec3& p)
{
    const float c = ClosingSpeed(s, n);
    if (c < 0.0001f)
        return {};
    const float g = BrakingGap(n, s);
    if (g >= 0.0f)
        return {};
    const Vec3 u = AvoidanceSide(s.GetCentre(), p, n.GetCentre(), n.IsPlanar());
    return Scale(u, MaxAcceleration(s) * (-g / c));
}

// Pushes s away from n once their inflated spheres touch or overlap. Coincident centres push along
// x, and a planar n pushes only in x and y.
Vec3 OverlapPush(const TrafficAgent& s, const TrafficAgent& n)
{
    const Vec3 d = Sub(s.GetCentre(), n.GetCentre());
    const float l = Length(d);
    if (n.InflatedRadius() + s.InflatedRadius() < l)
        return {};
    Vec3 dir;
    if (n.IsPlanar())
        dir = Unit(Vec3(d.x, d.y, 0.0f)); // straight above or below: no push
    else if (l < 0.0001f)
        dir = Vec3(1.0f, 0.0f, 0.0f);
    else
        dir = Scale(d, 1.0f / l);
    const float magnitude = s.EntitySpin() + n.EntitySpin();
    return Scale(dir, magnitude);
}

// Tests the segment from a to p against a sphere around o with both radii added, which lets a be
// treated as a point. Example: o 100 ahead and radii summing to 30 give m = -100, disc = 900 and
// entry at t = 100 - 30 = 70, so a path longer than 70 is blocked.
bool PathBlocked(const TrafficAgent& a, const Vec3& p, const TrafficAgent& o)
{
    const Vec3 ap = Sub(p, a.GetCentre());
    const Vec3 oa = Sub(a.GetCentre(), o.GetCentre());
    const Vec3 op = Sub(p, o.GetCentre());
    if (Dot(ap, ap) < 0.00001f || Dot(oa, oa) < 0.00001f || Dot(op, op) < 0.00001f)
        return false;
    // Seen from o, both ends of the path lie within about 26 degrees of each other, so the path
    // stays on one side of o and counts as clear.
    if (Dot(Unit(oa), Unit(op)) >= 0.9f)
        return false;
    const Vec3 dir = Unit(ap);
    const float radius = a.InflatedRadius() + o.InflatedRadius();
    const float m = Dot(oa, dir);
    const float disc = m * m - (Dot(oa, oa) - radius * radius);
    if (disc < 0.0f)
        return false;
    // The nearer intersection is negative when a already starts inside the sphere, and that is
    // reported as not blocked.
    const float t = -m - std::sqrt(disc);
    return t >= 0.0f && t < Length(ap);
}

bool SameEntity(const TrafficAgent& a, const TrafficAgent& b)
{
    return a.m_pEntity == b.m_pEntity;
}

} // namespace

ShipBase* AsShipBase(EntityBase* entity)
{
    return dynamic_cast<ShipBase*>(entity);
}
const ShipBase* AsShipBase(const EntityBase* entity)
{
    return dynamic_cast<const ShipBase*>(entity);
}

TrafficAgent::TrafficAgent(EntityBase* entity)
    : m_pEntity(dynamic_cast<Actor*>(entity)), m_pShip(AsShipBase(entity))
{
}

// Copies velocity, spin, id and formation from the entity. An agent with no entity returns before
// MoveInGrid, which is why Add raises the manager's bounds itself.
void TrafficAgent::SampleEntity()
{
    if (!m_pEntity) {
        m_EntityVelocity = Vec3();
        m_EntitySpin = 0.0f;
        m_EntityAgility = 0.0f;
        m_EntityId = 0;
        m_pGroup = nullptr;
        m_GroupSerial = 0;
        return;
    }
    const RigidBody& body = m_pEntity->GetRigidBody();
    m_EntityVelocity = BodyVelocity(body);
    m_EntitySpin = Length(BodyAngularVelocity(body));
    m_EntityId = m_pEntity->GetID();
    m_EntityAgility = 0.0f;
    m_pGroup = m_pShip && m_pShip->IsShip() ? m_pShip->GetFormation() : nullptr;
    m_GroupSerial = m_pGroup ? m_pGroup->GetSerial() : 0;
    if (m_pShip) {
        const Vec3& f = m_pShip->m_forceLimits.m_Forces;
        m_EntityAgility = body.m_InvMass * std::max(f.x, std::max(f.y, f.z));
    }
    if (m_pManager)
        m_pManager->MoveInGrid(this);
}

TrafficAgent::~TrafficAgent()
{
    if (m_pManager)
        m_pManager->Remove(this);
}

void TrafficAgent::SetSphere(const Vec3& centre, float radius)
{
    m_Centre = centre;
    m_Radius = radius;
    if (m_pManager)
        m_pManager->MoveInGrid(this);
}

// Decides whether a gives way to b by the first rule that separates them: formation leader,
// priority, acceleration, sampled speed, then id. Lower priority yields, and so does the more
// agile or the faster one. Shared mask bits, a disabled agent or the same entity rule the pair
// out, and an a that cannot accelerate never yields.
bool TrafficAgent::Yields(const TrafficAgent& a, const TrafficAgent& b)
{
    if (!a.IsEnabled() || !b.IsEnabled() || (a.m_Mask & b.m_Mask) != 0 || SameEntity(a, b) ||
        a.m_MaxAcceleration < 0.0001f)
        return false;
    const ShipBase* shipA = a.m_pShip;
    const ShipBase* shipB = b.m_pShip;
    // The groups were sampled at the last refresh; a computer player may have
    // rebuilt (and freed) a formation since, so only a group that is still
    // the ship's own is read. The serials tell a new formation made at a freed
    // one's address from the old: by address alone the answer would hang on
    // the allocator and the machines would leave lockstep.
    const Formation* liveGroup = shipA && shipA->IsShip() ? shipA->GetFormation() : nullptr;
    if (a.m_pGroup && a.m_pGroup == b.m_pGroup && a.m_GroupSerial == b.m_GroupSerial &&
        a.m_pGroup == liveGroup && liveGroup->GetSerial() == a.m_GroupSerial) {
        const ShipBase* leader = nullptr;
        for (const FormationMember& member : liveGroup->m_Members)
            if (member.m_pShip) {
                leader = member.m_pShip;
                break;
            }
        if (leader == shipA)
            return false;
        if (leader == shipB)
            return true;
    }
    if (a.m_Priority != b.m_Priority)
        return a.m_Priority < b.m_Priority;
    const float agilityA = MaxAcceleration(a);
    const float agilityB = MaxAcceleration(b);
    if (std::fabs(agilityA - agilityB) > 0.0001f)
        return agilityA > agilityB;
    const float sampleA = Dot(a.m_SpeedSample, a.m_SpeedSample);
    const float sampleB = Dot(b.m_SpeedSample, b.m_SpeedSample);
    // These are squared speeds, so the tolerance of 1 applies to the squares: 10 against 10.04
    // differs by 0.8 and falls through to the ids.
    if (std::fabs(sampleA - sampleB) > 1.0f)
        return sampleA > sampleB;
    const uint32_t idA = a.EntityId();
    const uint32_t idB = b.EntityId();
    // The higher id yields, which keeps two otherwise equal agents from both giving way.
    return idB < idA;
}

// Agents may outlive the manager; without this their destructors would call Remove on a dead
// object.
TrafficManager::~TrafficManager()
{
    for (TrafficAgent* agent : m_Agents)
        if (agent->m_pManager == this)
            agent->m_pManager = nullptr;
}

// Appends the agent and keeps it in the overflow list until the next rebuild, so questions find it
// without a new grid for each addition. The length check comes first, so its throw leaves the list
// unchanged.
void TrafficManager::Add(TrafficAgent* agent)
{
    if (m_Agents.size() >= 1073741823u)
        throw std::length_error("list<T> too long");
    m_Agents.push_back(agent);
    if (agent->m_pManager) {
        // Listed twice, or in two managers: the grid no longer mirrors the
        // list, so questions scan it.
        m_bGridExact = false;
        agent->m_pManager->m_bGridExact = false;
        return;
    }
    agent->m_pManager = this;
    agent->m_Rank = static_cast<uint32_t>(m_ByRank.size());
    m_ByRank.push_back(agent);
    m_FoundBits.resize((m_ByRank.size() + 63) / 64, 0);
    // Set before SampleEntity, whose MoveInGrid call could otherwise put the agent in the overflow
    // list a second time.
    agent->m_bOverflow = true;
    m_Overflow.push_back(agent);
    agent->SampleEntity();
    m_LargestInflatedRadius = std::max(m_LargestInflatedRadius, agent->InflatedRadius());
    m_SpeedBound = std::max(m_SpeedBound, Length(agent->EntityVelocity()));
}

// Takes out every listing of the agent. m_ByRank and m_Overflow may still hold its pointer, so
// they must not be read through until RebuildGrid has run; Gather and AllAgents check the stale
// flag for this.
void TrafficManager::Remove(TrafficAgent* agent)
{
    m_Agents.remove(agent);
    if (agent->m_pManager == this) {
        agent->m_pManager = nullptr;
        // The packed grid still names it: rebuild before the next question.
        m_bGridStale = true;
    }
}

void TrafficManager::MoveInGrid(TrafficAgent* agent)
{
    // Between refreshes the bounds only rise, so reaches computed from them stay large enough.
    m_LargestInflatedRadius = std::max(m_LargestInflatedRadius, agent->InflatedRadius());
    m_SpeedBound = std::max(m_SpeedBound, Length(agent->EntityVelocity()));
    if (agent->m_bOverflow)
        return;
    // Within the slack the grid's place still finds it; beyond, it is
    // looked at by every question until the next rebuild.
    if (std::fabs(agent->m_Centre.x - agent->m_GridX) > kSlack ||
        std::fabs(agent->m_Centre.y - agent->m_GridY) > kSlack ||
        agent->InflatedRadius() > agent->m_GridRadius ||
        Length(agent->EntityVelocity()) > agent->m_GridSpeed) {
        // Growing or speeding up counts as leaving too, because Gather's reaches per entry and per
        // cell rest on the stored radius and speed. The old grid entry remains, so Gather may meet
        // the agent twice.
        agent->m_bOverflow = true;
        m_Overflow.push_back(agent);
    }
}

// Renumbers the agents, then packs them by cell into one array, where a cell owns the entries from
// m_CellStart[cell] up to but not including m_CellStart[cell + 1]. With an empty list, an inexact
// grid or no finite centre the cell table stays empty.
void TrafficManager::RebuildGrid()
{
    m_bGridStale = false;
    m_Overflow.clear();
    m_Entries.clear();
    m_CellStart.clear();
    m_CellLimits.clear();
    m_ByRank.assign(m_Agents.begin(), m_Agents.end());
    for (size_t i = 0; i < m_ByRank.size(); ++i)
        m_ByRank[i]->m_Rank = static_cast<uint32_t>(i);
    m_FoundBits.assign((m_ByRank.size() + 63) / 64, 0);
    if (m_Agents.empty() || !m_bGridExact) {
        for (TrafficAgent* agent : m_Agents)
            agent->m_bOverflow = false;
        return;
    }
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = -minX, maxY = -minX;
    for (TrafficAgent* agent : m_Agents) {
        const Vec3& c = agent->m_Centre;
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
            agent->m_bOverflow = true;
            m_Overflow.push_back(agent);
            continue;
        }
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    if (minX > maxX) {
        return;
    }
    // Cells of the battle plane over the agents' extent, no more of them
    // than a few per agent.
    m_CellSize = kCellSize;
    // The cap keeps a few far-flung agents from costing a huge table. Example: 4 agents spread
    // over 12800 by 12800 may use 128 cells; the size doubles from 128 to 2048, which gives 7 by
    // 7.
    const float limit = static_cast<float>(16 * m_Agents.size() + 64);
    while (((maxX - minX) / m_CellSize + 1.0f) * ((maxY - minY) / m_CellSize + 1.0f) > limit)
        m_CellSize *= 2.0f;
    m_OriginX = minX;
    m_OriginY = minY;
    m_CellsX = static_cast<int32_t>((maxX - minX) / m_CellSize) + 1;
    m_CellsY = static_cast<int32_t>((maxY - minY) / m_CellSize) + 1;
    // Counts go one slot above their cell, so the running sum below turns them into start offsets:
    // counts 2, 0, 3 become 0, 2, 2, 5.
    m_CellStart.assign(static_cast<size_t>(m_CellsX) * m_CellsY + 1, 0);
    // A counting sort in list order keeps every cell's agents in list order.
    std::vector<int32_t>& cellOf = m_CellScratch;
    cellOf.clear();
    for (TrafficAgent* agent : m_Agents) {
        // The flag may be left over from before this rebuild, so the centre decides which agents
        // were set aside above. The -1 keeps cellOf in step with the list.
        if (agent->m_bOverflow && !std::isfinite(agent->m_Centre.x + agent->m_Centre.y)) {
            cellOf.push_back(-1);
            continue;
        }
        agent->m_bOverflow = false;
        agent->m_GridX = agent->m_Centre.x;
        agent->m_GridY = agent->m_Centre.y;
        agent->m_GridSpeed = Length(agent->EntityVelocity());
        agent->m_GridRadius = agent->InflatedRadius();
        const int32_t cx =
            std::min(m_CellsX - 1, static_cast<int32_t>((agent->m_GridX - m_OriginX) / m_CellSize));
        const int32_t cy =
            std::min(m_CellsY - 1, static_cast<int32_t>((agent->m_GridY - m_OriginY) / m_CellSize));
        const int32_t cell = cy * m_CellsX + cx;
        cellOf.push_back(cell);
        ++m_CellStart[cell + 1];
    }
    for (size_t i = 1; i < m_CellStart.size(); ++i)
        m_CellStart[i] += m_CellStart[i - 1];
    m_Entries.resize(m_CellStart.back());
    m_CellLimits.assign(m_CellStart.size() - 1, CellLimit{0.0f, 0.0f});
    std::vector<int32_t> fill(m_CellStart.begin(), m_CellStart.end() - 1);
    size_t index = 0;
    for (TrafficAgent* agent : m_Agents) {
        const int32_t cell = cellOf[index++];
        if (cell < 0)
            continue;
        m_Entries[fill[cell]++] = {agent->m_GridX, agent->m_GridY, agent->m_Rank, agent->m_GridSpeed,
                                   agent->m_GridRadius};
        // The largest speed and radius in a cell let Gather pass over the whole cell with one
        // test.
        CellLimit& limit = m_CellLimits[cell];
        limit.speed = std::max(limit.speed, agent->m_GridSpeed);
        limit.radius = std::max(limit.radius, agent->m_GridRadius);
    }
}

// Starts again from zero, since MoveInGrid can only raise the bounds and they would otherwise
// still reflect departed or slowed agents.
void TrafficManager::UpdateSpeedBound()
{
    m_SpeedBound = 0.0f;
    m_LargestInflatedRadius = 0.0f;
    for (TrafficAgent* agent : m_Agents) {
        agent->SampleEntity();
        m_SpeedBound = std::max(m_SpeedBound, Length(agent->EntityVelocity()));
        m_LargestInflatedRadius = std::max(m_LargestInflatedRadius, agent->InflatedRadius());
    }
}

// Sampling goes before the rebuild so that the grid stores current speeds. The speed samples that
// Yields compares are renewed only once 2 units of battle time have passed, so that comparison
// holds steady in between.
void TrafficManager::Refresh(float battleTime)
{
    UpdateSpeedBound();
    RebuildGrid();
    if (battleTime < m_NextRefresh)
        return;
    for (TrafficAgent* agent : m_Agents)
        agent->m_SpeedSample = agent->m_Velocity;
    m_NextRefresh = battleTime + 2.0f;
}

void TrafficManager::AllAgents(std::vector<const TrafficAgent*>& out) const
{
    // The rank list mirrors the agent list until an agent leaves or is
    // listed twice, and is quicker to copy.
    if (m_bGridExact && !m_bGridStale && m_ByRank.size() == m_Agents.size())
        out.assign(m_ByRank.begin(), m_ByRank.end());
    else
        out.assign(m_Agents.begin(), m_Agents.end());
}

// Fills out with agents that may lie within reach of a point, a box or, with limit->path set, the
// segment from lo to hi. Only x and y are looked at, so the result can hold too many and the
// caller's exact test must settle it. False leaves out empty and means that the caller has to scan
// all agents.
bool TrafficManager::Gather(float loX, float loY, float hiX, float hiY, float reach,
                            std::vector<const TrafficAgent*>& out, const EntryReach* limit)
{
    out.clear();
    if (!m_bUseGrid || !m_bGridExact || !std::isfinite(reach) || !std::isfinite(loX) || !std::isfinite(loY) ||
        !std::isfinite(hiX) || !std::isfinite(hiY))
        return false;
    if (m_bGridStale || m_Overflow.size() > m_Agents.size() / 4 + 16)
        RebuildGrid();
    // A path question keeps its ends; the box around them bounds the rest.
    const bool path = limit && limit->path;
    // For a path, lo is the start and hi the end, so lo may exceed hi; the ends are saved before
    // the box below overwrites them.
    const float pathX = loX, pathY = loY, pathDX = hiX - loX, pathDY = hiY - loY;
    const float pathLengthSq = pathDX * pathDX + pathDY * pathDY;
    const float pathInvLengthSq = pathLengthSq > 0.0f ? 1.0f / pathLengthSq : 0.0f;
    const auto pathDistanceSq = [&](float x, float y) {
        const float ex = x - pathX, ey = y - pathY;
        const float t = std::clamp((ex * pathDX + ey * pathDY) * pathInvLengthSq, 0.0f, 1.0f);
        const float qx = ex - t * pathDX, qy = ey - t * pathDY;
        return qx * qx + qy * qy;
    };
    if (path) {
        loX = std::min(pathX, pathX + pathDX);
        hiX = std::max(pathX, pathX + pathDX);
        loY = std::min(pathY, pathY + pathDY);
        hiY = std::max(pathY, pathY + pathDY);
        if (!std::isfinite(pathLengthSq))
            return false;
    }
    const float x0 = loX - reach, x1 = hiX + reach, y0 = loY - reach, y1 = hiY + reach;
    size_t firstWord = m_FoundBits.size(), lastWord = 0;
    // Marks stay in m_FoundBits until the loop at the end clears them, so each return of false
    // must come before the first mark.
    const auto mark = [&](uint32_t rank) {
        const size_t word = rank >> 6;
        m_FoundBits[word] |= uint64_t(1) << (rank & 63);
        firstWord = std::min(firstWord, word);
        lastWord = std::max(lastWord, word);
    };
    // Agents placed when the grid was built, looked for with the slack they
    // may have moved by since.
    if (!m_CellStart.empty()) {
        const float gx0 = x0 - kSlack, gx1 = x1 + kSlack, gy0 = y0 - kSlack, gy1 = y1 + kSlack;
        const float spanX =
            (std::min(gx1, m_OriginX + m_CellsX * m_CellSize) - std::max(gx0, m_OriginX)) / m_CellSize;
        const float spanY =
            (std::min(gy1, m_OriginY + m_CellsY * m_CellSize) - std::max(gy0, m_OriginY)) / m_CellSize;
        const int32_t cx0 = std::max(0, static_cast<int32_t>(std::floor((gx0 - m_OriginX) / m_CellSize)));
        const int32_t cy0 = std::max(0, static_cast<int32_t>(std::floor((gy0 - m_OriginY) / m_CellSize)));
        const int32_t cx1 =
            std::min(m_CellsX - 1, static_cast<int32_t>(std::floor((gx1 - m_OriginX) / m_CellSize)));
        const int32_t cy1 =
            std::min(m_CellsY - 1, static_cast<int32_t>(std::floor((gy1 - m_OriginY) / m_CellSize)));
        const bool point = !path && loX == hiX && loY == hiY;
        // An agent may have drifted by 32 on both axes, about 45.3 diagonally; 1.5 times the slack
        // is 48 and covers that.
        const float pointReach = reach + kSlack * 1.5f;
        const float pointReachSq = pointReach * pointReach;
        // The cells of a row that the path passes within reach of: the part
        // of the path inside the row's band, widened by the reach.
        const auto rowCells = [&](int32_t cy, int32_t& from, int32_t& to) {
            from = cx0;
            to = cx1;
            if (!path)
                return;
            const float band0 = m_OriginY + cy * m_CellSize - pointReach - kReachMargin;
            const float band1 = m_OriginY + (cy + 1) * m_CellSize + pointReach + kReachMargin;
            float t0 = 0.0f, t1 = 1.0f;
            // The path's parameter where it enters and leaves the band. A path along x never
            // crosses the band's edges, so it either lies inside for its whole length or gets an
            // empty range.
            if (pathDY != 0.0f) {
                const float ta = (band0 - pathY) / pathDY, tb = (band1 - pathY) / pathDY;
                t0 = std::max(0.0f, std::min(ta, tb));
                t1 = std::min(1.0f, std::max(ta, tb));
            } else if (pathY < band0 || pathY > band1) {
                t1 = -1.0f;
            }
            if (!(t0 <= t1)) {
                to = from - 1;
                return;
            }
            const float xa = pathX + t0 * pathDX, xb = pathX + t1 * pathDX;
            const float x0 = std::min(xa, xb) - pointReach - kReachMargin;
            const float x1 = std::max(xa, xb) + pointReach + kReachMargin;
            from = std::max(cx0, static_cast<int32_t>(std::floor((x0 - m_OriginX) / m_CellSize)));
            to = std::min(cx1, static_cast<int32_t>(std::floor((x1 - m_OriginX) / m_CellSize)));
        };
        if (path) {
            int64_t cells = 0;
            for (int32_t cy = cy0; cy <= cy1; ++cy) {
                int32_t from, to;
                rowCells(cy, from, to);
                cells += std::max(0, to - from + 1);
            }
            if (static_cast<float>(cells) > static_cast<float>(m_Agents.size()))
                return false; // as much work as the scan
        } else if ((spanX + 2.0f) * (spanY + 2.0f) > static_cast<float>(m_Agents.size())) {
            return false; // as much work as the scan
        }
        const float halfDiagonal = m_CellSize * 0.7072f;
        // The reach the question needs for an agent of the given speed and
        // size, with the headroom of the full reach and the slack of the grid.
        const auto entryReach = [&](float speed, float radius) {
            // Needs limit to be set. The two speeds add up as if the pair flew head-on, the worst
            // case: 30 and 50 with agility 20 need 80 * 80 / 40 = 160 to brake.
            const float closing = limit->ownSpeed + speed;
            return (limit->ownRadius + radius + closing * closing * limit->invTwoAgility) * 1.001f +
                   kReachMargin + kSlack * 1.5f;
        };
        for (int32_t cy = cy0; cy <= cy1; ++cy) {
            int32_t rowFrom, rowTo;
            rowCells(cy, rowFrom, rowTo);
            for (int32_t cx = rowFrom; cx <= rowTo; ++cx) {
                const int32_t cell = cy * m_CellsX + cx;
                if (m_CellStart[cell] == m_CellStart[cell + 1])
                    continue;
                if (path) {
                    const float r =
                        std::min(pointReach, entryReach(m_CellLimits[cell].speed, m_CellLimits[cell].radius));
                    const float cellX = m_OriginX + (cx + 0.5f) * m_CellSize;
                    const float cellY = m_OriginY + (cy + 0.5f) * m_CellSize;
                    // No point of the cell lies farther from its centre than the half diagonal, so
                    // a centre beyond this distance rules out all its entries.
                    const float far = r + halfDiagonal + kReachMargin;
                    if (pathDistanceSq(cellX, cellY) > far * far)
                        continue;
                    for (int32_t i = m_CellStart[cell]; i < m_CellStart[cell + 1]; ++i) {
                        const GridEntry& entry = m_Entries[i];
                        const float er = std::min(pointReach, entryReach(entry.speed, entry.radius));
                        if (pathDistanceSq(entry.x, entry.y) <= er * er)
                            mark(entry.rank);
                    }
                    continue;
                }
                if (limit) {
                    const float cellX = m_OriginX + cx * m_CellSize, cellY = m_OriginY + cy * m_CellSize;
                    const float dx = std::max({cellX - hiX, loX - (cellX + m_CellSize), 0.0f});
                    const float dy = std::max({cellY - hiY, loY - (cellY + m_CellSize), 0.0f});
                    const float r = entryReach(m_CellLimits[cell].speed, m_CellLimits[cell].radius);
                    if (dx * dx + dy * dy > r * r)
                        continue;
                }
                for (int32_t i = m_CellStart[cell]; i < m_CellStart[cell + 1]; ++i) {
                    const GridEntry& entry = m_Entries[i];
                    if (limit) {
                        const float dx = std::max({loX - entry.x, entry.x - hiX, 0.0f});
                        const float dy = std::max({loY - entry.y, entry.y - hiY, 0.0f});
                        const float r = entryReach(entry.speed, entry.radius);
                        if (dx * dx + dy * dy > r * r)
                            continue;
                    }
                    if (point) {
                        const float dx = entry.x - loX, dy = entry.y - loY;
                        if (dx * dx + dy * dy <= pointReachSq)
                            mark(entry.rank);
                    } else if (entry.x >= gx0 && entry.x <= gx1 && entry.y >= gy0 && entry.y <= gy1) {
                        mark(entry.rank);
                    }
                }
            }
        }
    }
    // Overflow agents are tested at their current centre, so no slack is needed. The negated
    // comparison lets a NaN centre through to the exact tests.
    for (TrafficAgent* agent : m_Overflow) {
        const Vec3& c = agent->m_Centre;
        if (agent->m_pManager == this && !(c.x < x0 || c.x > x1 || c.y < y0 || c.y > y1))
            mark(agent->m_Rank);
    }
    // Back into list order, so every sum and sort runs as the scan's does; an
    // agent both in the grid and moved out of its slack is found once.
    for (size_t word = firstWord; word <= lastWord && word < m_FoundBits.size(); ++word) {
        // Taking the lowest bit first gives ascending rank: rank 70 is word 1, bit 6. Each word is
        // zeroed as it is read, ready for the next question.
        uint64_t bits = m_FoundBits[word];
        m_FoundBits[word] = 0;
        while (bits) {
            out.push_back(m_ByRank[word * 64 + static_cast<size_t>(std::countr_zero(bits))]);
            bits &= bits - 1;
        }
    }
    ++m_GridQuestions;
    return true;
}

// Lists the agents that s must give way to and lacks the room to brake for, the most negative gap
// first.
void TrafficManager::CollectThreats(const TrafficAgent& s, std::vector<Threat>& out)
{
    out.clear();
    // Fixed obstacles never yield, so they have no threats.
    if (!s.IsEnabled() || s.m_MaxAcceleration < 0.0001f)
        return;
    // A threat lies within both inflated radii, the half unit and the braking
    // distance at the largest closing speed any pair can have.
    const Vec3 velocity = s.EntityVelocity();
    const float closing = Length(velocity) + m_SpeedBound;
    const float agility = MaxAcceleration(s);
    // With an agility of 0 this is infinite or NaN; Gather then declines and the whole list is
    // tested.
    const float reach =
        s.InflatedRadius() + m_LargestInflatedRadius + 0.5f + closing * closing / (2.0f * agility);
    const Vec3& c = s.GetCentre();
    const EntryReach limit{s.InflatedRadius() + 0.5f, Length(velocity), 1.0f / (2.0f * agility)};
    if (!Gather(c.x, c.y, c.x, c.y, reach * 1.001f + kReachMargin, m_Candidates, &limit))
        AllAgents(m_Candidates);
    // A candidate farther away than both radii, the half unit and the braking
    // distance at the whole relative speed (never below the closing speed)
    // leaves room to brake: it passes without the exact test. The headroom
    // covers that test's rounding.
    const bool quickPass = agility > 0.0f && std::isfinite(agility);
    const float invTwoAgility = quickPass ? 1.0f / (2.0f * agility) : 0.0f;
    const float ownReach = s.InflatedRadius() + 0.5f;
    for (const TrafficAgent* n : m_Candidates) {
        if (n == &s || SameEntity(*n, s))
            continue;
        if (quickPass) {
            const Vec3 rel = Sub(n->EntityVelocity(), velocity);
            const Vec3 d = Sub(n->GetCentre(), c);
            const float need = ownReach + n->InflatedRadius() + Dot(rel, rel) * invTwoAgility;
            const float room = need + std::fabs(need) * 1e-3f + 1e-3f;
            if (room < 0.0f || Dot(d, d) > room * room)
                continue;
        }
        // Most candidates leave room to brake: the yield rules come second.
        const float gap = BrakingGap(*n, s, velocity, agility);
        if (gap < 0.0f && TrafficAgent::Yields(s, *n))
            out.push_back({n, gap});
    }
    // Equal gaps keep list order, which ComputeAvoidance's float sums need for the same result on
    // each machine.
    std::stable_sort(out.begin(), out.end(), [](const Threat& a, const Threat& b) { return a.gap < b.gap; });
}

// Sums the three terms over all threats and is zero when nothing threatens. The entity check
// guards BodyPosition, both here and in Braking.
Vec3 TrafficManager::ComputeAvoidance(const TrafficAgent& agent, const Vec3& targetPosition)
{
    CollectThreats(agent, m_Threats);
    if (m_Threats.empty() || !agent.m_pEntity)
        return {};
    // The target is meant for the body's centroid while the tests use sphere centres, so it is
    // shifted by the offset between them.
    const Vec3 p = fvec::Add(targetPosition, Sub(agent.GetCentre(), BodyPosition(agent.m_pEntity)));
    Vec3 sum;
    for (const Threat& threat : m_Threats) {
        sum = fvec::Add(sum, Braking(agent, *threat.agent, m_FrameTime));
        sum = fvec::Add(sum, SteerAround(agent, *threat.agent, p));
        sum = fvec::Add(sum, OverlapPush(agent, *threat.agent));
    }
    return sum;
}

// First moves a target that lies inside another sphere out to its surface, then replaces it with a
// tangent point if a body blocks the way. The adjusted target is stored in out before the second
// step, so the early returns leave a usable plan.
void TrafficManager::PlanDetour(const TrafficAgent& a, const CombatWaypoint& target, MovementPlan& out)
{
    const Vec3 offset = a.m_pEntity ? Sub(a.GetCentre(), BodyPosition(a.m_pEntity)) : Vec3();
    const float ra = a.InflatedRadius();
    // A target inside another body's sphere moves to that sphere's surface.
    CombatWaypoint r = target;
    const Vec3 t = fvec::Add(target.Position, offset);
    const Vec3 ta = Sub(t, a.GetCentre());
    if (Length(ta) >= 0.0001f) {
        const float reach = m_LargestInflatedRadius + ra + 0.5f;
        const EntryReach limit{ra + 0.5f, 0.0f, 0.0f};
        if (!Gather(t.x, t.y, t.x, t.y, reach * 1.001f + kReachMargin, m_Candidates, &limit))
            AllAgents(m_Candidates);
        bool found = false;
        Vec3 best;
        float bestDistance = 0.0f;
        for (const TrafficAgent* o : m_Candidates) {
            // Bodies of lower priority are passed over, since by the priority rule in Yields they
            // give way to a.
            if (o == &a || !o->IsEnabled() || !a.IsEnabled() || (o->m_Mask & a.m_Mask) != 0 ||
                SameEntity(*o, a) || o->m_Priority < a.m_Priority)
                continue;
            // Example: radii 20 and 10 make a sphere of 30.5, and a target 12 from its centre
            // moves out along the same line to 30.5.
            const float radius = o->InflatedRadius() + ra + 0.5f;
            const Vec3 to = Sub(t, o->GetCentre());
            if (Length(to) > radius)
                continue;
            Vec3 u;
            if (Dot(to, to) >= 0.0001f)
                u = Unit(to);
            else {
                // A target at the very centre has no direction of its own, so it moves toward the
                // agent, or up if the agent sits there too.
                const Vec3 ao = Sub(a.GetCentre(), o->GetCentre());
                u = Dot(ao, ao) >= 0.0001f ? Unit(ao) : Vec3(0.0f, 0.0f, 1.0f);
            }
            const Vec3 projection = fvec::Add(o->GetCentre(), Scale(u, radius));
            const float distance = Length(Sub(projection, a.GetCentre()));
            if (!found || distance < bestDistance) {
                found = true;
                best = projection;
                bestDistance = distance;
            }
        }
        if (found)
            r.Position = Sub(best, offset);
    }
    out.m_Lead = Vec3();
    out.m_Waypoint = r;

    // The nearest body in the way that the agent gives way to.
    const Vec3 p = fvec::Add(r.Position, offset);
    const Vec3& ac = a.GetCentre();
    const float reach = ra + m_LargestInflatedRadius;
    // A blocker's centre lies within both radii of the path.
    const EntryReach limit{ra, 0.0f, 0.0f, true};
    if (!Gather(ac.x, ac.y, p.x, p.y, reach * 1.001f + kReachMargin, m_Candidates, &limit))
        AllAgents(m_Candidates);
    const TrafficAgent* blocker = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const TrafficAgent* o : m_Candidates) {
        if (o == &a || SameEntity(*o, a))
            continue;
        const float clearance = Length(Sub(o->GetCentre(), ac)) - o->InflatedRadius() - ra;
        // The cheap distance comparison comes first, so the path and yield tests run only for a
        // body nearer than the best so far.
        if (clearance < nearest && PathBlocked(a, p, *o) && TrafficAgent::Yields(a, *o)) {
            nearest = clearance;
            blocker = o;
        }
    }
    if (!blocker)
        return;

    // Fly to the tangent point of the blocker's sphere in the plane of the
    // path and the side to pass on.
    const Vec3 u = AvoidanceSide(ac, p, blocker->GetCentre(), blocker->IsPlanar());
    Vec3 d = Sub(p, ac);
    if (Dot(d, d) >= 0.00001f)
        d = Unit(d);
    // Normal of the plane through the agent that holds both the path and the passing side; the
    // detour stays in that plane.
    Vec3 n = Cross(d, u);
    if (Dot(n, n) >= 0.00001f)
        n = Unit(n);
    const float sphereRadius = blocker->InflatedRadius() + ra;
    const float planeDistance = Dot(Sub(blocker->GetCentre(), ac), n);
    // Squared radius of the circle in which that plane cuts the sphere; below 0 the plane misses
    // the sphere and the target stands.
    const float rr = sphereRadius * sphereRadius - planeDistance * planeDistance;
    if (rr < 0.0f)
        return;
    const Vec3 circleCentre = Sub(blocker->GetCentre(), Scale(n, planeDistance));
    const float circleRadius = std::sqrt(rr);
    const Vec3 e = Sub(circleCentre, ac);
    Vec3 point = circleCentre;
    if (Dot(e, e) >= 0.0001f) {
        const float el = Length(e);
        const Vec3 eh = Scale(e, 1.0f / el);
        const Vec3 th = Cross(eh, n);
        // At the circle's centre, the angle between the agent and the tangent point. Example: a
        // circle of radius 60 centred 100 ahead gives a cosine of 0.6, so the point is 100 - 36 =
        // 64 ahead and 48 to the side. The clamp keeps rounding from handing acos a value above 1.
        const float theta = std::acos(std::clamp(circleRadius / el, -1.0f, 1.0f));
        // The vector th points roughly against the chosen side, so subtracting it lands on that
        // side.
        point = Sub(Sub(circleCentre, Scale(eh, circleRadius * std::cos(theta))),
                    Scale(th, circleRadius * std::sin(theta)));
    }
    CombatWaypoint& w = out.m_Waypoint;
    w.Position = Sub(point, offset);
    const Vec3 side = Cross(Unit(Sub(w.Position, circleCentre)), n);
    const Vec3 forward = Dot(side, side) < 0.00001f ? Vec3(1.0f, 0.0f, 0.0f) : Unit(side);
    w.Orientation = LookRotation(forward, Vec3(0.0f, 0.0f, 1.0f));
    // The highest speed from which full thrust still stops at the target: 90 away with
    // acceleration 20 gives the root of 3600, which is 60.
    w.Velocity = Scale(forward, std::sqrt(2.0f * MaxAcceleration(a) * Length(Sub(r.Position, w.Position))));
    w.RotVelocity = Vec3();
    w.Flags = r.Flags;
}
