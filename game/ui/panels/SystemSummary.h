#pragma once
// The compact card that describes one star system to a viewing player: the
// name strip with the note button, the hazard label and gauge, the 3D icon, up
// to six labelled values (size, resources, infrastructure, population or
// colonisation cost, output, income), the defence platforms per ship class, the
// owner's flag and the abandonment and unexplored notices. The card is
// mouse-transparent except for its note button; owners ask HitTest which area
// lies under a point (the areas are numbered like the system list's sort
// keys). SystemSummaryFrame is the three-piece background drawn behind a card.
//
// The defence platform icons and the count font are shared by every card:
// the first card loads them, the last one releases them.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/SupportSliders.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/SystemIconWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class StarSystem;
class StrategyPlayer;

class SystemSummaryFrame {
public:
    SystemSummaryFrame();
    ~SystemSummaryFrame();
    SystemSummaryFrame(const SystemSummaryFrame&) = delete;
    SystemSummaryFrame& operator=(const SystemSummaryFrame&) = delete;

    // The top and bottom at their own heights, the fill stretched between, in white.
    void Draw(const Rect& rect) const;
    int32_t GetTopHeight() const;
    int32_t GetBottomHeight() const;

private:
    Sprite m_Top;
    Sprite m_Fill;
    Sprite m_Bottom;
};

class SystemSummary : public Panel {
public:
    enum Flag : uint8_t {
        FLAG_NAME = 0x01,           // the name strip (name and note button)
        FLAG_ALWAYS_VISIBLE = 0x04, // the system counts as visible to the viewer
        FLAG_OWNER = 0x08,          // the owner's flag (and in list rows its colour bar)
    };
    // What a row shows; ROW_NONE hides it.
    enum RowKind : uint8_t {
        ROW_SIZE = 0,
        ROW_RESOURCES,
        ROW_INFRASTRUCTURE,
        ROW_POPULATION,
        ROW_COST,
        ROW_OUTPUT,
        ROW_INCOME,
        ROW_NONE = 255,
    };
    // The areas HitTest names, numbered like the system list's sort keys.
    enum Area : int32_t {
        AREA_NONE = -1,
        AREA_NAME = 0,
        AREA_HAZARD = 1,
        AREA_INFRASTRUCTURE = 2,
        AREA_SIZE = 3,
        AREA_POPULATION = 4,
        AREA_INCOME = 5,
        AREA_COST = 6,
        AREA_RESOURCES = 7,
        AREA_OUTPUT = 8,
        AREA_ICON = 9,
        AREA_OCCUPANTS = 10,
        AREA_DEFENCE = 11,
        AREA_OWNER = 12,
    };
    static constexpr int32_t kRowCount = 6;
    static constexpr int32_t kClassCount = 3;
    static constexpr int32_t kNameFontHeight = 24;
    static constexpr int32_t kAbandonFontHeight = 30;
    static constexpr int32_t kMinValueFontHeight = 8;
    static constexpr int32_t kMinCountFontHeight = 12;

    SystemSummary(StrategyPlayer* viewer, uint8_t flags);
    ~SystemSummary() override;

    // Stores the system, points the icon at it and refreshes. A new system
    // advances the sun once and takes its name; without one the name says
    // where the viewer's selected fleet is (deep space or node space).
    void SetSystem(StarSystem* system);
    StarSystem* GetSystem() const { return m_pSystem; }
    // Every row again from the system.
    void Refresh();
    void SetAlpha(float alpha);
    float GetAlpha() const { return m_Alpha; }

    void Draw() override;
    // A click on the note button opens the system's notes on the main screen.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // The area under a window point, tested owner, name, hazard, rows,
    // occupants, defence, icon in that order.
    int32_t HitTest(const Point& point) const;

    // The height the card needs at its value font: name line (with the name
    // strip), seven value lines and the hazard gauge's thumb.
    int32_t GetMinimumHeight() const;
    int32_t GetNameLineHeight() const;
    int32_t GetValueLineHeight() const;
    int32_t GetThumbHeight() const;
    // The width of SYSSUM_LONGESTLINE in the value font.
    int32_t GetLongestLineWidth() const;

    // For the panels that embed the card and for tests.
    uint8_t GetFlags() const { return m_Flags; }
    const TextBox& GetName() const { return m_Name; }
    const TextBox& GetUnexplored() const { return m_Unexplored; }
    const TextBox& GetAbandoning() const { return m_Abandoning; }
    const TextLabel& GetHazardLabel() const { return m_HazardLabel; }
    const Slider& GetHazardGauge() const { return m_Hazard; }
    const ImageButton& GetNoteButton() const { return m_NoteButton; }
    const TextLabel& GetRow(int32_t row) const { return m_Rows[row]; }
    uint8_t GetRowKind(int32_t row) const { return m_RowKinds[row]; }
    int32_t GetDefenceCount(int32_t shipClass) const { return m_Defence[shipClass]; }
    const Rect& GetDefenceIconRect(int32_t shipClass) const { return m_DefenceIcon[shipClass]; }
    SystemIconWidget& GetIcon() { return m_Icon; }
    const Font& GetValueFont() const { return m_ValueFont; }
    int32_t GetValueFontHeight() const { return m_ValueFontHeight; }
    static int32_t GetInstanceCount() { return s_Instances; }
    // The occupants strip: the players (and encounters) the star map shows at
    // the system, each as its species tab; empty rect without occupants.
    int32_t GetOccupantCount() const { return static_cast<int32_t>(m_Occupants.size()); }
    const Rect& GetOccupantRect() const { return m_OccupantRect; }
    static constexpr float kOccupantScale = 0.3f;
    // The text that names an area (the system list's sort menu shows it); ""
    // for the icon and outside the areas.
    static const char* GetAreaLabel(int32_t area);
    // The area of a row kind (AREA_NONE for ROW_NONE).
    static int32_t AreaOfKind(uint8_t kind);

private:
    // Draws the badges and the note overlay above the card's children.
    class Overlay : public Panel {
    public:
        explicit Overlay(SystemSummary& owner) : m_Owner(owner) { SetMouseTransparent(true); }
        void Draw() override { m_Owner.DrawOverlay(); }

    private:
        SystemSummary& m_Owner;
    };

    void SetRow(int32_t row, uint8_t kind);
    void LoadValueFont(int32_t height);
    void LayoutDefenceBadges(const Rect& statArea);
    void FillOccupants();
    void DrawOverlay();
    bool IsVisibleToViewer() const;
    bool HasOwnerFlag() const { return !m_OwnerFlag.GetTextureName().empty(); }

    StrategyPlayer* m_pViewer = nullptr;
    uint8_t m_Flags = 0;
    float m_Alpha = 1.0f;
    Font m_NameFont;
    Font m_ValueFont;
    int32_t m_ValueFontHeight = 0;
    TextBox m_Name;
    TextLabel m_HazardLabel;
    ClimateHazardSlider m_Hazard;
    SystemIconWidget m_Icon;
    TextBox m_Unexplored;
    TextLabel m_Rows[kRowCount];
    uint8_t m_RowKinds[kRowCount] = {ROW_NONE, ROW_NONE, ROW_NONE, ROW_NONE, ROW_NONE, ROW_NONE};
    int32_t m_Defence[kClassCount] = {0, 0, 0};
    Rect m_DefenceIcon[kClassCount] = {};
    Rect m_DefenceCount[kClassCount] = {};
    Rect m_StatArea{0, 0, 0, 0};
    struct Occupant {
        const Sprite* m_pTab = nullptr;
        float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    };
    std::vector<Occupant> m_Occupants;
    Rect m_OccupantRect{0, 0, 0, 0};
    ImageButton m_NoteButton;
    Sprite m_NoteOverlay;
    TextBox m_Abandoning;
    Sprite m_OwnerFlag;
    Rect m_OwnerRect{0, 0, 0, 0};
    Overlay m_Overlay;
    StarSystem* m_pSystem = nullptr;

    static int32_t s_Instances;
};
