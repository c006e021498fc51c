/*
 * Reads a script naming the models, colours and background of a technology tree view, indexes the
 * meshes by name, pairs them with one player's techs and branches, and draws them. Construction
 * runs in a fixed order: script, models, matching, then background, since each of the first three
 * fills what the next one looks up. A frame goes through Render, which first advances the angles,
 * then draws the meshes pass by pass and finishes with the text labels. Nodes sit at their tech's
 * index and look the tech's state up in the tree each time, so a state change shows without
 * another Sync. Mesh pointers held by nodes, lists and the name map are borrowed from the loaded
 * models.
 */
#include "game/defs/TechTreeDisplay.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringTable.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/Model.h"
#include "engine/render/ShaderEffect.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

// Entry i names the script key for m_Colours[i], so the order must follow TechTreeColour exactly.
// A new colour needs a key here too: a missing one would be a null pointer passed to strcasecmp.
const char* const kColourKeys[TTC_COUNT] = {
    "researched_tech",     "researchable_tech",          "hidden_tech",
    "researched_branch",   "researchable_branch",        "static_mesh",
    "selected_branch",     "selected_researched_branch", "researching_tech_from",
    "researching_tech_to", "researching_branch_from",    "researching_branch_to",
};

// The material entries of both effects.
enum { MATERIAL_DIFFUSE = 0, MATERIAL_EMISSIVE = 1, MATERIAL_COUNT = 2 };

std::string Lower(std::string text)
{
    // The cast to an unsigned byte matters because tolower is undefined for negative values, which
    // a plain char above 127 can be.
    for (char& c : text)
        c = char(tolower(uint8_t(c)));
    return text;
}

// The name a mesh is known by: its frame's, or for an unnamed frame the
// parent frame's.
std::string MeshName(const ModelMeshList& list)
{
    const NamedFrame* frame = list.m_pFrame;
    // A mesh without a frame gets an empty name. It is then neither static nor reachable by a
    // tech's name.
    if (!frame)
        return {};
    if (frame->m_Name.empty()) {
        // Every frame of a model is a named frame.
        const NamedFrame* parent = static_cast<const NamedFrame*>(frame->GetParent());
        return parent ? parent->m_Name : std::string();
    }
    return frame->m_Name;
}

// A prefix test that ignores case: "Static", "static_floor" and "STATICBASE" all match.
bool IsStaticName(const std::string& name)
{
    return strncasecmp(name.c_str(), "Static", 6) == 0;
}

// Brings an angle into one turn, starting at zero. fmod keeps the sign of its input, so a negative
// remainder is moved up by a turn: -7.0 leaves about -0.717, which becomes about 5.566.
float WrapTwoPi(float angle)
{
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

// rotation about z applied before the world matrix.
Mat4 TurnedAboutZ(const Mat4& world, float angle)
{
    Mat4 turn;
    Mat4RotateAboutAxis(turn, 2, angle);
    Mat4 out;
    Mat4Multiply(out, world, turn);
    return out;
}

// Takes the bounding sphere's centre from mesh space to world space through the frame's matrix.
// The frame must not be null. Without a mesh a default Vec3 is transformed instead, so callers
// that need a real centre check GetMesh(0) first.
Vec3 WorldCentre(const ModelMeshList& list)
{
    const Mesh* mesh = list.GetMesh(0);
    Vec3 centre = mesh ? mesh->GetBoundingSphere().center : Vec3();
    Vec3 out;
    Mat4TransformPoint(out, list.m_pFrame->GetToRootMatrix(), centre);
    return out;
}

// Gives both effects the same two-entry layout, so DrawMesh can set either material by the same
// indices.
void DefineMaterial(EffectParams& material)
{
    material.Resize(MATERIAL_COUNT);
    material.AddParam(MATERIAL_DIFFUSE, "Diffuse", nullptr, EP_VECTOR4, true);
    material.AddParam(MATERIAL_EMISSIVE, "Emissive", nullptr, EP_VECTOR4, true);
}

} // namespace

TechTreeDisplay::TechTreeDisplay(TechTree* tree) : m_pTree(tree)
{
    // Opaque mid-grey for every colour. The script overwrites just the entries it names, so a key
    // left out stays grey.
    for (auto& colour : m_Colours)
        for (int i = 0; i < 4; ++i)
            colour[i] = i < 3 ? 0.5f : 1.0f;
    // The entries have to exist before the materials are bound to their effects below.
    DefineMaterial(m_TechMaterial);
    DefineMaterial(m_BaseMaterial);

    if (EffectLibrary* library = GetEffectLibrary()) {
        library->GetEffect(kTechEffect, &m_pTechEffect);
        library->GetEffect(kBaseEffect, &m_pBaseEffect);
    } else {
        LogWarningLevel(2, "TechTreeDisplay: no effect library, the tree is not drawn\n");
    }
    // Each parameter block is tied to one effect here, which is why DrawMesh must be given an
    // effect together with its own transform and material.
    m_TechScene.Bind(m_pTechEffect);
    m_TechTransform.Bind(m_pTechEffect);
    m_TechMaterial.Bind(m_pTechEffect);
    m_BaseScene.Bind(m_pBaseEffect);
    m_BaseTransform.Bind(m_pBaseEffect);
    m_BaseMaterial.Bind(m_pBaseEffect);

    // ReadScript fills the model records that LoadModels loads, and LoadModels fills the name map
    // that Sync searches. If Sync ran earlier, each node would keep a null mesh, because it looks
    // its mesh up just once, on creation.
    ReadScript();
    LoadModels();
    if (m_pTree)
        m_Nodes.resize(m_pTree->GetTechList().size());
    Sync();
    LoadBackground();
    // LoadModels gives the tech effect to the meshes it indexes by name and leaves the static ones
    // out. They get the base effect here, matching the pass that draws them in Render.
    for (ModelMeshList* mesh : m_StaticMeshes)
        mesh->SetEffect(m_pBaseEffect);

    FontDesc modelFont;
    modelFont.m_FaceName = "Haettenschweiler";
    modelFont.m_Height = 20;
    m_pModelLabelFont = new Font(modelFont);
    FontDesc techFont = GetDefaultFontDesc();
    techFont.m_Style |= FONT_STYLE_BOLD;
    m_pTechLabelFont = new Font(techFont);
}

TechTreeDisplay::~TechTreeDisplay()
{
    // The lists, the map and the nodes hold raw pointers into the models, so they are emptied
    // before the models are destroyed. The effects are released after the meshes that were set to
    // use them are gone.
    m_BackgroundParts.clear();
    m_StaticMeshes.clear();
    m_MeshesByName.clear();
    m_Nodes.clear();
    m_Models.clear();
    m_pBackground.reset();
    SafeRelease(m_pTechEffect);
    SafeRelease(m_pBaseEffect);
    delete m_pModelLabelFont;
    m_pModelLabelFont = nullptr;
    delete m_pTechLabelFont;
    m_pTechLabelFont = nullptr;
}

// Walks the top-level blocks of the script and handles three kinds, comparing keys without regard
// to case. Models are only recorded by file name here; LoadModels does the loading.
void TechTreeDisplay::ReadScript()
{
    ScriptReader reader;
    if (!reader.Open(kScriptFile)) {
        // Without a script there are no model records and no background file, so later mesh
        // lookups find nothing.
        LogWarning("TechTreeDisplay: %s not found\n", kScriptFile);
        return;
    }
    ScriptEntry entry;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        if (strcasecmp(entry.m_Key, "techcolors") == 0) {
            // A key that matches no known colour is ignored. When a key is repeated, the later
            // value is parsed over the earlier one.
            ForEachScriptValue(reader, [&](const ScriptEntry& value) {
                for (int i = 0; i < TTC_COUNT; ++i)
                    if (strcasecmp(value.m_Key, kColourKeys[i]) == 0)
                        ParseVec4(value.m_Value, m_Colours[i]);
            });
        } else if (strcasecmp(entry.m_Key, "TechTreeModelInfo") == 0) {
            // Each block adds one record, even if ModelFilename is missing. The record then has an
            // empty file name and is dropped later if the load fails.
            ModelRecord record;
            ForEachScriptValue(reader, [&](const ScriptEntry& value) {
                if (strcasecmp(value.m_Key, "ModelFilename") == 0)
                    record.m_FileName = value.m_Value;
                else if (strcasecmp(value.m_Key, "Label") == 0)
                    record.m_Label = Localize(value.m_Value);
            });
            m_Models.push_back(std::move(record));
        } else if (strcasecmp(entry.m_Key, "TechTreeBackground") == 0) {
            // Speeds are collected in script order and Animate pairs them with background parts by
            // position. atof returns 0 for text that is not a number, and a part with that speed
            // stands still.
            ForEachScriptValue(reader, [&](const ScriptEntry& value) {
                if (strcasecmp(value.m_Key, "ModelFilename") == 0)
                    m_BackgroundFile = value.m_Value;
                else if (strcasecmp(value.m_Key, "rotation_speed") == 0)
                    m_RotationSpeeds.push_back(float(atof(value.m_Value)));
            });
        } else if (reader.SkipBlock(1) != SCRIPT_OK) {
            break;
        }
    }
    // Researched branches take the interface's own colour, whatever the script says.
    memcpy(m_Colours[TTC_RESEARCHED_BRANCH], g_BrimDefaultColor, sizeof(m_Colours[0]));
}

// Loads each recorded model and sorts its meshes into static decoration and the name map. Only
// models that load are kept, so code that walks m_Models may use m_pModel and m_pLabelNode without
// a null check.
void TechTreeDisplay::LoadModels()
{
    std::vector<ModelRecord> loaded;
    for (ModelRecord& record : m_Models) {
        record.m_pModel = std::make_unique<Model>();
        if (!record.m_pModel->Load(record.m_FileName.c_str(), false, nullptr, true)) {
            LogWarningLevel(2, "Model %s failed to load.\n", record.m_FileName.c_str());
            continue;
        }
        record.m_pLabelNode = record.m_pModel->FindFrame("Label", 4);
        if (!record.m_pLabelNode) {
            LogWarningLevel(2, "Tech tree model \"%s\" missing \"Label\" node\n", record.m_FileName.c_str());
            // Falling back to the root keeps the label node non-null; the model's label then
            // appears at the root's position.
            record.m_pLabelNode = &record.m_pModel->GetRoot();
        }
        for (const auto& list : record.m_pModel->GetMeshLists()) {
            // This only warns. The mesh list is still registered, which is why later code tests
            // GetMesh(0) before using it.
            if (list->m_Lods.empty() || !list->m_Lods[0])
                LogWarning("NULL lodmesh.  Was \"loadLODs\" specified?\n");
            std::string name = MeshName(*list);
            if (IsStaticName(name)) {
                m_StaticMeshes.push_back(list.get());
                continue;
            }
            list->SetEffect(m_pTechEffect);
            // emplace does not replace an existing key, so when two meshes share a name, ignoring
            // case, the first one loaded is found.
            m_MeshesByName.emplace(Lower(name), list.get());
        }
        // Moving the record passes on ownership of the heap-allocated Model without moving the
        // model itself, so the pointers just stored stay valid.
        loaded.push_back(std::move(record));
    }
    // The old vector still holds the records that failed to load; they are destroyed by this
    // assignment.
    m_Models = std::move(loaded);
}

void TechTreeDisplay::LoadBackground()
{
    if (m_BackgroundFile.empty())
        return;
    m_pBackground = std::make_unique<Model>();
    if (!m_pBackground->Load(m_BackgroundFile.c_str(), false, nullptr, true)) {
        LogWarningLevel(2, "Unable to load background model %s\n", m_BackgroundFile.c_str());
        // Dropping the model leaves the part list empty, so the display runs without a background.
        m_pBackground.reset();
        return;
    }
    for (const auto& list : m_pBackground->GetMeshLists()) {
        list->SetEffect(m_pBaseEffect);
        BackgroundPart part;
        part.m_pMesh = list.get();
        // The test for "Left" is case-sensitive and matches anywhere in the name. Such parts turn
        // the opposite way from the others.
        part.m_Direction = MeshName(*list).find("Left") != std::string::npos ? -1.0f : 1.0f;
        m_BackgroundParts.push_back(part);
    }
}

// The map's keys are lower case, so the name is lowered here too and callers may pass any case.
// Null means no mesh has that name.
ModelMeshList* TechTreeDisplay::FindMesh(const std::string& name) const
{
    auto found = m_MeshesByName.find(Lower(name));
    return found == m_MeshesByName.end() ? nullptr : found->second;
}

// Sync uses this to keep quiet about missing meshes: root techs, and branches touching them, may
// have none. Without a tree or a master tree no tech counts as a root.
bool TechTreeDisplay::IsRoot(const Tech* tech) const
{
    const MasterTechTree* master = m_pTree ? m_pTree->GetMaster() : nullptr;
    if (!master || !tech)
        return false;
    const std::vector<Tech*>& roots = master->GetRootTechs();
    return std::find(roots.begin(), roots.end(), tech) != roots.end();
}

// Brings nodes and branches into line with the tree and can be called repeatedly. Nodes that
// already exist keep their mesh and angle, so an animation carries on undisturbed. Without a tree
// it does nothing.
void TechTreeDisplay::Sync()
{
    if (!m_pTree)
        return;
    const auto& techs = m_pTree->GetTechList();
    // The vector grows but is never shrunk. Slots past the end of the tech list are handled below
    // as dropped techs, so their nodes are reset.
    if (m_Nodes.size() < techs.size())
        m_Nodes.resize(techs.size());
    for (size_t i = 0; i < m_Nodes.size(); ++i) {
        const TechEx* te = i < techs.size() ? techs[i].get() : nullptr;
        if (!te) {
            // The tree dropped the tech: so does the display.
            m_Nodes[i].reset();
            continue;
        }
        const Tech* tech = te->m_pTech;
        if (!m_Nodes[i]) {
            auto node = std::make_unique<TechNode>();
            node->m_TechIndex = int32_t(i);
            node->m_pMesh = FindMesh(tech->GetName());
            // A node is stored even without a mesh, because its branches may still have meshes of
            // their own to draw.
            if (!node->m_pMesh && !IsRoot(tech))
                LogWarningLevel(2, "Unable to find mesh for tech %s.\n", tech->GetName().c_str());
            m_Nodes[i] = std::move(node);
        }
        TechNode& node = *m_Nodes[i];
        // Branches the tree no longer has go (a tree rebuilt under the display).
        auto gone = [te](const auto& pair) {
            return std::find(te->m_Allows.begin(), te->m_Allows.end(), pair.first) == te->m_Allows.end();
        };
        // Stale branches must go first, both because the count test below relies on it and because
        // Render follows the branch pointers.
        node.m_Branches.erase(std::remove_if(node.m_Branches.begin(), node.m_Branches.end(), gone),
                              node.m_Branches.end());
        // After the erase every remaining entry is one the tree still has, so equal counts mean
        // nothing is new. With 3 allowed branches and 2 matched, the loop below runs and adds the
        // third.
        if (node.m_Branches.size() >= te->m_Allows.size())
            continue;
        for (const TechBranch* branch : te->m_Allows) {
            bool present = std::any_of(node.m_Branches.begin(), node.m_Branches.end(),
                                       [branch](const auto& pair) { return pair.first == branch; });
            if (present)
                continue;
            const std::string& from = branch->m_pFrom->GetName();
            const std::string& to = branch->m_pTo->GetName();
            // For techs "A" and "B" this looks for "Branch_A_B", so direction matters: a mesh
            // named "Branch_B_A" is not found.
            ModelMeshList* mesh = FindMesh("Branch_" + from + "_" + to);
            if (!mesh && !IsRoot(branch->m_pFrom) && !IsRoot(branch->m_pTo))
                LogWarningLevel(2, "Unable to find mesh for branch from %s to %s.\n", from.c_str(),
                                to.c_str());
            // A branch without a mesh is stored with null, so that it counts as matched and is not
            // searched for, or warned about, at each Sync.
            node.m_Branches.emplace_back(branch, mesh);
        }
    }
}

void TechTreeDisplay::SetFlag(uint32_t mask, bool on)
{
    if (on)
        m_Flags |= mask;
    else
        m_Flags &= ~mask;
}

// Null when there is no tree or the lookup finds no tech at the node's index. Callers treat null
// as a node to pass over.
const TechEx* TechTreeDisplay::GetTechExOf(const TechNode& node) const
{
    return m_pTree ? m_pTree->GetTechExByIndex(node.m_TechIndex) : nullptr;
}

// Returns a node only if its tech is still in the tree, so callers can dereference GetTechExOf on
// the result. The tech's own index is range-checked first, since it may not have a node yet.
const TechTreeDisplay::TechNode* TechTreeDisplay::FindNode(const Tech* tech) const
{
    if (!tech || tech->m_Index < 0 || size_t(tech->m_Index) >= m_Nodes.size())
        return nullptr;
    const TechNode* node = m_Nodes[size_t(tech->m_Index)].get();
    return node && GetTechExOf(*node) ? node : nullptr;
}

bool TechTreeDisplay::IsShown(const TechEx& te) const
{
    return (m_Flags & FLAG_SHOW_ALL) != 0 || te.m_State == TECHSTATE_RESEARCHABLE ||
           te.m_State == TECHSTATE_RESEARCHING || te.m_State == TECHSTATE_RESEARCHED;
}

bool TechTreeDisplay::IsTechShown(const Tech* tech) const
{
    const TechNode* node = FindNode(tech);
    return node && IsShown(*GetTechExOf(*node));
}

const Mesh* TechTreeDisplay::GetTechMesh(const Tech* tech) const
{
    const TechNode* node = FindNode(tech);
    return node && node->m_pMesh ? node->m_pMesh->GetMesh(0) : nullptr;
}

std::vector<std::pair<const TechBranch*, const Mesh*>>
TechTreeDisplay::GetBranchMeshes(const Tech* tech) const
{
    std::vector<std::pair<const TechBranch*, const Mesh*>> out;
    if (const TechNode* node = FindNode(tech))
        for (const auto& [branch, mesh] : node->m_Branches)
            out.emplace_back(branch, mesh ? mesh->GetMesh(0) : nullptr);
    return out;
}

float TechTreeDisplay::GetTechAngle(const Tech* tech) const
{
    const TechNode* node = FindNode(tech);
    return node ? node->m_Angle : 0.0f;
}

float TechTreeDisplay::GetBackgroundAngle(size_t part) const
{
    return part < m_BackgroundParts.size() ? m_BackgroundParts[part].m_Angle : 0.0f;
}

bool TechTreeDisplay::GetTechPosition(const Tech* tech, Vec3& out) const
{
    // Cleared first so that the failing return also leaves a defined value.
    out = Vec3();
    const TechNode* node = FindNode(tech);
    if (!node || !node->m_pMesh || !node->m_pMesh->GetMesh(0))
        return false;
    out = WorldCentre(*node->m_pMesh);
    return true;
}

const Tech* TechTreeDisplay::PickTech(const Vec3& start, const Vec3& direction) const
{
    const Tech* best = nullptr;
    // Starts as the reach of the ray and shrinks with each hit, so a later mesh has to be strictly
    // nearer to win. At equal distance the earlier node is kept.
    float bestDistance = kPickDistance;
    for (const auto& node : m_Nodes) {
        const TechEx* te = node ? GetTechExOf(*node) : nullptr;
        if (!te || !node->m_pMesh || !IsShown(*te))
            continue;
        const Mesh* mesh = node->m_pMesh->GetMesh(0);
        if (!mesh)
            continue;
        const Mat4& world = node->m_pMesh->m_pFrame->GetToRootMatrix();
        Vec3 origin, localDirection, normal;
        // The ray is taken into the mesh's own space rather than the mesh into the world, so a
        // single point and direction are transformed per tech.
        Mat4InvTransformPoint(origin, world, start);
        Mat4InvTransformNormal(localDirection, world, direction);
        float distance = 0.0f;
        if (mesh->RayTest(&distance, &normal, origin, localDirection, bestDistance) &&
            distance < bestDistance) {
            bestDistance = distance;
            best = te->m_pTech;
        }
    }
    return best;
}

// Advances the angles by elapsed time, so the speed of motion does not depend on the frame rate.
// Render calls it before anything else, which keeps things moving even when the effects are
// missing.
void TechTreeDisplay::Animate(const Camera& camera, float frameTime)
{
    for (size_t i = 0; i < m_BackgroundParts.size(); ++i) {
        // With no speeds a part turns at 1 radian per second; with too few, the last one is
        // reused. Given speeds 0.2 and 0.5 and three parts, the third also turns at 0.5.
        float speed = m_RotationSpeeds.empty()      ? 1.0f
                      : i < m_RotationSpeeds.size() ? m_RotationSpeeds[i]
                                                    : m_RotationSpeeds.back();
        BackgroundPart& part = m_BackgroundParts[i];
        part.m_Angle = WrapTwoPi(part.m_Angle + speed * frameTime * part.m_Direction);
    }
    const Vec3 eye = camera.GetPosition();
    for (const auto& node : m_Nodes) {
        const TechEx* te = node ? GetTechExOf(*node) : nullptr;
        if (!te)
            continue;
        // A tech being researched spins without end, whatever the camera or the selection, so it
        // skips the easing toward a goal below.
        if (te->m_State == TECHSTATE_RESEARCHING) {
            node->m_Angle = WrapTwoPi(node->m_Angle + kResearchingSpin * frameTime);
            continue;
        }
        // TechWorld uses a fixed quarter turn for researched techs and ignores m_Angle, so there
        // is nothing to advance.
        if (te->m_State == TECHSTATE_RESEARCHED)
            continue;
        bool near = te->m_pTech == m_pSelectedTech;
        if (!near && node->m_pMesh && node->m_pMesh->GetMesh(0)) {
            Vec3 centre = WorldCentre(*node->m_pMesh), offset;
            Vec3Subtract(offset, eye, centre);
            // Comparing squared lengths saves a square root; the limit of 12000 is a distance of
            // about 109.5 units.
            near = Vec3LengthSquared(offset) <= kNearSquared;
        }
        float goal = near ? kPi / 2.0f : 0.0f;
        float step = kTurnSpeed * frameTime;
        // min and max stop the turn exactly at the goal. With a frame of 0.05 s the step is 0.2,
        // so an angle of 1.5 goes to about 1.571 rather than 1.7, and one of 0.1 returns to 0
        // rather than -0.1.
        if (node->m_Angle < goal)
            node->m_Angle = std::min(goal, node->m_Angle + step);
        else
            node->m_Angle = std::max(goal, node->m_Angle - step);
    }
}

// The node must have a mesh; Render checks this before calling.
Mat4 TechTreeDisplay::TechWorld(const TechNode& node, const Camera& camera) const
{
    const Mat4& world = node.m_pMesh->m_pFrame->GetToRootMatrix();
    const TechEx* te = GetTechExOf(node);
    Vec3 centre = WorldCentre(*node.m_pMesh), eye = camera.GetPosition(), toCamera;
    Vec3Subtract(toCamera, eye, centre);
    // Dropping the height difference leaves just the horizontal direction to the camera.
    toCamera.z = 0.0f;
    Vec3Normalize(toCamera, toCamera);
    float facing = toCamera.x * world(1, 0) + toCamera.y * world(1, 1) + toCamera.z * world(1, 2);
    // Researched techs hold a steady quarter turn, while the others add the angle that Animate
    // maintains.
    float extra = te && te->m_State == TECHSTATE_RESEARCHED ? kPi / 2.0f : node.m_Angle;
    return TurnedAboutZ(world, kPi + facing + extra);
}

// Draws one mesh with one colour and must run inside an open pass of the given effect. The view
// and projection come from the members Render stores at the start of the frame. A null list or
// mesh draws nothing.
void TechTreeDisplay::DrawMesh(ShaderEffect* effect, TransformParams& transform, EffectParams& material,
                               ModelMeshList* list, const Mat4& world, const float colour[4])
{
    Mesh* mesh = list ? list->GetMesh(0) : nullptr;
    if (!mesh)
        return;
    static const float kNoGlow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    transform.SetWorld(world, m_View, m_Projection);
    material.SetValue(MATERIAL_DIFFUSE, colour);
    material.SetValue(MATERIAL_EMISSIVE, kNoGlow);
    // The parameter blocks are shared by all meshes of an effect, so they are sent again for each
    // mesh. They change after BeginPass, hence the commit before the draw.
    effect->SetParams(&transform);
    effect->SetParams(&material);
    effect->CommitChanges();
    mesh->Draw();
}

void TechTreeDisplay::Render(const Camera& camera, const TechTreeRenderTarget& target)
{
    Animate(camera, target.m_FrameTime);
    // Labels need neither effect, so they are still drawn when the meshes cannot be.
    if (!m_pTechEffect || !m_pBaseEffect) {
        DrawLabels(camera, target);
        return;
    }
    // Stored before any drawing because DrawMesh reads both for every mesh.
    m_View = camera.GetView();
    m_Projection = camera.GetProjection();
    m_TechScene.SetCamera(camera);
    m_TechScene.SetLights(target.m_Lights);
    m_BaseScene.SetCamera(camera);
    m_BaseScene.SetLights(target.m_Lights);
    const float* staticColour = m_Colours[TTC_STATIC_MESH];

    // The simple view draws all meshes of the tech models, static ones included, through the tech
    // effect. It ignores each tech's state and leaves out the background and the turn toward the
    // camera.
    if (m_Flags & FLAG_SIMPLE) {
        unsigned passes = m_pTechEffect->Begin();
        for (unsigned pass = 0; pass < passes; ++pass) {
            // A pass that did not begin is skipped without EndPass, so the calls stay paired. The
            // loops below do the same.
            if (!m_pTechEffect->BeginPass(pass))
                continue;
            m_pTechEffect->SetParams(&m_TechScene);
            for (const ModelRecord& record : m_Models)
                for (const auto& list : record.m_pModel->GetMeshLists())
                    DrawMesh(m_pTechEffect, m_TechTransform, m_TechMaterial, list.get(),
                             list->m_pFrame->GetToRootMatrix(), staticColour);
            m_pTechEffect->EndPass();
        }
        m_pTechEffect->End();
        DrawLabels(camera, target);
        return;
    }

    // The background and the static meshes use the base effect and are drawn before the techs and
    // branches.
    unsigned passes = m_pBaseEffect->Begin();
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (!m_pBaseEffect->BeginPass(pass))
            continue;
        m_pBaseEffect->SetParams(&m_BaseScene);
        for (const BackgroundPart& part : m_BackgroundParts)
            DrawMesh(m_pBaseEffect, m_BaseTransform, m_BaseMaterial, part.m_pMesh,
                     TurnedAboutZ(part.m_pMesh->m_pFrame->GetToRootMatrix(), part.m_Angle), staticColour);
        for (ModelMeshList* list : m_StaticMeshes)
            DrawMesh(m_pBaseEffect, m_BaseTransform, m_BaseMaterial, list, list->m_pFrame->GetToRootMatrix(),
                     staticColour);
        m_pBaseEffect->EndPass();
    }
    m_pBaseEffect->End();

    passes = m_pTechEffect->Begin();
    for (unsigned pass = 0; pass < passes; ++pass) {
        if (!m_pTechEffect->BeginPass(pass))
            continue;
        m_pTechEffect->SetParams(&m_TechScene);
        for (const auto& node : m_Nodes) {
            const TechEx* te = node ? GetTechExOf(*node) : nullptr;
            if (!te || !IsShown(*te))
                continue;
            if (node->m_pMesh) {
                const TechTreeColour which =
                    te->m_State == TECHSTATE_RESEARCHED ? TTC_RESEARCHED_TECH
                    : te->m_State == TECHSTATE_RESEARCHABLE || te->m_State == TECHSTATE_RESEARCHING
                        ? TTC_RESEARCHABLE_TECH
                        : TTC_HIDDEN_TECH;
                // Works on a copy, so that brightening the selected tech does not alter the shared
                // palette. Red, green and blue are tripled and alpha is kept: 0.5 grey becomes
                // 1.5.
                float colour[4];
                memcpy(colour, m_Colours[which], sizeof(colour));
                if (te->m_pTech == m_pSelectedTech)
                    for (int i = 0; i < 3; ++i)
                        colour[i] *= 3.0f;
                DrawMesh(m_pTechEffect, m_TechTransform, m_TechMaterial, node->m_pMesh,
                         TechWorld(*node, camera), colour);
            }
            // Outside the mesh check on purpose: a tech with no mesh can still show its branches.
            // Normally they lead out of researched techs only, but the show-all flag draws them
            // for every tech.
            if (!(m_Flags & FLAG_SHOW_ALL) && te->m_State != TECHSTATE_RESEARCHED)
                continue;
            for (const auto& [branch, mesh] : node->m_Branches) {
                const TechEx* target = m_pTree->GetTechEx(branch->m_pTo);
                if (!mesh || !target || !IsShown(*target))
                    continue;
                // A branch is coloured by the state of the tech it leads to, not the one it
                // leaves.
                TechTreeColour which =
                    target->m_State == TECHSTATE_RESEARCHED ? TTC_RESEARCHED_BRANCH
                    : target->m_State == TECHSTATE_RESEARCHABLE || target->m_State == TECHSTATE_RESEARCHING
                        ? TTC_RESEARCHABLE_BRANCH
                        : TTC_HIDDEN_TECH;
                // Selection overrides the state colour for branches that lead into the selected
                // tech. Those leaving it keep their normal colour.
                if (branch->m_pTo == m_pSelectedTech)
                    which = target->m_State == TECHSTATE_RESEARCHED ? TTC_SELECTED_RESEARCHED_BRANCH
                                                                    : TTC_SELECTED_BRANCH;
                DrawMesh(m_pTechEffect, m_TechTransform, m_TechMaterial, mesh,
                         mesh->m_pFrame->GetToRootMatrix(), m_Colours[which]);
            }
        }
        m_pTechEffect->EndPass();
    }
    m_pTechEffect->End();
    DrawLabels(camera, target);
}

void TechTreeDisplay::CollectTechLabels(const Camera& camera, const Viewport& viewport,
                                        std::vector<TechTreeLabel>& out) const
{
    // Labels that are almost fully transparent are not worth projecting, so nothing is added to
    // the list.
    if (!(m_Flags & FLAG_LABELS) || m_LabelOpacity < kFloatEpsilon)
        return;
    for (const auto& node : m_Nodes) {
        const TechEx* te = node ? GetTechExOf(*node) : nullptr;
        if (!te || !IsShown(*te) || !node->m_pMesh || !node->m_pMesh->GetMesh(0))
            continue;
        Vec3 point = WorldCentre(*node->m_pMesh);
        // Raises the anchor from the centre by the bounding sphere's radius, so the text sits near
        // the top of the mesh.
        point.z += node->m_pMesh->GetMesh(0)->GetBoundingSphere().radius;
        // Tested before projecting, because a point behind the camera can still project to
        // coordinates inside the view.
        if (!camera.IsInFront(point))
            continue;
        Vec3 screen;
        camera.Project(viewport, &screen, &point, 1);
        // The left and top edges count as inside, the right and bottom ones as outside. With x 100
        // and width 800, positions from 100 up to but not including 900 are kept.
        if (screen.x < float(viewport.x) || screen.y < float(viewport.y) ||
            screen.x >= float(viewport.x + viewport.width) || screen.y >= float(viewport.y + viewport.height))
            continue;
        TechTreeLabel label;
        label.m_Text = te->m_pTech->GetDisplayName();
        label.m_X = screen.x;
        label.m_Y = screen.y;
        const float* colour =
            te->m_State == TECHSTATE_RESEARCHED ? g_BrimDefaultColor : m_Colours[TTC_RESEARCHABLE_BRANCH];
        // Copied before the opacity is applied, so the fade scales only this label's alpha and not
        // the shared colour.
        memcpy(label.m_Colour, colour, sizeof(label.m_Colour));
        label.m_Colour[3] *= m_LabelOpacity;
        out.push_back(std::move(label));
    }
}

// Unlike the tech labels, these depend on neither the label flag nor the opacity, and a point
// outside the viewport is still added.
void TechTreeDisplay::CollectModelLabels(const Camera& camera, const Viewport& viewport,
                                         std::vector<TechTreeLabel>& out) const
{
    for (const ModelRecord& record : m_Models) {
        const Mat4& world = record.m_pLabelNode->GetToRootMatrix();
        // Row 3 of the matrix holds the translation, which is the label frame's position in the
        // world.
        Vec3 point(world(3, 0), world(3, 1), world(3, 2));
        if (!camera.IsInFront(point))
            continue;
        Vec3 screen;
        camera.Project(viewport, &screen, &point, 1);
        TechTreeLabel label;
        label.m_Text = record.m_Label;
        label.m_X = screen.x;
        label.m_Y = screen.y;
        memcpy(label.m_Colour, g_BrimDefaultColor, sizeof(label.m_Colour));
        out.push_back(std::move(label));
    }
}

void TechTreeDisplay::DrawLabels(const Camera& camera, const TechTreeRenderTarget& target)
{
    std::vector<TechTreeLabel> labels;
    CollectTechLabels(camera, target.m_Viewport, labels);
    for (const TechTreeLabel& label : labels)
        m_pTechLabelFont->DrawTextCentred(label.m_Text.c_str(), label.m_X, label.m_Y, label.m_Colour);
    // The collectors append to the list, so without this the tech labels would be drawn a second
    // time in the model font.
    labels.clear();
    CollectModelLabels(camera, target.m_Viewport, labels);
    // The current setting is remembered and put back after the model labels, so later drawing
    // finds the device as it was. Without a device the value is not used.
    bool depthWrite = target.m_pDrawDevice ? target.m_pDrawDevice->GetDepthWrite() : true;
    if (target.m_pDrawDevice)
        target.m_pDrawDevice->SetDepthWrite(false);
    for (const TechTreeLabel& label : labels)
        m_pModelLabelFont->DrawTextCentred(label.m_Text.c_str(), label.m_X, label.m_Y, label.m_Colour);
    if (target.m_pDrawDevice)
        target.m_pDrawDevice->SetDepthWrite(depthWrite);
}
