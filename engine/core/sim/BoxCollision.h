#pragma once
// Oriented boxes and the narrow phase of the dynamics world: separating-axis
// overlap with contact normal, depth and point, the separation distance used for
// time-of-contact estimates, and the small box helpers meshes and entities use.
//
// Like MathOps, every routine evaluates its intermediates at double precision in
// a fixed order and rounds to float where a value is stored, so every machine of
// a game gets the same bits. Nothing here allocates.
#include "engine/core/Math.h"
#include "engine/core/OrientedBox.h"

// A link of an intrusive circular list; an unlinked node points at itself.
struct HullLink {
    HullLink* m_pNext = this;
    HullLink* m_pPrev = this;

    HullLink() = default;
    HullLink(const HullLink&) = delete;
    HullLink& operator=(const HullLink&) = delete;
    ~HullLink() { Unlink(); }

    bool IsLinked() const { return m_pNext != this; }
    // Inserts this node before pos (at the end of the list whose head is pos).
    void LinkBefore(HullLink* pos);
    void Unlink();
};

// A box hull of a rigid body: the world-space box of one scene object, kept up
// to date by its owner.
struct BoxHull : HullLink {
    OrientedBox m_Box;

    // The hull of a list node (nodes of a hull list other than its head).
    static BoxHull* FromLink(HullLink* link) { return static_cast<BoxHull*>(link); }
};

// Closed projection interval of a box on an axis.
struct OBBInterval {
    float min = 0.0f;
    float max = 0.0f;
};

// Up to eight points and their count, for clipping.
struct ClipPolygon {
    Vec3 v[8];
    int count = 0;
};

// Up to two points and their count, for clipping an edge.
struct ClipSegment {
    Vec3 v[2];
    int count = 0;
};

// The extreme feature of a box on one side along a direction: one corner (a
// vertex), two (an edge) or four in cyclic order (a face), as corner indices.
struct OBBFeature {
    int corners[4] = {0, 0, 0, 0};
    int count = 0;
};

struct OBBSupport {
    OBBFeature maxSide; // corners maximising the projection
    OBBFeature minSide; // corners minimising it
};

// Corner index bit k set: the corner lies on the + side of axis k.
void OBBCorner(Vec3& out, const OrientedBox& box, int index);
OBBInterval OBBProject(const Vec3& n, const OrientedBox& box);
void OBBAabb(const OrientedBox& box, Vec3& min, Vec3& max);
float OBBMaxCornerDistSq(const OrientedBox& box, const Vec3& p);
// Identity axes around the points' axis-aligned bounds; false and an all-zero
// box for no points.
bool OBBFromPoints(OrientedBox& box, const Vec3* points, int count);
// The segment start .. start + length * dir (dir a unit vector) touches the box.
bool SegmentIntersectsOBB(const OrientedBox& box, const Vec3& start, const Vec3& dir, float length);
// The largest separation over the fifteen candidate axes (0 with a zero axis when
// the boxes touch or overlap); the axis points from a towards b.
void OBBSeparation(const OrientedBox& a, const OrientedBox& b, Vec3& axisOut, float& distanceOut);
// True when the boxes overlap. The unit normal points from b towards a; depth is
// the overlap along it; the point is where they touch. Each output may be null.
bool OBBsIntersect(const OrientedBox& a, const OrientedBox& b, Vec3* normalOut, float* depthOut,
                   Vec3* pointOut);
void OBBContactPoint(const OrientedBox& a, const OrientedBox& b, const Vec3& axis, Vec3& pointOut);
OBBSupport OBBSupportFeature(const OrientedBox& box, const Vec3& n);
// Keeps the part on the positive side of n.p - d = 0 (on the plane counts).
// Polygons of more than six or fewer than one vertex, and polygons with no vertex
// in front or none behind, are left as they are.
void ClipPolygonByPlane(ClipPolygon& polygon, const Vec3& n, float d);
// Keeps the part of the segment on the positive side; a segment wholly behind is
// left whole, so it is never emptied.
void ClipSegmentByPlane(ClipSegment& segment, const Vec3& n, float d);

// The contact point built from features, for the two cases with clipping.
void EdgeEdgeContact(Vec3& out, const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1);
void EdgeFaceContact(Vec3& out, const Vec3& e0, const Vec3& e1, const Vec3 face[4]);
void FaceFaceContact(Vec3& out, const Vec3 faceA[4], const Vec3 faceB[4]);

// What the last OBBContactPoint looked at, for the dynamics world's debug drawing.
struct ContactDebugInfo {
    Vec3 featureA[4];
    int countA = 0;
    Vec3 featureB[4];
    int countB = 0;
    ClipPolygon clipped;
    Vec3 point;
};
const ContactDebugInfo& GetLastContactDebug();
