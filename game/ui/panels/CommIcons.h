#pragma once
// The 80 x 80 icons of the message composer's choices: a picture of the
// choice (a recipient group, a message kind, an expiry), a player's tile (its
// colour and avatar, its name while pointed at) and a star system's 3D icon
// with its name and its owner's halo.
// Every icon first draws the stock highlight (the ICON_CURSOR element over the
// icon: grey while pointed at, white while pressed, light grey while selected).
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/strategy/model/CommMessage.h"
#include "game/ui/panels/SystemIconWidget.h"

#include <cstdint>
#include <memory>
#include <string>

class IStrategySim;
class StarSystem;
class StrategyPlayer;

class CommIcon : public Button {
public:
    static constexpr int32_t kSize = 80;

    CommIcon();
    ~CommIcon() override;

    int32_t GetPreferredWidth() const override { return kSize; }
    int32_t GetPreferredHeight() const override { return kSize; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    bool IsSelected() const { return m_bSelected; }
    // The highlight's grey for the state (negative: not drawn).
    float GetHighlightGrey() const;

protected:
    void DrawHighlight() const;

private:
    bool m_bSelected = false;
};

// One picture from a sprite-table element, tinted by state and selection.
class CommImageIcon : public CommIcon {
public:
    // False (no picture) for an element the table lacks.
    bool SetImage(const char* element);
    bool HasImage() const { return m_pImage != nullptr; }
    void DrawAlpha(float alpha) override;

private:
    Sprite m_Image;
    const Sprite* m_pImage = nullptr;
};

// A player: its colour at 0.8 of its alpha (half that when disabled), its
// avatar in white, its name while pressed or pointed at.
class CommPlayerIcon : public CommIcon {
public:
    void SetPlayer(const StrategyPlayer* player);
    const StrategyPlayer* GetPlayer() const { return m_pPlayer; }
    void GetFillColour(float out[4]) const;
    bool ShowsName() const;
    void DrawAlpha(float alpha) override;

private:
    const StrategyPlayer* m_pPlayer = nullptr;
    Sprite m_Avatar;
    bool m_bHasAvatar = false;
};

// A star system: its 3D icon, its name, and for an owned system the owner's
// halo (COMMICON_PLAYERHALO in the owner's colour, 5 pixels inside the icon).
// The halo is one sprite shared by every system icon while one exists.
class CommSystemIcon : public CommIcon {
public:
    explicit CommSystemIcon(const StrategyPlayer* viewer);
    ~CommSystemIcon() override;

    // Shows the system; its sun moves on once by a thirtieth of a second.
    void SetSystem(StarSystem* system);
    StarSystem* GetSystem() const { return m_Icon.GetSystem(); }
    bool ShowsHalo() const;
    void DrawAlpha(float alpha) override;
    void OnResize(const Rect& rect) override;

private:
    SystemIconWidget m_Icon;
};

// The tint of an image icon: COMMICON_SEL_* or COMMICON_UNSEL_* by its state;
// COMMICON_UNSEL_IDLE without an icon.
const float* GetIconTint(const CommImageIcon* icon);

// The icon of a composer choice, or null when none can be made (an element
// the sprite table lacks, an object gone from the map, an expiry other than
// never and urgent). local is the composing player (a player icon of the
// recipients is enabled only when it may talk to that player).
std::unique_ptr<CommIcon> CreateChoiceIcon(const IStrategySim& game, const StrategyPlayer* local,
                                           const CommChoice& choice);
