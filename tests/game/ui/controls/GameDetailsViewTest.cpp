// The game browser's details of a listed game, drawn: the real browser screen
// takes a listing whose host claims eleven slots, its internet page's details
// keep eight, and the view draws eight cards, the computer player's with its
// SLOTUSER_AI marker. The frame is kept as game_details.tga.
#include "game/ui/controls/GameDetailsView.h"
#include "ControlsDrawRig.h"
#include "engine/render/SpriteTable.h"
#include "game/strategy/client/GameBrowserPanel.h"
#include "platform/system/LanMatchmaking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game_details_view_test {

class NoApplication : public IGameBrowserHost {
public:
    bool JoinByAddress(const GameAddress&, const std::string&, const NatJoinPeer*, bool) override
    {
        return false;
    }
};

class GameDetailsViewTest : public qvtest::ControlsDrawRig {
protected:
    GameDetailsViewTest()
    {
        m_Width = 640;
        m_Height = 360;
    }
};

platform::ListedGame ElevenSlotGame()
{
    platform::ListedGame game;
    game.m_Id = 9;
    game.m_PublicAddress = "127.0.0.1:3369";
    game.m_PrivateAddress = "127.0.0.1:3369";
    game.m_Keys = {{"hostname", "Ada : Eleven"},
                   {"numplayers", "1"},
                   {"maxplayers", "11"},
                   {"gamever", "1.4.1"},
                   {"password", "0"},
                   {"gamemode", "openwaiting"},
                   {"numslots", "11"},
                   {"player_0", "Ada"},
                   {"slot_0", "0"},
                   {"numsys", "40"}};
    // Slot 0 Ada's, slot 1 a computer player's, the others open.
    game.m_Keys.emplace_back("slot0", "Human.-16776961...0.0.0.0.Ada");
    game.m_Keys.emplace_back("slot1", "Human.-65536...0.0.0.0.Computer");
    for (int32_t i = 2; i < 11; ++i)
        game.m_Keys.emplace_back("slot" + std::to_string(i), ".-1...0.1.0.0.");
    return game;
}

TEST_F(GameDetailsViewTest, ElevenSlotsShowEightAndTheComputerPlayerCarriesItsMarker)
{
    platform::LanMatchmaking service;
    NoApplication host;
    GameBrowser::Config config;
    config.m_LanScanAddress = "127.0.0.1";
    config.m_Internet.m_Server = "127.0.0.1:27900";
    GameBrowserPanel browser(false, host, service, config);
    browser.GetBrowser().OnInternetChange(true, platform::InternetGameList::CHANGE_ADD, ElevenSlotGame());
    ServerListPage& page = browser.GetInternetPage();
    ASSERT_EQ(page.GetRowCount(), 1);
    page.SelectRow(0);

    const GameDetailsPanel& details = page.GetDetails();
    EXPECT_EQ(details.GetSlotCount(), 8);
    EXPECT_NE(details.GetSlot(7), nullptr);
    EXPECT_EQ(details.GetSlot(8), nullptr) << "a slot at or past the count is none";
    EXPECT_EQ(details.GetSlot(-1), nullptr);
    ASSERT_NE(details.GetSlot(1), nullptr);
    EXPECT_FALSE(details.GetSlot(0)->GetAIFlag()) << "the listed player's slot";
    EXPECT_TRUE(details.GetSlot(1)->GetAIFlag());
    EXPECT_FALSE(details.GetSlot(2)->GetAIFlag()) << "an open slot";
    ASSERT_TRUE(SpriteTable::HasSprite(GameDetailsSlot::kAISprite));
    EXPECT_FALSE(details.GetSlot(1)->GetIcon().IsEmpty());
    EXPECT_TRUE(details.GetSlot(0)->GetIcon().IsEmpty());

    GameDetailsView view;
    view.SetRect(Rect{0, 0, m_Width, m_Height});
    view.SetDetails(&details);
    const std::vector<Rect> cards = view.GetCardRects();
    ASSERT_EQ(cards.size(), 8u);
    Frame([&] { view.Render(view.GetRect()); });
    Save("game_details.tga");
    // The computer player's card shows its marker at the card's right.
    const Rect& card = cards[1];
    const int32_t side = card.height - 8;
    EXPECT_GT(
        CountLit(card.x + card.width - side - 4, card.y + 4, card.x + card.width - 4, card.y + 4 + side),
        side * side / 4);

    // Fewer slots lay the cards out again.
    GameDetailsPanel fewer;
    fewer.m_bHidden = false;
    fewer.SetSlotCount(3);
    view.SetDetails(&fewer);
    EXPECT_EQ(view.GetCardRects().size(), 3u);
    fewer.SetSlotCount(-4);
    EXPECT_EQ(view.GetCardRects().size(), 0u);
}

} // namespace game_details_view_test
