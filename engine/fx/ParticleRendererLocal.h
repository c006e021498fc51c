#pragma once
// What the element renderers share (private to ParticleRenderer*.cpp): the
// view and system values of one tracker's draw, and the writer that puts
// vertices and triangles into the quad buffer, flushing when the next piece
// would not fit.
#include "engine/fx/Particle.h"
#include "engine/fx/ParticleMath.h"
#include "engine/fx/ParticleQuadBuffer.h"
#include "engine/fx/ParticleTracker.h"

#include <cstdint>

class ParticleSystemManager;

namespace particlerender {

// The values every element of one tracker's draw is built from.
struct DrawSetup {
    Mat4 m_System; // S, the system's world matrix
    Mat3 m_SystemRotation;
    Vec3 m_SystemPosition;
    Vec3 m_Right;   // camera row 0
    Vec3 m_Forward; // camera row 1, the viewing direction
    Vec3 m_Up;      // camera row 2
    Vec3 m_Normal;  // -forward: faces the camera
    bool m_bWorldSpace = false;
    float m_Colour[3] = {1.0f, 1.0f, 1.0f};

    DrawSetup(const ParticleTracker& tracker, const ParticleSystemManager& manager);
    // The particle's centre in world space.
    Vec3 Centre(const Particle& particle) const
    {
        return m_bWorldSpace ? particle.m_Position
                             : particlemath::TransformPoint(particle.m_Position, m_System);
    }
    Mat3 Frame(const Particle& particle) const
    {
        Mat3 frame;
        particle.WorldFrame(frame, m_SystemRotation, m_bWorldSpace);
        return frame;
    }
    // The tracker's colour with the particle's alpha, packed.
    uint32_t Colour(float alpha) const;
};

// Calls f(particle) oldest first when the tracker draws back to front, else
// newest first.
template <class F> void ForEachInDrawOrder(const ParticleTracker& tracker, F&& f)
{
    const std::vector<Particle*>& particles = tracker.GetParticles();
    if (tracker.IsBackToFront()) {
        for (Particle* particle : particles)
            if (!f(*particle))
                return;
    } else {
        for (auto it = particles.rbegin(); it != particles.rend(); ++it)
            if (!f(**it))
                return;
    }
}

class GeometryWriter {
public:
    GeometryWriter(ParticleQuadBuffer& buffer, bool quadIndices)
        : m_Buffer(buffer), m_bQuadIndices(quadIndices)
    {
        Fetch();
    }
    ~GeometryWriter() { Commit(); }
    GeometryWriter(const GeometryWriter&) = delete;
    GeometryWriter& operator=(const GeometryWriter&) = delete;

    // False while the buffer is not locked: nothing can be written.
    bool IsReady() const { return m_pVertices != nullptr; }
    // Vertices in the buffer, the ones written here included.
    uint32_t GetPendingVertices() const { return m_BaseVertex + m_Vertices; }
    uint32_t GetPendingTriangles() const { return m_BaseTriangle + m_Triangles; }
    bool Fits(uint32_t vertices, uint32_t triangles) const
    {
        return GetPendingVertices() + vertices <= ParticleQuadBuffer::kMaxVertices &&
               3 * (GetPendingTriangles() + triangles) <= ParticleQuadBuffer::kMaxIndices;
    }
    // Flushes unless the piece fits; false when it cannot fit even in an
    // empty buffer (or the buffer is no longer locked).
    bool MakeRoom(uint32_t vertices, uint32_t triangles)
    {
        if (Fits(vertices, triangles))
            return true;
        FlushAndRestart();
        return IsReady() && Fits(vertices, triangles);
    }
    // The next vertex and its number in the buffer.
    ParticleVertex& NextVertex() { return m_pVertices[m_Vertices++]; }
    uint16_t NextVertexIndex() const { return uint16_t(m_BaseVertex + m_Vertices); }
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        uint16_t* out = m_pIndices + 3 * m_Triangles;
        out[0] = uint16_t(a);
        out[1] = uint16_t(b);
        out[2] = uint16_t(c);
        ++m_Triangles;
    }
    // Two triangles over the last four vertices (quad kinds use the quad
    // indices and only count them).
    void CountQuad() { m_Triangles += 2; }
    void Commit()
    {
        if (m_Vertices || m_Triangles)
            m_Buffer.Reserve(m_Vertices, m_Triangles);
        if (m_pVertices) {
            m_pVertices += m_Vertices;
            m_pIndices += 3 * m_Triangles;
        }
        m_Vertices = m_Triangles = 0;
        m_BaseVertex = m_Buffer.GetVertexCount();
        m_BaseTriangle = m_Buffer.GetTriangleCount();
    }
    void FlushAndRestart()
    {
        Commit();
        m_Buffer.Flush(m_bQuadIndices);
        Fetch();
    }

private:
    void Fetch()
    {
        m_Buffer.GetWritePointers(m_pVertices, m_BaseVertex, &m_pIndices, &m_BaseTriangle);
        m_Vertices = m_Triangles = 0;
    }

    ParticleQuadBuffer& m_Buffer;
    bool m_bQuadIndices;
    ParticleVertex* m_pVertices = nullptr;
    uint16_t* m_pIndices = nullptr;
    uint32_t m_BaseVertex = 0;
    uint32_t m_BaseTriangle = 0;
    uint32_t m_Vertices = 0;
    uint32_t m_Triangles = 0;
};

// One row of three strip vertices (the -w side, the centre, the +w side).
struct StripRow {
    Vec3 m_Centre;
    Vec3 m_Side; // w
};

// Trails and ropes: rows joined by four triangles each, restarted in a new
// batch when the buffer fills.
class StripWriter {
public:
    StripWriter(GeometryWriter& writer, const DrawSetup& setup) : m_Writer(writer), m_Setup(setup) {}
    // Adds a particle's rows: the end of the segment from the previous one
    // (v 1) and, always, the start of the next (v 0). False when the buffer
    // has no room.
    bool AddParticle(const StripRow& row, uint32_t colour);
    // A last row (v 1) joined to the previous one.
    bool AddEndRow(const StripRow& row, uint32_t colour);

private:
    // Writes three vertices; returns the index of the first.
    uint32_t WriteRow(const StripRow& row, float v, uint32_t colour);
    void Connect(uint32_t previous, uint32_t next);

    GeometryWriter& m_Writer;
    const DrawSetup& m_Setup;
    bool m_bHasPrevious = false;
    StripRow m_Previous;
    uint32_t m_PreviousColour = 0;
    uint32_t m_PreviousFirst = 0;
};

} // namespace particlerender
