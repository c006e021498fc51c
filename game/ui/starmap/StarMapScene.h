#pragma once
// Everything the star map view draws in 3D: the sky and star field, the scene
// lights, one draw item per system, fleet in flight and node line, sorted far
// to near each frame, and the glow quads of far systems. The display lists of
// StarMapViewLists are the scene's lists: Rebuild remakes them from the
// client's galaxy, Render updates and draws them. The view owns one scene and
// advances it at a fixed 1/60 s a frame. Main thread only, with the draw
// device's GL context current.
#include "engine/core/LightSet.h"
#include "engine/core/Math.h"
#include "engine/render/EffectParams.h"
#include "game/ui/starmap/LineStyle.h"
#include "game/ui/starmap/StarMapViewLists.h"
#include "game/ui/starmap/TradePainterSet.h"

#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class CombatStarPainter;
class DrawDevice;
struct Viewport;
class DynamicMeshBuilder;
class GateLineAnimation;
class HudTracker;
class MiniMeshPainter;
class NodeLineRenderer;
class TradeLine;
class ParticleSystemManager;
class ShaderEffect;
class Sprite;
class StarFleet;
class StarMapLocationList;
class StarMapNode;
class StarMapViewAccess;
class StarSystem;
class StrategyClient;
class StrategyPlayer;
class SystemHudPainter;
class SystemMarkerSet;
class Texture;
struct InputEvent;

// One entry of the scene's item list: the nodes at one place, or a line.
struct StarMapDrawItem {
    enum Flag : uint8_t { FLAG_VISIBLE = 0x1, FLAG_FULL_ALPHA = 0x2, FLAG_NEW_ENEMY = 0x4 };
    std::vector<StarMapNode*> m_Nodes;
    const StarMapLineObject* m_pLine = nullptr; // items without nodes
    uint8_t m_Flags = 0;
    float m_Distance = 0.0f;
    Vec3 m_Position; // world position (map position doubled)
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A node line's ribbon, laid again on one frame in four (or when forced).
    NodeLineVertex m_Ribbon[kNodeLineVertexCount];
    bool m_bRibbonLaid = false;
};

// One marker of a system's fleet rows: an encounter kind (0 for players'
// fleets), the owner's species and colour.
struct StarMapMarkerEntry {
    int32_t m_EncounterKind = 0;
    int32_t m_Species = -1;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// A system's two rows of fleet markers, at most 31 entries each.
struct StarMapMarkerRows {
    static constexpr int32_t kMaxEntries = 31;
    StarMapMarkerEntry m_Friendly[kMaxEntries];
    StarMapMarkerEntry m_Other[kMaxEntries];
    int32_t m_FriendlyCount = 0;
    int32_t m_OtherCount = 0;
};

// What a visible system draws this frame.
enum class StarMapSystemDraw : int32_t { NONE = 0, EFFECTS = 1, GLOW_QUAD = 2, STAR = 3 };

// The light rig of the strategy layer's 3D views (angles in degrees).
const LightSet& GetStarMapLightRig();
// Background star points for the display setting: trunc(modifier * 4000), never below 0.
int32_t StarMapBackgroundStarCount(float modifier);
// The sky sphere and star field of the strategy layer's 3D views, seeded by the caller.
void InitStarMapSky(CombatStarPainter& painter, float starsModifier, uint32_t seed);

class StarMapScene {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;
    // Camera distances (world units): fleet rows of the selected system, close-up effects.
    static constexpr float kRowsBand = 14.0f;
    static constexpr float kEffectsBand = 28.0f;
    static constexpr float kLineWidth = 0.5f;
    static constexpr const char* kSensorRangeSprite = "STARMAP_SENSOR_RANGE";
    static constexpr const char* kSceneEffect = "Render/DefaultScene.fx";
    static constexpr const char* kStarEffect = "Render/StratStars.fx";
    static constexpr const char* kStarTexture = "Models/Skysphere/StratStar.tga";
    static constexpr const char* kStarCenterTexture = "Models/Skysphere/StratStarCenter.tga";
    static constexpr const char* kSkyMesh = "Models/Skysphere/Skysphere.x";
    static constexpr const char* kSkyTexture = "Models/Skysphere/StratSkybox.tga";
    static constexpr const char* kSkyEffect = "Models/Skysphere/Skysphere.fx";
    // The flags of a system's marker, set by every rebuild.
    enum MarkerFlag : uint32_t {
        MARKER_LOCAL_HOME = 1u << 0,
        MARKER_LOCAL_OWNED = 1u << 1,
        MARKER_OTHER_HOME = 1u << 2,
        MARKER_OTHER_OWNED = 1u << 3,
        MARKER_UNEXPLORED = 1u << 4,
        MARKER_PRIMARY_PLAYER = 1u << 5, // a gate owner ranked first: the gate takes its colour
        MARKER_RECENT_BATTLE = 1u << 6,
        MARKER_NOTE = 1u << 7,
        MARKER_RALLY = 1u << 9,
        MARKER_DEFEND = 1u << 10,
        MARKER_ATTACK = 1u << 11,
    };
    static constexpr uint32_t kCommMarkerFlags = MARKER_RALLY | MARKER_DEFEND | MARKER_ATTACK;
    // The comm request kinds that mark their target system.
    static constexpr int32_t kCommRally = 6;
    static constexpr int32_t kCommAttack = 7;
    static constexpr int32_t kCommDefend = 8;
    // The marker flag a comm request of the kind sets; 0 for other kinds.
    static uint32_t CommMarkerFlag(int32_t kind);
    // An overlay sphere (map units).
    struct OverlaySphere {
        float m_Radius = 0.0f;
        Vec3 m_Centre;
        uint32_t m_Tag = 0;
    };

    // view: where nodes are shown and in which colours (the star map view).
    StarMapScene(StrategyClient* client, Camera* camera, StarMapViewAccess* view, DrawDevice* device,
                 float starsModifier);
    ~StarMapScene();
    StarMapScene(const StarMapScene&) = delete;
    StarMapScene& operator=(const StarMapScene&) = delete;

    void InitSky(float starsModifier);
    void InitLights();

    // Advances the particles and the shader clock; the view passes kFixedStep.
    void Update(float dt);
    // The client's galaxy changed: lists and draw items are made anew.
    void Rebuild();
    // A fleet's orders or ships changed.
    void OnFleetChanged(StarFleet* fleet);
    // The local player's comm requests changed.
    void RefreshCommRequests();
    void Render(bool cameraMoved);
    // The per-object pass over the sorted item list.
    void DrawObjects(bool forceLineUpdate);

    // The system, fleet or trade sector under a window point (flags: the
    // view's pick set), or null. An exact pass over the markers' screen
    // squares, then, when it found nothing, the nearest pass of each asked kind.
    StarMapNode* Pick(const Viewport& viewport, int32_t x, int32_t y, const StarMapNode* excluded,
                      uint32_t flags) const;

    // Fleet markers: a fleet in flight at its placement, the rows of markers at
    // a system, one row, and a trade sector (while the trade overlay is on).
    void DrawFleetMarker(const StarFleet* fleet, const Mat4& placement);
    void DrawFleetRows(const StarSystem* system, const std::vector<StarFleet*>& fleets);
    void DrawMarkerRow(const StarSystem* system, const StarMapMarkerEntry* row, int32_t count, bool friendly);
    void DrawTradeSectorMarker(const StarMapNode* sector);
    // The rows of the fleets standing at a system, as the local player sees them.
    static void BuildMarkerRows(const StarSystem* system, const std::vector<StarFleet*>& fleets,
                                const StrategyPlayer* local, StarMapMarkerRows& out);
    // Entry i of n: its offset along the camera's horizontal axis.
    static float MarkerRowOffset(int32_t index, int32_t count)
    {
        return float(count - 1) * 0.4f * -0.5f + float(index) * 0.4f;
    }
    // A trade sector's colour and alpha (time in seconds; distance in pixels
    // from the cursor, for the sector under it in front of the camera, else negative).
    static void TradeSectorColour(bool secure, bool selected, bool hovered, float time, float out[4]);
    static float TradeSectorAlpha(bool secure, bool selected, bool holdsSelectedFleet, float cursorDistance);
    MiniMeshPainter* GetMiniMeshPainter() const { return m_pMiniMeshes.get(); }

    // The system HUDs take mouse input before the map: true when one used the event.
    bool OnHudInput(const InputEvent& event);
    // The window point the map panel's viewport starts at (the HUDs draw inside it).
    void SetHudOrigin(float x, float y);
    // The HUD of a system (null for none), and the selected fleet's while it
    // is away from systems (null otherwise).
    HudTracker* FindSystemHud(const StarSystem* system) const;
    HudTracker* GetFleetHud() const;
    SystemHudPainter* GetHudPainter() const { return m_pHudPainter.get(); }

    // Visibility and distance of one item for the camera.
    bool CullItem(StarMapDrawItem& item, float radius) const;
    // True when a is drawn before b: far to near, a line after the node at its far end.
    bool CompareItems(const StarMapDrawItem& a, const StarMapDrawItem& b) const;
    // Where a node is shown (map units) and which way a fleet heads; false for null.
    bool GetDisplayedPosition(const StarMapNode* node, Vec3& outPosition, Vec3& outDirection) const;

    // Rules of the pass, on their own so they can be checked.
    static StarMapSystemDraw ChooseSystemDraw(float distance, bool hasSunSlot, bool hidden);
    static float ScaleSystemEffect(float distance);
    // 1 with full alpha, else 1 - distance / STARMAPIMAGE_MAX_NODELINEDISTANCE in [0, 1].
    static float NodeLineAlpha(float distance, bool fullAlpha);
    // A new enemy shows on the first half of every flash period.
    static bool NewEnemyShows(int32_t frame, int32_t speed);
    static bool RebuildsLine(int32_t frame, int32_t itemIndex) { return ((frame ^ itemIndex) % 4) == 0; }
    static bool AdvancesGateLine(int32_t frame, int32_t itemIndex) { return ((frame ^ itemIndex) % 2) == 0; }
    // A glow quad's colour: the system's, or dim grey at half alpha for dimmed systems.
    static void GlowQuadColour(const float systemColour[4], bool dimmed, float out[4]);

    ParticleSystemManager* GetParticleManager(int32_t index) const;
    // A system's marker and its flags (null and 0 for a system the scene does not show).
    SystemMarkerSet* GetMarker(const StarSystem* system) const;
    uint32_t GetMarkerFlags(const StarSystem* system) const;
    // Markers shown again from their flags before the next render.
    void RefreshMarkers();
    // The optional overlay: translucent spheres, drawn while the overlay pass is on.
    std::vector<OverlaySphere>& EditOverlaySpheres() { return m_OverlaySpheres; }
    void DrawSphereOverlay();
    int32_t GetDrawnOverlaySpheres() const { return m_DrawnOverlaySpheres; }
    StarMapViewLists& GetLists() { return m_Lists; }
    const std::vector<StarMapDrawItem>& GetItems() const { return m_Items; }
    // The system a fleet is displayed at; null without systems.
    StarSystem* GetFleetSystem(const StarFleet* fleet) const { return m_Lists.GetFleetSystem(fleet); }
    const LightSet& GetLights() const { return m_Lights; }
    CombatStarPainter& GetStarPainter() { return *m_pStarPainter; }
    float GetTime() const { return m_Time; }
    const Sprite* GetSensorRangeSprite() const { return m_pSensorRangeSprite.get(); }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetGlowQuadCount() const { return m_GlowQuadCount; }
    int32_t GetDrawnLineCount() const { return m_DrawnLines; }
    // The trade route painter; null only before the scene is built.
    TradeLine* GetTradeLine() const { return m_pTradePainters ? m_pTradePainters->GetTradeLine() : nullptr; }
    TradePainterSet* GetTradePainters() const { return m_pTradePainters.get(); }
    // The trade routes drawn in the last pass (the trade display's bands).
    int32_t GetDrawnTradeRoutes() const { return m_DrawnTradeRoutes; }
    const Vec3& GetKeyLightDirection() const { return m_KeyLight; }

    // The view's gate lines (a Rezid local player's), drawn after the items.
    void SetGateTraffic(const std::vector<std::unique_ptr<GateLineAnimation>>* traffic)
    {
        m_pGateTraffic = traffic;
    }
    void SetSelectedSystem(StarSystem* system) { m_pSelectedSystem = system; }
    void SetSelectedFleet(StarFleet* fleet);
    void SetHighlighted(StarMapNode* node) { m_pHighlighted = node; }
    void SetHovered(StarMapNode* node) { m_pHovered = node; }
    void SetHoveredSector(StarMapNode* node) { m_pHoveredSector = node; }
    void SetCursor(int32_t x, int32_t y)
    {
        m_CursorX = x;
        m_CursorY = y;
    }
    void SetSelectedSector(StarMapNode* node) { m_pSelectedSector = node; }
    bool GetTradeOverlay() const { return m_bTradeOverlay; }
    void SetTradeOverlay(bool on) { m_bTradeOverlay = on; }
    bool GetNodeLineFilter() const { return m_bNodeLineFilter; }
    void SetNodeLineFilter(bool on) { m_bNodeLineFilter = on; }
    void SetMarkersDirty(bool dirty) { m_bMarkersDirty = dirty; }
    bool AreMarkersDirty() const { return m_bMarkersDirty; }
    void ToggleOverlayPass() { m_Options ^= 1u; }
    bool IsOverlayPassOn() const { return (m_Options & 1u) != 0; }
    void ToggleDimmedSystems();
    bool AreSystemsDimmed() const { return (m_Options & 2u) != 0; }

private:
    void BuildItems();
    void PrepareItems();
    void BuildGlowQuad(const StarMapDrawItem& item);
    void DrawGlowQuads();
    void DrawNodeLine(StarMapDrawItem& item, int32_t index, bool force);
    void BuildHuds();
    void BuildMarkers();
    void ShowMarker(size_t index);
    int32_t IndexOfSystem(const StarSystem* system) const;
    Mat4 FleetPlacement(const StarMapDrawItem& item) const;
    // A node the pick passes consider under the kind's flag bit (1 systems, 2 fleets, 4 others).
    bool IsPickCandidate(const StarMapNode* node, const StarMapNode* excluded, uint32_t kindBit,
                         uint32_t flags) const;
    void RefillFleetHud();

    StrategyClient* m_pClient = nullptr;
    Camera* m_pCamera = nullptr;
    StarMapViewAccess* m_pView = nullptr;
    DrawDevice* m_pDevice = nullptr;
    StarMapViewLists m_Lists;
    ShaderEffect* m_pSceneEffect = nullptr;
    SceneParams m_SceneParams;
    std::unique_ptr<CombatStarPainter> m_pStarPainter;
    std::unique_ptr<NodeLineRenderer> m_pNodeLines;
    std::unique_ptr<TradePainterSet> m_pTradePainters;
    std::unique_ptr<Sprite> m_pSensorRangeSprite; // the sensor ranges of the system HUDs
    ParticleSystemManager* m_Particles[3] = {};
    ShaderEffect* m_pStarEffect = nullptr;
    Texture* m_pStarTexture = nullptr;
    Texture* m_pStarCenterTexture = nullptr;
    DynamicMeshBuilder* m_pGlowQuads = nullptr;
    LightSet m_Lights;
    const std::vector<std::unique_ptr<GateLineAnimation>>* m_pGateTraffic = nullptr;
    std::vector<StarMapDrawItem> m_Items;
    // One HUD per system (in the client's system order) and one for the
    // selected fleet away from systems; the painter serves them all.
    std::unique_ptr<SystemHudPainter> m_pHudPainter;
    std::unique_ptr<MiniMeshPainter> m_pMiniMeshes; // with a device only
    std::vector<std::unique_ptr<StarMapLocationList>> m_HudRecords;
    std::vector<std::unique_ptr<HudTracker>> m_HudTrackers;
    // One marker per system (in the client's system order) and its flags; the
    // markers' effects live in the second particle manager.
    std::vector<std::unique_ptr<SystemMarkerSet>> m_Markers;
    std::vector<uint32_t> m_MarkerFlags;
    std::vector<OverlaySphere> m_OverlaySpheres;
    int32_t m_DrawnOverlaySpheres = 0;
    std::unique_ptr<StarMapLocationList> m_pFleetRecord;
    std::unique_ptr<HudTracker> m_pFleetHud;
    bool m_bFleetHudShown = false;
    StarSystem* m_pSelectedSystem = nullptr;
    StarFleet* m_pSelectedFleet = nullptr;
    StarMapNode* m_pHighlighted = nullptr;
    StarMapNode* m_pHovered = nullptr;
    StarMapNode* m_pHoveredSector = nullptr;
    StarMapNode* m_pSelectedSector = nullptr;
    int32_t m_CursorX = 0;
    int32_t m_CursorY = 0;
    Vec3 m_KeyLight;
    int32_t m_FrameCount = 0;
    int32_t m_GlowQuadCount = 0;
    int32_t m_DrawnLines = 0;
    int32_t m_DrawnTradeRoutes = 0;
    bool m_bRebuildNow = true;
    bool m_bMarkersDirty = false;
    bool m_bTradeOverlay = false;
    bool m_bNodeLineFilter = false;
    float m_Time = 0.0f;
    uint32_t m_Options = 0;
};
