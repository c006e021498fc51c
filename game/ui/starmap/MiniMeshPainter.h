#pragma once
// The mini ships of the star map: one small textured mesh per species, one
// per encounter kind that has a star-map model of its own (7, 8, 10 and 14),
// a default one and the secure and unsecure trade sector meshes, each drawn
// with a colour and a world transform through "Render/Miniship.fx". A slot
// whose mesh does not load stays empty and drawing falls back from the
// encounter's mesh to the species' and then to the default one. The scene
// owns one painter. Main thread only, with the GL context current.
#include "engine/core/Math.h"
#include "engine/render/EffectParams.h"

#include <cstdint>
#include <memory>
#include <string>

class Mesh;
class ShaderEffect;
class Texture;

class MiniMeshPainter {
public:
    static constexpr int32_t kSpeciesSlots = 6;
    static constexpr int32_t kEncounterSlots = 17;
    static constexpr const char* kEffect = "Render/Miniship.fx";
    static constexpr const char* kDefaultMesh = "Models/MiniShip/defaultminiship.X";
    static constexpr const char* kSecureSectorMesh = "Models/Trade/SectorSecure.X";
    static constexpr const char* kUnsecureSectorMesh = "Models/Trade/SectorUnsecure.X";

    // Loads the effect, the texture and every mesh.
    MiniMeshPainter();
    ~MiniMeshPainter();
    MiniMeshPainter(const MiniMeshPainter&) = delete;
    MiniMeshPainter& operator=(const MiniMeshPainter&) = delete;

    // Clears the slot, then loads the path into it (nothing for an empty
    // path); a failed load is logged and leaves the slot empty.
    static void LoadMesh(std::unique_ptr<Mesh>& outSlot, const std::string& path);
    // "Models/Miniship/" + the species or encounter kind name + "MiniShip.x";
    // indexes outside the slots are ignored.
    void LoadSpeciesMesh(int32_t species);
    void LoadEncounterMesh(int32_t kind);
    static std::string SpeciesMeshPath(int32_t species);
    static std::string EncounterMeshPath(int32_t kind);

    // The mesh for an encounter kind and a species: the encounter's when it
    // loaded, else the species', else the default (null when none loaded).
    Mesh* ChooseMesh(int32_t encounterKind, int32_t species) const;
    Mesh* GetSectorMesh(bool secure) const
    {
        return secure ? m_pSecureSector.get() : m_pUnsecureSector.get();
    }
    Mesh* GetSpeciesMesh(int32_t species) const;
    Mesh* GetEncounterMesh(int32_t kind) const;
    Mesh* GetDefaultMesh() const { return m_pDefault.get(); }

    // Nothing for a null mesh; view and projection are the camera's.
    void DrawMesh(Mesh* mesh, const float colour[4], const Mat4& world, const Mat4& view,
                  const Mat4& projection);
    int32_t GetDrawCount() const { return m_DrawCount; }

private:
    ShaderEffect* m_pEffect = nullptr;
    EffectParams m_ColourParams; // COLOR and TEXTURE
    TransformParams m_TransformParams;
    std::unique_ptr<Mesh> m_pSpecies[kSpeciesSlots];
    std::unique_ptr<Mesh> m_pEncounters[kEncounterSlots];
    std::unique_ptr<Mesh> m_pDefault;
    std::unique_ptr<Mesh> m_pSecureSector;
    std::unique_ptr<Mesh> m_pUnsecureSector;
    Texture* m_pTexture = nullptr;
    int32_t m_DrawCount = 0;
};

// The texture of every mini ship ("MINISHIPTEXTURE" in Data/globals.txt).
const std::string& GetMiniShipTextureName();
