// The note pads of the main screen over a launched game: one pad per system,
// the clear button that follows the text, Enter starting a line, what a
// closed pad orders and the shared skin's life.
#include "game/ui/panels/NotePanel.h"
#include "engine/core/StringTable.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/InputEvent.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/PlayerRecords.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/StarMapServedGame.h"
#include "game/ui/starmap/StarMapView.h"

#include <gtest/gtest.h>

namespace notepaneltest {

// Opens, edits and closes note pads on a star map screen and checks what reaches the client's note
// orders. Typing and clicks are fed straight to the pad's edit box and notify handler, so no mouse
// positions are involved. A pad leaves the screen's list when it is closed, and the shared skin's
// use count is checked after the next Update(). The host is a stub with fixed answers, since
// nothing here depends on it.
class QuietHost : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override {}
    void RecordTurnPlayed(int32_t, int32_t) override {}
    std::string GetProfileFileName() override { return ""; }
    bool IsSyncErrorDetected() override { return false; }
    bool IsTutorialOn() override { return false; }
    void FlashWindow() override {}
    void RenderNow() override {}
    bool IsHostingGame() override { return true; }
    bool IsServerProcessingTurn() override { return false; }
    void RequestLeaveGame() override {}
};

// The fixture owns the screen itself and does not attach it to the client's UI, so the tests drive
// it by direct calls.
class NotePanelTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        ASSERT_TRUE(Client(0).CreateUI());
        ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
        ASSERT_TRUE(SpriteTable::Load());
        m_pScreen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        m_pScreen->SetRect(Rect{0, 0, 1024, 768});
    }
    void TearDown() override
    {
        // The screen refers to the client, so it must go before the served game is torn down; it
        // also goes before the tables it was built with are cleared.
        m_pScreen.reset();
        SpriteTable::Clear();
        StringTable::ClearLoadedFlags();
        starmaptest::ServedGame::TearDown();
    }
    StarSystem& Home() { return *dynamic_cast<StarSystem*>(Client(0).GetLocalPlayer()->m_pHomeSystem); }
    static void Type(NotePanel& pad, char character)
    {
        pad.GetEdit().OnChar(CharacterEventData{static_cast<uint8_t>(character), 1});
    }
    static void Click(NotePanel& pad, Panel& button)
    {
        // A button reports a click to its parent as a notification carrying 0; sending that
        // directly stands in for the mouse.
        const int32_t clicked = 0;
        pad.OnNotify(&button, &clicked);
    }
    size_t NoteOrders() { return Client(0).GetOrders().m_Notes.size(); }

    // Declared before the screen, which keeps a reference to it, so that it is also destroyed
    // after the screen.
    QuietHost m_Host;
    std::unique_ptr<StarMapScreen> m_pScreen;
};

TEST_F(NotePanelTest, ANewNoteIsOnePadWhoseClearButtonFollowsTheText)
{
    StarMapScreen& screen = *m_pScreen;
    // The count is shared by all pads, so it must start at 0; a pad left over from an earlier test
    // would show up here.
    EXPECT_EQ(NotePanel::GetSkinUseCount(), 0);
    screen.RunCommand(30); // the selected system's notes
    ASSERT_EQ(screen.GetNotePanels().size(), 1u);
    NotePanel& pad = *screen.GetNotePanels().front();
    screen.OpenNotes(&Home());
    EXPECT_EQ(screen.GetNotePanels().size(), 1u) << "opened twice: one pad";
    EXPECT_EQ(NotePanel::GetSkinUseCount(), 1);
    // 250 by 250 at the map view's bottom left.
    const Rect& view = screen.GetStarMapView()->GetRect();
    EXPECT_EQ(pad.GetRect().x, view.x);
    EXPECT_EQ(pad.GetRect().y + pad.GetRect().height, view.y + view.height);
    EXPECT_EQ(pad.GetRect().width, NotePanel::kWidth);
    EXPECT_EQ(pad.GetTitle().GetText(), Home().GetDisplayName());
    EXPECT_TRUE(pad.GetEdit().GetText().empty());
    EXPECT_TRUE(pad.GetClearButton().IsHidden()) << "nothing to clear";

    Type(pad, 'a');
    EXPECT_FALSE(pad.GetClearButton().IsHidden());
    pad.GetEdit().OnKey(KeyEventData{KEY_ACTION_PRESSED, KEY_BACKSPACE, 1});
    EXPECT_TRUE(pad.GetEdit().GetText().empty());
    EXPECT_TRUE(pad.GetClearButton().IsHidden());
    // Typing a letter and deleting it again is no change: what counts is the resulting text, not
    // that a key was pressed.
    EXPECT_FALSE(pad.IsChanged());

    // Enter starts a line and never closes the pad.
    Type(pad, 'x');
    // The carriage return is stored as a line feed, so x, Enter, y becomes "x\ny".
    Type(pad, '\r');
    Type(pad, 'y');
    EXPECT_EQ(pad.GetEdit().GetText(), "x\ny");
    EXPECT_EQ(screen.GetNotePanels().size(), 1u);
    // Puts the text back to the empty one the pad opened with, so that closing it has nothing to
    // order.
    pad.GetEdit().SetTextAndValue("", true);

    // Closed unedited: nothing is ordered; the pad goes at the next frame.
    Click(pad, pad.GetCloseButton());
    EXPECT_TRUE(screen.GetNotePanels().empty());
    EXPECT_EQ(NoteOrders(), 0u);
    // The reference to the pad must not be used after this call.
    screen.Update(0.0f);
    EXPECT_EQ(NotePanel::GetSkinUseCount(), 0) << "the last pad let the skin go";
}

TEST_F(NotePanelTest, ClearingAStoredNoteIsAChangeThatTheClosedPadOrders)
{
    StarMapScreen& screen = *m_pScreen;
    ASSERT_TRUE(Client(0).AddNote(&Home(), "Rich moons"));
    // Counted after AddNote(), so an order made by storing the note is already included.
    const size_t orders = NoteOrders();
    screen.OpenNotes(&Home());
    ASSERT_EQ(screen.GetNotePanels().size(), 1u);
    NotePanel& pad = *screen.GetNotePanels().front();
    EXPECT_EQ(pad.GetEdit().GetText(), "Rich moons");
    EXPECT_FALSE(pad.GetClearButton().IsHidden());
    EXPECT_NE(pad.GetTurnLine().GetText().find(std::to_string(Client(0).GetCurrentTurn())),
              std::string::npos);

    // The same clearing that counts for nothing on a new pad is a change here, because the pad
    // opened with "Rich moons".
    Click(pad, pad.GetClearButton());
    EXPECT_TRUE(pad.GetEdit().GetText().empty());
    EXPECT_TRUE(pad.GetClearButton().IsHidden()) << "cleared: nothing left to clear";
    EXPECT_TRUE(pad.IsChanged());
    screen.CloseNotePanel(&pad);
    const PlayerNote* note = Client(0).GetLocalPlayer()->FindNote(static_cast<int32_t>(Home().GetID()));
    EXPECT_EQ(note, nullptr) << "an emptied note is no note";
    // At least as many, not more: the emptied note may take the place of the earlier order instead
    // of adding one. The check below settles that the last order carries the empty text.
    EXPECT_GE(NoteOrders(), orders) << "the emptied note is the order";
    EXPECT_EQ(Client(0).GetOrders().m_Notes.back().m_Text, "");
}

} // namespace notepaneltest
