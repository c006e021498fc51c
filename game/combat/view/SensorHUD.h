#pragma once
// The sensor view (view 2): the battle from above as the local player's
// sensors show it. Every frame it sorts the battle's sensor contacts (the
// actors' sensor markers) into eight lists by kind, gives every friendly
// planet and ship a ring record of its sensor range, and draws the plot:
// node points, the polar grid, the covered area (the rest in fog, with the
// sensor shadows and jammers), globes, rock rings, diamonds, ship and
// platform symbols with shields and trails, the pulses of destroyed actors,
// then the waypoint arrows, target and selection rings, and over them ship
// names with health icons (the tactical information switch) and node
// labels. It takes the orders of the tactical view: a left click selects an
// own contact or attacks a hostile one, a left drag selects, a right click
// moves (a double click sprints), the middle button focuses, the wheel
// zooms. It keeps the tactical information switch of the player profile
// ("DefaultShowTacticalInfo", read at construction and written back at
// destruction), selects the first own ship on its first activation, and
// follows the focused contact until it leaves the battle or the local
// player no longer sees it.
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "game/combat/view/BattleOverlays.h"
#include "game/combat/view/BattleViewTools.h"
#include "game/combat/view/CombatView.h"
#include "game/combat/view/SensorDrawing.h"

#include <memory>
#include <vector>

#include <cstdint>

class Actor;
class ShipBase;
class SimplePainter;

class SensorHUD : public CombatView {
public:
    static constexpr int32_t kKindCount = 8;
    static constexpr float kDefaultPlotHeight = 6000.0f;
    // Symbols of small contacts never shrink below this many pixels across.
    static constexpr float kMinSymbolPixels = 14.0f;
    static constexpr float kMinPlotHeight = 600.0f;
    static constexpr float kMaxPlotHeight = 16000.0f;

    explicit SensorHUD(CombatScreen* screen);
    ~SensorHUD() override;

    void OnActivate(CombatView* previous) override;
    void OnDeactivate() override;
    void Update() override;
    void OnFocusAt(const int32_t* point) override;
    void OnSelectionChanged(int32_t flag) override;
    void OnFocusChanged(int32_t flag) override;
    void OnBandboxDone(const Rect& rect) override;
    void OnActorLost(Actor* actor) override;
    void OnActorRemoved(Actor* actor) override;
    void OnActorDestroyed(Actor* actor) override;
    void UpdateCamera(float seconds) override;
    bool OnInput(const InputEvent& event) override;
    // Through the plot's camera.
    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override;
    void Draw() override;

    bool IsTacticalInfoShown() const { return m_bShowTacticalInfo; }
    bool ToggleTacticalInfo()
    {
        m_bShowTacticalInfo = !m_bShowTacticalInfo;
        return m_bShowTacticalInfo;
    }
    bool CanSelect() const { return m_bCanSelect; }
    bool CanCommand() const { return m_bCanCommand; }
    Actor* GetFollowTarget() const { return m_pFollowTarget; }

    // The frame's contacts, all and by kind, and their ring records.
    void RebuildContacts();
    // The ring records' query shapes: the moon's shadow, the large rocks'
    // shadows and the hostile jammers inside each range.
    void RebuildRingRecords();
    const std::vector<SensorContact>& GetContacts() const { return m_Contacts; }
    const std::vector<SensorContact>& GetContactsOfKind(int32_t kind) const;
    const std::vector<SensorRingRecord>& GetRingRecords() const { return m_RingRecords; }
    // The first contact under the screen point, in list order; null off the
    // open battle area.
    const SensorContact* PickContact(int32_t x, int32_t y) const;
    // The mouse pointer for the cursor (chosen once per draw).
    int32_t UpdateSensorMousePointer();

    // A pulse where an actor was destroyed: relation 0 enemy, 1 ally, 2 own.
    struct Pulse {
        Vec3 m_Centre;
        float m_Size = 0.0f;
        int32_t m_Relation = 0;
        float m_Start = 0.0f;
    };
    const std::vector<Pulse>& GetPulses() const { return m_Pulses; }

    // What the last draw showed.
    struct DrawnCounts {
        int32_t m_Ships = 0;
        int32_t m_Platforms = 0;
        int32_t m_Diamonds = 0;
        int32_t m_Globes = 0;
        int32_t m_RockRings = 0;
        int32_t m_ShieldRings = 0;
        int32_t m_Trails = 0;
        int32_t m_Pulses = 0;
        int32_t m_NodePoints = 0;
        int32_t m_Arrows = 0;
        int32_t m_TargetRings = 0;
        int32_t m_SelectionRings = 0;
        int32_t m_Names = 0;
        int32_t m_HealthIcons = 0;
        int32_t m_NodeLabels = 0;
        int32_t m_FiringArcs = 0;
        int32_t m_Pointer = 0;
    };
    const DrawnCounts& GetDrawn() const { return m_Drawn; }
    int32_t GetDrawnShips() const { return m_Drawn.m_Ships; }
    // The actors whose symbol the last draw showed.
    bool WasDrawn(const Actor* actor) const;
    // A contact's symbol size: its sensor size, at least kMinSymbolPixels at
    // the plot's distance for everything smaller than a moon.
    float SymbolRadius(int32_t kind, float radius) const;

    float GetPlotHeight() const { return m_PlotHeight; }
    const Camera& GetPlotCamera() const { return m_PlotCamera; }
    // Places the plot's camera above the followed contact (else the own
    // ships' middle) at the plot height.
    void PlacePlotCamera();
    // The screen point of a world point through the plot's camera; false
    // behind it or outside the view.
    bool ProjectToView(const Vec3& world, float& x, float& y) const;

private:
    void DrawPlot(SimplePainter& painter);
    void DrawShipSymbol(SimplePainter& painter, ShipBase& ship, const SensorContact& contact,
                        const Vec3& offset);
    void DrawPlatformSymbol(SimplePainter& painter, Actor& platform, const SensorContact& contact);
    void DrawSelectionPass(SimplePainter& painter);
    void DrawTargetRing(SimplePainter& painter, const Vec3& centre, float radius);
    void DrawNamesAndLabels(SimplePainter& painter);
    bool OnMouseButtonEvent(const MouseButtonEventData& data);
    void Attack(Actor* actor, bool explicitTarget);
    void Move(int32_t x, int32_t y, bool sprint);
    bool IsContactShown(const Actor* actor) const;

    bool m_bCanSelect = false;
    bool m_bCanCommand = false;
    bool m_bFocusPicking = true;
    bool m_bShowTacticalInfo = false;
    bool m_bFirstActivation = true;
    bool m_bRightDoubleClicked = false;
    Actor* m_pFollowTarget = nullptr;
    // The health icons: good, warning, danger.
    std::unique_ptr<Sprite> m_pHealthIcons[3];
    bool m_bIconsTried = false;
    FormationDragTool m_FormationTool;
    // Only for a player who may command from the plot.
    std::unique_ptr<BandboxTracker> m_pBandbox;
    BattleOverlays m_Overlays;
    std::vector<SensorContact> m_Contacts;
    std::vector<SensorContact> m_ContactsByKind[kKindCount];
    // The view's own query shapes: the moon's objects are never touched, so
    // machines with and without this view keep the same battle.
    std::vector<SensorRingRecord> m_RingRecords;
    std::vector<Pulse> m_Pulses;
    std::vector<const Actor*> m_DrawnActors;
    DrawnCounts m_Drawn;
    // The globes' spin and the clock reading of the previous frame.
    float m_GlobeSpin = 0.0f;
    double m_LastDrawClock = -1.0;
    float m_PlotHeight = kDefaultPlotHeight;
    float m_MinSymbolRadius = 0.0f;
    Camera m_PlotCamera;
};
