/*
 * Builds the triangles where a sampled field crosses a level, by marching cubes on a grid with
 * 16-bit coordinates. From each seed SeedCell steps along +x until a cell produces triangles, and
 * WalkSurface spreads from there through neighbouring cells, so the field is not evaluated over
 * the whole volume. Both work on one map keyed by grid point, whose entries hold the sampled value
 * and the walk's marks. GenerateIsoSurface uses one generator for its seeds, so a cell walked from
 * one seed is not emitted again from another.
 */
#include "engine/fx/IsoSurfaceGenerator.h"

#include "engine/core/Log.h"
#include "engine/fx/MarchingCubesTables.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kLevelTolerance = 0.00001f;
constexpr uint8_t kNoDirection = 255;
constexpr int kDirectionCount = 26;
// Triangles between two calls of the progress callback.
constexpr size_t kProgressInterval = 3000;

// The six face neighbours, the twelve edge neighbours, then the eight corner
// neighbours, in the order the walk tries them.
constexpr int kDirections[kDirectionCount][3] = {
    {-1, 0, 0},  {0, -1, 0},  {0, 0, -1}, {0, 0, 1},   {0, 1, 0},    {1, 0, 0},   {-1, -1, 0},
    {-1, 0, -1}, {-1, 0, 1},  {-1, 1, 0}, {0, -1, -1}, {0, -1, 1},   {0, 1, -1},  {0, 1, 1},
    {1, -1, 0},  {1, 0, -1},  {1, 0, 1},  {1, 1, 0},   {-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1},
    {-1, 1, 1},  {1, -1, -1}, {1, -1, 1}, {1, 1, -1},  {1, 1, 1}};

// The order fixes which bit each corner sets in PolygoniseCell's cube index, so it has to agree
// with the edge and triangle tables.
constexpr int kCornerOffsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                      {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};

int OppositeDirection(int direction)
{
    for (int other = 0; other < kDirectionCount; ++other)
        if (kDirections[other][0] == -kDirections[direction][0] &&
            kDirections[other][1] == -kDirections[direction][1] &&
            kDirections[other][2] == -kDirections[direction][2])
            return other;
    return direction;
}

// False when the step would leave the 16-bit grid.
bool Step(int16_t& i, int16_t& j, int16_t& k, int direction)
{
    const int ni = i + kDirections[direction][0];
    const int nj = j + kDirections[direction][1];
    const int nk = k + kDirections[direction][2];
    if (ni < INT16_MIN || ni > INT16_MAX || nj < INT16_MIN || nj > INT16_MAX || nk < INT16_MIN ||
        nk > INT16_MAX)
        return false;
    i = static_cast<int16_t>(ni);
    j = static_cast<int16_t>(nj);
    k = static_cast<int16_t>(nk);
    return true;
}

// Truncates toward zero into the 16-bit grid; a value outside it (or NaN)
// is held at the nearest end.
int16_t ToGrid(float value)
{
    if (!(value > static_cast<float>(INT16_MIN)))
        return INT16_MIN;
    if (value >= static_cast<float>(INT16_MAX))
        return INT16_MAX;
    return static_cast<int16_t>(value);
}

Vec3 Crossing(const Vec3& p, const Vec3& q, float a, float b, float iso)
{
    // A corner within the tolerance of the level is taken as the crossing itself, and nearly equal
    // end values do not reach the division. With a = 0.2, b = 0.6 and iso = 0.3, t is 0.25, a
    // quarter of the way from p to q.
    if (std::fabs(iso - a) < kLevelTolerance)
        return p;
    if (std::fabs(iso - b) < kLevelTolerance)
        return q;
    if (std::fabs(a - b) < kLevelTolerance)
        return p;
    const float t = (iso - a) / (b - a);
    return Vec3(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z));
}

} // namespace

// An entry serves two roles: m_Value is the field at the grid point, with FLT_MAX meaning not yet
// sampled, and the other members are the walk's marks for the cell whose lowest corner is that
// point. m_ParentDirection is the step that led into the cell; following these steps backwards
// takes the place of a recursion stack.
struct IsoSurfaceGenerator::Sample {
    float m_Value = FLT_MAX;
    bool m_bVisited = false;
    uint8_t m_ParentDirection = kNoDirection;
    uint8_t m_NextDirection = kNoDirection;
};

bool IsoSurfaceGenerator::GridPoint::operator<(const GridPoint& other) const
{
    if (i != other.i)
        return i < other.i;
    if (j != other.j)
        return j < other.j;
    return k < other.k;
}

// Returns 2 when all eight corners lie below the level, 1 when all lie above, and 0 otherwise. A
// corner within the tolerance counts as neither, so a cell that just touches the level gives 0.
int ClassifyCell(const IsoCell& cell, float iso)
{
    int below = 0;
    int above = 0;
    for (float value : cell.m_Values) {
        if (value <= iso - kLevelTolerance)
            ++below;
        else if (value >= iso + kLevelTolerance)
            ++above;
    }
    if (below == 8)
        return 2;
    if (above == 8)
        return 1;
    return 0;
}

// Each corner below the level sets its bit, so corners 0 and 1 alone give index 3, which selects
// the cut edges and the triangle list. A corner exactly at the level counts as not below. Returns
// the number of triangles appended.
int PolygoniseCell(const IsoCell& cell, float iso, TriangleSoup& out)
{
    int cubeIndex = 0;
    for (int corner = 0; corner < 8; ++corner)
        if (cell.m_Values[corner] < iso)
            cubeIndex |= 1 << corner;
    const uint16_t cut = kIsoEdgeTable[cubeIndex];
    if (cut == 0)
        return 0;
    Vec3 crossings[12];
    for (int edge = 0; edge < 12; ++edge) {
        if (!(cut & (1u << edge)))
            continue;
        const int p = kIsoEdgeCorners[edge][0];
        const int q = kIsoEdgeCorners[edge][1];
        crossings[edge] =
            Crossing(cell.m_Positions[p], cell.m_Positions[q], cell.m_Values[p], cell.m_Values[q], iso);
    }
    int added = 0;
    const int8_t* edges = kIsoTriangleTable[cubeIndex];
    // The list holds edge numbers in threes and ends at a negative one; the bound of 16 allows at
    // most five triangles.
    for (int at = 0; at + 2 < 16 && edges[at] >= 0; at += 3) {
        SoupTriangle triangle;
        for (int corner = 0; corner < 3; ++corner)
            triangle.m_Corners[corner] = crossings[edges[at + corner]];
        out.push_back(triangle);
        ++added;
    }
    return added;
}

IsoSurfaceGenerator::IsoSurfaceGenerator(float cellSize, IsoFieldFunc field, void* fieldContext,
                                         SurfaceProgressFunc progress, void* progressContext)
    : m_CellSize(cellSize), m_Field(field), m_pFieldContext(fieldContext), m_Progress(progress),
      m_pProgressContext(progressContext)
{
}

IsoSurfaceGenerator::Sample& IsoSurfaceGenerator::Entry(int16_t i, int16_t j, int16_t k)
{
    return m_Samples[GridPoint{i, j, k}];
}

float IsoSurfaceGenerator::SampleAt(int16_t i, int16_t j, int16_t k)
{
    Sample& sample = Entry(i, j, k);
    if (sample.m_Value == FLT_MAX)
        sample.m_Value = m_Field(Vec3(i * m_CellSize, j * m_CellSize, k * m_CellSize), m_pFieldContext);
    return sample.m_Value;
}

IsoCell IsoSurfaceGenerator::BuildCell(int16_t i, int16_t j, int16_t k)
{
    IsoCell cell;
    for (int corner = 0; corner < 8; ++corner) {
        // The corner past the grid's end repeats the last grid point.
        int16_t ci = i;
        int16_t cj = j;
        int16_t ck = k;
        if (kCornerOffsets[corner][0] && ci < INT16_MAX)
            ++ci;
        if (kCornerOffsets[corner][1] && cj < INT16_MAX)
            ++cj;
        if (kCornerOffsets[corner][2] && ck < INT16_MAX)
            ++ck;
        cell.m_Positions[corner] = Vec3(ci * m_CellSize, cj * m_CellSize, ck * m_CellSize);
        cell.m_Values[corner] = SampleAt(ci, cj, ck);
    }
    return cell;
}

// Walks depth-first over the cells connected to the start and returns how many triangles it added.
// A start cell that yields none, or that an earlier walk has finished, gives 0.
int IsoSurfaceGenerator::WalkSurface(TriangleSoup& out, float iso, int16_t i, int16_t j, int16_t k)
{
    int added = 0;
    // Starting from the current size makes the callback run at once in each walk, then again after
    // at least 3000 more triangles.
    size_t nextCheck = out.size();
    for (;;) {
        if (out.size() >= nextCheck) {
            if (m_Progress && !m_Progress(m_pProgressContext)) {
                m_bAborted = true;
                break;
            }
            nextCheck = out.size() + kProgressInterval;
        }
        // Entries of a std::map stay where they are while others are added.
        Sample& current = Entry(i, j, k);
        bool backtrack = false;
        if (!current.m_bVisited) {
            current.m_bVisited = true;
            const int count = PolygoniseCell(BuildCell(i, j, k), iso, out);
            // A cell without triangles stays marked as visited but is not spread from, which keeps
            // the walk on the surface.
            if (count == 0)
                backtrack = true;
            else {
                added += count;
                current.m_NextDirection = 0;
            }
        }
        if (!backtrack) {
            bool moved = false;
            for (int direction = current.m_NextDirection; direction < kDirectionCount; ++direction) {
                int16_t ni = i;
                int16_t nj = j;
                int16_t nk = k;
                if (!Step(ni, nj, nk, direction))
                    continue;
                Sample& neighbour = Entry(ni, nj, nk);
                if (neighbour.m_bVisited)
                    continue;
                // When the walk comes back, the scan resumes at this direction; the neighbour is
                // visited by then and is passed over.
                current.m_NextDirection = static_cast<uint8_t>(direction);
                neighbour.m_ParentDirection = static_cast<uint8_t>(direction);
                neighbour.m_NextDirection = kNoDirection;
                i = ni;
                j = nj;
                k = nk;
                moved = true;
                break;
            }
            if (moved)
                continue;
        }
        if (current.m_ParentDirection == kNoDirection)
            break;
        // The way back is read before the mark is cleared: a cell entered by direction 0, along
        // -x, is left by direction 5, along +x.
        const int back = OppositeDirection(current.m_ParentDirection);
        current.m_ParentDirection = kNoDirection;
        current.m_NextDirection = kNoDirection;
        Step(i, j, k, back);
    }
    return added;
}

// Starts at the grid cell of the point, so x = 1.2 with cell size 0.5 gives i = 2, and tries one
// cell after another along +x. It stops at a cell wholly below the level, so a seed lying there
// adds nothing, nor does one that meets only surface already walked.
void IsoSurfaceGenerator::SeedCell(TriangleSoup& out, float iso, const Vec3& point)
{
    int16_t i = ToGrid(point.x / m_CellSize);
    const int16_t j = ToGrid(point.y / m_CellSize);
    const int16_t k = ToGrid(point.z / m_CellSize);
    for (;;) {
        if (ClassifyCell(BuildCell(i, j, k), iso) == 2)
            return;
        if (WalkSurface(out, iso, i, j, k) > 0 || m_bAborted)
            return;
        // A field that never drops below the level along +x ends at the grid's edge.
        if (i == INT16_MAX)
            return;
        ++i;
    }
}

bool GenerateIsoSurface(TriangleSoup& out, float iso, float cellSize, IsoFieldFunc field, void* fieldContext,
                        const std::vector<Vec3>& seeds, SurfaceProgressFunc progress, void* progressContext)
{
    out.clear();
    // The negated comparison also refuses a cell size that is NaN.
    if (!field || !(cellSize > 0.0f) || !std::isfinite(cellSize)) {
        LogWarning("GenerateIsoSurface: needs a field and a cell size above 0 (got %g)\n", cellSize);
        return false;
    }
    IsoSurfaceGenerator generator(cellSize, field, fieldContext, progress, progressContext);
    for (const Vec3& seed : seeds) {
        generator.SeedCell(out, iso, seed);
        if (generator.WasAborted())
            break;
    }
    if (generator.WasAborted()) {
        LogDebug("IsoSurfaceGenerator: surface generation aborted.\n");
        // An abort discards the partial surface, while a true result may still come with an empty
        // list when no seed reached the level.
        out.clear();
        return false;
    }
    return true;
}
