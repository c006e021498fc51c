#pragma once
// The heads-up display of one star map location (a system, or the selected
// fleet away from systems): by the camera's distance it picks a band (which
// elements show) and a size and alpha, projects the HUD onto the screen, has
// the painter draw it and fill the 18 hot zones, and turns mouse input on
// those zones into the main screen's commands. The scene owns one tracker per
// system and one for the selected fleet; the painter and the record belong to
// the scene too. Main thread only.
#include <cstdint>

class Camera;
struct InputEvent;
class StarFleet;
class StarMapLocationList;
class StarMapViewAccess;
class StarSystem;
class SystemHudPainter;

// One clickable rectangle of a HUD, in design pixels relative to the location.
struct HudZone {
    bool m_bActive = false;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// Where a HUD stands on screen: the location's screen point, the size of one
// design pixel on screen and the HUD's alpha.
struct HudProjection {
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_PixelWidth = 1.0f;
    float m_PixelHeight = 1.0f;
    float m_Alpha = 1.0f;
};

class HudTracker {
public:
    static constexpr int32_t kZoneCount = 18;
    static constexpr int32_t kNoZone = 19;
    enum Zone : int32_t {
        ZONE_SCROLL_UP = 0,
        ZONE_SCROLL_DOWN = 1,
        ZONE_REFUEL = 2,
        ZONE_REPAIR = 3,
        ZONE_NOTES = 4,
        ZONE_MOVE = 5,
        ZONE_FIRST_OWN_ROW = 6,
        ZONE_LAST_OWN_ROW = 9,
        ZONE_FIRST_OTHER_ROW = 10,
        ZONE_LAST_OTHER_ROW = 17,
    };
    // The distance bands: up to the distance, the elements of the mask.
    static constexpr float kNearBand = 14.0f;
    static constexpr float kFarBand = 80.0f;
    static constexpr int32_t kNearMask = 0x7FFF;
    static constexpr int32_t kFarMask = 0x658B;
    // The design-pixel size at which the HUD art was drawn.
    static constexpr float kDesignSize = 0.0053f;

    // None may be null but the painter (then nothing is drawn, zones stay inactive).
    HudTracker(const Camera* camera, SystemHudPainter* painter, StarMapLocationList* record,
               StarMapViewAccess* view);

    // Per frame from the map's object pass; selectedSystem is the screen's selected system.
    void Draw(const StarSystem* selectedSystem);
    // The zone under a screen point, or kNoZone.
    int32_t HitTest(int32_t x, int32_t y) const;
    // Mouse moves, buttons (a zone acts on the left button's release) and
    // tooltip requests; true when consumed.
    bool OnInput(const InputEvent& event);
    // Steps the cursor through the viewer's fleets here and selects that fleet.
    void CycleFleet(int32_t delta);
    // Puts the cursor on the viewer's fleet here; false when it is not here.
    bool SelectFleet(const StarFleet* fleet);

    // The band index for a squared distance: 0 near, 1 far, -1 none.
    static int32_t BandFor(float distanceSquared);
    static int32_t BandMask(int32_t band);
    // The design-pixel size and alpha at a distance, from the system or the fleet table.
    static void SizeAndAlpha(bool system, float distance, float& outSize, float& outAlpha);

    int32_t GetCursor() const { return m_Cursor; }
    int32_t GetHoveredZone() const { return m_HoveredZone; }
    void SetHoveredZone(int32_t zone) { m_HoveredZone = zone; }
    int32_t GetBand() const { return m_Band; }
    const HudProjection& GetProjection() const { return m_Projection; }
    const HudZone* GetZones() const { return m_Zones; }
    HudZone* EditZones() { return m_Zones; }
    StarMapLocationList& GetRecord() const { return *m_pRecord; }
    bool IsSelected() const { return m_bSelected; }
    // The record is the selected fleet's (away from systems).
    void SetFleetRecord(bool fleet) { m_bFleetRecord = fleet; }
    // The painter warned of more occupants than rows; cleared once they fit again.
    bool HasWarnedOverflow() const { return m_bOverflowWarned; }
    void SetWarnedOverflow(bool warned) { m_bOverflowWarned = warned; }

private:
    bool Project(float distance, float size, float alpha);
    void RunZone(int32_t zone);
    static bool PanelHoldsCapture();

    const Camera* m_pCamera = nullptr;
    SystemHudPainter* m_pPainter = nullptr;
    StarMapLocationList* m_pRecord = nullptr;
    StarMapViewAccess* m_pView = nullptr;
    int32_t m_Cursor = 0;
    int32_t m_HoveredZone = kNoZone;
    HudZone m_Zones[kZoneCount];
    int32_t m_Band = -1;
    HudProjection m_Projection;
    bool m_bSelected = false;
    bool m_bFleetRecord = false;
    bool m_bOverflowWarned = false;
};
