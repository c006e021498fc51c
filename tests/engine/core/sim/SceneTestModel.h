/*
 * Gives tests geometry with known answers and a written record of drawing. PlacedObject ties a
 * scene object to a model and to its own frame, and BoxModel answers questions about shape and
 * parts from its half size and the public lists a test fills in. Models and effects given the same
 * log vector write into one sequence, so a test can check the order of calls across both. The
 * logs, models and effects are borrowed pointers and have to outlive whatever uses them.
 */
#pragma once
// A box-shaped model for world, partition and draw-queue tests: one mesh (or
// two), a bounding sphere around the box, a slab ray test, and parts that record
// how they are drawn.
#include "engine/core/Frame.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/SceneObject.h"

#include <cmath>
#include <string>
#include <vector>

namespace qvtest {

// Begin's return value tells the caller how many passes to run. EndPass and ApplyParams leave no
// entry, so expected logs list only Begin, Pass and End.
class RecordingEffect : public ISceneEffect {
public:
    explicit RecordingEffect(std::vector<std::string>* log, std::string name, int passes = 1)
        : m_pLog(log), m_Name(std::move(name)), m_Passes(passes)
    {
    }
    int Begin() override
    {
        m_pLog->push_back(m_Name + ".Begin");
        return m_Passes;
    }
    void BeginPass(int pass) override { m_pLog->push_back(m_Name + ".Pass" + std::to_string(pass)); }
    void EndPass() override {}
    void End() override { m_pLog->push_back(m_Name + ".End"); }
    void ApplyParams() override {}

private:
    std::vector<std::string>* m_pLog;
    std::string m_Name;
    int m_Passes;
};

class BoxModel : public ISceneModel {
public:
    struct Part {
        bool blended = false;
        ISceneEffect* effect = nullptr;
    };

    explicit BoxModel(float half = 0.5f) : m_Half(half) {}

    int GetMeshCount() const override { return 1; }
    bool GetMeshBox(int mesh, OrientedBox& box) const override
    {
        if (mesh != 0)
            return false;
        box.center = Vec3();
        box.axis[0] = Vec3(1, 0, 0);
        box.axis[1] = Vec3(0, 1, 0);
        box.axis[2] = Vec3(0, 0, 1);
        box.extent[0] = box.extent[1] = box.extent[2] = m_Half;
        return true;
    }
    Sphere GetLocalSphere() const override
    {
        // The sphere reaches the box's corners: half size times the square root of 3, so a half
        // size of 1 gives about 1.732.
        Sphere s;
        s.radius = m_Half * 1.7320508f;
        return s;
    }
    // Narrows the range from 0 to maxDistance by the entry and exit on each axis. From (-5, 0, 0)
    // along (1, 0, 0) with half size 1 and a long enough maxDistance, x gives 4 to 6, y and z do
    // not limit it, and the hit is t = 4 with normal (-1, 0, 0). t counts in lengths of d.
    bool RayIntersect(int mesh, float& t, Vec3& normal, const Vec3& o, const Vec3& d,
                      float maxDistance) const override
    {
        const float oc[3] = {o.x, o.y, o.z};
        const float dc[3] = {d.x, d.y, d.z};
        double t0 = 0.0, t1 = maxDistance;
        int axis = 0;
        for (int k = 0; k < 3; ++k) {
            // A ray parallel to this pair of faces would divide by nearly zero; it either runs
            // between them all along or misses the box.
            if (std::fabs(dc[k]) < 1e-12) {
                if (std::fabs(oc[k]) > m_Half)
                    return false;
                continue;
            }
            double a = (-m_Half - oc[k]) / dc[k], b = (m_Half - oc[k]) / dc[k];
            // With a negative direction the face at +m_Half is met first, so the two are swapped
            // to keep a as the entry and b as the exit.
            if (a > b)
                std::swap(a, b);
            if (a > t0) {
                t0 = a;
                // The last axis to raise the entry is the one whose face is hit, and it gives the
                // normal.
                axis = k;
            }
            t1 = std::min(t1, b);
            if (t0 > t1)
                return false;
        }
        t = static_cast<float>(t0);
        normal =
            Vec3(axis == 0 ? -std::copysign(1.0f, dc[0]) : 0, axis == 1 ? -std::copysign(1.0f, dc[1]) : 0,
                 axis == 2 ? -std::copysign(1.0f, dc[2]) : 0);
        return true;
    }

    // Triangles a test gives, three corners each, as mesh 0's.
    int GetTriangleCount(int mesh) const override
    {
        // Integer division leaves out trailing corners that do not make a full triangle.
        return mesh == 0 ? static_cast<int>(m_Triangles.size() / 3) : 0;
    }
    bool GetTriangle(int mesh, int index, Vec3& a, Vec3& b, Vec3& c) const override
    {
        if (mesh != 0 || index < 0 || index >= GetTriangleCount(0))
            return false;
        a = m_Triangles[size_t(index) * 3];
        b = m_Triangles[size_t(index) * 3 + 1];
        c = m_Triangles[size_t(index) * 3 + 2];
        return true;
    }

    int GetPartCount() const override { return static_cast<int>(m_Parts.size()); }
    bool IsPartBlended(int part) const override { return m_Parts[part].blended; }
    ISceneEffect* GetPartEffect(int part) const override { return m_Parts[part].effect; }
    void DrawPart(int part) override
    {
        if (m_pLog)
            m_pLog->push_back(m_Name + ".Draw" + std::to_string(part));
    }

    float m_Half;
    std::vector<Part> m_Parts;
    std::vector<Vec3> m_Triangles;
    std::vector<std::string>* m_pLog = nullptr;
    std::string m_Name;
};

// A scene object with its own frame placed at a point.
struct PlacedObject {
    // The object's model points at this frame, so a copy of the struct would still use the
    // original's frame. Being declared first, the frame is destroyed after the object.
    Frame frame;
    SceneObject object;

    PlacedObject(ISceneModel* model, Vec3 at)
    {
        object.m_Model.m_pModel = model;
        object.m_Model.m_pFrame = &frame;
        MoveTo(at);
    }
    void MoveTo(Vec3 at)
    {
        Mat4& m = frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        // The world matrix has to be current before the bounds are updated. The partition is not
        // told of the move: a filed object needs another Insert.
        frame.UpdateWorld();
        object.UpdateBounds();
    }
};

} // namespace qvtest
