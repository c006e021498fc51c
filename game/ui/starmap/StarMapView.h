#pragma once
// The panel that shows the galaxy in 3D on the strategy layer's main screen:
// the star map scene seen through the base panel's orbiting camera, the
// selection (a system and a fleet) with its highlight effect, the move mode
// with its live route preview on a move line, the measuring line dragged from
// a pressed object, and the right-click list of other players' fleets. The
// main screen makes one view, calls Update once per frame and receives the
// view's notifications: code 0 a click on an object, 1 a double or middle
// click, 2 a move order with the waypoint targets.
#include "game/strategy/client/RouteFinder.h"
#include "game/ui/starmap/StarMapPanel.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class DistanceLine;
class GateLineAnimation;
class DrawDevice;
class FleetSensorPanel;
class MoveLine;
class ParticleSystemHandle;
class StarFleet;
class StarMapScene;
class StarSystem;
class StrategyClient;

// What the view sends its parents: the code and one data word.
struct StarMapViewNotification {
    enum Code : int32_t { CODE_CLICK = 0, CODE_DOUBLE_CLICK = 1, CODE_MOVE_ORDER = 2 };
    int32_t m_Code = CODE_CLICK;
    // Codes 0 and 1: the picked node; code 2: the waypoint targets (a std::vector<StarMapNode*>).
    const void* m_pData = nullptr;
};

class StarMapView : public StarMapPanel, public StarMapViewAccess {
public:
    enum OrderMode : int32_t { ORDER_NONE = 0, ORDER_MOVE = 1 };
    enum PickSet : uint32_t {
        PICK_SYSTEMS = 0x1,
        PICK_FLEETS = 0x2,
        PICK_SECTORS = 0x4,
        PICK_WIDE_SYSTEMS = 0x1000,
        PICK_WIDE_FLEETS = 0x2000,
        PICK_WIDE_SECTORS = 0x4000,
        PICK_FLEET_OPTION = 0x1000000,
    };
    static constexpr float kRightClickSeconds = 0.5f;
    static constexpr const char* kSelectionEffect = "Effects/PlanetSelection.effect";
    static constexpr int32_t kRezidSpecies = 1;
    static constexpr int32_t kMaxGateTraffic = 10;

    // The client must outlive the view; without a device nothing is drawn.
    StarMapView(StrategyClient* client, DrawDevice* device, float starsModifier = 1.0f);
    ~StarMapView() override;

    void Update(float frameSeconds);
    // Told each frame by the application, which alone sees the battle.
    void SetBattleExists(bool exists);
    void SetSelectedSystem(StarSystem* system);
    void SetSelectedFleet(StarFleet* fleet);
    // The screen's selected trade sector, which the trade overlay lights.
    void SetSelectedSector(StarMapNode* sector);
    void SetOrderMode(int32_t mode);
    void ToggleMoveMode();
    void Refresh();
    void OnObjectRemoved(StarMapNode* node);
    void OnFleetChanged(StarFleet* fleet);
    void RefreshCommRequests();
    void ShowFleetList(StarMapNode* location, const StrategyPlayer* player) override;
    // The main screen's commands behind the system HUDs (not owned; null for none).
    void SetHudCommands(IStarMapHudCommands* commands) { m_pHudCommands = commands; }
    IStarMapHudCommands* GetHudCommands() const override { return m_pHudCommands; }
    // The ambient gate lines of a Rezid local player: half its gate systems, at
    // most 10; a cleanup also drops finished ones and makes the missing ones.
    void UpdateGateTraffic(bool cleanup);
    // How many gate lines run (not stopped).
    int32_t GetRunningGateTraffic() const;
    // The previewed route to the hover target with the given modifier mask.
    void RecomputeRoute(uint32_t modifiers);

    // Panel.
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnEvent(const InputEvent& event) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    // StarMapPanel.
    StarMapNode* Pick(int32_t x, int32_t y, uint32_t flags) override;
    void RenderScene() override;
    void GetObjectPosition(const StarMapNode* object, Vec3& outPosition) const override;

    StarMapNode* PickWithFlags(int32_t x, int32_t y, uint32_t flags, const StarMapNode* excluded);
    StarMapNode* PickAll(int32_t x, int32_t y);
    uint32_t DefaultPickSet() const;
    static uint32_t WidePickSet(uint32_t set);

    // StarMapViewAccess.
    Vec3 GetNodeDisplayPosition(const StarMapNode* node) const override;
    Vec3 GetCameraPosition() const override;
    bool ProjectToScreen(const Vec3& world, float& x, float& y) const override;
    int32_t GetMode() const override { return m_OrderMode; }
    StarMapNode* GetSelectedObject() const override;
    StarMapNode* GetHoveredObject() const override { return m_pHoverTarget; }
    int32_t GetRouteOption() const override { return 0; }
    void GetSystemDisplayColor(const StrategyPlayer* owner, float out[4]) const override;

    StarMapScene& GetScene() { return *m_pScene; }
    int32_t GetOrderMode() const { return m_OrderMode; }
    const std::vector<RouteRecord>& GetRoute() const { return m_Route; }
    int32_t GetCommittedCount() const { return m_CommittedCount; }
    StarSystem* GetSelectedSystem() const { return m_pSelectedSystem; }
    StarFleet* GetSelectedFleet() const { return m_pSelectedFleet; }
    StarMapNode* GetHighlighted() const { return m_pHighlighted; }
    FleetSensorPanel* GetPopup() const { return m_pPopup; }
    bool IsDragging() const { return m_bDragging; }
    MoveLine& GetMoveLine() { return *m_pMoveLine; }

private:
    void UpdateHighlight();
    void LeaveMoveMode();
    void DeletePopup();
    bool ClickSelection(const MouseButtonEventData& data);
    bool OnMouseButtonEvent(const MouseButtonEventData& data);
    void Notify(int32_t code, const void* data);

    FleetSensorPanel* m_pPopup = nullptr;
    std::unique_ptr<StarMapScene> m_pScene;
    std::unique_ptr<MoveLine> m_pMoveLine;
    std::unique_ptr<DistanceLine> m_pDistanceLine;
    StrategyClient* m_pClient = nullptr;
    StarMapNode* m_pHighlighted = nullptr;
    StarSystem* m_pSelectedSystem = nullptr;
    StarFleet* m_pSelectedFleet = nullptr;
    std::vector<RouteRecord> m_Route;
    int32_t m_CommittedCount = 0;
    int32_t m_OrderMode = ORDER_NONE;
    StarMapNode* m_pHoverTarget = nullptr;
    IStarMapHudCommands* m_pHudCommands = nullptr;
    bool m_bDragging = false;
    StarMapNode* m_pPressedObject = nullptr;
    ParticleSystemHandle* m_SelectionEffect = nullptr;
    bool m_bCameraMoved = true;
    std::vector<StarMapNode*> m_OrderTargets; // the payload of the last move order
    std::vector<std::unique_ptr<GateLineAnimation>> m_GateTraffic;
    std::vector<StarSystem*> m_GateSystems; // the local player's gate systems, as the gate lines see them
    DrawDevice* m_pDevice = nullptr;
    std::chrono::steady_clock::time_point m_RightPress{};
    int32_t m_CursorX = 0;
    int32_t m_CursorY = 0;
};
