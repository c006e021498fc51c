#include "game/ui/setup/StarmapPreviewPanel.h"

#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "game/strategy/galaxy/StarMapShape.h"
#include "game/ui/setup/GameSetupLabels.h"
#include "game/ui/starmap/GalaxyPreviewPanel.h"

#include <string>

StarmapPreviewPanel::StarmapPreviewPanel(DrawDevice* device)
{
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
    m_pSpriteLayer.reset();
    m_pScene.reset();
}

bool StarmapPreviewPanel::ShowShapePicture(int32_t shape)
{
    m_Sprite.Clear();
    const std::string element = std::string("GAMESETUP_STARMAP_") + StarMapShape::GetName(shape);
    const SpriteEntry* entry = SpriteTable::Find(element);
    return entry && m_Sprite.LoadFromTable(*entry);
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
    m_SpriteRect = Rect{inner.x, inner.y, m_SpriteWidth, m_SpriteHeight};
}

void StarmapPreviewPanel::SpriteLayer::Draw()
{
    DrawSpritePart(m_Owner.m_Sprite, m_Owner.m_SpriteRect, nullptr, 0);
}
