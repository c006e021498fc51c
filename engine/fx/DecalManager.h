#pragma once
// The decal system of a battle: the manager makes decals by kind, keeps one
// group of at most 200 per kind, updates them and draws them each frame
// through one shared dynamic triangle batch, so that all decals of a kind share
// one effect set-up. A kind is named by a decal definition file (a labelled
// text stream with TEXTUREFILENAME, SHADERFILENAME and SCALE); ship code makes
// per-ship kinds with AddTemplate. The badge definitions tell ship code which
// decal marks a hull for its owner.
//
// Lifetime: InitDecals when a battle starts (its clock is the decal clock),
// then Update and Render each frame, then Clear and ShutdownDecals, and the
// badge list emptied (ClearBadgeDefinitions). The visual effects read the
// battle and never change it.
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

class Camera;
class Decal;
class DrawDevice;
class DynamicMeshBuilder;
class Mesh;

// What CreateDecal reads of a request: the kind (a definition name) and the
// box, width x height x depth, turned about the projection by the orientation.
struct DecalRequest {
    std::string m_Name;
    float m_Width = 1.0f;
    float m_Height = 1.0f;
    float m_Depth = 1.0f;
    float m_Orientation = 0.0f; // degrees
};

// The labels of a decal definition file; writing one is not needed.
class DecalDefinition : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override {}

    std::string m_TextureFileName;
    std::string m_ShaderFileName;
    float m_Scale = 1.0f; // when SCALE is missing
};

// One badge block of "Species/ShipBadges.def". Missing sizes are 1, a missing
// orientation 0 and a missing name empty.
struct BadgeDefinition {
    std::string m_Name;
    float m_Width = 1.0f;
    float m_Height = 1.0f;
    float m_Depth = 1.0f;
    float m_Orientation = 0.0f;
};

// One kind: the template carries the effect, texture, scale and parameter
// block and is never drawn; the decals are owned, oldest first.
struct DecalGroup {
    Decal* m_pTemplate = nullptr;
    std::string m_Name;
    std::vector<Decal*> m_Decals;
};

class DecalManager {
public:
    static constexpr size_t kMaxDecalsPerGroup = 200;

    DecalManager() = default;
    ~DecalManager();
    DecalManager(const DecalManager&) = delete;
    DecalManager& operator=(const DecalManager&) = delete;

    // A new group of that name with an empty template, returned for the
    // owner to load an effect and a texture into.
    Decal* AddTemplate(const std::string& name);
    // Projects a new decal of the request's kind onto the mesh at point, from
    // direction (in the mesh's own coordinates, pointing into the surface),
    // up (0, 1, 0) when none is given; the decal hangs on the mesh's frame.
    // Null when the projection touches no facing triangle.
    Decal* CreateDecal(const Mesh* target, const Vec3& point, const Vec3& direction,
                       const DecalRequest& request, const Vec3* up = nullptr);
    // Deletes a decal whose use count is 0, dropping it from its group (or
    // from the decals pushed out of full groups); otherwise nothing happens.
    void RemoveDecal(Decal* decal);
    void Update();
    // Draws every group's visible decals with its template's effect; depth
    // writes off and a small negative depth bias while drawing, put back after.
    void Render(const Camera& camera);
    // Deletes every decal and template.
    void Clear();

    const std::vector<DecalGroup>& GetGroups() const { return m_Groups; }
    // Decals pushed out of a full group while their owners still held them.
    const std::vector<Decal*>& GetOrphans() const { return m_Orphans; }
    const Camera* GetCamera() const { return m_pCamera; }

private:
    DecalGroup* GetOrCreateGroup(const std::string& name);
    Decal* GetOrCreateDecal(const std::string& name);
    void DrawBatch(DynamicMeshBuilder& builder, Decal& templateDecal, const Camera& camera);

    const Camera* m_pCamera = nullptr;
    std::vector<DecalGroup> m_Groups;
    std::vector<Decal*> m_Orphans;
};

// Starts the decal system: battleClock (the battle's simulation time, read
// only; null reads 0) becomes the decal clock; the device (the application's
// when null) is kept until shutdown; the manager and its batch are made.
// False, with nothing kept, when the batch cannot be attached.
bool InitDecals(const float* battleClock, DrawDevice* device);
void ShutdownDecals();
DecalManager* GetDecalManager();
DynamicMeshBuilder* GetDecalMeshBuilder();

// Appends every badge block of the file; an unreadable file adds nothing.
bool LoadBadgeDefinitions(const char* fileName);
const std::vector<BadgeDefinition>& GetBadgeDefinitions();
void ClearBadgeDefinitions();
