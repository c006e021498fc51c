#pragma once
// Draws the heads-up display around a star map location: the name and the
// ownership cap, the defence rings, the owner's emblem, gates, ship-role
// icons, the note button and the monitor marker and, for the selected
// location, the rows of the local player's fleets with their scroll arrows,
// the rows of the other players present and the fleet action buttons with the
// route text. One painter serves every HUD of the scene; the tracker hands it
// the projection and the element mask and takes back the hot zones the
// drawing fills. Positions are HUD design pixels relative to the location
// (the art was drawn with the location at 335, 212). Main thread only.
#include "engine/render/Sprite.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/ui/starmap/HudTracker.h"

#include <cstdint>
#include <memory>
#include <string>

class ClientUI;
class SpriteTextFont;
class StarSystem;
class StrategyPlayer;

class SystemHudPainter {
public:
    // Element mask bits.
    enum Element : int32_t {
        ELEMENT_NAME = 0x0001,
        ELEMENT_CAP = 0x0002,
        ELEMENT_BACKDROP = 0x0004,
        ELEMENT_RINGS = 0x0008,
        ELEMENT_OWN_TAB = 0x0010,
        ELEMENT_OWN_FLEETS = 0x0020,
        ELEMENT_OTHER_PLAYERS = 0x0040,
        ELEMENT_EMBLEM = 0x0080,
        ELEMENT_GATE = 0x0100,
        ELEMENT_GATE_OWNERS = 0x0200,
        ELEMENT_ROLES = 0x0400,
        ELEMENT_ACTIONS = 0x0800,
        ELEMENT_ROUTE = 0x1000,
        ELEMENT_NOTE = 0x2000,
        ELEMENT_MONITOR = 0x4000,
    };
    // Row flags.
    enum RowFlag : int32_t { ROW_LEFT = 0x1, ROW_DETAILED = 0x2, ROW_HOVERED = 0x4 };
    static constexpr int32_t kMaxOtherRows = 8;
    static constexpr int32_t kMaxOwnRows = 4;
    static constexpr float kActionDistanceSquared = 81.0f;
    static constexpr const char* kOverflowWarning =
        "Not all occupants could be displayed at a star map location! (max %i)\n";

    // What one row shows.
    struct Row {
        float m_X = 0.0f;
        float m_Y = 0.0f;
        std::string m_Label;
        int32_t m_Species = -1;
        float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        FleetShipCounts m_Summary;
        int32_t m_Relation = 0;
        int32_t m_Flags = 0;
    };

    // Loads the two fonts (when the font system runs) and every sprite.
    SystemHudPainter();
    ~SystemHudPainter();
    SystemHudPainter(const SystemHudPainter&) = delete;
    SystemHudPainter& operator=(const SystemHudPainter&) = delete;
    void Release();

    // The screen point the draw device's viewport starts at: the HUD draws in
    // the map panel's viewport, the tracker projects in window pixels.
    void SetDrawOrigin(float x, float y)
    {
        m_OriginX = x;
        m_OriginY = y;
    }
    // One HUD; fills the zones (all inactive first).
    void Draw(const HudProjection& projection, int32_t mask, HudTracker& tracker, float sizeFactor,
              float distanceSquared, bool selected, int32_t hoveredZone, HudZone* zones);
    void DrawRow(const Row& row);
    void DrawMonitorMarker(const StarSystem* system, const StrategyPlayer* localPlayer);

    // Loads the species tab the HUD rows show for a species (the system
    // summary's occupants strip shows it too); false for a species without one.
    static bool LoadSpeciesTab(int32_t species, Sprite& out);

    // How many of the other players' rows show (at most 8).
    static int32_t ShownOtherRows(int32_t players)
    {
        return players < kMaxOtherRows ? players : kMaxOtherRows;
    }
    // The element counts of the last Draw, for tests: rings, own rows, other rows, buttons, role icons.
    struct Counts {
        int32_t m_Rings = 0;
        int32_t m_OwnRows = 0;
        int32_t m_OtherRows = 0;
        int32_t m_Buttons = 0;
        int32_t m_RoleIcons = 0;
        std::string m_CountText; // the last row's count text ("?" without regular ships)
        bool m_bRowGateIcon = false;
        bool m_bRouteText = false;
        bool m_bCap = false;
        bool m_bName = false;
    };
    const Counts& GetLastCounts() const { return m_Last; }
    // The overflow warning is logged once per location while its overflow lasts.
    int32_t GetOverflowWarnings() const { return m_OverflowWarnings; }

private:
    enum SpriteId : int32_t {
        CAP_UNOWNED,
        CAP_OTHER,
        BACKDROP_OTHER,
        CAP_OTHER_HOME,
        CAP_OWN_HOME,
        CAP_OWN,
        BACKDROP_OWN,
        OWN_TAB,
        ROW_BAR,
        HOSTILE_MARK,
        SCROLL_TOP,
        SCROLL_BOTTOM,
        SCROLL_ARROW,
        SPECIES_TAB_0,
        SPECIES_TAB_1,
        SPECIES_TAB_2,
        SPECIES_TAB_3,
        SPECIES_TAB_5,
        GATE_ICON,
        GATE_EDGE,
        RING,
        RING_OUTLINE,
        ROUND_BUTTON,
        ROUND_BUTTON_LIT,
        REFUEL_ICON,
        REPAIR_ICON,
        MOVE_ICON,
        NOTE_BUTTON,
        NOTE_OVERLAY,
        MONITOR_OWNED,
        SPRITE_COUNT
    };

    void DrawSprite(const Sprite* sprite, float x, float y, float scaleX, float scaleY, const float* colour);
    void DrawSprite(int32_t id, float x, float y, float scaleX, float scaleY, const float* colour)
    {
        DrawSprite(&m_Sprites[id], x, y, scaleX, scaleY, colour);
    }
    // Text in design pixels; anchor: 0 top-left, 1 bottom-left, 2 centred bottom, 3 right bottom.
    void DrawText(SpriteTextFont* font, const std::string& text, float x, float y, int32_t anchor,
                  const float* colour);
    const Sprite* SpeciesTab(int32_t species) const;
    float Width(int32_t id) const { return float(m_Sprites[id].GetRect()[2]); }
    float Height(int32_t id) const { return float(m_Sprites[id].GetRect()[3]); }
    void Tinted(const float* colour, float alpha, float out[4]) const;

    Sprite m_Sprites[SPRITE_COUNT];
    SpriteTextFont* m_pLargeFont = nullptr;
    SpriteTextFont* m_pSmallFont = nullptr;
    HudProjection m_Projection;
    float m_OriginX = 0.0f;
    float m_OriginY = 0.0f;
    const ClientUI* m_pUi = nullptr; // the client's icon tables during a Draw
    Counts m_Last;
    int32_t m_OverflowWarnings = 0;
};
