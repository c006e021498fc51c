/*
 * Looks up per-kind facts in the kind table, creates the renderers and holds the code they share.
 * A draw first builds a DrawSetup, which gathers the system matrix, camera axes and tracker
 * colour, so the particle loop reads plain members. Strip kinds then feed rows to a StripWriter,
 * which writes through the GeometryWriter and keeps a copy of the last row, because after a flush
 * the vertices the next segment would join to are gone.
 */
#include "engine/fx/ParticleRenderer.h"

#include "engine/fx/ParticleKinds.h"
#include "engine/fx/ParticleRendererLocal.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/DrawDevice.h"

bool ParticleRenderer::UsesQuadIndices() const
{
    // A kind without a table entry counts as writing its own indices, and below it has no data
    // types.
    const ParticleKindInfo* info = GetParticleKindInfo(m_Kind);
    return info && info->m_bUsesQuadIndices;
}

void ParticleRenderer::GetDataTypes(std::vector<int32_t>& out) const
{
    out.clear();
    if (const ParticleKindInfo* info = GetParticleKindInfo(m_Kind))
        out.assign(info->m_pDataTypes, info->m_pDataTypes + info->m_DataTypeCount);
}

// Each of these factories hands its caller a new object to own and delete.
ParticleRenderer* CreateBillboardRenderer()
{
    return new BillboardRenderer();
}

ParticleRenderer* CreateTrailRenderer()
{
    return new TrailRenderer();
}

ParticleRenderer* CreateBeamRenderer()
{
    return new BeamRenderer();
}

ParticleRenderer* CreateFreeParticleRenderer()
{
    return new FreeParticleRenderer();
}

ParticleRenderer* CreateLightningRenderer()
{
    return new LightningRenderer();
}

ParticleRenderer* CreateMeshParticleRenderer()
{
    return new MeshParticleRenderer();
}

ParticleRenderer* CreateRopeRenderer()
{
    return new RopeRenderer();
}

namespace particlerender {

DrawSetup::DrawSetup(const ParticleTracker& tracker, const ParticleSystemManager& manager)
{
    if (const ParticleSystem* system = tracker.GetSystem())
        m_System = system->GetToRootMatrix();
    m_SystemRotation = particlemath::Rotation(m_System);
    m_SystemPosition = particlemath::Row(m_System, 3);
    const Mat4& camera = manager.GetCameraMatrix();
    m_Right = particlemath::Row(camera, 0);
    m_Forward = particlemath::Row(camera, 1);
    m_Up = particlemath::Row(camera, 2);
    m_Normal = particlemath::Scale(m_Forward, -1.0f);
    m_bWorldSpace = tracker.IsWorldSpace();
    const float* colour = tracker.GetColor();
    for (int i = 0; i < 3; ++i)
        m_Colour[i] = colour[i];
}

uint32_t DrawSetup::Colour(float alpha) const
{
    const float rgba[4] = {m_Colour[0], m_Colour[1], m_Colour[2], alpha};
    return PackColour(rgba);
}

uint32_t StripWriter::WriteRow(const StripRow& row, float v, uint32_t colour)
{
    const uint32_t first = m_Writer.NextVertexIndex();
    ParticleVertex::SetPacked(m_Writer.NextVertex(), particlemath::Sub(row.m_Centre, row.m_Side),
                              m_Setup.m_Normal, colour, 1.0f, v);
    ParticleVertex::SetPacked(m_Writer.NextVertex(), row.m_Centre, m_Setup.m_Normal, colour, 0.5f, v);
    ParticleVertex::SetPacked(m_Writer.NextVertex(), particlemath::Add(row.m_Centre, row.m_Side),
                              m_Setup.m_Normal, colour, 0.0f, v);
    return first;
}

void StripWriter::Connect(uint32_t previous, uint32_t next)
{
    // Rows starting at 0 and 3 give (2, 5, 4), (1, 2, 4), (0, 4, 3) and (0, 1, 4), all wound the
    // same way.
    const uint32_t pMinus = previous, pCentre = previous + 1, pPlus = previous + 2;
    const uint32_t nMinus = next, nCentre = next + 1, nPlus = next + 2;
    m_Writer.Triangle(pPlus, nPlus, nCentre);
    m_Writer.Triangle(pCentre, pPlus, nCentre);
    m_Writer.Triangle(pMinus, nCentre, nMinus);
    m_Writer.Triangle(pMinus, pCentre, nCentre);
}

// Each particle after the first adds two rows, 6 vertices and 4 triangles, because v restarts at
// every particle and one row cannot hold both v 1 and v 0. Within one batch, three particles make
// 15 vertices and 8 triangles.
bool StripWriter::AddParticle(const StripRow& row, uint32_t colour)
{
    if (m_bHasPrevious) {
        if (!m_Writer.Fits(6, 4)) {
            // A new batch: the strip goes on from the previous row, written again.
            m_Writer.FlushAndRestart();
            // Nine vertices now: the previous row again, the end row and the next start row.
            if (!m_Writer.IsReady() || !m_Writer.Fits(9, 4))
                return false;
            m_PreviousFirst = WriteRow(m_Previous, 0.0f, m_PreviousColour);
        }
        const uint32_t end = WriteRow(row, 1.0f, colour);
        Connect(m_PreviousFirst, end);
    } else if (!m_Writer.MakeRoom(3, 0)) {
        return false;
    }
    m_PreviousFirst = WriteRow(row, 0.0f, colour);
    m_Previous = row;
    m_PreviousColour = colour;
    m_bHasPrevious = true;
    return true;
}

bool StripWriter::AddEndRow(const StripRow& row, uint32_t colour)
{
    if (!m_bHasPrevious)
        return false;
    if (!m_Writer.Fits(3, 4)) {
        m_Writer.FlushAndRestart();
        if (!m_Writer.IsReady() || !m_Writer.Fits(6, 4))
            return false;
        m_PreviousFirst = WriteRow(m_Previous, 0.0f, m_PreviousColour);
    }
    // This row is not kept as the previous one, so it has to be the strip's last.
    const uint32_t end = WriteRow(row, 1.0f, colour);
    Connect(m_PreviousFirst, end);
    return true;
}

} // namespace particlerender
