// The toggle tiles and the player tiles, drawn offscreen: the look of each
// state, the highlight only while checked, the player plate's alpha, the
// shared pieces loaded again after the last tile went, and the caption strip.
#include "game/ui/controls/GameSetupIconButton.h"
#include "ControlsDrawRig.h"
#include "engine/ui/InputEvent.h"
#include "engine/core/GlobalConsts.h"
#include "engine/ui/Panel.h"
#include "game/defs/AvatarTable.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

namespace {

using GameSetupIconButtonTest = qvtest::ControlsDrawRig;

// Drives the mouse-over state of a tile. The point 0,0 lies outside the rectangle of the tile at
// 20,20, so the looks expected below come from the hover state passed with the event and not from
// the position.
void Hover(Control& control, bool inside)
{
    control.OnMouseMove(PointEventData{0, 0}, inside ? HOVER_INSIDE : HOVER_LEFT);
}

// Two values describe a state. m_Highlight is 0 for no highlight, 1 for the idle set and 2 for the
// mouse-over set. The icon's alpha climbs from 0.6 when unchecked and idle, to 0.8 under the
// mouse, to 1.0 when checked.
TEST_F(GameSetupIconButtonTest, OnlyACheckedTileHasAHighlightAndTheMouseOverSetFollowsTheMouse)
{
    GameSetupIconButton tile(false);
    ASSERT_TRUE(tile.SetIcon("GAMESETUPOPTIONS_ICON_BG"));
    tile.SetRect(Rect{20, 20, 80, 80});

    EXPECT_EQ(tile.GetLook().m_Highlight, 0);
    EXPECT_FLOAT_EQ(tile.GetLook().m_IconTint[3], 0.6f);
    Hover(tile, true);
    EXPECT_EQ(tile.GetLook().m_Highlight, 0) << "unchecked: no highlight in any state";
    EXPECT_FLOAT_EQ(tile.GetLook().m_IconTint[3], 0.8f);
    Frame([&] { tile.Draw(); });
    // The tile starts at 20,20, so this pixel is its very corner, where the border frame and a
    // highlight's corner piece overlap. It is read before the checked state is drawn, so that both
    // looks can be compared at one spot.
    const uint32_t uncheckedCorner = m_Pixels.Rgb(20, 20);

    tile.SetChecked(true);
    EXPECT_EQ(tile.GetLook().m_Highlight, 2) << "checked under the mouse: the mouse-over set";
    EXPECT_FLOAT_EQ(tile.GetLook().m_IconTint[3], 1.0f);
    Frame([&] { tile.Draw(); });
    Save("game_setup_icon_tile.tga");
    const uint32_t checkedCorner = m_Pixels.Rgb(20, 20);
    // Rgb packs red into bits 16 to 23 and blue into the lowest eight: 0xC08040 gives red 192 and
    // blue 64. Comparing the two channels of one pixel tests warm against cool without fixing
    // exact colours of the art.
    const auto red = [](uint32_t rgb) { return int((rgb >> 16) & 0xFF); };
    const auto blue = [](uint32_t rgb) { return int(rgb & 0xFF); };
    EXPECT_GT(red(checkedCorner), blue(checkedCorner)) << "the warm mouse-over piece over the frame";
    EXPECT_GT(blue(uncheckedCorner), red(uncheckedCorner)) << "only the cool border frame";

    Hover(tile, false);
    EXPECT_EQ(tile.GetLook().m_Highlight, 1) << "checked and idle: the idle set";
    // The icon keeps its aspect inside the frame.
    EXPECT_EQ(tile.GetIconRect().width, tile.GetIconRect().height);
    EXPECT_GT(tile.GetIconRect().width, 0);
}

// The instance count and the highlight pieces are static and shared by the tiles. The expected 1
// and 0 hold only if no other tile is alive, so a tile kept in a fixture or a global would break
// this test.
TEST_F(GameSetupIconButtonTest, AnUnknownIconLeavesOnlyTheFramesAndSharedPiecesLoadAgain)
{
    {
        GameSetupIconButton tile(false);
        EXPECT_FALSE(tile.SetIcon("NO_SUCH_ICON_ANYWHERE"));
        EXPECT_FALSE(tile.HasIcon());
        EXPECT_EQ(tile.GetIconWidth(), 0);
        EXPECT_EQ(GameSetupIconButton::GetInstanceCount(), 1);
        EXPECT_FALSE(GameSetupIconButton::GetHighlightPiece(1, GameSetupIconButton::TLC)->IsEmpty());
    }
    EXPECT_EQ(GameSetupIconButton::GetInstanceCount(), 0);
    // With the last tile gone the call still returns a pointer that can be used, but the sprite
    // behind it is empty. Null is kept for a set that does not exist, as the check on set 2 below
    // shows.
    EXPECT_TRUE(GameSetupIconButton::GetHighlightPiece(1, GameSetupIconButton::TLC)->IsEmpty());
    // Nothing is called on this tile. Constructing it raises the count from 0 again, and that
    // loads the shared pieces a second time.
    GameSetupIconButton again(false);
    EXPECT_FALSE(GameSetupIconButton::GetHighlightPiece(0, GameSetupIconButton::CENTER)->IsEmpty());
    // The piece sets are numbered 0 and 1, so 2 is out of range here, although 2 is a valid
    // m_Highlight value. The two numberings must not be mixed.
    EXPECT_EQ(GameSetupIconButton::GetHighlightPiece(2, 0), nullptr);
}

TEST_F(GameSetupIconButtonTest, ACaptionedTileKeepsItsCaptionStripUnderTheTile)
{
    GameSetupIconButton tile(true);
    tile.SetCaption("Ring");
    tile.SetRect(Rect{10, 30, 100, 120});
    // The strip is cut from the bottom of the rectangle and the tile keeps the rest. If the strip
    // were 20 high, it would start at 30 + 120 - 20 = 130 and the tile would run from 30 with a
    // height of 100.
    const int32_t d = tile.GetCaptionRect().height;
    EXPECT_GT(d, 0);
    EXPECT_EQ(tile.GetCaptionRect().y, 30 + 120 - d);
    EXPECT_EQ(tile.GetTileRect().y, 30);
    EXPECT_EQ(tile.GetTileRect().height, 120 - d);
    EXPECT_GE(tile.GetPreferredWidth(), tile.LabeledCheckbox::GetPreferredWidth());
    GameSetupIconButton plain(false);
    plain.SetRect(Rect{0, 0, 100, 120});
    EXPECT_EQ(plain.GetTileRect().height, 120) << "no strip without a caption";
}

TEST_F(GameSetupIconButtonTest, APlayerTilesPlateIsFaintUntilCheckedAndWithoutAPlayerThereIsNone)
{
    PlayerButton button;
    EXPECT_EQ(button.GetPreferredWidth(), 70);
    EXPECT_EQ(button.GetPreferredHeight(), 70);
    // Left unset on purpose of the first call: without a player GetPlateColour returns false, and
    // the array is not read until a later call has filled it.
    float colour[4];
    EXPECT_FALSE(button.GetPlateColour(colour)) << "no player: only the frames and the highlight";

    // The table has to be loaded before SetPlayer, because the button can show an avatar for
    // hum_pilot only if that name can be looked up.
    ASSERT_TRUE(AvatarTable::Load());
    StrategyPlayer player;
    player.m_Name = "Commodore";
    player.m_Avatar = "hum_pilot";
    player.m_Color.m_Red = 0.2f;
    player.m_Color.m_Green = 0.8f;
    player.m_Color.m_Blue = 0.4f;
    player.m_Color.m_Alpha = 1.0f;
    button.SetPlayer(&player);
    EXPECT_EQ(button.GetCaption(), "Commodore");
    EXPECT_TRUE(button.HasAvatar());
    ASSERT_TRUE(button.GetPlateColour(colour));
    // The player's own alpha is 1.0, yet the plate gets 0.3. The alpha follows the button's state:
    // 0.3 idle, 0.5 under the mouse, 1.0 checked, with checked winning while the mouse is still
    // over it. The green stays at the player's 0.8.
    EXPECT_FLOAT_EQ(colour[3], 0.3f);
    Hover(button, true);
    button.GetPlateColour(colour);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    button.SetChecked(true);
    button.GetPlateColour(colour);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.8f);

    button.SetRect(Rect{100, 100, 70, 70});
    Frame([&] { button.Draw(); });
    Save("player_tile.tga");
    // The plate shows the player's green at the tile's rim, outside the avatar.
    const uint32_t rim = m_Pixels.Rgb(103, 135);
    // The sampled pixel is 3 in from the left edge and halfway down. Green sits in bits 8 to 15
    // and red in bits 16 to 23; the player's 0.8 against 0.2 keeps green ahead.
    EXPECT_GT(int((rim >> 8) & 0xFF), int((rim >> 16) & 0xFF));

    // The player is declared after the button and so is destroyed first. Clearing it here also
    // leaves the button without a player by then.
    button.SetPlayer(nullptr);
    EXPECT_FALSE(button.HasAvatar());
    EXPECT_TRUE(button.GetCaption().empty());
}

} // namespace

namespace {

// Counts notifications whatever their sender or data, so an unexpected extra one shows up in the
// total as well.
class ClickCounter : public Panel {
public:
    bool OnNotify(Panel* /*sender*/, const void* /*data*/) override
    {
        ++m_Clicks;
        return true;
    }
    int32_t m_Clicks = 0;
};

TEST_F(GameSetupIconButtonTest, AnOptionTileTakesItsColoursFromItsBoxAndPassesTheBoxsClickOn)
{
    ASSERT_TRUE(LoadGameSetupIconButtonElements()) << "every shared piece is in the sprite table";
    ClickCounter parent;
    GameSetupOptionIcon option("GAMESETUPOPTIONS_ICON_BG", "Alliances");
    option.SetParent(&parent);
    option.SetRect(Rect{10, 10, 100, 100});
    EXPECT_EQ(option.GetIconRect().y, 10);
    EXPECT_EQ(option.GetCaption().GetRect().y, 10 + option.GetIconRect().height + g_BrimTextMargin);

    const float* background = nullptr;
    const float* icon = nullptr;
    option.GetColours(&background, &icon);
    // GetColours hands out pointers to colours instead of filling an array. Keeping the pointer
    // lets the later EXPECT_NE compare which colour was chosen, by address and not by component.
    const float* offIdle = icon;
    option.GetCheckBox().SetChecked(true);
    option.GetCheckBox().SetEnabled(false);
    option.GetColours(&background, &icon);
    // GAMESETUPOPTION_BG_ON_DISABLED and GAMESETUPOPTION_ICON_ON_DISABLED of the shipped globals.
    EXPECT_NEAR(background[0], 100.0f / 255.0f, 1e-3f);
    // 150 / 255 is about 0.588. The tolerance of 0.001 is smaller than one colour level, 1 / 255
    // or about 0.004, so a neighbouring level would fail.
    EXPECT_NEAR(icon[0], 150.0f / 255.0f, 1e-3f);
    EXPECT_NE(icon, offIdle);
    Frame([&] { option.Draw(); });
    EXPECT_GT(CountLit(10, 10, 110, 74), 0);

    const int32_t click = 0;
    // False means the option did not consume its own box's click, so it can travel on to the
    // parent. The same data from another sender is answered with true and stops there.
    EXPECT_FALSE(option.OnNotify(&option.GetCheckBox(), &click)) << "the click goes on";
    EXPECT_TRUE(option.OnNotify(&option, &click));
    option.GetCheckBox().SetEnabled(true);
    option.GetCheckBox().OnClick(0, 0, false);
    // The count runs from the start of the test, so 1 also proves that the two direct OnNotify
    // calls above did not reach the parent by themselves.
    EXPECT_EQ(parent.m_Clicks, 1);
    option.SetParent(nullptr);
}

} // namespace
