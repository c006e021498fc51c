#pragma once
// The small modal question the main menu asks before a game: custom game or
// scenario, and alone, over the internet or on the local network. Large icon
// tiles in one or two boxes; within a choice group exactly one tile can be
// chosen, like radio buttons, and OK is enabled only once every group the
// mode shows has a choice. The main menu reads the choices after OK (1);
// Cancel closes with 0. Created for one question and deleted by its opener.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"

#include <array>
#include <cstdint>
#include <memory>

class GameSetupOptionIcon;

class GameTypeChooser : public Dialog {
public:
    enum Mode : int32_t {
        MODE_SINGLEPLAYER = 0,
        MODE_HOSTMULTI = 1,
        MODE_JOINMULTI = 2,
        MODE_LOADGAME = 3,
    };
    enum Tile : int32_t {
        TILE_CUSTOM = 0,
        TILE_SCENARIO,
        TILE_SINGLEPLAYER,
        TILE_INTERNET,
        TILE_LAN,
        TILE_COUNT
    };
    static constexpr int32_t kTitleFontHeight = 24;
    static constexpr int32_t kGroupGap = 5;
    static constexpr int32_t kTileRowExtra = 30;

    explicit GameTypeChooser(int32_t mode);
    ~GameTypeChooser() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight() const;

    int32_t GetMode() const { return m_Mode; }
    bool IsChosen(int32_t tile) const;
    GameSetupOptionIcon* GetTile(int32_t tile) const;
    LCRButton& GetOKButton() { return m_OK; }
    LCRButton& GetCancelButton() { return m_Cancel; }
    int32_t GetTileWidth() const { return m_TileWidth; }
    int32_t GetTileHeight() const { return m_TileHeight; }
    const Rect& GetGroupBox(int32_t index) const { return index == 0 ? m_GroupBox1 : m_GroupBox2; }

    // The left edges of n tiles of the given width spread over a box: the gap
    // max(0, box width - n x tile) / (n + 1) before each.
    static int32_t TileGap(int32_t boxWidth, int32_t count, int32_t tileWidth);
    static bool HasTwoGroups(int32_t mode) { return mode == MODE_HOSTMULTI || mode == MODE_LOADGAME; }

private:
    void UpdateOkButton();
    int32_t GroupBoxHeight() const;
    void PlaceTiles(const Rect& box, std::initializer_list<int32_t> tiles);

    int32_t m_Mode = 0;
    std::array<std::unique_ptr<GameSetupOptionIcon>, TILE_COUNT> m_Tiles;
    TextBox m_Title;
    LCRButton m_OK;
    LCRButton m_Cancel;
    int32_t m_TileWidth = 0;
    int32_t m_TileHeight = 0;
    Rect m_GroupBox1;
    Rect m_GroupBox2;
};
