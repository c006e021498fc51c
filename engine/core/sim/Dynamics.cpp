#include "engine/core/sim/Dynamics.h"

#include "engine/core/Geometry.h"
#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"

#include <algorithm>
#include <cmath>

using lockstep::Cross;
using lockstep::Dot;
using lockstep::F;
using lockstep::Sub;

namespace {

inline float Component(const Vec3& v, int k)
{
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

// Largest cells per level: keeps a bad field size from exhausting memory.
constexpr int64_t kMaxCellsPerLevel = int64_t(1) << 22;

const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};

} // namespace

Dynamics* Dynamics::Create(const DynamicsParams& params)
{
    Dynamics* world = new Dynamics();
    if (!world->Init(params)) {
        world->Release();
        return nullptr;
    }
    return world;
}

Dynamics::~Dynamics()
{
    // Bodies outlive the world in their entities: let them go cleanly.
    for (RigidBody* body : m_Bodies) {
        body->m_pWorld = nullptr;
        body->m_Slot = -1;
    }
}

bool Dynamics::Init(const DynamicsParams& params)
{
    if (params.maxBodies < 0 || params.cellSize < kFloatEpsilon || params.levelCount < 1 ||
        params.levelFitLow < kFloatEpsilon || params.levelFitLow >= 1.0f || params.levelFitHigh < 1.0f)
        return false;
    if (params.maxBodies > kMaxBodiesLimit) {
        LogWarning("Dynamics: max bodies %d above %d\n", params.maxBodies, kMaxBodiesLimit);
        return false;
    }
    Vec3 lo, hi;
    for (int k = 0; k < 3; ++k) {
        const float a = Component(params.boundsMin, k);
        const float b = Component(params.boundsMax, k);
        const float mn = std::fmin(a, b);
        if (!(static_cast<double>(b) - mn >= kFloatEpsilon))
            return false;
        (k == 0 ? lo.x : (k == 1 ? lo.y : lo.z)) = mn;
        (k == 0 ? hi.x : (k == 1 ? hi.y : hi.z)) = b;
    }
    m_LevelFitLow = params.levelFitLow;
    m_LevelFitHigh = params.levelFitHigh;
    m_Slots.assign(params.maxBodies, nullptr);
    m_SlotLevels.assign(params.maxBodies, 0);
    m_SpinBounds.assign(params.maxBodies, 0.0);
    m_SlotSpeeds.assign(params.maxBodies, 0.0);
    m_SlotAccels.assign(params.maxBodies, 0.0);
    m_SpinStamps.assign(params.maxBodies, 0);
    m_SpinPass = 0;
    m_Bodies.clear();
    m_Levels.clear();
    m_Levels.resize(params.levelCount);
    for (int32_t level = 0; level < params.levelCount; ++level) {
        GridLevel& g = m_Levels[level];
        const double scale = std::ldexp(1.0, level) / params.cellSize;
        int64_t n[3];
        for (int k = 0; k < 3; ++k) {
            const double extent = static_cast<double>(Component(hi, k)) - Component(lo, k);
            const double cells = std::ceil(extent * scale);
            if (!(cells >= 1.0) || cells > static_cast<double>(kMaxCellsPerLevel))
                return false;
            n[k] = static_cast<int64_t>(cells);
        }
        if (n[0] * n[1] * n[2] > kMaxCellsPerLevel) {
            LogWarning("Dynamics: grid level %d too large\n", level);
            return false;
        }
        g.origin = lo;
        for (int k = 0; k < 3; ++k)
            g.last[k] = static_cast<int32_t>(n[k] - 1);
        g.invCellSize = F(scale);
        g.strideY = static_cast<int32_t>(n[0]);
        g.strideZ = static_cast<int32_t>(n[0] * n[1]);
        g.cells.assign(static_cast<size_t>(n[0] * n[1] * n[2]), {});
    }
    const size_t slots = static_cast<size_t>(params.maxBodies);
    m_Pairs.assign(slots > 1 ? slots * (slots - 1) / 2 : 0, PairEntry{});
    m_Heap.clear();
    m_Heap.reserve(256);
    m_Stats = DynamicsStats{};
    m_Now = 0.0f;
    return true;
}

int32_t Dynamics::FindFreeSlot() const
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (!m_Slots[i])
            return static_cast<int32_t>(i);
    return -1;
}

Dynamics::PairEntry& Dynamics::Pair(int32_t slotA, int32_t slotB)
{
    const size_t i = static_cast<size_t>(std::min(slotA, slotB));
    const size_t j = static_cast<size_t>(std::max(slotA, slotB));
    return m_Pairs[i + j * (j - 1) / 2];
}

const Dynamics::PairEntry* Dynamics::FindPair(int32_t slotA, int32_t slotB) const
{
    const int32_t n = static_cast<int32_t>(m_Slots.size());
    if (slotA == slotB || slotA < 0 || slotB < 0 || slotA >= n || slotB >= n)
        return nullptr;
    return &const_cast<Dynamics*>(this)->Pair(slotA, slotB);
}

int32_t Dynamics::GetSharedCells(int32_t slotA, int32_t slotB) const
{
    const PairEntry* p = FindPair(slotA, slotB);
    return p ? static_cast<int32_t>(p->sharedCells) : 0;
}

bool Dynamics::IsPairScheduled(int32_t slotA, int32_t slotB) const
{
    const PairEntry* p = FindPair(slotA, slotB);
    return p && (p->flags & kInHeap);
}

bool Dynamics::AddBody(RigidBody* body)
{
    if (!body)
        return false;
    if (body->m_pWorld) {
        LogWarning("Dynamics: Can't add body belonging to other simulation\n");
        return false;
    }
    const int32_t slot = FindFreeSlot();
    if (slot < 0) {
        LogWarning("Dynamics: max bodies\n");
        return false;
    }
    m_Bodies.push_back(body);
    m_Slots[slot] = body;
    body->m_pWorld = this;
    body->m_Slot = slot;
    body->UpdateRadius();
    // Filed where it stands, so that bodies added together in one frame pair up
    // only with their neighbours.
    SweptBox(*body, 0.0f, body->m_SweptMin, body->m_SweptMax);
    body->m_GridLevel = ChooseLevel(*body);
    m_SlotLevels[slot] = body->m_GridLevel;
    InsertIntoGrid(*body, body->m_GridLevel, body->m_SweptMin, body->m_SweptMax);
    ++m_Stats.bodies;
    return true;
}

bool Dynamics::RemoveBody(RigidBody* body)
{
    if (!body || !body->m_pWorld)
        return false;
    if (body->m_pWorld != this) {
        LogWarning("Dynamics: Can't remove other simulation's body\n");
        return false;
    }
    RemoveFromGrid(*body, body->m_GridLevel, body->m_SweptMin, body->m_SweptMax);
    m_Bodies.erase(std::find(m_Bodies.begin(), m_Bodies.end(), body));
    if (body->m_Slot >= 0 && body->m_Slot < static_cast<int32_t>(m_Slots.size()))
        m_Slots[body->m_Slot] = nullptr;
    body->m_pWorld = nullptr;
    body->m_Slot = -1;
    --m_Stats.bodies;
    return true;
}

void Dynamics::Step(float dt, DynamicsContactCallback callback, void* context)
{
    // A non-finite step would poison the clock and every scheduled time.
    if (!std::isfinite(dt))
        dt = 0.0f;
    const float target = F(static_cast<double>(m_Now) + dt);
    m_Stats.contacts = 0;
    while (static_cast<double>(target) - m_Now > kFloatEpsilon) {
        const float before = m_Now;
        StepTo(target, callback, context);
        if (m_Now == before)
            break;
    }
    m_Now = target;
    m_Stats.timeToNextCheck = m_Heap.empty() ? -1.0f : F(static_cast<double>(m_Heap.front()->time) - target);
}

void Dynamics::StepTo(float target, DynamicsContactCallback callback, void* context)
{
    const float h = F(static_cast<double>(target) - m_Now);
    for (RigidBody* body : m_Bodies) {
        body->UpdateRadius();
        Vec3 lo, hi;
        SweptBox(*body, h, lo, hi);
        const int32_t level = ChooseLevel(*body);
        // Most bodies keep their cells from one step to the next; filing them
        // anew would add and take back the same counts.
        if (!SameCells(level, lo, hi, body->m_GridLevel, body->m_SweptMin, body->m_SweptMax)) {
            // File the new cells before leaving the old, so that pairs which
            // stay together never drop to zero shared cells.
            InsertIntoGrid(*body, level, lo, hi);
            RemoveFromGrid(*body, body->m_GridLevel, body->m_SweptMin, body->m_SweptMax);
        }
        body->m_SweptMin = lo;
        body->m_SweptMax = hi;
        body->m_GridLevel = level;
        m_SlotLevels[body->m_Slot] = level;
        const Vec3& p = body->m_ActiveConfig.m_Momentum;
        const Vec3& f = body->m_NetForce;
        m_SlotSpeeds[body->m_Slot] = static_cast<double>(body->m_InvMass) * std::sqrt(Dot(p, p));
        m_SlotAccels[body->m_Slot] = static_cast<double>(body->m_InvMass) * std::sqrt(Dot(f, f));
    }
    Advance(h, callback, context);
}

void Dynamics::SweptBox(const RigidBody& body, float h, Vec3& lo, Vec3& hi) const
{
    const Vec3& c = body.m_ActiveConfig.m_Centroid;
    const double im = body.m_InvMass;
    const double dh = h;
    Vec3 end;
    {
        const Vec3& p = body.m_ActiveConfig.m_Momentum;
        const Vec3& f = body.m_NetForce;
        const float v[3] = {F(im * p.x), F(im * p.y), F(im * p.z)};
        const float a[3] = {F(im * f.x), F(im * f.y), F(im * f.z)};
        end = Vec3(F(c.x + dh * (v[0] + dh * a[0] / 2.0)), F(c.y + dh * (v[1] + dh * a[1] / 2.0)),
                   F(c.z + dh * (v[2] + dh * a[2] / 2.0)));
    }
    const double r = body.m_Radius;
    lo = Vec3(F(std::fmin(c.x, end.x) - r), F(std::fmin(c.y, end.y) - r), F(std::fmin(c.z, end.z) - r));
    hi = Vec3(F(std::fmax(c.x, end.x) + r), F(std::fmax(c.y, end.y) + r), F(std::fmax(c.z, end.z) + r));
}

int32_t Dynamics::ChooseLevel(const RigidBody& body) const
{
    const double e = std::fmax(std::fmax(static_cast<double>(body.m_SweptMax.x) - body.m_SweptMin.x,
                                         static_cast<double>(body.m_SweptMax.y) - body.m_SweptMin.y),
                               static_cast<double>(body.m_SweptMax.z) - body.m_SweptMin.z);
    for (size_t k = 0; k < m_Levels.size(); ++k) {
        const float cells = F(e * m_Levels[k].invCellSize);
        if (cells > m_LevelFitLow && cells <= m_LevelFitHigh)
            return static_cast<int32_t>(k);
    }
    return 0;
}

void Dynamics::CellRange(const GridLevel& g, const Vec3& lo, const Vec3& hi, int32_t from[3],
                         int32_t to[3]) const
{
    for (int k = 0; k < 3; ++k) {
        const double o = Component(g.origin, k);
        const double a = (Component(lo, k) - o) * g.invCellSize;
        const double b = (Component(hi, k) - o) * g.invCellSize;
        // Clamp before truncating, so far-off or non-finite values stay in range.
        const double last = g.last[k];
        from[k] = static_cast<int32_t>(std::trunc(a > 0.0 ? (a < last ? a : last) : 0.0));
        to[k] = static_cast<int32_t>(std::trunc(b > 0.0 ? (b < last ? b : last) : 0.0));
    }
}

bool Dynamics::SameCells(int32_t level, const Vec3& lo, const Vec3& hi, int32_t oldLevel, const Vec3& oldLo,
                         const Vec3& oldHi) const
{
    if (level != oldLevel)
        return false;
    for (int32_t k = 0; k <= level && k < static_cast<int32_t>(m_Levels.size()); ++k) {
        int32_t from[3], to[3], oldFrom[3], oldTo[3];
        CellRange(m_Levels[k], lo, hi, from, to);
        CellRange(m_Levels[k], oldLo, oldHi, oldFrom, oldTo);
        for (int a = 0; a < 3; ++a)
            if (from[a] != oldFrom[a] || to[a] != oldTo[a])
                return false;
    }
    return true;
}

// Walks every cell the box covers at each level up to the body's. In each cell
// onPair(pair, otherSlot) runs for every other body whose pair is counted at
// that level (the lower of the two bodies' levels), then onCell(cell, own) with
// the body's own entry, or cell.end() when it has none there. The levels are
// read from the slot table rather than the bodies: the coarse cells hold many
// bodies that are merely passed over.
template <typename OnPair, typename OnCell> void Dynamics::VisitGridCells(int32_t self, int32_t level,
                                                                          const Vec3& lo, const Vec3& hi,
                                                                          OnPair onPair, OnCell onCell)
{
    for (int32_t k = 0; k <= level && k < static_cast<int32_t>(m_Levels.size()); ++k) {
        GridLevel& g = m_Levels[k];
        int32_t from[3], to[3];
        CellRange(g, lo, hi, from, to);
        for (int32_t x = from[0]; x <= to[0]; ++x)
            for (int32_t y = from[1]; y <= to[1]; ++y)
                for (int32_t z = from[2]; z <= to[2]; ++z) {
                    std::vector<CellEntry>& cell =
                        g.cells[static_cast<size_t>(x + y * g.strideY + z * g.strideZ)];
                    auto own = cell.end();
                    for (auto it = cell.begin(); it != cell.end(); ++it) {
                        if (it->slot == self) {
                            own = it;
                            continue;
                        }
                        if (std::min(m_SlotLevels[it->slot], level) != k)
                            continue;
                        onPair(Pair(self, it->slot), it->slot);
                    }
                    onCell(cell, own);
                }
    }
}

void Dynamics::InsertIntoGrid(RigidBody& body, int32_t level, const Vec3& lo, const Vec3& hi)
{
    const int32_t self = body.m_Slot;
    VisitGridCells(
        self, level, lo, hi,
        [&](PairEntry& pair, int32_t otherSlot) {
            ++pair.sharedCells;
            ++m_Stats.sharedCells;
            if (pair.sharedCells != 1 || (pair.flags & kInHeap))
                return;
            const RigidBody& other = *m_Slots[otherSlot];
            if (body.m_AmalgamID != other.m_AmalgamID) {
                pair.time = F(static_cast<double>(m_Now) + TimeToContact(body, other));
                pair.slotA = static_cast<uint16_t>(self);
                pair.slotB = static_cast<uint16_t>(otherSlot);
                PushHeap(&pair);
                ++m_Stats.heapPairs;
            }
        },
        [&](std::vector<CellEntry>& cell, std::vector<CellEntry>::iterator own) {
            if (own != cell.end()) {
                ++own->count;
            } else {
                auto at = std::lower_bound(cell.begin(), cell.end(), self,
                                           [](const CellEntry& e, int32_t s) { return e.slot < s; });
                cell.insert(at, CellEntry{self, 1});
            }
        });
}

void Dynamics::RemoveFromGrid(RigidBody& body, int32_t level, const Vec3& lo, const Vec3& hi)
{
    VisitGridCells(
        body.m_Slot, level, lo, hi,
        [&](PairEntry& pair, int32_t) {
            if (pair.sharedCells > 0) {
                --pair.sharedCells;
                --m_Stats.sharedCells;
            }
        },
        [](std::vector<CellEntry>& cell, std::vector<CellEntry>::iterator own) {
            if (own != cell.end() && --own->count <= 0)
                cell.erase(own);
        });
}

bool Dynamics::HeapLater(const PairEntry* x, const PairEntry* y) const
{
    if (x->time != y->time)
        return x->time > y->time;
    return (x - m_Pairs.data()) > (y - m_Pairs.data());
}

void Dynamics::PushHeap(PairEntry* entry)
{
    entry->flags = (entry->flags | kInHeap) & ~kTimeIsBound;
    m_Heap.push_back(entry);
    std::push_heap(m_Heap.begin(), m_Heap.end(),
                   [this](const PairEntry* a, const PairEntry* b) { return HeapLater(a, b); });
}

Dynamics::PairEntry* Dynamics::PopHeap()
{
    std::pop_heap(m_Heap.begin(), m_Heap.end(),
                  [this](const PairEntry* a, const PairEntry* b) { return HeapLater(a, b); });
    PairEntry* top = m_Heap.back();
    m_Heap.pop_back();
    top->flags &= ~kInHeap;
    return top;
}

void Dynamics::Advance(float h, DynamicsContactCallback callback, void* context)
{
    // Drop pairs whose bodies left or no longer share a cell (the grid schedules
    // them again when they meet), and re-estimate the rest from the current
    // state. Keeping parted pairs would let the queue grow with the square of
    // the body count.
    if (++m_SpinPass == 0) {
        std::fill(m_SpinStamps.begin(), m_SpinStamps.end(), 0u);
        m_SpinPass = 1;
    }
    // A pair that cannot fall due in this step keeps a cheap lower bound of its
    // time in place of the exact one: it is not checked before the next step,
    // which estimates it again. Only the earliest entry that is not due needs
    // its exact time (for the time to the next check), so it is settled below.
    const float end = F(static_cast<double>(m_Now) + h);
    size_t kept = 0;
    for (PairEntry* entry : m_Heap) {
        RigidBody* a = m_Slots[entry->slotA];
        RigidBody* b = m_Slots[entry->slotB];
        if (!a || !b || entry->sharedCells == 0) {
            entry->flags &= ~(kInHeap | kTimeIsBound);
            --m_Stats.heapPairs;
            continue;
        }
        // Most pairs sharing a cell are apart by more than a step's travel:
        // their spheres tell so before any hull is looked at.
        float early = F(static_cast<double>(m_Now) + SphereContactTimeBound(*a, *b));
        if (early > end || ContactBoundClearsStep(*a, *b, end, early)) {
            entry->time = early;
            entry->flags |= kTimeIsBound;
        } else {
            entry->time = F(static_cast<double>(m_Now) +
                            TimeToContact(*a, SpinBound(entry->slotA), *b, SpinBound(entry->slotB)));
            entry->flags &= ~kTimeIsBound;
        }
        m_Heap[kept++] = entry;
    }
    m_Heap.resize(kept);
    std::make_heap(m_Heap.begin(), m_Heap.end(),
                   [this](const PairEntry* a, const PairEntry* b) { return HeapLater(a, b); });
    // Entries due in this step are set aside until the earliest of the rest
    // holds its exact time; a bound never exceeds the exact time, so that
    // entry is then the earliest of all.
    m_Due.clear();
    while (!m_Heap.empty()) {
        PairEntry* top = m_Heap.front();
        if (top->flags & kTimeIsBound) {
            PopHeap();
            top->time =
                F(static_cast<double>(m_Now) + TimeToContact(*m_Slots[top->slotA], SpinBound(top->slotA),
                                                             *m_Slots[top->slotB], SpinBound(top->slotB)));
            PushHeap(top);
        } else if (top->time <= end) {
            m_Due.push_back(PopHeap());
        } else {
            break;
        }
    }
    for (PairEntry* entry : m_Due)
        PushHeap(entry);

    for (RigidBody* body : m_Bodies)
        RigidBody::Integrate(body->m_ActiveConfig, body->m_ActiveConfig, body->m_InvMass, body->m_InvRotMass,
                             body->m_NetForce, body->m_NetTorque, h);

    m_Now = F(static_cast<double>(m_Now) + h);
    m_bStepping = true;
    while (!m_Heap.empty() && m_Heap.front()->time <= m_Now) {
        PairEntry* entry = PopHeap();
        RigidBody* a = m_Slots[entry->slotA];
        RigidBody* b = m_Slots[entry->slotB];
        // A pair that no longer shares a cell cannot touch: it leaves unchecked.
        if (!a || !b || entry->sharedCells == 0) {
            --m_Stats.heapPairs;
            continue;
        }
        m_Stats.contacts += CollideBodies(*a, *b, callback, context);
        float next = F(static_cast<double>(m_Now) + std::fmax(TimeToContact(*a, *b), h));
        // Late in a long battle now + h can round back to now; never loop on it.
        if (!(next > m_Now))
            next = std::nextafter(m_Now, kFloatMax);
        entry->time = next;
        PushHeap(entry);
    }
    m_bStepping = false;
}

double Dynamics::SpinBound(int32_t slot)
{
    if (m_SpinStamps[slot] != m_SpinPass) {
        m_SpinStamps[slot] = m_SpinPass;
        m_SpinBounds[slot] = AngularSpeedBound(*m_Slots[slot]);
    }
    return m_SpinBounds[slot];
}

// At least AngularSpeedBound: with R orthonormal, W = R^T D R has norm max(1/I),
// so |w| <= |L| max(1/I), and scaling by I and then by max(1/I) adds
// max(I) max(1/I). Rounding and a quaternion slightly off unit length are
// covered by a margin; -1 when the body's values allow no such bound.
double Dynamics::SpinUpperBound(const RigidBody& body) const
{
    const Quat& q = body.m_ActiveConfig.m_Orientation;
    const double qq = static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                      static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w;
    const Vec3& I = body.m_RotMass;
    const Vec3& inv = body.m_InvRotMass;
    const double minI = std::fmin(std::fmin(I.x, I.y), I.z), maxI = std::fmax(std::fmax(I.x, I.y), I.z);
    const double minInv = std::fmin(std::fmin(inv.x, inv.y), inv.z);
    const double maxInv = std::fmax(std::fmax(inv.x, inv.y), inv.z);
    if (!(std::fabs(qq - 1.0) <= 1e-3 && minI > 0.0 && minInv > 0.0))
        return -1.0;
    const Vec3& L = body.m_ActiveConfig.m_RotMomentum;
    return std::sqrt(Dot(L, L)) * maxInv * maxInv * maxI * 1.05;
}

bool Dynamics::ContactBoundClearsStep(const RigidBody& a, const RigidBody& b, float end, float& early) const
{
    const double spinA = SpinUpperBound(a), spinB = SpinUpperBound(b);
    early = m_Now;
    if (spinA < 0.0 || spinB < 0.0)
        return F(static_cast<double>(m_Now) + 0.0) > end;
    double best = kNoContactBound;
    bool any = false;
    for (BoxHull* ha = a.FirstHull(); ha; ha = a.NextHull(ha))
        for (BoxHull* hb = b.FirstHull(); hb; hb = b.NextHull(hb)) {
            const double bound = HullContactTimeBound(a, spinA, ha->m_Box, b, spinB, hb->m_Box);
            // The least bound is no later than this one: within the step
            // already, so the rest need not be looked at.
            if (F(static_cast<double>(m_Now) + bound) <= end)
                return false;
            best = std::fmin(best, bound);
            any = true;
        }
    early = F(static_cast<double>(m_Now) + (any ? best : 0.0));
    return early > end;
}

// The hulls lie within each body's radius of its centroid and keep still
// during a step, so the spheres part the hulls until they meet. The centres
// close no faster than the whole speeds and accelerations allow (positions
// move by the speed from before the force, so the full acceleration rather
// than half of it); halved to stay clear of rounding like the hull bound.
double Dynamics::SphereContactTimeBound(const RigidBody& a, const RigidBody& b) const
{
    const Vec3 d = Sub(b.m_ActiveConfig.m_Centroid, a.m_ActiveConfig.m_Centroid);
    const double reach = (static_cast<double>(a.m_Radius) + b.m_Radius) * (1.0 + 1e-4) + 1e-3;
    const double gap = std::sqrt(Dot(d, d)) - reach;
    if (!(gap > 0.0))
        return 0.0;
    const double speed = (m_SlotSpeeds[a.m_Slot] + m_SlotSpeeds[b.m_Slot]) * (1.0 + 1e-4);
    const double accel = (m_SlotAccels[a.m_Slot] + m_SlotAccels[b.m_Slot]) * (1.0 + 1e-4);
    if (!(speed >= 0.0 && accel >= 0.0 && speed < 1e15 && accel < 1e30))
        return 0.0;
    const double t = 2.0 * gap / (speed + std::sqrt(speed * speed + 4.0 * accel * gap));
    return std::fmin(0.5 * t, kNoContactBound);
}

// The full estimate separates the hulls along the best of fifteen axes; the six
// face axes, projected the same way, give a distance that is never larger. The
// bodies cannot close faster than their whole speeds and forces allow along an
// axis of any direction, and the axes are no longer than the longest face axis
// (the others are of unit length). The time to close that distance, halved to
// stay clear of rounding in the exact solution, is never later than the exact
// time. 0 when no such bound can be given.
double Dynamics::HullContactTimeBound(const RigidBody& a, double spinA, const OrientedBox& hullA,
                                      const RigidBody& b, double spinB, const OrientedBox& hullB) const
{
    float d = 0.0f;
    double scale = 1.0;
    for (int i = 0; i < 6; ++i) {
        const Vec3& axis = i < 3 ? hullA.axis[i] : hullB.axis[i - 3];
        const OBBInterval pa = OBBProject(axis, hullA);
        const OBBInterval pb = OBBProject(axis, hullB);
        const float sep = pa.max < pb.min ? F(static_cast<double>(pb.min) - pa.max)
                                          : F(static_cast<double>(pa.min) - pb.max);
        if (sep >= d)
            d = sep;
        scale = std::fmax(scale, std::sqrt(Dot(axis, axis)));
    }
    if (!(d > 0.0f))
        return 0.0;
    const double slack = 1.0 + 1e-4;
    const double ima = a.m_InvMass, imb = b.m_InvMass;
    const Vec3 &pa = a.m_ActiveConfig.m_Momentum, &pb = b.m_ActiveConfig.m_Momentum;
    const double accel = 0.5 *
                         (ima * std::sqrt(Dot(a.m_NetForce, a.m_NetForce)) +
                          imb * std::sqrt(Dot(b.m_NetForce, b.m_NetForce))) *
                         scale * slack;
    const double speed = ((ima * std::sqrt(Dot(pa, pa)) + imb * std::sqrt(Dot(pb, pb))) * scale +
                          spinA * a.m_Radius + spinB * b.m_Radius) *
                         slack;
    // Keep to sizes where the exact solution loses no more than a few percent
    // to rounding (and never finds a root at 0 that is really below it).
    if (!(accel >= 0.0 && speed >= 0.0 && speed * speed < 1e10 * d && accel < 1e30))
        return 0.0;
    const double t = 2.0 * d / (speed + std::sqrt(speed * speed + 4.0 * accel * d));
    return std::fmin(0.5 * t, kNoContactBound);
}

float Dynamics::TimeToContact(const RigidBody& a, const RigidBody& b) const
{
    return TimeToContact(a, AngularSpeedBound(a), b, AngularSpeedBound(b));
}

float Dynamics::TimeToContact(const RigidBody& a, double spinA, const RigidBody& b, double spinB) const
{
    float best = kFloatMax;
    for (BoxHull* ha = a.FirstHull(); ha; ha = a.NextHull(ha))
        for (BoxHull* hb = b.FirstHull(); hb; hb = b.NextHull(hb)) {
            const float t = HullTimeToContact(a, spinA, ha->m_Box, b, spinB, hb->m_Box);
            if (t < best)
                best = t;
        }
    return best;
}

float Dynamics::HullTimeToContact(const RigidBody& a, double spinA, const OrientedBox& hullA,
                                  const RigidBody& b, double spinB, const OrientedBox& hullB) const
{
    Vec3 n;
    float d = 0.0f;
    OBBSeparation(hullA, hullB, n, d);
    if (!(d > 0.0f))
        return 0.0f;
    double accelA, speedA, accelB, speedB;
    MotionBound(a, spinA, n, accelA, speedA);
    MotionBound(b, spinB, Vec3(-n.x, -n.y, -n.z), accelB, speedB);
    float t0 = 0.0f, t1 = 0.0f;
    const int roots = SolveQuadratic(F(accelA + accelB), F(speedA + speedB), -d, t0, t1);
    float best = kFloatMax;
    if (roots >= 1 && t0 >= 0.0f)
        best = t0;
    if (roots >= 2 && t1 >= 0.0f && t1 < best)
        best = t1;
    return best;
}

void Dynamics::MotionBound(const RigidBody& body, double spin, const Vec3& n, double& accel,
                           double& speed) const
{
    // The closing acceleration is force over mass: a heavy body is no faster to
    // arrive than its force allows, and a light one no slower.
    accel = F(0.5 * (static_cast<double>(body.m_InvMass) * Dot(body.m_NetForce, n)));
    speed = F(static_cast<double>(body.m_InvMass) * Dot(body.m_ActiveConfig.m_Momentum, n) +
              spin * body.m_Radius);
}

double Dynamics::AngularSpeedBound(const RigidBody& body) const
{
    Vec3 omega;
    body.GetAngularVelocity(omega);
    const Vec3& I = body.m_RotMass;
    const Vec3& inv = body.m_InvRotMass;
    const double x = static_cast<double>(omega.x) * I.x;
    const double y = static_cast<double>(omega.y) * I.y;
    const double z = static_cast<double>(omega.z) * I.z;
    const double maxInv = std::fmax(std::fmax(inv.x, inv.y), inv.z);
    return F(std::sqrt(x * x + y * y + z * z) * maxInv);
}

float Dynamics::ImpulseMagnitude(const RigidBody& a, const RigidBody& b, float vrel, const Vec3& rA,
                                 const Vec3& rB, const Vec3& n) const
{
    Mat3 wa, wb;
    a.GetWorldInvInertia(wa);
    b.GetWorldInvInertia(wb);
    Vec3 ta, tb;
    Mat3TransformVec(ta, wa, Cross(rA, n));
    Mat3TransformVec(tb, wb, Cross(rB, n));
    const double denom =
        static_cast<double>(a.m_InvMass) + b.m_InvMass + Dot(n, Cross(ta, rA)) + Dot(n, Cross(tb, rB));
    return F(-(1.0 + kRestitution) * vrel / denom);
}

int Dynamics::CollideBodies(RigidBody& a, RigidBody& b, DynamicsContactCallback callback, void* context)
{
    if (a.m_AmalgamID == b.m_AmalgamID || !(a.m_Flags & RigidBody::FLAG_COLLIDES) ||
        !(b.m_Flags & RigidBody::FLAG_COLLIDES))
        return 0;
    int contacts = 0;
    for (BoxHull* ha = a.FirstHull(); ha; ha = a.NextHull(ha))
        for (BoxHull* hb = b.FirstHull(); hb; hb = b.NextHull(hb)) {
            Vec3 n, p;
            float depth = 0.0f;
            if (!OBBsIntersect(ha->m_Box, hb->m_Box, &n, &depth, &p))
                continue;
            const Vec3 rA = Sub(p, a.m_ActiveConfig.m_Centroid);
            const Vec3 rB = Sub(p, b.m_ActiveConfig.m_Centroid);
            Vec3 wA, wB;
            a.GetAngularVelocity(wA);
            b.GetAngularVelocity(wB);
            const Vec3 spinA = Cross(wA, rA);
            const Vec3 spinB = Cross(wB, rB);
            const Vec3& pA = a.m_ActiveConfig.m_Momentum;
            const Vec3& pB = b.m_ActiveConfig.m_Momentum;
            const double ima = a.m_InvMass, imb = b.m_InvMass;
            const Vec3 vA(F(ima * pA.x + spinA.x), F(ima * pA.y + spinA.y), F(ima * pA.z + spinA.z));
            const Vec3 vB(F(imb * pB.x + spinB.x), F(imb * pB.y + spinB.y), F(imb * pB.z + spinB.z));
            const float vrel = F(Dot(Sub(vA, vB), n));
            if (vrel > -1e-6f)
                continue;
            const float j = ImpulseMagnitude(a, b, vrel, rA, rB, n);
            if (j > kFloatEpsilon) {
                a.ApplyImpulse(j, rA, n);
                b.ApplyImpulse(-j, rB, n);
            }
            if (callback)
                callback(context, &a, &b, -vrel, p, n);
            ++contacts;
        }
    return contacts;
}

bool Dynamics::GetStats(DynamicsStats& out) const
{
    out = m_Stats;
    return true;
}

void Dynamics::DebugDraw(IDynamicsPainter& painter)
{
    painter.Begin();
    Vec3 corners[8];
    for (RigidBody* body : m_Bodies) {
        const Vec3& lo = body->m_SweptMin;
        const Vec3& hi = body->m_SweptMax;
        for (int i = 0; i < 8; ++i)
            corners[i] = Vec3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        painter.DrawLineBox(corners, kRed);
        for (BoxHull* h = body->FirstHull(); h; h = body->NextHull(h)) {
            for (int i = 0; i < 8; ++i)
                OBBCorner(corners[i], h->m_Box, i);
            painter.DrawLineBox(corners, kGrey);
        }
    }
    painter.End();
}
