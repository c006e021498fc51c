/*
 * Previews a star map as points in a scene, with a picture of the map's shape in the corner.
 * PreviewFromMapFile and PreviewFromShape each fill a fresh MapGenParams, one from a file and one
 * from the generator, and pass it to ShowGalaxy, which sets the points and, with m_bScenario,
 * colours the start positions. The picture is drawn by a child layer that reads the sprite and
 * rectangle of its owner.
 */
#include "game/ui/setup/StarmapPreviewPanel.h"

#include "engine/fx/PreviewRandom.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "game/strategy/galaxy/CustomMap.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/strategy/model/PlayerColorPool.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include <algorithm>
#include <string>
#include <vector>

StarmapPreviewPanel::StarmapPreviewPanel(DrawDevice* device)
{
    // This one element sets the size at which all shape pictures are drawn.
    if (const SpriteEntry* entry = SpriteTable::Find(kSizeElement)) {
        m_SpriteWidth = entry->m_Width;
        m_SpriteHeight = entry->m_Height;
    }
    m_pScene = std::make_unique<GalaxyPreviewPanel>(device);
    m_pScene->SetParent(this);
    m_pSpriteLayer = std::make_unique<SpriteLayer>(*this);
    m_pSpriteLayer->SetParent(this);
    m_pSpriteLayer->SetMouseTransparent(true);
}

StarmapPreviewPanel::~StarmapPreviewPanel()
{
    // The layer refers back to this panel, so it is destroyed while the panel still exists.
    m_pSpriteLayer.reset();
    m_pScene.reset();
}

bool StarmapPreviewPanel::ShowShapePicture(int32_t shape)
{
    // Cleared first, so a shape without a table element shows no picture and gives false.
    m_Sprite.Clear();
    const std::string element = std::string("GAMESETUP_STARMAP_") + StarMapShape::GetName(shape);
    const SpriteEntry* entry = SpriteTable::Find(element);
    return entry && m_Sprite.LoadFromTable(*entry);
}

void StarmapPreviewPanel::ShowGalaxy(const MapGenParams& map)
{
    ++m_FillCount;
    // The points come before the colours, which address them by index.
    m_pScene->SetPoints(map.GetPositionCount(), map.GetPositions());
    if (!m_bScenario)
        return;
    // Built afresh for each fill: every preview starts from the table's first colour.
    PlayerColorPool pool;
    pool.BuildFromTable();
    for (int32_t row = 0; row < map.GetStartListCount(); ++row) {
        // Each row takes one colour for all its cells: if row 0 holds cells 4 and 9, points 4 and
        // 9 get the first colour.
        const PlayerColor color = pool.TakeFirstFree();
        const float colour[4] = {color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha};
        for (int32_t i = 0; i < map.GetRowValue(row); ++i)
            m_pScene->SetPointColour(map.GetCell(row, i), colour);
    }
}

void StarmapPreviewPanel::PreviewFromMapFile(const std::string& path, int32_t players, int32_t colonies)
{
    // One entry per player, each with the same number of colonies. A negative player count gives
    // an empty list instead of a huge size.
    const std::vector<int32_t> startCounts(size_t(std::max(players, 0)), colonies);
    MapGenParams map;
    map.Clear();
    // An empty path or a file that does not load leaves the record empty.
    if (!path.empty())
        LoadCustomMapParams(&map, &GetPreviewRandomSource(), &startCounts, path);
    ShowGalaxy(map);
}

void StarmapPreviewPanel::PreviewFromShape(int32_t shape, int32_t systems, int32_t players, int32_t colonies,
                                           float distance)
{
    MapGenSettings settings;
    settings.Clear();
    settings.m_Shape = shape;
    settings.m_NumSystems = systems;
    // The loop below writes one m_StartCount entry per player, so the count is held to
    // kMaxPlayers.
    settings.m_NumPlayers = std::clamp(players, 0, MapGenSettings::kMaxPlayers);
    settings.m_SeparationOffset = distance;
    if (m_bScenario && players >= 1) {
        // No player gets more than an equal share of the systems: 20 systems for 8 players allow
        // 20 / 8 = 2 each, even when 3 colonies are asked for.
        const int32_t each = std::min(systems / players, colonies);
        for (int32_t i = 0; i < settings.m_NumPlayers; ++i)
            settings.m_StartCount[i] = each;
    }
    MapGenParams map;
    map.Clear();
    StarMapGen(map, settings);
    ShowGalaxy(map);
}

void StarmapPreviewPanel::Draw()
{
    static const float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GetThinBorderFillFrame(0).Draw(GetRect(), kClear);
    GetThinBorderFrame().Draw(GetRect(), g_GameSetupBorderColor);
}

void StarmapPreviewPanel::OnResize(const Rect& rect)
{
    m_pSpriteLayer->SetRect(rect);
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    m_pScene->SetRect(inner);
    // The picture keeps its own size at the top left inside the border, while the scene fills the
    // whole inner area.
    m_SpriteRect = Rect{inner.x, inner.y, m_SpriteWidth, m_SpriteHeight};
}

void StarmapPreviewPanel::SpriteLayer::Draw()
{
    // Read from the owner at each draw, so a new picture or layout needs no copying to the layer.
    DrawSpritePart(m_Owner.m_Sprite, m_Owner.m_SpriteRect, nullptr, 0);
}
