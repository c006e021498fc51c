// The tab control under the panel manager with the shipped skin: tab strip
// layout, the page protocol, clicks through the manager's input (with the
// interface sounds on the loopback device) and the strip drawn offscreen.
#include "game/ui/controls/TabControl.h"
#include "ControlsDrawRig.h"
#include "WavFile.h"
#include "engine/core/AudioOptions.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"

#include <vector>

namespace {

// A page that counts the protocol's calls and fills itself in one colour.
class CountingPage : public TabPage {
public:
    explicit CountingPage(uint32_t rgb) : m_Rgb(rgb) {}
    void OnShow() override { ++m_Shown; }
    void OnHide() override { ++m_Hidden; }
    void Draw() override
    {
        // Each byte of 0xRRGGBB becomes a channel from 0 to 1, so 0x00FF00 gives {0, 1, 0, 1}.
        // Pure colours come back from the frame exactly, which lets a test compare a single pixel.
        const float colour[4] = {((m_Rgb >> 16) & 0xFF) / 255.0f, ((m_Rgb >> 8) & 0xFF) / 255.0f,
                                 (m_Rgb & 0xFF) / 255.0f, 1.0f};
        GUIResources::Get()->DrawWhiteBlock(GetRect(), colour);
    }
    uint32_t m_Rgb;
    int m_Shown = 0;
    int m_Hidden = 0;
};

// Keeps the old and new page of each OnTabChanged call in order, so a test can tell a reported
// change from a silent one.
class RecordingTabs : public TabControl {
public:
    void OnTabChanged(TabPage* oldPage, TabPage* newPage) override
    {
        m_Changes.push_back({oldPage, newPage});
    }
    std::vector<std::pair<TabPage*, TabPage*>> m_Changes;
};

class TabControlTest : public qvtest::ControlsDrawRig {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the folder, window and device used below belong to
        // it.
        ControlsDrawRig::SetUp();
        // Each interface event its own volume, to tell them apart.
        qvtest::WriteFile((m_Dir.Path() / "ping.wav").string(), qvtest::TinyWav());
        qvtest::WriteFile(
            (m_Dir.Path() / "ui.csv").string(),
            "UI_BUTTON_CLICK,ping.wav,10\nUI_BUTTON_ROLLOVER,ping.wav,20\nUI_TAB_SELECTED,ping.wav,80\n");
        ASSERT_TRUE(LoadUIEventSounds("ui.csv"));
        // The loopback choice has to be made before Init, which opens the device.
        SoundManager::UseLoopbackDevice(true);
        AudioOptions options;
        ASSERT_TRUE(SoundManager::Init(options));
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
    }
    void TearDown() override
    {
        // The tabs hang under the manager's root panel, so they go before the manager does. The
        // remaining steps undo SetUp from the last to the first.
        m_pTabs.reset();
        DestroyPanelManager(m_Manager);
        SoundManager::Shutdown();
        SoundManager::UseLoopbackDevice(false);
        ClearUIEventSounds();
        ControlsDrawRig::TearDown();
    }
    // Three tabs over three coloured pages, attached to the manager's root.
    void MakeTabs()
    {
        m_pTabs = std::make_unique<RecordingTabs>();
        const uint32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
        const char* captions[3] = {"Fleets", "Systems", "Research"};
        for (int i = 0; i < 3; ++i) {
            auto page = std::make_unique<CountingPage>(colours[i]);
            // The tab control takes ownership of the page in AddTab, so the plain pointer is taken
            // before the move. It stays valid for as long as m_pTabs lives.
            m_Pages[i] = page.get();
            EXPECT_EQ(m_pTabs->AddTab(captions[i], std::move(page)), i);
        }
        m_pTabs->SetParent(m_Manager->GetRootPanel());
        m_pTabs->SetRect(Rect{0, 0, kWidth, kHeight});
    }
    // Counts the interface sounds still active at one volume, given in percent as in ui.csv.
    // Sounds of earlier clicks are counted as well, so the expected numbers grow during a test.
    int Played(int volume) const
    {
        int count = 0;
        for (Sound* sound : GetActiveSounds(SOUND_CATEGORY_GUI))
            count += int(sound->GetGain() * 100.0f + 0.5f) == volume;
        return count;
    }
    // Sends what a real click would send through the manager: a move to the centre of the
    // rectangle, then the button going down (up = 0) and coming up (up = 1).
    void Click(const Rect& r)
    {
        const int x = r.x + r.width / 2, y = r.y + r.height / 2;
        InputEvent move;
        move.type = InputEventType::MouseMove;
        move.mouseMove = PointEventData{x, y};
        m_Manager->HandleInput(move);
        for (int up = 0; up < 2; ++up) {
            InputEvent press;
            press.type = InputEventType::MouseButton;
            press.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
            m_Manager->HandleInput(press);
        }
    }

    // Filled by CreatePanelManager and given back to DestroyPanelManager, so no smart pointer
    // holds it.
    PanelManager* m_Manager = nullptr;
    std::unique_ptr<RecordingTabs> m_pTabs;
    CountingPage* m_Pages[3] = {};
};

TEST_F(TabControlTest, TabsOverlapByHalfTheEndPieceAndTheLastStretches)
{
    MakeTabs();
    // The overlap is read from the loaded skin, from the third value of part 2's rectangle, so the
    // test holds for whatever size the skin gives that piece.
    const int32_t overlap = GetTabButtonStyle()->GetState(CONTROL_STATE_IDLE).GetPart(2).GetRect()[2];
    ASSERT_GT(overlap, 0);
    const Rect& a = m_pTabs->GetTabButton(0)->GetRect();
    const Rect& b = m_pTabs->GetTabButton(1)->GetRect();
    const Rect& c = m_pTabs->GetTabButton(2)->GetRect();
    EXPECT_EQ(a.x, TabControl::kDefaultTabsLeft);
    EXPECT_EQ(a.width, m_pTabs->GetTabButton(0)->GetPreferredWidth());
    EXPECT_EQ(b.x, a.x + a.width - overlap / 2);
    EXPECT_EQ(c.x, b.x + b.width - overlap / 2);
    // The last tab ignores its preferred width and runs on until its right edge lies at kWidth +
    // kDefaultTabsLeft + overlap, past the edge of the control.
    EXPECT_EQ(c.width, kWidth + TabControl::kDefaultTabsLeft + overlap - c.x);
    const int32_t top = a.height + GetPanelSeparation();
    for (CountingPage* page : m_Pages) {
        EXPECT_EQ(page->GetRect().y, top);
        EXPECT_EQ(page->GetRect().height, kHeight - top);
    }
    m_pTabs->SetMinPageTop(100);
    // Setting the rectangle again runs the layout with the new minimum. At 100 it lies below the
    // tab strip, so it decides the top of the page.
    m_pTabs->SetRect(Rect{0, 0, kWidth, kHeight});
    EXPECT_EQ(m_Pages[0]->GetRect().y, 100);
    // A negative left edge is refused and the earlier value stays in place.
    EXPECT_FALSE(m_pTabs->SetTabsLeft(-1));
    EXPECT_EQ(m_pTabs->GetTabsLeft(), TabControl::kDefaultTabsLeft);
}

TEST_F(TabControlTest, PageProtocolShowsExactlyTheSelectedPage)
{
    RecordingTabs empty;
    EXPECT_EQ(empty.GetSelectedPage(), nullptr);
    empty.OnShow(); // nothing to select
    EXPECT_EQ(empty.GetSelectedIndex(), -1);

    MakeTabs();
    // The first tab was selected when it was added; later pages start hidden.
    EXPECT_EQ(m_pTabs->GetSelectedIndex(), 0);
    EXPECT_FALSE(m_Pages[0]->IsHidden());
    EXPECT_TRUE(m_Pages[1]->IsHidden() && m_Pages[2]->IsHidden());
    // Index -1 deselects, which leaves no page visible. The OnShow that follows finds nothing
    // selected and falls back to the first tab.
    m_pTabs->SelectTab(-1);
    EXPECT_EQ(m_pTabs->GetSelectedPage(), nullptr);
    for (CountingPage* page : m_Pages)
        EXPECT_TRUE(page->IsHidden() && !page->IsPageShown());
    m_pTabs->OnShow();
    EXPECT_EQ(m_pTabs->GetSelectedIndex(), 0);
    EXPECT_TRUE(m_Pages[0]->IsPageShown());
    // Adding the tab and the calls above have already moved these counters, so the checks below
    // compare against the values at this point.
    const int shown = m_Pages[0]->m_Shown, hidden = m_Pages[0]->m_Hidden;
    m_pTabs->SelectTab(0); // again: nothing deactivated, the page activated anew
    EXPECT_EQ(m_Pages[0]->m_Hidden, hidden);
    EXPECT_EQ(m_Pages[0]->m_Shown, shown + 1);
    // Hiding the control passes the call on to the selected page, which therefore counts one more
    // OnHide.
    m_pTabs->OnHide();
    EXPECT_FALSE(m_Pages[0]->IsPageShown());
    EXPECT_EQ(m_Pages[0]->m_Hidden, hidden + 1);
    EXPECT_TRUE(m_pTabs->m_Changes.empty()) << "only clicks report a change";
    EXPECT_EQ(m_pTabs->IndexOfPage(m_Pages[2]), 2);
    EXPECT_EQ(m_pTabs->IndexOfPage(nullptr), -1);
}

TEST_F(TabControlTest, ClickPlaysTheTabSoundShowsOnlyItsPageAndTheSelectedTabIgnoresClicks)
{
    MakeTabs();
    Click(m_pTabs->GetTabButton(2)->GetRect());
    EXPECT_EQ(Played(80), 1);
    EXPECT_EQ(m_pTabs->GetSelectedIndex(), 2);
    ASSERT_EQ(m_pTabs->m_Changes.size(), 1u);
    // The first tab was selected when it was added, so the change runs from page 0 to page 2.
    EXPECT_EQ(m_pTabs->m_Changes[0].first, m_Pages[0]);
    EXPECT_EQ(m_pTabs->m_Changes[0].second, m_Pages[2]);
    EXPECT_TRUE(m_Pages[0]->IsHidden() && m_Pages[1]->IsHidden());
    EXPECT_FALSE(m_Pages[2]->IsHidden());
    EXPECT_FALSE(m_pTabs->GetTabButton(2)->IsEnabled());

    // The selected tab is disabled: a click on it reaches nobody.
    Click(m_pTabs->GetTabButton(2)->GetRect());
    // The count is still 1 because the first click's sound remains active and the second click
    // added none.
    EXPECT_EQ(Played(80), 1);
    EXPECT_EQ(m_pTabs->m_Changes.size(), 1u);

    // A click from another child still sounds and goes on unhandled.
    const int32_t click = 0;
    // The notification is sent by hand with a page as its sender. Code 0 means a click and plays
    // the sound before the sender is matched to a tab. No tab matches, so the result is false and
    // no change follows.
    EXPECT_FALSE(m_pTabs->OnNotify(m_Pages[1], &click));
    EXPECT_EQ(Played(80), 2);
    const int32_t other = 1;
    // Here the sender is a real tab button but the code is not a click, so there is neither a
    // sound nor a selection.
    EXPECT_FALSE(m_pTabs->OnNotify(m_pTabs->GetTabButton(0), &other));
    EXPECT_EQ(Played(80), 2);

    Frame([&] { m_Manager->GetRootPanel()->Render(Rect{0, 0, kWidth, kHeight}); });
    Save("tab_control.tga");
    const Rect& page = m_Pages[2]->GetRect();
    // The centre of the page area has exactly the third page's blue, so neither of the other two
    // pages was drawn over it.
    EXPECT_EQ(m_Pixels.Rgb(page.x + page.width / 2, page.y + page.height / 2), 0x0000FFu);
    const Rect& tab = m_pTabs->GetTabButton(0)->GetRect();
    // More than half of an unselected tab's box must be lit, which a caption alone would hardly
    // reach.
    EXPECT_GT(CountLit(tab.x, tab.y, tab.x + tab.width, tab.y + tab.height), tab.width * tab.height / 2);
}

} // namespace
