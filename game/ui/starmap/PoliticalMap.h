#pragma once
// The political map: the galaxy as territories. Each player's (or each
// alliance's) region is a smooth surface wrapped round the systems it owns,
// an iso-surface of a field of the owned systems that the star map's surface
// worker builds off the main thread; over it every system shows a core in its
// owner's colour and, in the military view, every fleet presence a threat
// glow. The political map panel owns one; the panel's view and player buttons
// set the view switches and the subdued players. Main thread only, except the
// jobs the worker runs (they read only their own sources).
#include "engine/core/LightSet.h"
#include "engine/core/Math.h"
#include "engine/fx/TriangleSoup.h"
#include "engine/render/EffectParams.h"

#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Camera;
class CombatStarPainter;
class DrawDevice;
class PoliticalMapJob;
class ShaderEffect;
class Sprite;
class StarFleet;
class StarMapSurfaceWorker;
class StarSystem;
class StrategyClient;
class StrategyPlayer;
struct Viewport;

class PoliticalMap {
public:
    static constexpr int32_t kSlotCount = 14;
    static constexpr float kIsoStart = 1.3f;
    static constexpr float kIsoFloor = 0.6f;
    static constexpr float kThreatScale = 100.0f;

    // One player index's alliance: its group, the player whose colour it takes, its members.
    struct Slot {
        int32_t m_GroupId = -1;
        const StrategyPlayer* m_pRepresentative = nullptr;
        uint32_t m_MemberMask = 0;
        bool operator==(const Slot& other) const = default;
    };
    // A player's or an alliance's surface: pending while its job runs, then the mesh.
    struct Surface {
        int32_t m_JobId = 0; // the worker's job for the surface, 0 for none
        bool m_bPending = false;
        float m_IsoValue = kIsoStart;
        IndexedSurface m_Mesh; // world units
    };
    // Threats of one fleet owner at a location: one (radius, threat) pair per fleet.
    struct OwnerEntry {
        const StrategyPlayer* m_pOwner = nullptr;
        std::vector<std::pair<float, int32_t>> m_Threats;
    };
    // A system that is shown, or a deep-space point where fleets stand.
    struct Location {
        int32_t m_Id = -1;
        const StarSystem* m_pSystem = nullptr;
        bool m_bVisible = false;
        float m_EyeDistance = FLT_MAX;
        Vec3 m_MapPosition;
        Vec3 m_WorldPosition;
        int32_t m_CoreRect[4] = {0, 0, 0, 0};
        std::vector<OwnerEntry> m_Owners;
    };

    // Starts the worker, loads the effects, the sky and the shared sprites and
    // sets the lights; without a device nothing is drawn. The client and the
    // device must outlive the map.
    PoliticalMap(StrategyClient* client, DrawDevice* device);
    ~PoliticalMap();
    PoliticalMap(const PoliticalMap&) = delete;
    PoliticalMap& operator=(const PoliticalMap&) = delete;

    void InitSky();
    void InitLights();
    // The locations anew, then the surfaces.
    void RebuildAll();
    // The slot table, then one job per player and per alliance group.
    void RebuildSurfaces();
    // Per frame: the pulse clock, the worker's pause while a battle runs, the finished surfaces.
    void Update(float frameSeconds, bool battleExists);
    // Sky, surfaces (unless military), threats (military), cores, in the viewport.
    void Draw(const Camera& camera, const Viewport& viewport);

    // Threat: DE, CR and DN values by ship class; radius: the largest ship range.
    static int32_t MilitaryThreat(const StarFleet* fleet);
    static float MilitaryRadius(const StarFleet* fleet);
    // The threat glow's alpha factor and brightness for a threat.
    static void ThreatShade(int32_t threat, float& outAlphaFactor, float& outBrightness);
    // The colour's value scaled by the brightness, its alpha by the factor.
    static void ThreatColour(const float colour[4], int32_t threat, float out[4]);

    // Colour rules.
    void PlayerColor(const StrategyPlayer* player, float out[4]) const;
    void GroupColor(const StrategyPlayer* player, float out[4]) const;
    bool IsSubdued(const StrategyPlayer* player) const;
    void AdjustColor(const StrategyPlayer* player, float colour[4]) const;
    void PulseColor(const float a[4], const float b[4], float periodSeconds, float out[4]) const;
    void CoreColor(const Location& location, float out[4]) const;
    // The screen size of a world-size sprite: 2 x width x size / (distance x tan(fov)).
    static float WorldSpriteWidth(float viewportWidth, float size, float eyeDistance, float fov);

    void SetAllianceView(bool on) { m_bAllianceView = on; }
    void SetMilitaryView(bool on) { m_bMilitaryView = on; }
    void SetCombatView(bool on) { m_bCombatView = on; }
    void SetSubduedMask(uint32_t mask) { m_SubduedMask = mask; }
    void SetHoveredLocation(int32_t id) { m_HoveredLocation = id; }
    void SetCursor(int32_t x, int32_t y)
    {
        m_CursorX = x;
        m_CursorY = y;
    }
    int32_t GetHoveredLocation() const { return m_HoveredLocation; }
    const Slot& GetSlot(int32_t index) const { return m_Slots[index]; }
    const std::vector<Location>& GetLocations() const { return m_Locations; }
    const std::map<int32_t, Surface>& GetPlayerSurfaces() const { return m_PlayerSurfaces; }
    const std::map<int32_t, Surface>& GetAllianceSurfaces() const { return m_AllianceSurfaces; }
    bool IsDirty() const { return m_bDirty; }
    void ClearDirty() { m_bDirty = false; }
    const StarMapSurfaceWorker& GetWorker() const { return *m_pWorker; }
    // Seconds since the map was last drawn; negative before the first draw.
    double SecondsSinceDrawn() const;
    // The job a player or an alliance would get now (for the worker, or a test to run itself).
    std::unique_ptr<PoliticalMapJob> MakeJob(const StrategyPlayer* player, bool alliance,
                                             float isoValue) const;
    int32_t GetDrawnSurfaces() const { return m_DrawnSurfaces; }
    int32_t GetDrawnCores() const { return m_DrawnCores; }
    int32_t GetDrawnThreats() const { return m_DrawnThreats; }

private:
    void RefreshSlots();
    bool IsShownPlayer(const StrategyPlayer* player) const;
    uint32_t OwnerMask(const StrategyPlayer* player) const;
    void Submit(std::map<int32_t, Surface>& surfaces, int32_t key, std::unique_ptr<PoliticalMapJob> job);
    void TakeResults(std::map<int32_t, Surface>& surfaces);
    void DrawSurface(const IndexedSurface& mesh, const float colour[4]);
    void DrawWorldSprite(const Sprite* sprite, const Location& location, float size, const float colour[4],
                         const Camera& camera, const Viewport& viewport, int32_t* outRect);
    double PulseSeconds() const { return double(m_PulseTicks) / 1.0e6; }

    std::unique_ptr<StarMapSurfaceWorker> m_pWorker;
    StrategyClient* m_pClient = nullptr;
    Slot m_Slots[kSlotCount];
    ShaderEffect* m_pSceneEffect = nullptr;
    SceneParams m_SceneParams;
    std::unique_ptr<CombatStarPainter> m_pSky;
    LightSet m_Lights;
    bool m_bAllianceView = false;
    bool m_bMilitaryView = false;
    bool m_bCombatView = false;
    int32_t m_HoveredLocation = -1;
    uint32_t m_SubduedMask = 0;
    int64_t m_PulseTicks = 0;
    int64_t m_LastDrawTicks = -1; // the pulse clock at the last draw, -1 before the first
    std::map<int32_t, Surface> m_PlayerSurfaces;
    std::map<int32_t, Surface> m_AllianceSurfaces;
    std::set<int32_t> m_BuiltPlayers;
    std::set<int32_t> m_BuiltGroups;
    std::vector<Location> m_Locations;
    int32_t m_NextLocationId = 0;
    bool m_bDirty = false;
    ShaderEffect* m_pSolidEffect = nullptr;
    ShaderEffect* m_pGlowEffect = nullptr;
    EffectParams m_MaterialParams;
    TransformParams m_TransformParams;
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
    DrawDevice* m_pDevice = nullptr;
    int32_t m_CursorX = -1;
    int32_t m_CursorY = -1;
    int32_t m_DrawnSurfaces = 0;
    int32_t m_DrawnCores = 0;
    int32_t m_DrawnThreats = 0;
};
