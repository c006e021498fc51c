// The political map panel over a served game: which player tiles show and
// where, the toggles' column, selecting a player subdues the others, and a
// click on empty space picks nothing.
#include "game/ui/starmap/PoliticalMapPanel.h"
#include "StarMapServedGame.h"
#include "engine/core/GlobalConsts.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/GameSetupIconButton.h"
#include "game/ui/starmap/PoliticalMap.h"

#include <gtest/gtest.h>

namespace {

using PoliticalMapPanelTest = starmaptest::ServedGame;

// A parent that records what the panel tells it.
class Listener : public Panel {
public:
    // Counts the notes that reach the parent and returns true for each, so a test can show that
    // the panel kept silent by finding the count still at zero.
    bool OnNotify(Panel* /*sender*/, const void* /*data*/) override
    {
        ++m_Notes;
        return true;
    }
    int32_t m_Notes = 0;
};

// Keeps the panel's own button order, so out[0] is the leftmost visible tile. The pointers are
// borrowed from the panel and must not outlive it.
std::vector<const PlayerButton*> Shown(const PoliticalMapPanel& panel)
{
    std::vector<const PlayerButton*> out;
    for (const auto& button : panel.GetPlayerButtons())
        if (!button->IsHidden())
            out.push_back(button.get());
    return out;
}

TEST_F(PoliticalMapPanelTest, KnownPlayersTilesAreCentredInARowAboveTheBottomWithTheTogglesBesideThem)
{
    GlobalConsts::LoadAll();
    StrategyClient& client = Client(0);
    PoliticalMapPanel panel(&client, nullptr);
    ASSERT_EQ(panel.GetPlayerButtons().size(), 2u);
    for (const auto& button : panel.GetPlayerButtons())
        EXPECT_TRUE(button->IsHidden()) << "made hidden";
    // The origin is not zero, so a layout that forgot to add the panel's own position would fail
    // the checks below.
    const Rect area{40, 10, 600, 400};
    panel.SetRect(area);
    const int32_t s = GetPanelSeparation();

    panel.UpdatePlayerButtons();
    std::vector<const PlayerButton*> shown = Shown(panel);
    ASSERT_EQ(shown.size(), 1u) << "only the local player before any contact";
    EXPECT_EQ(shown[0]->GetPlayer(), client.GetLocalPlayer());
    // One tile is 70 wide: 40 + (600 - 70) / 2 = 305.
    EXPECT_EQ(shown[0]->GetRect().x, area.x + (600 - 70) / 2);
    EXPECT_EQ(shown[0]->GetRect().y, area.y + area.height - s - 70);

    // Contact with the other player: both tiles, centred together.
    StrategyPlayer* other = client.GetPlayer(1 - client.GetLocalPlayerIndex());
    ASSERT_NE(other, nullptr);
    // The other player's bit in the local player's own mask is enough to count as contact. The
    // tiles change only after UpdatePlayerButtons runs again.
    client.GetLocalPlayer()->m_Team.m_NonAggressionMask |= other->GetPlayerBit();
    panel.UpdatePlayerButtons();
    shown = Shown(panel);
    ASSERT_EQ(shown.size(), 2u);
    // Two tiles and the gap between them are centred as one block, so the first tile moves left
    // from where it stood alone.
    EXPECT_EQ(shown[0]->GetRect().x, area.x + (600 - 2 * 70 - s) / 2);
    EXPECT_EQ(shown[1]->GetRect().x, shown[0]->GetRect().x + 70 + s);

    // The toggles: a column 10 from the right, the last one just above the row.
    const Rect& combat = panel.GetToggle(PoliticalMapPanel::TOGGLE_COMBAT)->GetRect();
    const Rect& alliance = panel.GetToggle(PoliticalMapPanel::TOGGLE_ALLIANCE)->GetRect();
    EXPECT_EQ(combat.x + combat.width, area.x + area.width - 10);
    EXPECT_EQ(combat.y + combat.height, shown[0]->GetRect().y - s);
    // Two steps of height plus separation lie between these toggles, so exactly one other toggle
    // fits between them.
    EXPECT_EQ(alliance.y, combat.y - 2 * (combat.height + s));
    // The status line keeps one toggle's width free on both sides, so it cannot run under the
    // column.
    EXPECT_EQ(panel.GetStatusRect().x, area.x + combat.width);
    EXPECT_EQ(panel.GetStatusRect().width, area.width - 2 * combat.width);
    EXPECT_EQ(panel.GetToggle(3), nullptr);

    // Eliminated players drop out.
    other->m_bEliminated = true;
    // The non-aggression bit is still set here, so elimination outweighs contact.
    panel.UpdatePlayerButtons();
    EXPECT_EQ(Shown(panel).size(), 1u);
}

TEST_F(PoliticalMapPanelTest, CheckingATileUnchecksTheOtherAndSubduesEveryoneElse)
{
    StrategyClient& client = Client(0);
    PoliticalMapPanel panel(&client, nullptr);
    Listener parent;
    panel.SetParent(&parent);
    panel.SetRect(Rect{0, 0, 600, 400});
    const auto& buttons = panel.GetPlayerButtons();
    ASSERT_EQ(buttons.size(), 2u);
    PlayerButton* first = buttons[0].get();
    PlayerButton* second = buttons[1].get();

    // SelectPlayer reads the tile's checked state, so the state has to be set before the call, as
    // a real click would have done.
    first->SetChecked(true);
    panel.SelectPlayer(first);
    // The mask is the complement of the selected player's bit: everyone but that player is dimmed.
    EXPECT_EQ(panel.GetSubduedMask(), ~first->GetPlayer()->GetPlayerBit());
    second->SetChecked(true);
    const int32_t clicked = 0;
    // This goes through the same notification path as a real click, with the click code passed by
    // address.
    EXPECT_TRUE(panel.OnNotify(second, &clicked)) << "a tile's click selects through the panel";
    EXPECT_FALSE(first->IsChecked());
    EXPECT_EQ(panel.GetSubduedMask(), ~second->GetPlayer()->GetPlayerBit());
    second->SetChecked(false);
    panel.SelectPlayer(second);
    EXPECT_EQ(panel.GetSubduedMask(), 0u) << "nothing selected: nobody dimmed";

    // A click where no system's core lies picks nothing and tells nobody.
    EXPECT_EQ(panel.Pick(300, 200, 0), nullptr);
    EXPECT_FALSE(panel.OnMouseButton(MouseButtonEventData{300, 200, 1, KEY_MOUSE_LEFT, 0}));
    // The count covers the whole test, so the selections made above did not notify the parent
    // either.
    EXPECT_EQ(parent.m_Notes, 0);
    // The listener is declared after the panel and is destroyed first, so the panel must let go of
    // it here.
    panel.SetParent(nullptr);
}

TEST_F(PoliticalMapPanelTest, TheStatusLineShowsWhileTheWorkerBuildsTheSurfaces)
{
    StrategyClient& client = Client(0);
    PoliticalMapPanel panel(&client, nullptr);
    EXPECT_FALSE(panel.IsBuilt());
    panel.RebuildAll();
    // Built turns true as soon as the rebuild is requested, while the surfaces themselves arrive
    // later.
    EXPECT_TRUE(panel.IsBuilt());
    // The time limit turns a stuck worker into a failed check below instead of a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (panel.IsGenerating() && std::chrono::steady_clock::now() < deadline) {
        panel.Update(1.0f / 60.0f, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    panel.Update(1.0f / 60.0f, false);
    EXPECT_FALSE(panel.IsGenerating());
    EXPECT_FALSE(panel.GetMap().GetPlayerSurfaces().empty());
    panel.MarkStale();
    EXPECT_FALSE(panel.IsBuilt());
}

} // namespace
