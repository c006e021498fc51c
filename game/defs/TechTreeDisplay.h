#pragma once
// The 3D view of one player's technology tree for the research screen. The
// layout is not computed: the tech tree models hold a mesh for every tech,
// named after it, and one for every branch, named "Branch_<from>_<to>"; the
// display matches them to the player's techs and branches and draws what the
// player may see in colours that show each tech's state, with turning
// background parts, static decoration ("Static..." meshes) and text labels.
// TechTree owns it and re-matches it (Sync) whenever branches are added.
//
// Drawing needs the draw device's GL context and the effect library; without
// them the display still matches, animates, picks and places labels.
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectParams.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Camera;
class Font;
class Mesh;
class Model;
class ModelMeshList;
class NamedFrame;
class ShaderEffect;
class Tech;
class TechBranch;
class TechTree;
struct TechEx;

// The colours of the display script's "techcolors" block.
enum TechTreeColour : int {
    TTC_RESEARCHED_TECH,
    TTC_RESEARCHABLE_TECH,
    TTC_HIDDEN_TECH,
    TTC_RESEARCHED_BRANCH,
    TTC_RESEARCHABLE_BRANCH,
    TTC_STATIC_MESH,
    TTC_SELECTED_BRANCH,
    TTC_SELECTED_RESEARCHED_BRANCH,
    TTC_RESEARCHING_TECH_FROM,
    TTC_RESEARCHING_TECH_TO,
    TTC_RESEARCHING_BRANCH_FROM,
    TTC_RESEARCHING_BRANCH_TO,
    TTC_COUNT,
};

// Where and how a frame of the display is drawn.
struct TechTreeRenderTarget {
    DrawDevice* m_pDrawDevice = nullptr; // depth writes are switched off for the model labels
    Viewport m_Viewport;                 // the view's part of the render target
    float m_FrameTime = 0.0f;            // seconds since the last frame
    LightSet m_Lights;                   // the scene's lighting
};

// A text to draw, centred on a point of the render target.
struct TechTreeLabel {
    std::string m_Text;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class TechTreeDisplay {
public:
    static constexpr const char* kScriptFile = "TechTree/TechTreeDisplay.script";
    static constexpr const char* kTechEffect = "techtree/tech.fx";
    static constexpr const char* kBaseEffect = "techtree/techBases.fx";

    // Flag bits.
    static constexpr uint32_t FLAG_SHOW_ALL = 0x1; // every tech and branch whatever its state
    static constexpr uint32_t FLAG_SIMPLE = 0x2;   // every mesh in the static colour
    static constexpr uint32_t FLAG_LABELS = 0x4;   // tech labels

    // A selected tech, or one within this squared distance of the camera,
    // turns toward the camera.
    static constexpr float kNearSquared = 12000.0f;
    static constexpr float kTurnSpeed = 4.0f;       // radians per second
    static constexpr float kResearchingSpin = 2.0f; // radians per second
    static constexpr float kPickDistance = 1000000.0f;

    // Reads the display script and the models and matches them to the tree;
    // the tree must outlive the display.
    explicit TechTreeDisplay(TechTree* tree);
    ~TechTreeDisplay();
    TechTreeDisplay(const TechTreeDisplay&) = delete;
    TechTreeDisplay& operator=(const TechTreeDisplay&) = delete;

    // Makes nodes for techs new to the tree and finds meshes for new branches.
    void Sync();
    void Render(const Camera& camera, const TechTreeRenderTarget& target);

    void SetFlag(uint32_t mask, bool on);
    uint32_t GetFlags() const { return m_Flags; }
    void SetSelectedTech(const Tech* tech) { m_pSelectedTech = tech; }
    const Tech* GetSelectedTech() const { return m_pSelectedTech; }
    void SetLabelOpacity(float opacity) { m_LabelOpacity = opacity; }

    // The shown tech whose mesh the ray meets nearest, or null.
    const Tech* PickTech(const Vec3& start, const Vec3& direction) const;
    // The centre of the tech's mesh in the world; false (and the origin) when
    // the tech has no node or no mesh.
    bool GetTechPosition(const Tech* tech, Vec3& out) const;

    // The tech labels (flag bit 2) and the model labels of a frame as Render
    // draws them.
    void CollectTechLabels(const Camera& camera, const Viewport& viewport,
                           std::vector<TechTreeLabel>& out) const;
    void CollectModelLabels(const Camera& camera, const Viewport& viewport,
                            std::vector<TechTreeLabel>& out) const;

    const float* GetColour(TechTreeColour colour) const { return m_Colours[colour]; }
    // Whether the tech is drawn at all (flag bit 0, or state 2, 3 or 4).
    bool IsTechShown(const Tech* tech) const;
    const Mesh* GetTechMesh(const Tech* tech) const;
    // The tech's branches as matched so far, with their meshes (null when none).
    std::vector<std::pair<const TechBranch*, const Mesh*>> GetBranchMeshes(const Tech* tech) const;
    // The extra turn of a tech's mesh (radians).
    float GetTechAngle(const Tech* tech) const;
    size_t GetBackgroundPartCount() const { return m_BackgroundParts.size(); }
    float GetBackgroundAngle(size_t part) const;
    size_t GetStaticMeshCount() const { return m_StaticMeshes.size(); }
    size_t GetModelCount() const { return m_Models.size(); }

private:
    struct TechNode {
        int32_t m_TechIndex = -1;
        ModelMeshList* m_pMesh = nullptr;
        std::vector<std::pair<const TechBranch*, ModelMeshList*>> m_Branches;
        float m_Angle = 0.0f;
    };
    struct ModelRecord {
        std::unique_ptr<Model> m_pModel;
        const NamedFrame* m_pLabelNode = nullptr; // the "Label" frame, or the model's root
        std::string m_FileName;
        std::string m_Label;
    };
    struct BackgroundPart {
        ModelMeshList* m_pMesh = nullptr;
        float m_Direction = 1.0f;
        float m_Angle = 0.0f;
    };

    void ReadScript();
    void LoadModels();
    void LoadBackground();
    ModelMeshList* FindMesh(const std::string& name) const;
    const TechEx* GetTechExOf(const TechNode& node) const;
    const TechNode* FindNode(const Tech* tech) const;
    bool IsShown(const TechEx& te) const;
    bool IsRoot(const Tech* tech) const;
    // Moves the turning parts and tech angles on by a frame.
    void Animate(const Camera& camera, float frameTime);
    // The tech mesh's world matrix, turned toward the camera.
    Mat4 TechWorld(const TechNode& node, const Camera& camera) const;
    void DrawMesh(ShaderEffect* effect, TransformParams& transform, EffectParams& material,
                  ModelMeshList* mesh, const Mat4& world, const float colour[4]);
    void DrawLabels(const Camera& camera, const TechTreeRenderTarget& target);

    TechTree* m_pTree = nullptr;
    std::vector<std::unique_ptr<TechNode>> m_Nodes; // by tech index
    uint32_t m_Flags = 0;
    std::vector<ModelRecord> m_Models;
    std::vector<ModelMeshList*> m_StaticMeshes;
    std::map<std::string, ModelMeshList*> m_MeshesByName; // lower-case names
    ShaderEffect* m_pTechEffect = nullptr;
    ShaderEffect* m_pBaseEffect = nullptr;
    SceneParams m_TechScene;
    SceneParams m_BaseScene;
    Mat4 m_View; // of the frame being drawn
    Mat4 m_Projection;
    TransformParams m_TechTransform;
    TransformParams m_BaseTransform;
    EffectParams m_TechMaterial;
    EffectParams m_BaseMaterial;
    float m_Colours[TTC_COUNT][4];
    std::unique_ptr<Model> m_pBackground;
    std::string m_BackgroundFile;
    std::vector<float> m_RotationSpeeds;
    std::vector<BackgroundPart> m_BackgroundParts;
    const Tech* m_pSelectedTech = nullptr;
    float m_LabelOpacity = 1.0f;
    Font* m_pModelLabelFont = nullptr;
    Font* m_pTechLabelFont = nullptr;
};
