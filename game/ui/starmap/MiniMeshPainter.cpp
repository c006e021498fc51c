/*
 * Loads the star map's small models, their texture and their effect once, at construction, and
 * then draws one model per call with the caller's colour and transform. A caller first picks a
 * mesh by encounter kind and species, then hands it to the draw call. Whatever fails to load stays
 * null: a missing mesh is passed over by the choice, and a missing effect turns drawing into a
 * no-op.
 */
#include "game/ui/starmap/MiniMeshPainter.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/EncounterKinds.h"

namespace {

// Defined before the entry below, which takes its address: objects of one source file are
// constructed from top to bottom.
std::string s_MiniShipTexture = "Models/MiniShip/MiniShip.tga";
GlobalConstEntry s_MiniShipTextureEntry(&s_MiniShipTexture, "MINISHIPTEXTURE", ParseConstString,
                                        "Data/globals.txt");

} // namespace

void RegisterMiniMeshPainterLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

const std::string& GetMiniShipTextureName()
{
    return s_MiniShipTexture;
}

// The texture name is read here once, so a value parsed into it later has no effect on a painter
// that already exists.
MiniMeshPainter::MiniMeshPainter()
{
    // Both parameter slots must be filled before Bind. DrawMesh later refers to them by the same
    // indexes, 0 for the colour and 1 for the texture.
    m_ColourParams.Resize(2);
    m_ColourParams.AddParam(0, nullptr, "COLOR", EP_VECTOR4, true);
    m_ColourParams.AddParam(1, nullptr, "TEXTURE", EP_TEXTURE, false);
    if (EffectLibrary* library = GetEffectLibrary()) {
        if (library->GetEffect(kEffect, &m_pEffect)) {
            m_ColourParams.Bind(m_pEffect);
            m_TransformParams.Bind(m_pEffect);
        } else {
            LogWarning("MiniMeshPainter: the effect %s did not load\n", kEffect);
        }
    }
    if (!GetMiniShipTextureName().empty()) {
        TextureKey key;
        key.m_Name = GetMiniShipTextureName();
        m_pTexture = Texture::TextureFromFile(key, false);
    }
    for (int32_t species = 0; species < kSpeciesSlots; ++species)
        if (IsValidSpecies(species))
            LoadSpeciesMesh(species);
    for (int32_t kind = 0; kind < kEncounterSlots; ++kind)
        if (IsStarMapEncounterKind(kind))
            LoadEncounterMesh(kind);
    LoadMesh(m_pDefault, kDefaultMesh);
    LoadMesh(m_pSecureSector, kSecureSectorMesh);
    LoadMesh(m_pUnsecureSector, kUnsecureSectorMesh);
}

// The meshes are reset by hand so that they go before the texture and the effect; left to the
// member destructors, they would go after both releases.
MiniMeshPainter::~MiniMeshPainter()
{
    for (auto& slot : m_pSpecies)
        slot.reset();
    for (auto& slot : m_pEncounters)
        slot.reset();
    m_pDefault.reset();
    m_pSecureSector.reset();
    m_pUnsecureSector.reset();
    SafeRelease(m_pTexture);
    SafeRelease(m_pEffect);
}

void MiniMeshPainter::LoadMesh(std::unique_ptr<Mesh>& outSlot, const std::string& path)
{
    // Emptied before anything can fail, so a failed reload leaves no old mesh behind.
    outSlot.reset();
    if (path.empty())
        return;
    auto mesh = std::make_unique<Mesh>();
    if (!mesh->Load(path.c_str(), false)) {
        LogWarning("MiniMeshPainter: Failed to load miniship %s.\n", path.c_str());
        return;
    }
    outSlot = std::move(mesh);
}

std::string MiniMeshPainter::SpeciesMeshPath(int32_t species)
{
    return std::string("Models/Miniship/") + SpeciesName(species) + "MiniShip.x";
}

std::string MiniMeshPainter::EncounterMeshPath(int32_t kind)
{
    return std::string("Models/Miniship/") + EncounterKindName(kind) + "MiniShip.x";
}

void MiniMeshPainter::LoadSpeciesMesh(int32_t species)
{
    if (species < 0 || species >= kSpeciesSlots)
        return;
    LoadMesh(m_pSpecies[species], SpeciesMeshPath(species));
}

void MiniMeshPainter::LoadEncounterMesh(int32_t kind)
{
    if (kind < 0 || kind >= kEncounterSlots)
        return;
    LoadMesh(m_pEncounters[kind], EncounterMeshPath(kind));
}

Mesh* MiniMeshPainter::GetSpeciesMesh(int32_t species) const
{
    return species >= 0 && species < kSpeciesSlots ? m_pSpecies[species].get() : nullptr;
}

Mesh* MiniMeshPainter::GetEncounterMesh(int32_t kind) const
{
    return kind >= 0 && kind < kEncounterSlots ? m_pEncounters[kind].get() : nullptr;
}

// An index outside the slots counts as an empty slot, so kind -1 with a loaded species gives the
// species' mesh.
Mesh* MiniMeshPainter::ChooseMesh(int32_t encounterKind, int32_t species) const
{
    if (Mesh* mesh = GetEncounterMesh(encounterKind))
        return mesh;
    if (Mesh* mesh = GetSpeciesMesh(species))
        return mesh;
    return m_pDefault.get();
}

void MiniMeshPainter::DrawMesh(Mesh* mesh, const float colour[4], const Mat4& world, const Mat4& view,
                               const Mat4& projection)
{
    if (!mesh || !m_pEffect)
        return;
    m_TransformParams.SetWorld(world, view, projection);
    m_ColourParams.SetRaw(0, colour);
    m_ColourParams.SetTexture(1, m_pTexture);
    m_pEffect->SetParams(&m_TransformParams);
    m_pEffect->SetParams(&m_ColourParams);
    const unsigned passes = m_pEffect->Begin(0);
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (m_pEffect->BeginPass(pass))
            for (int32_t subset = 0; subset < mesh->GetMaterialCount(); ++subset)
                mesh->DrawSubset(subset);
        m_pEffect->EndPass();
    }
    m_pEffect->End();
    // Counts completed draws only: a call that returned early for a null mesh or effect is not
    // included.
    ++m_DrawCount;
}
