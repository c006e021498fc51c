// The composer's choice icons drawn offscreen: image tints by state and
// selection, a player tile disabled at half strength for a player the local
// player cannot talk to, and which choices get an icon.
#include "game/ui/panels/CommIcons.h"
#include "game/ui/controls/ControlsDrawRig.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/InputEvent.h"
#include "game/strategy/model/DifficultyFactors.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <gtest/gtest.h>

namespace {

using CommIconsTest = qvtest::ControlsDrawRig;

// A two-player simulation with fixed answers, just enough to create icons from. The players are
// registered under the ids 0x100 and 0x101, and a choice refers to a player by such an id.
class TwoPlayers : public IStrategySim {
public:
    TwoPlayers()
    {
        m_Ids.Init(NetworkIDMap::kMaxNodes, 0, 1);
        for (int32_t i = 0; i < 2; ++i) {
            m_Players[i].m_PlayerIndex = i;
            m_Players[i].m_Name = i == 0 ? "Local" : "Stranger";
            m_Ids.Insert(&m_Players[i], 0x100 + uint32_t(i));
        }
    }
    // The destructor body runs while all members still exist, so each player leaves the map before
    // either is destroyed. Moving this work out of the body would let the map, declared last, go
    // first.
    ~TwoPlayers() override
    {
        for (auto& player : m_Players)
            m_Ids.Remove(&player);
    }
    int32_t GetCurrentTurn() const override { return 1; }
    const DifficultyFactors& GetDifficultyFactors() const override { return m_Difficulty; }
    float GetResearchMultiplier() const override { return 1.0f; }
    const INodeGraph* GetNodeGraph() const override { return nullptr; }
    int32_t GetPlayerCount() const override { return 2; }
    StrategyPlayer* GetPlayerAt(int32_t index) const override
    {
        // The interface hands out a mutable player from a const method, hence the cast. An index
        // outside 0 and 1 gives null.
        return index >= 0 && index < 2 ? const_cast<StrategyPlayer*>(&m_Players[index]) : nullptr;
    }
    NetworkIDMap* GetNetworkIDMap() const override { return &m_Ids; }

    StrategyPlayer m_Players[2];
    DifficultyFactors m_Difficulty;
    mutable NetworkIDMap m_Ids;
};

TEST_F(CommIconsTest, ImageIconsAreTintedByStateAndSelectionAndPlayerTilesFollowWhoMayTalk)
{
    TwoPlayers game;
    std::unique_ptr<CommIcon> thanks =
        CreateChoiceIcon(game, &game.m_Players[0], {"", CommChoice::TYPE_KIND, 19, 0});
    auto* image = dynamic_cast<CommImageIcon*>(thanks.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPreferredWidth(), 80);
    // This compares pointers, so both calls must return the very same colour array and not just
    // equal values. A null icon serves as the idle, unselected baseline.
    EXPECT_EQ(GetIconTint(nullptr), GetIconTint(image)) << "idle and unselected";
    image->OnMouseMove(PointEventData{0, 0}, HOVER_INSIDE);
    const float* unselected = GetIconTint(image);
    // COMMICON_UNSEL_MOUSEOVER of the shipped globals.
    EXPECT_NEAR(unselected[0], 235.0f / 255.0f, 1e-3f);
    // The hover from the mouse move above is still in force, so selecting alone is enough to reach
    // the tint for selected and hovered.
    image->SetSelected(true);
    EXPECT_NEAR(GetIconTint(image)[2], 210.0f / 255.0f, 1e-3f) << "COMMICON_SEL_MOUSEOVER";
    // The rectangle spans 10 to 90 on both axes, the area counted below. The floor of 500 lit
    // pixels out of 6,400 proves that something was drawn without fixing the picture's shape.
    image->SetRect(Rect{10, 10, 80, 80});
    Frame([&] { image->Draw(); });
    Save("comm_icon.tga");
    EXPECT_GT(CountLit(10, 10, 90, 90), 500);

    // 0x101 is the id of the second player, whom the first cannot talk to yet because its
    // communication mask has not been given that player's bit.
    std::unique_ptr<CommIcon> tile =
        CreateChoiceIcon(game, &game.m_Players[0], {"", CommChoice::TYPE_RECIPIENTS, 2, 0x101});
    auto* player = dynamic_cast<CommPlayerIcon*>(tile.get());
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->IsEnabled()) << "never met: cannot be told anything";
    float fill[4];
    player->GetFillColour(fill);
    EXPECT_FLOAT_EQ(fill[3], 0.4f) << "0.8 of the alpha, halved while disabled";
    EXPECT_FALSE(player->ShowsName());
    game.m_Players[0].m_CommunicationMask = game.m_Players[1].GetPlayerBit();
    // The tile is created again after the mask changes, so the test does not rely on an existing
    // tile noticing it. The assignment destroys the old icon, and the player pointer must not be
    // used from here on.
    tile = CreateChoiceIcon(game, &game.m_Players[0], {"", CommChoice::TYPE_RECIPIENTS, 2, 0x101});
    EXPECT_TRUE(tile->IsEnabled());

    // Kind and expiry icons are created without a local player, so null is passed from here on.
    for (int32_t kind = 0; kind < CommMessage::kKindCount; ++kind)
        EXPECT_NE(CreateChoiceIcon(game, nullptr, {"", CommChoice::TYPE_KIND, kind, 0}), nullptr) << kind;
    EXPECT_NE(CreateChoiceIcon(game, nullptr, {"", CommChoice::TYPE_EXPIRY, 0xFFFF, 0}), nullptr);
    EXPECT_NE(CreateChoiceIcon(game, nullptr, {"", CommChoice::TYPE_EXPIRY, 0, 0}), nullptr);
    EXPECT_EQ(CreateChoiceIcon(game, nullptr, {"", CommChoice::TYPE_EXPIRY, 5, 0}), nullptr) << "no picture";
    // No player is registered under 0x999, so the lookup finds nobody and no icon is made. Callers
    // must expect null here, as they must for a row break or an expiry without a picture.
    EXPECT_EQ(CreateChoiceIcon(game, nullptr, {"", CommChoice::TYPE_PLAYER, 0x999, 0}), nullptr);
    EXPECT_EQ(CreateChoiceIcon(game, nullptr, {"", CommChoice::TYPE_ROW_BREAK, 0, 0}), nullptr);
}

} // namespace
