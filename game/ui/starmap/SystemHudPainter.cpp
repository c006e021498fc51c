/*
 * Paints the information panel of one star map location in design pixels measured from that
 * location, and reports where its clickable parts are. The constructor loads the sprites and
 * fonts; after that each Draw stores the projection and clears the counters and zones, then paints
 * the elements chosen by the mask from back to front, using the tracker's location list. The
 * drawing helpers place, scale and fade everything through the stored projection, so it must be
 * set before they run. Draw fills the zones as it paints, and hoveredZone uses the same numbering
 * to light the part under the cursor. Some later elements depend on earlier ones, such as the
 * route text, which needs the bottom fleet row's zone.
 */
#include "game/ui/starmap/SystemHudPainter.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/SpriteTextFont.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/starmap/StarMapLocationList.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <sstream>

namespace {

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Where one sprite comes from: either an image file with a rectangle, or a named entry of the
// sprite table. The rectangle is x, y, width and height.
struct SpriteSource {
    const char* m_File; // under GUI/StarMap/; null for a sprite table entry
    int32_t m_Rect[4];  // all zero: the whole image
    const char* m_Entry;
};

// In the order of SystemHudPainter's sprite ids.
constexpr SpriteSource kSources[] = {
    {"SystemUI/SystemCaps.tga", {0, 0, 461, 90}, nullptr},
    {"SystemUI/SystemCaps.tga", {0, 94, 458, 155}, nullptr},
    {"SystemUI/SystemCaps.tga", {0, 250, 458, 155}, nullptr},
    {"SystemUI/HomeSystem_Enemy.tga", {0, 0, 458, 155}, nullptr},
    {"SystemUI/HomeSystem.tga", {0, 0, 458, 155}, nullptr},
    {"SystemUI/UserHUDElements.tga", {1, 154, 450, 150}, nullptr},
    {"SystemUI/UserHUDElements.tga", {1, 1, 450, 150}, nullptr},
    {"SystemUI/UserHUDElements.tga", {27, 373, 208, 47}, nullptr},
    {"SystemUI/UserHUDElements.tga", {27, 308, 208, 112}, nullptr},
    {"SystemUI/UserHUDElements.tga", {275, 423, 81, 77}, nullptr},
    {"SystemUI/UserHUDElements.tga", {265, 315, 146, 30}, nullptr},
    {"SystemUI/UserHUDElements.tga", {265, 352, 140, 33}, nullptr},
    {"SystemUI/UserHUDElements.tga", {272, 396, 18, 18}, nullptr},
    {"SystemUI/UserHUDElements.tga", {140, 442, 129, 60}, nullptr},
    {"SystemUI/UserHUDElements.tga", {7, 442, 129, 60}, nullptr},
    {"SystemUI/UserHUDElements.tga", {381, 442, 129, 60}, nullptr},
    {"SystemUI/UserHUDElements.tga", {381, 380, 129, 60}, nullptr},
    {"SystemUI/system_tab_fleet_icons.tga", {0, 0, 128, 60}, nullptr},
    {"GateIcon.tga", {0, 0, 0, 0}, nullptr},
    {"GateEdge.tga", {0, 0, 0, 0}, nullptr},
    {"SystemUI/SatRing.tga", {0, 0, 0, 0}, nullptr},
    {"SystemUI/SatRingOutline.tga", {0, 0, 0, 0}, nullptr},
    {"FleetUI/RoundButton.tga", {0, 0, 64, 64}, nullptr},
    {"FleetUI/RoundButton.tga", {64, 0, 64, 64}, nullptr},
    {"SystemUI/Refuel.tga", {0, 0, 0, 0}, nullptr},
    {"SystemUI/Repair.tga", {0, 0, 0, 0}, nullptr},
    {"SystemUI/Move.tga", {0, 0, 0, 0}, nullptr},
    {nullptr, {0, 0, 0, 0}, "NOTEBUTTON_IDLE"},
    {nullptr, {0, 0, 0, 0}, "NOTEBUTTON_OVERLAY"},
    {nullptr, {0, 0, 0, 0}, "ICON_MONITOR_OWNED"},
};

// Layout, in design pixels relative to the location.
constexpr float kNameX = -297, kNameY = -105;
// The shared origin of the cap and backdrop art; the offsets below shift it per case. The unowned
// cap lands at (-335 - 8, -212 + 57) = (-343, -155).
constexpr float kCapOriginX = -335, kCapOriginY = -212;
constexpr float kCapOffsetOwn[2] = {0, 0}, kCapOffsetOther[2] = {-5, -5}, kCapOffsetOtherHome[2] = {-2, -3},
                kCapOffsetUnowned[2] = {-8, 57};
constexpr float kOwnTabX = -309, kOwnTabY = -105;
constexpr float kOwnCountsX = -286, kOwnCountsY = -76;
constexpr float kEmblemOwn[2] = {-273, -271}, kEmblemOther[2] = {-10, -282};
constexpr float kGateX = -32, kGateY = 183, kGateEdgeStep = 12;
constexpr float kRolesOwn[2] = {-116, -157}, kRolesUnowned[2] = {-293, -157}, kRolesOther[2] = {-185, -157};
constexpr float kNoteX = -350, kNoteY = -152, kNoteScale = 3;
constexpr float kMonitorX = 40, kMonitorY = -182;
// Own fleet rows form a staircase, each one 12 to the right of and 28 below the row before it.
constexpr float kOwnRowX = -338, kOwnRowY = -42, kOwnRowStepX = 12, kOwnRowStepY = 28;
constexpr float kScrollTopX = -310, kScrollTopY = -59, kArrowUpX = -295, kArrowUpY = -51;
constexpr float kScrollBottomX = -272, kScrollBottomY = 143, kArrowDownX = -257, kArrowDownY = 151;
constexpr float kOtherRowX = 135;
constexpr float kActionsX = -100, kActionsY = 118;
// Row entry layout.
constexpr float kRowLabel[2] = {22, 16}, kRowHostile[2] = {43, 16}, kRowTab[2] = {17, 34},
                kRowBreakdown[2] = {150, 40}, kRowCount[2] = {185, 60}, kRowGate[2] = {157, 20};

// Role numbers in drawing order. Each number is both a bit position in the role mask and the
// icon's index. Draw has the lengths 7 and 3 written out, so they must change along with these
// arrays.
const int32_t kRoleOrderAll[] = {5, 6, 2, 4, 3, 1, 7};
const int32_t kRoleOrderOther[] = {5, 6, 2};

// The attribute lets the compiler check the arguments against the format string, which a variadic
// function otherwise can't do.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters plus the terminator.
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// White stands for no player. Other colours come from the view that is on screen, and are white
// too when there is none.
void OwnerColour(const StrategyPlayer* player, float out[4])
{
    if (!player) {
        std::copy(kWhite, kWhite + 4, out);
        return;
    }
    GetSystemDisplayColor(player, out);
}

const ClientUI* UiOf(const StrategyClient* client)
{
    return client ? client->GetClientUI() : nullptr;
}

} // namespace

SystemHudPainter::SystemHudPainter()
{
    for (int32_t i = 0; i < SPRITE_COUNT; ++i) {
        const SpriteSource& source = kSources[i];
        // Without a file the sprite comes from the table. An entry that isn't found is skipped
        // without an error, and DrawSprite passes over empty sprites.
        if (!source.m_File) {
            if (const SpriteEntry* entry = SpriteTable::Find(source.m_Entry))
                m_Sprites[i].LoadFromTable(*entry);
            continue;
        }
        // A zero width marks the whole image, which is requested by passing no rectangle.
        const bool whole = source.m_Rect[2] == 0;
        m_Sprites[i].Load(std::string("GUI/StarMap/") + source.m_File, whole ? nullptr : source.m_Rect);
    }
    // Fonts are made only once the font system is up. DrawText does nothing for a null font, so
    // the sprites can be painted without text.
    if (IsFontSystemReady()) {
        FontDesc large;
        large.m_FaceName = "Arial";
        large.m_Height = 40;
        large.m_Style = 0x11;
        FontDesc small;
        small.m_FaceName = "Arial";
        small.m_Height = 16;
        small.m_Style = 0x01;
        m_pLargeFont = new SpriteTextFont(large);
        m_pSmallFont = new SpriteTextFont(small);
    }
}

SystemHudPainter::~SystemHudPainter()
{
    Release();
}

void SystemHudPainter::Release()
{
    SafeRelease(m_pLargeFont);
    SafeRelease(m_pSmallFont);
    for (Sprite& sprite : m_Sprites)
        sprite.Clear();
}

// Multiplies the colour's alpha by the given alpha and the panel's own, so the whole panel fades
// together: 0.7 in a panel at 0.5 gives 0.35. A null colour counts as white.
void SystemHudPainter::Tinted(const float* colour, float alpha, float out[4]) const
{
    const float* c = colour ? colour : kWhite;
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
    out[3] = c[3] * alpha * m_Projection.m_Alpha;
}

// A negative scale mirrors the sprite about its position, so callers that mirror pass the opposite
// edge as x or y.
void SystemHudPainter::DrawSprite(const Sprite* sprite, float x, float y, float scaleX, float scaleY,
                                  const float* colour)
{
    if (!sprite || sprite->IsEmpty())
        return;
    float tint[4];
    Tinted(colour, 1.0f, tint);
    // Design offsets are scaled and added to the location's point, less the origin. With the
    // location at 640, origin 0 and pixel width 0.5, x = -100 lands at 590.
    const float position[2] = {m_Projection.m_X - m_OriginX + x * m_Projection.m_PixelWidth,
                               m_Projection.m_Y - m_OriginY + y * m_Projection.m_PixelHeight};
    const float scale[2] = {scaleX * m_Projection.m_PixelWidth, scaleY * m_Projection.m_PixelHeight};
    sprite->DrawTransformed(position, scale, tint, 0);
}

void SystemHudPainter::DrawText(SpriteTextFont* font, const std::string& text, float x, float y,
                                int32_t anchor, const float* colour)
{
    if (!font || text.empty())
        return;
    float tint[4];
    Tinted(colour, 1.0f, tint);
    const float translation[2] = {m_Projection.m_X - m_OriginX, m_Projection.m_Y - m_OriginY};
    const float scale[2] = {m_Projection.m_PixelWidth, m_Projection.m_PixelHeight};
    // The offset and scale are set for the whole batch, so the coordinates below stay in design
    // pixels. EndText closes the batch and has to be reached once BeginText has run.
    font->BeginText(translation, scale);
    // Lines one below the other; the anchor holds for the block's first line
    // (top anchors) or its last (bottom anchors).
    std::vector<std::string> lines;
    std::stringstream in(text);
    // A final line break adds no empty line, so the three-line class breakdown, which ends in one,
    // counts as three.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const int32_t lineHeight = font->GetDesc().m_Height;
    // A box larger than the text is expected to be. For the bottom anchors its edges, not the
    // text's size, fix the position, so the text need not be measured.
    constexpr int32_t kBox = 2000;
    const int32_t count = int32_t(lines.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t ix = int32_t(x);
        int32_t iy = int32_t(y);
        uint8_t align = 0;
        int32_t left = ix;
        // Anchor 0 hangs the block down from y. The others end it at y: 1 starts the box at x, 2
        // centres it on x, and the rest end it at x.
        switch (anchor) {
        case 0:
            iy += i * lineHeight;
            break;
        case 1:
            // Puts the box's lower edge at y for the last line and one line height higher for each
            // line before it. With three lines of height 16 and y = 100, the first box ends at 68
            // and the last at 100.
            iy -= (count - 1 - i) * lineHeight + kBox;
            align = 0x20;
            break;
        case 2:
            iy -= (count - 1 - i) * lineHeight + kBox;
            left = ix - kBox / 2;
            align = 0x21;
            break;
        default:
            iy -= (count - 1 - i) * lineHeight + kBox;
            left = ix - kBox;
            align = 0x22;
            break;
        }
        font->DrawText(lines[size_t(i)].c_str(), align, left, iy, kBox, anchor == 0 ? lineHeight * 2 : kBox,
                       tint);
    }
    font->EndText();
}

// Loads a separate copy of a species tab into the caller's sprite, independent of the painter's
// own set. A species without a tab returns false and leaves out untouched.
bool SystemHudPainter::LoadSpeciesTab(int32_t species, Sprite& out)
{
    int32_t id = -1;
    switch (species) {
    case 0:
        id = SPECIES_TAB_0;
        break;
    case 1:
        id = SPECIES_TAB_1;
        break;
    case 2:
        id = SPECIES_TAB_2;
        break;
    case 3:
        id = SPECIES_TAB_3;
        break;
    case 5:
        id = SPECIES_TAB_5;
        break;
    default:
        return false;
    }
    const SpriteSource& source = kSources[id];
    return out.Load(std::string("GUI/StarMap/") + source.m_File, source.m_Rect);
}

// Has to accept the same species as LoadSpeciesTab. The result points into m_Sprites, so it
// belongs to the painter, and Release empties it.
const Sprite* SystemHudPainter::SpeciesTab(int32_t species) const
{
    switch (species) {
    case 0:
        return &m_Sprites[SPECIES_TAB_0];
    case 1:
        return &m_Sprites[SPECIES_TAB_1];
    case 2:
        return &m_Sprites[SPECIES_TAB_2];
    case 3:
        return &m_Sprites[SPECIES_TAB_3];
    case 5:
        return &m_Sprites[SPECIES_TAB_5];
    default:
        return nullptr;
    }
}

// Paints one row, either a fleet of the local player (ROW_LEFT) or another player (mirrored). Draw
// fills in the row; this only paints it and records the count text and gate icon for mirrored
// detailed rows.
void SystemHudPainter::DrawRow(const Row& row)
{
    float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The two dimming steps multiply: a row neither hovered nor detailed ends at 0.85 * 0.75,
    // about 0.64.
    if (!(row.m_Flags & ROW_HOVERED))
        tint[0] = tint[1] = tint[2] = 0.85f;
    if (!(row.m_Flags & ROW_DETAILED))
        for (int32_t c = 0; c < 3; ++c)
            tint[c] *= 0.75f;
    const bool left = (row.m_Flags & ROW_LEFT) != 0;
    // A mirrored bar extends left from its position, so it is drawn from the row's right edge to
    // cover the same area as an unmirrored one.
    const float barWidth = Width(ROW_BAR);
    if (left)
        DrawSprite(ROW_BAR, row.m_X, row.m_Y, 1.0f, 1.0f, tint);
    else
        DrawSprite(ROW_BAR, row.m_X + barWidth, row.m_Y, -1.0f, 1.0f, tint);
    // Mirrored rows read from the right: each piece's x is measured from the bar's right edge.
    auto at = [&](const float offset[2], float width) {
        // For a bar 200 wide, a piece 30 wide with offset 43 lands at 200 - 43 - 30 = 127 when
        // mirrored, which leaves the same 43 to the right edge.
        return left ? row.m_X + offset[0] : row.m_X + barWidth - offset[0] - width;
    };
    if (row.m_Flags & ROW_DETAILED) {
        // Zero counts as hostile too. Draw passes 0 when either player is missing, and 2 for the
        // local player's own rows to keep the mark off.
        if (row.m_Relation <= 0)
            DrawSprite(HOSTILE_MARK, at(kRowHostile, Width(HOSTILE_MARK)), row.m_Y + kRowHostile[1], 1.0f,
                       1.0f, kWhite);
        if (const Sprite* tab = SpeciesTab(row.m_Species)) {
            if (left)
                DrawSprite(tab, row.m_X + kRowTab[0], row.m_Y + kRowTab[1], 1.0f, 1.0f, row.m_Colour);
            else
                DrawSprite(tab, row.m_X + barWidth - kRowTab[0], row.m_Y + kRowTab[1], -1.0f, 1.0f,
                           row.m_Colour);
        }
        if (left) {
            const std::string breakdown =
                Format("%s %02i\n%s %02i\n%s %02i\n", ShipClassLocalizedName(0), row.m_Summary.m_ByClass[0],
                       ShipClassLocalizedName(1), row.m_Summary.m_ByClass[1], ShipClassLocalizedName(2),
                       row.m_Summary.m_ByClass[2]);
            DrawText(m_pSmallFont, breakdown, row.m_X + kRowBreakdown[0] - 60,
                     row.m_Y + kRowBreakdown[1] - 20, 0, kWhite);
        } else {
            const int32_t gateShips = row.m_Summary.m_Deployed;
            // Deployed ships are added to the rest: 4 and 2 show as 6. When m_Ships is 0 the row
            // shows a question mark, whatever the deployed count.
            const std::string count = row.m_Summary.m_Ships > 0
                                          ? Format("%i", row.m_Summary.m_Ships + gateShips)
                                          : std::string("?");
            m_Last.m_CountText = count;
            const float countX = row.m_X + barWidth - kRowCount[0];
            // Anchor 3 ends the number at this x, 185 - 60 = 125 left of the bar's right edge, so
            // longer numbers grow to the left.
            DrawText(m_pLargeFont, count, countX + 60, row.m_Y + kRowCount[1], 3, row.m_Colour);
            m_Last.m_bRowGateIcon = gateShips > 0;
            if (gateShips > 0)
                DrawSprite(GATE_ICON, at(kRowGate, Width(GATE_ICON) * 0.5f), row.m_Y + kRowGate[1], 0.5f,
                           0.5f, kWhite);
        }
    }
    // The label uses the same left offset in both kinds of row, as text can't be mirrored. It
    // takes the row's tint and so dims with the bar.
    DrawText(m_pSmallFont, row.m_Label, row.m_X + kRowLabel[0], row.m_Y + kRowLabel[1], 0, tint);
}

void SystemHudPainter::DrawMonitorMarker(const StarSystem* system, const StrategyPlayer* localPlayer)
{
    if (!system)
        return;
    const int32_t kind = system->GetEncounterIndex();
    const ClientUI* ui = m_pUi;
    // An encounter takes precedence: the method returns here even if there is no icon source, so a
    // monitor is not looked for.
    if (kind != -1) {
        if (ui)
            DrawSprite(ui->GetIcons().GetEncounterIcon(kind), kMonitorX, kMonitorY, 1.0f, 1.0f, kWhite);
        return;
    }
    // A monitor stands guard here: the local player's own, or a foreign one.
    if (!localPlayer || !system->HasExplored(localPlayer))
        return;
    bool monitor = false;
    // The loop ends at the first monitor found, so a later fleet can't overwrite the flag with
    // false.
    for (int32_t i = 0; i < system->GetFleetCount() && !monitor; ++i)
        if (const IStarFleet* fleet = system->GetFleetAt(i))
            if (const StarFleet* galaxyFleet = const_cast<IStarFleet*>(fleet)->AsGalaxyFleet())
                monitor = galaxyFleet->HasFlags(StarFleet::FLAG_MONITOR);
    if (!monitor)
        return;
    if (system->GetOwner() == localPlayer)
        DrawSprite(MONITOR_OWNED, kMonitorX, kMonitorY, 0.85f, 0.85f, kWhite);
    else if (ui)
        DrawSprite(ui->GetIcons().GetEncounterIcon(ENCOUNTER_MONITOR), kMonitorX, kMonitorY, 0.85f, 0.85f,
                   kWhite);
}

// zones must have room for HudTracker::kZoneCount entries, all of which are written. Besides
// painting, the call updates the tracker's overflow flag and the counts of what was painted.
void SystemHudPainter::Draw(const HudProjection& projection, int32_t mask, HudTracker& tracker,
                            float sizeFactor, float distanceSquared, bool selected, int32_t hoveredZone,
                            HudZone* zones)
{
    m_Projection = projection;
    m_Last = Counts();
    // Zones start inactive, so an element that isn't painted this time can't be hit at its old
    // place.
    for (int32_t i = 0; i < HudTracker::kZoneCount; ++i)
        zones[i] = HudZone();
    const StarMapLocationList& record = tracker.GetRecord();
    const StrategyClient* client = record.GetClient();
    const StrategyPlayer* local = record.GetViewer();
    m_pUi = UiOf(client);
    // Null when the location is not a system. Owner is then null as well, so owned, mine and home
    // are all false and the parts that depend on them stay out.
    StarSystem* system = record.GetSystem();
    const StrategyPlayer* owner = system ? system->GetOwner() : nullptr;
    const bool owned = owner != nullptr;
    const bool mine = owned && owner == local;
    const bool home = owned && owner->m_pHomeSystem == system;
    // colourA is the owner's map colour, used for the cap and rings; colourB is the relation
    // colour, used for the backdrop. Both stay white without an owner.
    float colourA[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float colourB[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (owned) {
        OwnerColour(owner, colourA);
        if (m_pUi)
            std::copy(m_pUi->GetRelationColor(owner), m_pUi->GetRelationColor(owner) + 4, colourB);
    }
    // Zones are in the same design pixels as the drawing calls, with fractions cut off. The caller
    // has to bring the cursor into that space before comparing.
    auto setZone = [&](int32_t zone, float x, float y, float w, float h) {
        zones[zone] = HudZone{true, int32_t(x), int32_t(y), int32_t(w), int32_t(h)};
    };

    // Defence rings: dreadnoughts outermost.
    if (mask & ELEMENT_RINGS) {
        static constexpr float kRingSizes[3] = {370.0f, 320.0f, 260.0f};
        static constexpr float kRingAlphas[3] = {0.5f, 0.7f, 1.0f};
        const int32_t* counts = record.GetSystemClassCounts();
        for (int32_t k = 0; k < 3; ++k) {
            // Runs from class 2 down to class 0, so the highest class gets the largest and
            // faintest ring. A class without ships leaves its ring out, and the others keep their
            // sizes.
            const int32_t count = counts[2 - k];
            if (count <= 0)
                continue;
            const float u = kRingSizes[k] * sizeFactor;
            const float h = u / 2.0f;
            // The ring art is taken as 256 across: at size factor 1 the largest ring gets 370 /
            // 256, about 1.45, and starts at -185 to be centred on the location.
            const float scale = u / 256.0f;
            float ring[4] = {colourA[0], colourA[1], colourA[2], colourA[3] * kRingAlphas[k]};
            float outline[4] = {1.0f, 1.0f, 1.0f, kRingAlphas[k]};
            DrawSprite(RING, -h, -h, scale, scale, ring);
            DrawSprite(RING_OUTLINE, -h, -h, scale, scale, outline);
            DrawText(m_pSmallFont, Format("%i", count), 0.0f, h - 4.0f, 2, kWhite);
            ++m_Last.m_Rings;
        }
    }

    // The local player's fleets, the cursor's fleet in the bottom row.
    const std::vector<StarFleet*>& own = record.GetOwnFleets();
    const int32_t n = int32_t(own.size());
    if ((mask & ELEMENT_OWN_FLEETS) && selected && n > 0) {
        float playerColour[4];
        OwnerColour(local, playerColour);
        // The scroll bars appear only when there are more fleets than rows; zone 0 is the upper
        // arrow and zone 1 the lower.
        if (n > kMaxOwnRows) {
            for (int32_t zone = 0; zone < 2; ++zone) {
                const bool lit = hoveredZone == zone;
                float bar[4];
                for (int32_t c = 0; c < 3; ++c)
                    bar[c] = lit ? std::min(1.0f, playerColour[c] + 0.4f) : 0.8f;
                bar[3] = 1.0f;
                const float grey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
                const float* arrow = lit ? kWhite : grey;
                const float arrowH = Height(SCROLL_ARROW);
                if (zone == 0) {
                    DrawSprite(SCROLL_TOP, kScrollTopX, kScrollTopY, 1.0f, 1.0f, bar);
                    // The one arrow image is flipped for the upper bar. Flipping extends it
                    // upwards from its position, hence the added height, while the zone keeps the
                    // unflipped top.
                    DrawSprite(SCROLL_ARROW, kArrowUpX, kArrowUpY + arrowH, 1.0f, -1.0f, arrow);
                    setZone(0, kArrowUpX, kArrowUpY, Width(SCROLL_ARROW), arrowH);
                } else {
                    DrawSprite(SCROLL_BOTTOM, kScrollBottomX, kScrollBottomY, 1.0f, 1.0f, bar);
                    DrawSprite(SCROLL_ARROW, kArrowDownX, kArrowDownY, 1.0f, 1.0f, arrow);
                    setZone(1, kArrowDownX, kArrowDownY, Width(SCROLL_ARROW), arrowH);
                }
            }
        }
        const int32_t v = std::min(n, kMaxOwnRows);
        // The local player's fleets form one run in the record's fleet list, so first plus the
        // index in own finds a fleet's counts.
        const StarMapLocationRange range = record.GetRange(local ? local->GetPlayerIndex() : -1);
        for (int32_t k = 0; k < v; ++k) {
            // Wraps round the list so that the last row shows the cursor's fleet. With three
            // fleets, all shown, and the cursor at 0, the rows show 1, 2 and 0.
            const int32_t index = (tracker.GetCursor() + k + n - v + 1) % n;
            // Rows are numbered to end at zone 9, however many there are: three rows take zones 7,
            // 8 and 9. Zone 9 is therefore the cursor's fleet and the only detailed own row.
            const int32_t zone = 10 - v + k;
            Row row;
            row.m_X = kOwnRowX + kOwnRowStepX * float(k);
            row.m_Y = kOwnRowY + kOwnRowStepY * float(k);
            row.m_Label = own[size_t(index)]->GetDisplayName();
            row.m_Species = local ? local->m_Species : -1;
            std::copy(playerColour, playerColour + 4, row.m_Colour);
            // Without a matching range entry the summary keeps its defaults, and the row is still
            // drawn.
            if (!range.IsEmpty() && range.m_First + index < int32_t(record.GetFleets().size()))
                row.m_Summary = record.GetFleetCounts(range.m_First + index);
            row.m_Relation = 2;
            row.m_Flags = ROW_LEFT | (zone == 9 ? ROW_DETAILED : 0) | (hoveredZone == zone ? ROW_HOVERED : 0);
            DrawRow(row);
            // The zone is 10 pixels smaller than the bar on every side.
            setZone(zone, row.m_X + 10, row.m_Y + 10, Width(ROW_BAR) - 20, Height(ROW_BAR) - 20);
            ++m_Last.m_OwnRows;
        }
    }

    // The other players present, at most eight rows.
    const std::vector<int32_t>& others = record.GetOtherPlayers();
    const int32_t m = int32_t(others.size());
    if ((mask & ELEMENT_OTHER_PLAYERS) && selected && m > 0) {
        if (m > kMaxOtherRows) {
            // The tracker remembers the warning, so an overflow that lasts many frames is logged
            // once. It is rearmed when the players fit again.
            if (!tracker.HasWarnedOverflow()) {
                LogWarningLevel(2, kOverflowWarning, kMaxOtherRows);
                ++m_OverflowWarnings;
                tracker.SetWarnedOverflow(true);
            }
        } else {
            tracker.SetWarnedOverflow(false);
        }
        const int32_t shown = ShownOtherRows(m);
        const float barHeight = Height(ROW_BAR);
        // Centres the block vertically on the location. With a bar height of 47 and three rows,
        // (47 + 10) * 3 / 2 in whole numbers gives a start at -85.
        const float startY = float(-((int32_t(barHeight) + 10) * shown) / 2);
        for (int32_t k = 0; k < shown; ++k) {
            const StrategyPlayer* player = client ? client->GetPlayer(others[size_t(k)]) : nullptr;
            const int32_t zone = HudTracker::ZONE_FIRST_OTHER_ROW + k;
            Row row;
            row.m_X = kOtherRowX;
            row.m_Y = startY + (barHeight + 10.0f) * float(k);
            row.m_Label = player ? player->m_Name : std::string();
            row.m_Species = player ? player->m_Species : -1;
            OwnerColour(player, row.m_Colour);
            row.m_Summary = record.GetPlayerCounts(others[size_t(k)]);
            row.m_Relation = local && player ? local->RelationTo(player) : 0;
            row.m_Flags = ROW_DETAILED | (hoveredZone == zone ? ROW_HOVERED : 0);
            DrawRow(row);
            setZone(zone, row.m_X + 10, row.m_Y + 10, Width(ROW_BAR) - 20, barHeight - 20);
            ++m_Last.m_OtherRows;
        }
    } else if (m <= kMaxOtherRows) {
        // The rows aren't painted here, but the players fit, so the next overflow may warn again.
        tracker.SetWarnedOverflow(false);
    }

    // The tab goes beneath the backdrop and cap. Its ship counts are drawn later under the same
    // condition, so that the art doesn't cover them.
    if ((mask & ELEMENT_OWN_TAB) && mine)
        DrawSprite(OWN_TAB, kOwnTabX, kOwnTabY, 1.0f, 1.0f, kWhite);
    if ((mask & ELEMENT_BACKDROP) && owned) {
        if (mine)
            DrawSprite(BACKDROP_OWN, kCapOriginX, kCapOriginY, 1.0f, 1.0f, colourB);
        else
            DrawSprite(BACKDROP_OTHER, kCapOriginX + kCapOffsetOther[0], kCapOriginY + kCapOffsetOther[1],
                       1.0f, 1.0f, colourB);
    }
    if ((mask & ELEMENT_CAP) && system) {
        // The unowned cap is the starting choice; an owner replaces both the sprite and its
        // offset, which belong together.
        int32_t cap = CAP_UNOWNED;
        const float* offset = kCapOffsetUnowned;
        if (mine) {
            cap = home ? CAP_OWN_HOME : CAP_OWN;
            offset = kCapOffsetOwn;
        } else if (owned) {
            cap = home ? CAP_OTHER_HOME : CAP_OTHER;
            offset = home ? kCapOffsetOtherHome : kCapOffsetOther;
        }
        DrawSprite(cap, kCapOriginX + offset[0], kCapOriginY + offset[1], 1.0f, 1.0f, colourA);
        m_Last.m_bCap = true;
    }
    if ((mask & ELEMENT_OWN_TAB) && mine) {
        const FleetShipCounts& forces = record.GetOwnForces();
        DrawText(m_pSmallFont,
                 Format("%s %02i   %s %02i   %s %02i", ShipClassLocalizedName(0), forces.m_ByClass[0],
                        ShipClassLocalizedName(1), forces.m_ByClass[1], ShipClassLocalizedName(2),
                        forces.m_ByClass[2]),
                 kOwnCountsX, kOwnCountsY, 1, kWhite);
    }
    if ((mask & ELEMENT_EMBLEM) && owned && m_pUi) {
        const float* at = mine ? kEmblemOwn : kEmblemOther;
        DrawSprite(m_pUi->GetIcons().GetPlayerIcon(owner->GetPlayerIndex()), at[0], at[1], 1.0f, 1.0f,
                   kWhite);
    }
    if ((mask & ELEMENT_GATE) && record.HasGate()) {
        // Unlike the elements at fixed offsets, the gate moves with the size factor, as the rings
        // do: at 0.5 it sits at 91.5 instead of 183.
        const float gateY = kGateY * sizeFactor;
        float gateColour[4];
        OwnerColour(client ? client->GetPlayer(record.GetGateOwner()) : nullptr, gateColour);
        DrawSprite(GATE_ICON, kGateX, gateY, 1.0f, 1.0f, gateColour);
        if (mask & ELEMENT_GATE_OWNERS) {
            const std::vector<int32_t>& others2 = record.GetOtherGateOwners();
            for (size_t i = 0; i < others2.size(); ++i) {
                float c[4];
                OwnerColour(client ? client->GetPlayer(others2[i]) : nullptr, c);
                // Other owners' edges step 12 to the right each, the first at -32 + 12 = -20. The
                // mirrored edges of allied owners below step 12 to the left in the same way.
                DrawSprite(GATE_EDGE, kGateX + kGateEdgeStep * float(i + 1), gateY, 1.0f, 1.0f, c);
            }
            const std::vector<int32_t>& allied = record.GetAlliedGateOwners();
            for (size_t i = 0; i < allied.size(); ++i) {
                float c[4];
                OwnerColour(client ? client->GetPlayer(allied[i]) : nullptr, c);
                DrawSprite(GATE_EDGE, kGateX + Width(GATE_EDGE) - kGateEdgeStep * float(i + 1), gateY, -1.0f,
                           1.0f, c);
            }
        }
    }
    if (mask & ELEMENT_NAME) {
        DrawText(m_pLargeFont, record.GetName(), kNameX, kNameY, 1, kWhite);
        m_Last.m_bName = true;
    }
    // Notes are looked up by the system's ID in the local player's records, so only that player's
    // own notes light the button.
    if ((mask & ELEMENT_NOTE) && system && local && local->FindNote(int32_t(system->GetID()))) {
        DrawSprite(NOTE_BUTTON, kNoteX, kNoteY, kNoteScale, kNoteScale, kWhite);
        DrawSprite(NOTE_OVERLAY, kNoteX, kNoteY, kNoteScale, kNoteScale, kWhite);
        setZone(HudTracker::ZONE_NOTES, kNoteX, kNoteY, Width(NOTE_BUTTON) * kNoteScale,
                Height(NOTE_BUTTON) * kNoteScale);
    }
    if ((mask & ELEMENT_ROLES) && record.GetRoleMask() != 0 && m_pUi) {
        const float* at = mine || !owned ? (mine ? kRolesOwn : kRolesUnowned) : kRolesOther;
        // Own and unowned systems show all seven roles; another player's system shows only the
        // three in kRoleOrderOther.
        const bool all = mine || !owned;
        const int32_t* order = all ? kRoleOrderAll : kRoleOrderOther;
        const int32_t count = all ? 7 : 3;
        float x = at[0] + 2.0f;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t role = order[i];
            if (!(record.GetRoleMask() & (1 << role)))
                continue;
            const Sprite* icon = m_pUi->GetIcons().GetActionIcon(role);
            // A missing icon is skipped before x advances, so it leaves no gap in the row.
            if (!icon || icon->IsEmpty())
                continue;
            const float h = float(icon->GetRect()[3]);
            // Subtracting the height makes icons of different heights stand on one common line.
            DrawSprite(icon, x, at[1] - h, 1.0f, 1.0f, kWhite);
            x += float(icon->GetRect()[2]) + 4.0f;
            ++m_Last.m_RoleIcons;
        }
    }
    if ((mask & ELEMENT_MONITOR) && system)
        DrawMonitorMarker(system, local);

    // Fleet actions, only close up.
    if ((mask & ELEMENT_ACTIONS) && !system && n > 0 && distanceSquared <= kActionDistanceSquared) {
        const float step = Width(ROUND_BUTTON) + 4.0f;
        const struct {
            int32_t m_Icon;
            int32_t m_Zone;
            bool m_bAvailable;
        } buttons[3] = {
            {REFUEL_ICON, HudTracker::ZONE_REFUEL,
             (record.GetActionMask() & StarMapLocationList::kActionRefuel) != 0},
            {REPAIR_ICON, HudTracker::ZONE_REPAIR,
             (record.GetActionMask() & StarMapLocationList::kActionRepair) != 0},
            {MOVE_ICON, HudTracker::ZONE_MOVE, true},
        };
        for (int32_t i = 0; i < 3; ++i) {
            const float x = kActionsX + step * float(i);
            const float y = kActionsY;
            // Only an available button gets a zone. The others are painted faint and can't be hit,
            // but keep their place so the row doesn't shift.
            if (buttons[i].m_bAvailable) {
                const bool lit = hoveredZone == buttons[i].m_Zone;
                const float dim[4] = {1.0f, 1.0f, 1.0f, 0.7f};
                DrawSprite(lit ? ROUND_BUTTON_LIT : ROUND_BUTTON, x, y, 1.0f, 1.0f, lit ? kWhite : dim);
                DrawSprite(buttons[i].m_Icon, x, y, 1.0f, 1.0f, lit ? kWhite : dim);
                setZone(buttons[i].m_Zone, x, y, Width(ROUND_BUTTON), Height(ROUND_BUTTON));
            } else {
                const float off[4] = {0.4f, 0.4f, 0.4f, 0.3f};
                const float faint[4] = {1.0f, 1.0f, 1.0f, 0.3f};
                DrawSprite(ROUND_BUTTON, x, y, 1.0f, 1.0f, off);
                DrawSprite(buttons[i].m_Icon, x, y, 1.0f, 1.0f, faint);
            }
            ++m_Last.m_Buttons;
        }
    }

    // The route of the fleet at the cursor.
    if ((mask & ELEMENT_ROUTE) && !system && zones[HudTracker::ZONE_LAST_OWN_ROW].m_bActive && n > 0) {
        // The zone test above holds only if the own rows were painted in this call, so this block
        // must come after them. With n above 0 the modulo is valid.
        const StarFleet* fleet = own[size_t(tracker.GetCursor() % n)];
        if (fleet && fleet->GetWaypoints()) {
            const int32_t turns = fleet->m_FlightPlan.m_ETA;
            const std::string text = Format("%s: %i %s\n%s: %.1f", g_strCommonEta, turns,
                                            turns == 1 ? g_strCommonTurn : g_strCommonTurns, g_strCommonSpeed,
                                            double(fleet->m_FlightPlan.m_Speed));
            const HudZone& bottom = zones[HudTracker::ZONE_LAST_OWN_ROW];
            // The zone ends 10 above the bar's lower edge, so adding 10 starts the text right at
            // that edge. With the scroll bars shown it moves down another 20.
            const float y = float(bottom.m_Y + bottom.m_Height + 10) + (n > kMaxOwnRows ? 20.0f : 0.0f);
            DrawText(m_pSmallFont, text, float(bottom.m_X + 10), y, 0, kWhite);
            m_Last.m_bRouteText = true;
        }
    }
}
