/*
 * Keeps one shared set of tab sprites and fonts, counted by its users. Each acquire must be paired
 * with one release, since the pieces live until the count falls to 0.
 */
#include "game/ui/controls/GameListTab.h"

#include "engine/render/SpriteTable.h"
#include "game/ui/controls/TextLabel.h"

#include <memory>

namespace {

std::unique_ptr<GameListTabResources> s_pTabResources;

void LoadPiece(Sprite& sprite, const char* name)
{
    // A name missing from the table leaves the piece as it was constructed.
    if (SpriteTable::HasSprite(name))
        sprite.LoadFromTable(SpriteTable::Get(name));
}

} // namespace

GameListTabResources& AcquireGameListTabResources()
{
    if (!s_pTabResources) {
        s_pTabResources = std::make_unique<GameListTabResources>();
        GameListTabResources& tabs = *s_pTabResources;
        LoadPiece(tabs.m_Left, "GAMELIST_TAB_LEFT");
        LoadPiece(tabs.m_Centre, "GAMELIST_TAB_CENTER");
        LoadPiece(tabs.m_Right, "GAMELIST_TAB_RIGHT");
        LoadPiece(tabs.m_Extension, "GAMELIST_TAB_EXT");
        tabs.m_CaptionFont.Load(DefaultUIFontDesc(GameListTabResources::kCaptionFontHeight));
        tabs.m_DetailFont.Load(DefaultUIFontDesc(DefaultUIFontHeight()));
    }
    ++s_pTabResources->m_Users;
    return *s_pTabResources;
}

void ReleaseGameListTabResources()
{
    // A release with nothing built does nothing. References handed out earlier dangle once the
    // reset has run.
    if (s_pTabResources && --s_pTabResources->m_Users <= 0)
        s_pTabResources.reset();
}

const GameListTabResources* GetGameListTabResources()
{
    return s_pTabResources.get();
}
