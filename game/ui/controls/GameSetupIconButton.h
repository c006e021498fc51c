#pragma once
// The square toggle tiles of the game setup screens and the player tiles of
// the political map and the diplomacy screens. A tile is a check box that
// shows an icon inside a two-layer frame (fill, then border), a highlight
// around it while checked and, when captioned, a caption strip under it; the
// colours tell checked from unchecked and follow the mouse.
//
// PlayerButton is a fixed 70 x 70 tile for one player: a plate in the
// player's colour (faint while unchecked) and the player's avatar.
//
// The highlight pieces and the player plate are shared by every tile of a
// class: the first one built loads them, the last one destroyed releases them.
#include "engine/render/Sprite.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>
#include <string>

class StrategyPlayer;

// Loads the eighteen shared highlight pieces ("GAMESETUP_ICONBUTTON_" + IDLE
// or MOUSEOVER + "_" + piece) when they are not loaded; every tile's
// constructor calls it. False when a piece is missing from the sprite table.
bool LoadGameSetupIconButtonElements();

class GameSetupIconButton : public LabeledCheckbox {
public:
    // The nine highlight pieces in the order of their element names.
    enum HighlightPiece : int32_t { TLC = 0, TRC, BLC, BRC, TE, BE, LE, RE, CENTER, PIECE_COUNT };

    explicit GameSetupIconButton(bool captioned);
    ~GameSetupIconButton() override;
    GameSetupIconButton(const GameSetupIconButton&) = delete;
    GameSetupIconButton& operator=(const GameSetupIconButton&) = delete;

    // Control: the rollover sound each time the state becomes mouse-over.
    void OnStateChanged() override;
    void OnResize(const Rect& rect) override;
    void Draw() override;
    // The icon grown by the border frame, at least the caption when captioned.
    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight() const override;

    virtual int32_t GetIconWidth() const;
    virtual int32_t GetIconHeight() const;
    // The icon stretched to the rectangle in the tint; nothing without one.
    virtual void DrawIcon(const Rect& rect, const float colour[4]);

    // Loads the named sprite of the sprite table as the icon; an unknown name
    // leaves the tile without an icon (false).
    bool SetIcon(const char* spriteName);
    bool HasIcon() const { return m_pIcon != nullptr; }
    bool IsCaptioned() const { return m_bCaptioned; }

    const Rect& GetCaptionRect() const { return m_CaptionRect; }
    const Rect& GetTileRect() const { return m_TileRect; }
    const Rect& GetIconRect() const { return m_IconRect; }

    // What Draw chose for the present state and checked flag (for tests).
    struct Look {
        const float* m_pBorder = nullptr;
        const float* m_pFill = nullptr;
        // 0 none, 1 the idle set, 2 the mouse-over set.
        int32_t m_Highlight = 0;
        float m_IconTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    };
    Look GetLook() const;

    // The shared highlight piece of a set (0 idle, 1 mouse-over); null outside.
    static const Sprite* GetHighlightPiece(int32_t set, int32_t piece);
    static int32_t GetInstanceCount();

protected:
    int32_t CaptionHeight() const;

private:
    void DrawHighlight(int32_t set, const Rect& rect) const;

    Rect m_CaptionRect;
    Rect m_TileRect;
    Rect m_IconRect;
    bool m_bCaptioned = false;
    int32_t m_LastState = -1;
    Sprite m_IconSprite;
    const Sprite* m_pIcon = nullptr;
};

class PlayerButton : public GameSetupIconButton {
public:
    static constexpr int32_t kSize = 70;
    static constexpr int32_t kAvatarInset = 7;

    PlayerButton();
    ~PlayerButton() override;

    int32_t GetPreferredWidth() const override { return kSize; }
    int32_t GetPreferredHeight() const override { return kSize; }
    int32_t GetIconWidth() const override { return 0; }
    int32_t GetIconHeight() const override { return 0; }
    void DrawIcon(const Rect& rect, const float colour[4]) override;

    // Empties the avatar and the caption; with a player, loads its avatar and
    // takes its name as the caption (never drawn: a player tile has no strip).
    void SetPlayer(const StrategyPlayer* player);
    const StrategyPlayer* GetPlayer() const { return m_pPlayer; }
    bool HasAvatar() const { return m_pAvatar != nullptr; }

    // The plate's colour: the player's, its alpha x 0.5 under the mouse and
    // x 0.3 otherwise while unchecked. False without a player (no plate).
    bool GetPlateColour(float out[4]) const;

    static const Sprite* GetPlateSprite();
    static int32_t GetInstanceCount();

private:
    const StrategyPlayer* m_pPlayer = nullptr;
    Sprite m_AvatarSprite;
    const Sprite* m_pAvatar = nullptr;
};

// A toggle tile of the game setup screens: a background element and an icon
// tinted by the state of an invisible check box over the whole tile (ON or
// OFF by its checked flag, by its control state), and a caption under them in
// the icon's colour. A click of the box reaches the tile's parents.
class GameSetupOptionIcon : public Panel {
public:
    GameSetupOptionIcon(const char* iconElement, const std::string& caption);
    ~GameSetupOptionIcon() override;

    void OnResize(const Rect& rect) override;
    void Draw() override;
    // The box's click goes on to the parents; everything else stops here.
    bool OnNotify(Panel* sender, const void* data) override;

    LabeledCheckbox& GetCheckBox() { return m_CheckBox; }
    const Rect& GetIconRect() const { return m_IconRect; }
    TextBox& GetCaption() { return m_Caption; }
    // The background and icon colours for the box's present state.
    void GetColours(const float** background, const float** icon) const;

private:
    Rect m_IconRect;
    Sprite m_Icon;
    Sprite m_Background;
    TextBox m_Caption;
    LabeledCheckbox m_CheckBox;
};
