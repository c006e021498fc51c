/*
 * Makes projected decals by kind, ages them and draws them through one shared triangle batch. A
 * request's name leads to a group, set up from a definition file on first use; the group's
 * template is cloned, and the clone is projected onto the mesh and kept until removed, pushed out
 * or cleared. Each frame the groups' decals are updated, copied into the batch and drawn with
 * their template's effect. Manager, batch and device live from InitDecals to ShutdownDecals, while
 * the badge list is filled and emptied by calls of its own.
 */
#include "engine/fx/DecalManager.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/TextFileStream.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DynamicMeshBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectParams.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

DecalManager* g_pDecalManager = nullptr;
DynamicMeshBuilder* g_pDecalBuilder = nullptr;
DrawDevice* g_pDecalDevice = nullptr;
std::vector<BadgeDefinition> g_BadgeDefinitions;

const char kDefaultDecalEffect[] = "decals/decal.fx";
const char kDefaultDecalTexture[] = "decals/default.tga";
// The depth bias of decals, in depth units of the 0 to 1 range.
constexpr float kDecalDepthBias = -0.0001f;

std::string ReadLabelledString(IDataStream& stream, const char* label)
{
    char buffer[260] = {};
    if (!stream.ReadString(label, buffer, sizeof(buffer)))
        return {};
    return buffer;
}

// The whole text as a finite float, else false.
bool ParseFloat(const char* text, float& out)
{
    // strtof reports a range error only through errno and does not reset it, so it is cleared
    // first.
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // The end pointer rejects empty text and trailing characters: "1.5" passes, "1.5m" does not.
    // "1e50" is too large for a float and fails by ERANGE. On failure out keeps its old value,
    // which serves as the default.
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

} // namespace

void DecalDefinition::Load(IDataStream& stream)
{
    m_TextureFileName = ReadLabelledString(stream, "TEXTUREFILENAME");
    m_ShaderFileName = ReadLabelledString(stream, "SHADERFILENAME");
    float scale = 1.0f;
    // A zero, negative or non-finite scale leaves the default of 1, since CreateDecal multiplies
    // the box sizes by it.
    if (stream.ReadFloat("SCALE", scale) && std::isfinite(scale) && scale > 0.0f)
        m_Scale = scale;
}

DecalManager::~DecalManager()
{
    Clear();
}

// Does not look for an existing group of that name; GetOrCreateGroup finds the earliest. The push
// may move the groups in memory and so invalidate DecalGroup pointers taken before, while the
// returned template stays where it is until Clear.
Decal* DecalManager::AddTemplate(const std::string& name)
{
    DecalGroup group;
    group.m_Name = name;
    group.m_pTemplate = new Decal(this);
    group.m_pTemplate->SetName(name);
    m_Groups.push_back(std::move(group));
    return m_Groups.back().m_pTemplate;
}

// The name is compared exactly, so a kind made with AddTemplate is found here and no file is
// opened for it. Otherwise the name is the definition file's path. The group stays even when the
// file cannot be opened, so the defaults hold for that name until Clear.
DecalGroup* DecalManager::GetOrCreateGroup(const std::string& name)
{
    for (DecalGroup& group : m_Groups) {
        if (group.m_Name == name)
            return &group;
    }
    Decal* templateDecal = AddTemplate(name);
    std::unique_ptr<TextFileStream> stream(CreateTextFileStream(name.c_str(), "rt"));
    if (!stream) {
        LogWarning("Failed to create decal from \"%s\"!\n", name.c_str());
        templateDecal->LoadShader(kDefaultDecalEffect);
        templateDecal->LoadTexture(kDefaultDecalTexture);
        return &m_Groups.back();
    }
    DecalDefinition definition;
    definition.Load(*stream);
    if (stream->HasFailed())
        LogWarning("DecalManager: the decal definition \"%s\" is broken; defaults stand in\n", name.c_str());
    templateDecal->LoadShader(definition.m_ShaderFileName.empty() ? kDefaultDecalEffect
                                                                  : definition.m_ShaderFileName.c_str());
    templateDecal->LoadTexture(definition.m_TextureFileName.empty() ? kDefaultDecalTexture
                                                                    : definition.m_TextureFileName.c_str());
    templateDecal->SetScale(definition.m_Scale);
    return &m_Groups.back();
}

// Makes a new decal on every call; only the group is reused. A group of 200 first gives up its
// front entry, so the push brings it back to 200.
Decal* DecalManager::GetOrCreateDecal(const std::string& name)
{
    DecalGroup* group = GetOrCreateGroup(name);
    Decal* decal = group->m_pTemplate->Clone();
    if (group->m_Decals.size() >= kMaxDecalsPerGroup) {
        // The oldest leaves the group; one its owner still holds is kept
        // where RemoveDecal and Clear find it, so it is never lost.
        Decal* oldest = group->m_Decals.front();
        group->m_Decals.erase(group->m_Decals.begin());
        if (oldest->GetUseCount() == 0)
            delete oldest;
        else
            m_Orphans.push_back(oldest);
    }
    group->m_Decals.push_back(decal);
    return decal;
}

Decal* DecalManager::CreateDecal(const Mesh* target, const Vec3& point, const Vec3& direction,
                                 const DecalRequest& request, const Vec3* up)
{
    // The caller's direction points into the surface and Build wants it pointing out: (0, 0, -2)
    // is reversed to (0, 0, 2) and divided by its length 2 to give (0, 0, 1).
    Vec3 d(-direction.x, -direction.y, -direction.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The negated comparison refuses a NaN length as well as zero. The test comes before a decal
    // is made, so there is nothing to undo.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        LogWarning("DecalManager::CreateDecal: no projection direction\n");
        return nullptr;
    }
    d = Vec3(d.x / length, d.y / length, d.z / length);

    std::string name = request.m_Name;
    if (name.empty()) {
        LogWarning("Can't load decal %s.\n", name.c_str());
        name = "test";
    }
    Decal* decal = GetOrCreateDecal(name);

    Vec3 decalUp = up ? *up : Vec3(0.0f, 1.0f, 0.0f);
    Mat3 turn;
    Mat3FromAxisAngle(turn, d, request.m_Orientation * 3.14159265f / 180.0f);
    Vec3 turned;
    Mat3TransformVec(turned, turn, decalUp);

    const float scale = decal->GetScale();
    decal->Build(target, point, d, turned, request.m_Width * scale, request.m_Height * scale,
                 request.m_Depth * scale);
    if (decal->GetVertices().empty() || decal->GetIndices().empty()) {
        // The clone already sits in its group, so one that hit nothing has to be taken out again.
        RemoveDecal(decal);
        return nullptr;
    }
    if (target && target->GetFrame())
        decal->SetParent(target->GetFrame());
    return decal;
}

// A template is in neither of the lists searched, so passing one deletes nothing. An owner has to
// release its use before calling.
void DecalManager::RemoveDecal(Decal* decal)
{
    if (!decal || decal->GetUseCount() != 0)
        return;
    for (DecalGroup& group : m_Groups) {
        auto found = std::find(group.m_Decals.begin(), group.m_Decals.end(), decal);
        if (found != group.m_Decals.end()) {
            group.m_Decals.erase(found);
            delete decal;
            return;
        }
    }
    auto orphan = std::find(m_Orphans.begin(), m_Orphans.end(), decal);
    if (orphan != m_Orphans.end()) {
        m_Orphans.erase(orphan);
        delete decal;
    }
}

// Only decals in a group are updated and drawn; those moved to m_Orphans merely wait for
// RemoveDecal or Clear.
void DecalManager::Update()
{
    for (DecalGroup& group : m_Groups) {
        for (Decal* decal : group.m_Decals)
            decal->Update();
    }
}

// Expects a locked batch and leaves it locked and empty on every path, which Render relies on to
// go on filling it.
void DecalManager::DrawBatch(DynamicMeshBuilder& builder, Decal& templateDecal, const Camera& camera)
{
    ShaderEffect* effect = templateDecal.GetEffect();
    const unsigned passes = effect ? effect->Begin() : 0;
    if (passes == 0) {
        // Nothing can draw this kind: its batch is dropped.
        builder.Clear();
        if (effect)
            effect->End();
        return;
    }
    if (templateDecal.GetParamBlock())
        effect->SetParams(templateDecal.GetParamBlock());
    // The vertices are in world space already.
    if (templateDecal.GetWorldViewHandle())
        effect->SetValue(templateDecal.GetWorldViewHandle(), camera.GetView().m, sizeof(Mat4));
    if (templateDecal.GetProjectionHandle())
        effect->SetValue(templateDecal.GetProjectionHandle(), camera.GetProjection().m, sizeof(Mat4));
    if (templateDecal.GetTextureHandle()) {
        const uint32_t texture =
            templateDecal.GetTexture().IsLoaded() ? templateDecal.GetTexture().GetGLTexture() : 0;
        effect->SetValue(templateDecal.GetTextureHandle(), &texture, sizeof(texture));
    }
    for (unsigned pass = 0; pass < passes; ++pass) {
        const bool active = effect->BeginPass(pass);
        // Earlier passes unlock to upload, draw and lock again without touching the counts, so the
        // same triangles remain for the next pass. With two passes, pass 0 goes this way and pass
        // 1 uses Flush, which also empties the batch.
        if (pass + 1 < passes) {
            if (active) {
                builder.Unlock();
                builder.Draw();
                builder.Lock();
            }
        } else if (active) {
            builder.Flush();
        }
        effect->EndPass();
    }
    // A last pass with nothing to draw still empties the batch.
    builder.Clear();
    effect->End();
}

void DecalManager::Render(const Camera& camera)
{
    m_pCamera = &camera;
    DynamicMeshBuilder* builder = g_pDecalBuilder;
    if (!builder || !builder->IsCreated())
        return;

    // Depth mask and polygon offset are GL state shared with other drawing, so they are read
    // before the change and put back at the end.
    GLboolean savedDepthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &savedDepthWrite);
    const GLboolean savedOffset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    GLfloat savedFactor = 0.0f, savedUnits = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &savedFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &savedUnits);
    glDepthMask(GL_FALSE);
    // The bias comes to -0.0001 x 16777215, about -1678 units, which brings a decal in front of
    // the surface it lies on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // As many steps of a 24-bit depth buffer; no slope-scaled part.
    glPolygonOffset(0.0f, kDecalDepthBias * 16777215.0f);

    builder->Clear();
    builder->Lock();
    for (DecalGroup& group : m_Groups) {
        size_t next = 0;
        // If ten decals fit four at a time, next stops at 4, 8 and 10 and a batch is drawn at each
        // stop. The loop ends because FillBuffers also returns true for a decal too big for a
        // batch, so false means that emptying the batch will help.
        while (next < group.m_Decals.size()) {
            while (next < group.m_Decals.size() && group.m_Decals[next]->FillBuffers(*builder))
                ++next;
            // A decal that did not fit goes first into the emptied batch.
            DrawBatch(*builder, *group.m_pTemplate, camera);
        }
    }
    builder->Unlock();

    glDepthMask(savedDepthWrite);
    if (savedOffset)
        glEnable(GL_POLYGON_OFFSET_FILL);
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(savedFactor, savedUnits);
}

// Deletes decals whatever their use count, so owners must drop their pointers before this runs.
void DecalManager::Clear()
{
    for (DecalGroup& group : m_Groups) {
        for (Decal* decal : group.m_Decals)
            delete decal;
        delete group.m_pTemplate;
    }
    m_Groups.clear();
    for (Decal* decal : m_Orphans)
        delete decal;
    m_Orphans.clear();
}

bool InitDecals(const float* battleClock, DrawDevice* device)
{
    // A repeated call starts afresh: the earlier manager with its decals, the batch and the device
    // reference go first.
    ShutdownDecals();
    if (!device)
        device = GetTextureDevice();
    DynamicMeshBuilder* builder = new DynamicMeshBuilder;
    // The globals are set only after the attach succeeds, so on failure the builder is all there
    // is to release.
    if (!builder->Attach(device)) {
        LogWarning("InitDecals: the decal batch could not be attached to the draw device\n");
        builder->Release();
        return false;
    }
    g_pDecalDevice = device;
    g_pDecalDevice->AddRef();
    g_pDecalBuilder = builder;
    g_pDecalManager = new DecalManager;
    SetDecalClock(battleClock);
    return true;
}

// Deleting the manager deletes its decals through Clear. The clock pointer is dropped because the
// float belongs to the battle. The badge list is left alone.
void ShutdownDecals()
{
    SafeRelease(g_pDecalBuilder);
    delete g_pDecalManager;
    g_pDecalManager = nullptr;
    SafeRelease(g_pDecalDevice);
    SetDecalClock(nullptr);
}

DecalManager* GetDecalManager()
{
    return g_pDecalManager;
}

DynamicMeshBuilder* GetDecalMeshBuilder()
{
    return g_pDecalBuilder;
}

// Appends without clearing, so loading a file twice lists its badges twice. An unreadable file is
// logged and still returns true.
bool LoadBadgeDefinitions(const char* fileName)
{
    ScriptReader reader;
    if (!fileName || !reader.Open(fileName)) {
        LogWarning("LoadBadgeDefinitions: cannot read \"%s\"\n", fileName ? fileName : "");
        return true;
    }
    ScriptEntry entry;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        if (strcasecmp(entry.m_Key, "badge") != 0) {
            if (reader.SkipBlock(1) != SCRIPT_OK)
                break;
            continue;
        }
        BadgeDefinition badge;
        // Keys may come in any order or case, and unknown ones leave field null and are ignored. A
        // width of "2.5" sets 2.5, while "wide" is logged and leaves 1.
        const int status = ForEachScriptValue(reader, [&](const ScriptEntry& value) {
            float* field = nullptr;
            if (strcasecmp(value.m_Key, "name") == 0) {
                badge.m_Name = value.m_Value;
                return;
            }
            if (strcasecmp(value.m_Key, "width") == 0)
                field = &badge.m_Width;
            else if (strcasecmp(value.m_Key, "height") == 0)
                field = &badge.m_Height;
            else if (strcasecmp(value.m_Key, "depth") == 0)
                field = &badge.m_Depth;
            else if (strcasecmp(value.m_Key, "orientation") == 0)
                field = &badge.m_Orientation;
            if (field && !ParseFloat(value.m_Value, *field))
                LogWarning("LoadBadgeDefinitions: %s: \"%s\" is not a number for %s\n", fileName,
                           value.m_Value, value.m_Key);
        });
        // An unclosed block is dropped and ends the reading; badges added before it stay.
        if (status != SCRIPT_OK) {
            LogWarning("LoadBadgeDefinitions: %s: a badge block is not closed\n", fileName);
            break;
        }
        g_BadgeDefinitions.push_back(badge);
    }
    return true;
}

const std::vector<BadgeDefinition>& GetBadgeDefinitions()
{
    return g_BadgeDefinitions;
}

void ClearBadgeDefinitions()
{
    g_BadgeDefinitions.clear();
}
