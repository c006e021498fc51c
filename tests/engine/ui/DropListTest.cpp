// Drop lists in a real panel manager with fonts and sprites: where the popup
// opens and how tall it is, the wrapping buttons, applying the selection, the
// sounds of the open button, the small font and tooltip, and entry values.
#include "engine/ui/DropList.h"

#include "engine/core/AudioOptions.h"
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/Texture.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextItem.h"
#include "engine/ui/UIEventSounds.h"
#include "platform/Window.h"

#include "HiddenWindow.h"
#include "LoggedCall.h"
#include "TestSupport.h"
#include "WavFile.h"
#include "engine/render/ImageFileSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The screen area is the root panel inset by 5: (5, 5, 390, 490).
constexpr int kWidth = 400;
constexpr int kHeight = 500;

// Collects the code of each notification that bubbles up from the list. The payload is read as an
// int32_t, so this panel fits only children that send one. Returning true marks the notification
// as handled.
class Listener : public Panel {
public:
    bool OnNotify(Panel*, const void* data) override
    {
        m_Codes.push_back(*static_cast<const int32_t*>(data));
        return true;
    }
    std::vector<int32_t> m_Codes;
};

class DropListTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs, so
    // members not yet reached keep their null or empty defaults. The files are written first
    // because the loads below read them.
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("drop list test", kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        qvtest::WriteFile("pieces.tga", qvtest::SolidTga(64, 64, 0xFFFFFFFF));
        qvtest::WriteFile("ping.wav", qvtest::TinyWav());
        // The opening and the closing cue both play ping.wav. The tests therefore tell sounds
        // apart by how many there are, not by which one played.
        qvtest::WriteFile("ui.csv", "UI_LIST_OPEN,ping.wav,10\nUI_LIST_CLOSE,ping.wav,10\n");
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string()});
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitSprites(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        ASSERT_TRUE(CreateGUIResources());
        ASSERT_TRUE(LoadUIEventSounds("ui.csv"));
        // The loopback switch comes before Init so that the sound manager starts on that device.
        // TearDown takes it back after Shutdown.
        SoundManager::UseLoopbackDevice(true);
        AudioOptions options;
        ASSERT_TRUE(SoundManager::Init(options));
        ASSERT_TRUE(CreatePanelManager(m_Window.get(), m_Device, &m_Manager));
        // A popup frame whose horizontal edge is 10 high and vertical edge 4 wide.
        AddPiece("TEST_CORNER", 4, 4);
        AddPiece("TEST_HEDGE", 4, 10);
        AddPiece("TEST_VEDGE", 4, 4);
        // The button piece is square, 12 × 12. The preferred-size test counts 12 pixels of width
        // per button, and the square shape makes a button as wide as it is high once scaled to the
        // head.
        AddPiece("TEST_BUTTON", 12, 12);
        m_Frame.SetElements("TEST_CORNER", nullptr, "TEST_HEDGE", "TEST_VEDGE");
        for (AppearanceSet* set : {&m_Open, &m_Previous, &m_Next})
            ASSERT_TRUE(set->SetElement(CONTROL_STATE_IDLE, 0, "TEST_BUTTON"));
        // The style holds plain pointers to the frame and button sets of this fixture, so those
        // must stay alive as long as a list uses the style.
        m_Style.m_pPopupFrame = &m_Frame;
        m_Style.m_pOpenButton = &m_Open;
        m_Style.m_pPreviousButton = &m_Previous;
        m_Style.m_pNextButton = &m_Next;
        m_Listener.SetRect(Rect{0, 0, kWidth, kHeight});
        m_Listener.SetParent(m_Manager->GetRootPanel());
    }
    void TearDown() override
    {
        // The list goes before the listener that is its parent. The listener is a fixture member
        // and outlives the manager, so it leaves the root panel before the manager is destroyed.
        m_List.reset();
        m_Listener.SetParent(nullptr);
        DestroyPanelManager(m_Manager);
        // The frame and button sets were filled by sprite name, so they are emptied while the
        // sprite table is still up.
        m_Frame.Clear();
        for (AppearanceSet* set : {&m_Open, &m_Previous, &m_Next})
            set->Clear();
        SoundManager::Shutdown();
        SoundManager::UseLoopbackDevice(false);
        ClearUIEventSounds();
        DestroyGUIResources();
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownTextureSystem();
        ShutdownEffectLibrary();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // Registers a sprite under a name that the frame and button sets look up. All pieces come from
    // one plain white image, as these tests check sizes and positions and not what is drawn.
    static void AddPiece(const char* name, int width, int height)
    {
        SpriteEntry entry;
        entry.m_Name = name;
        entry.m_File = "pieces.tga";
        entry.m_Width = width;
        entry.m_Height = height;
        SpriteTable::AddSprite(entry);
    }
    // A styled drop list at the rectangle with count entries "Entry i" of
    // value 10 × i, rows 16 high.
    DropList* Make(const Rect& rect, int count)
    {
        // Assigning here destroys the list of an earlier Make, so a pointer returned before is
        // dead after the next call. The new list is fully constructed before the old one goes.
        m_List = std::make_unique<DropList>();
        m_List->SetParent(&m_Listener);
        m_List->SetStyle(&m_Style);
        for (int i = 0; i < count; ++i)
            m_List->AddEntry("Entry " + std::to_string(i), 10 * i);
        m_List->GetEntryList().SetRowHeight(16);
        m_List->SetRect(rect);
        // Cleared last, so that a test sees just the notifications its own actions cause and none
        // from filling or placing the list.
        m_Listener.m_Codes.clear();
        return m_List.get();
    }
    // A full click is a press and a release at the same point, sent through the manager so that
    // popups and focus are handled as in real input. The third field of the event data is the up
    // flag: 0 for the press, then 1.
    void Click(int x, int y)
    {
        InputEvent event;
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
        m_Manager->HandleInput(event);
        event.mouseButton.up = 1;
        m_Manager->HandleInput(event);
    }
    void Click(const Panel& panel)
    {
        const Rect& r = panel.GetRect();
        Click(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Counts the sounds listed as active in the GUI category. The totals in a test rise from step
    // to step, which relies on earlier sounds still being listed.
    static int SoundsPlayed() { return int(GetActiveSounds(SOUND_CATEGORY_GUI).size()); }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    PanelManager* m_Manager = nullptr;
    FrameStyle m_Frame;
    AppearanceSet m_Open, m_Previous, m_Next;
    DropListStyle m_Style;
    Listener m_Listener;
    std::unique_ptr<DropList> m_List;
};

TEST_F(DropListTest, ThePopupOpensUpwardsWithLessThanAHundredPixelsBelow)
{
    struct Case {
        int headBottom;
        int count;
        Rect popup;
    };
    // Eight rows of 16 in a frame 10 + 3 high want 8 × 16 + 26 = 154 pixels;
    // 99 pixels below open upwards, 100 open downwards with what fits; thirty
    // entries show twenty rows.
    const Case cases[] = {
        {395, 8, Rect{16, 375 - 154 - 1, 120, 154}},
        {394, 8, Rect{16, 395, 120, 100}},
        {30, 30, Rect{16, 31, 120, 20 * 16 + 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headBottom);
        // Each case builds a new list while the popup of the case before is still open, so the
        // popup check below also shows that the manager has moved on to the new list.
        DropList* list = Make(Rect{20, c.headBottom - 20, 120, 20}, c.count);
        // The argument says whether to hide: false opens the popup and true closes it.
        list->ShowPopup(false);
        ASSERT_TRUE(list->IsOpen());
        EXPECT_EQ(m_Manager->GetPopup(), &list->GetPopupPanel());
        const Rect& r = list->GetPopupPanel().GetRect();
        // The screen area ends at 5 + 490 = 495. With the head's bottom at 394 the popup starts
        // one pixel lower at 395 and gets 495 − 395 = 100. At 395 just 99 are left, so it goes
        // above the head's top of 375: 375 − 154 − 1 = 220.
        EXPECT_EQ(r.y, c.popup.y);
        EXPECT_EQ(r.height, c.popup.height);
        // 7 is the vertical edge's 4 pixels plus the same 3 pixels of margin that the height
        // counts beside the horizontal edge.
        EXPECT_EQ(r.x, list->GetHeadTextBox().GetRect().x - 7);
        EXPECT_EQ(list->GetEntryList().GetRect().height, c.popup.height - 26);
    }
    // The list scrolls for the ten rows that do not show.
    EXPECT_FALSE(m_List->GetEntryList().GetScrollBar().IsHidden());
    // This reads the list of the last case, so the thirty-entry case has to stay at the end of the
    // table.
    EXPECT_GT(m_List->GetEntryList().GetScrollBar().GetMaxPosition(), 0);
}

TEST_F(DropListTest, APopupWiderThanTheScreenIsPinnedToItsLeftEdge)
{
    DropList* list = Make(Rect{200, 20, 120, 20}, 0);
    list->AddEntry(std::string(120, 'W'), 1);
    list->ShowPopup(false);
    const Rect& r = list->GetPopupPanel().GetRect();
    // The screen area is 390 wide. The check of x means something only when the popup really
    // exceeds that, so a font too narrow for it stops the test here.
    ASSERT_GT(r.width, kWidth - 10);
    EXPECT_EQ(r.x, 5);
}

TEST_F(DropListTest, NextAndPreviousWrapAndNotify)
{
    DropList* list = Make(Rect{20, 20, 150, 20}, 3);
    struct Step {
        ImageButton* button;
        int before;
        int after;
    };
    // A start of −1 means nothing is selected: next then goes to the first entry and previous to
    // the last. With three entries, next from 2 wraps to 0 and previous from 0 wraps to 2.
    const Step steps[] = {
        {&list->GetNextButton(), -1, 0},     {&list->GetNextButton(), 2, 0},
        {&list->GetNextButton(), 1, 2},      {&list->GetPreviousButton(), 0, 2},
        {&list->GetPreviousButton(), -1, 2}, {&list->GetPreviousButton(), 2, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.before);
        list->GetEntryList().SelectOnly(step.before);
        // Closing forgets the entry applied by the step before.
        list->ShowPopup(true);
        // Setting up the starting selection may notify as well, so the codes are cleared right
        // before the click. Exactly one 0 is then expected per click.
        m_Listener.m_Codes.clear();
        Click(*step.button);
        EXPECT_EQ(list->GetSelectedIndex(), step.after);
        EXPECT_EQ(list->GetHeadText(), "Entry " + std::to_string(step.after));
        EXPECT_EQ(m_Listener.m_Codes, std::vector<int32_t>{0});
    }
    // Without entries the buttons do nothing.
    list->ClearEntries();
    m_Listener.m_Codes.clear();
    Click(list->GetNextButton());
    EXPECT_TRUE(m_Listener.m_Codes.empty());
    EXPECT_EQ(list->GetHeadText(), "");
}

TEST_F(DropListTest, ClosingResetsTheAppliedEntrySoItNotifiesAgain)
{
    DropList* list = Make(Rect{20, 20, 150, 20}, 4);
    list->ShowPopup(false);
    list->Select(1, true);
    // Entry 1 is already applied, so selecting it again sends nothing and a single code is left.
    list->Select(1, true);
    EXPECT_EQ(m_Listener.m_Codes, std::vector<int32_t>{0});
    list->ShowPopup(true);
    EXPECT_EQ(list->GetAppliedIndex(), -1);
    EXPECT_EQ(m_Manager->GetPopup(), nullptr);
    list->Select(1, true);
    EXPECT_EQ(m_Listener.m_Codes, (std::vector<int32_t>{0, 0}));
    // Losing the list's selection puts the applied entry back.
    list->Select(-1, true);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(list->GetHeadText(), "Entry 1");
    EXPECT_EQ(m_Listener.m_Codes.size(), 2u);
}

TEST_F(DropListTest, OnlyTheOpenButtonSoundsAndAReleaseOverTheListPicksAndCloses)
{
    DropList* list = Make(Rect{20, 20, 150, 20}, 4);
    // The head toggles silently.
    Click(list->GetHeadTextBox());
    EXPECT_TRUE(list->IsOpen());
    Click(list->GetHeadTextBox());
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(SoundsPlayed(), 0);
    Click(list->GetOpenButton());
    EXPECT_TRUE(list->IsOpen());
    EXPECT_EQ(SoundsPlayed(), 1);
    Click(list->GetOpenButton());
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(SoundsPlayed(), 2);

    Click(list->GetOpenButton());
    ASSERT_TRUE(list->IsOpen());
    // The row's rectangle is copied while the popup is open. It is in the same coordinates as the
    // mouse events, so it can be clicked directly.
    const Rect row = list->GetEntryList().GetItemRect(2);
    Click(row.x + 5, row.y + row.height / 2);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(list->GetHeadText(), "Entry 2");
    // The codes were last cleared in Make, so the one notification also shows that all the opening
    // and closing above sent none.
    EXPECT_EQ(m_Listener.m_Codes, std::vector<int32_t>{0});

    // A click outside both closes it without a sound.
    Click(list->GetOpenButton());
    const int sounds = SoundsPlayed();
    // The head ends at y 40 and the popup of four rows is 4 × 16 + 26 = 90 high from 41, so y 300
    // lies well below both.
    Click(300, 300);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(m_Manager->GetPopup(), nullptr);
    EXPECT_EQ(SoundsPlayed(), sounds);
}

TEST_F(DropListTest, AWideEntryShowsTheSmallFontAndTheFullTextAsTooltip)
{
    // At a head height of 20 the three square buttons are 18 wide each. That leaves at most 90 −
    // 54 = 36 pixels for the text: too few for the long entry, enough for "Ok".
    DropList* list = Make(Rect{20, 20, 90, 20}, 0);
    list->AddEntry("A much too long entry text", 1);
    list->AddEntry("Ok", 2);
    FontDesc small = GUIResources::Get()->GetDefaultFontDesc();
    small.m_Height = 9;
    list->SetSmallFont(Font(small));
    list->Select(0, false);
    EXPECT_EQ(list->GetHeadTextFont().GetDesc().ToString(), small.ToString());
    EXPECT_EQ(list->GetTooltip(), "A much too long entry text");
    // Font and tooltip are worked out anew for the selected entry, so a short one brings back the
    // default font and an empty tooltip.
    list->Select(1, false);
    EXPECT_EQ(list->GetHeadTextFont().GetDesc().ToString(),
              GUIResources::Get()->GetDefaultFontDesc().ToString());
    EXPECT_EQ(list->GetTooltip(), "");
}

TEST_F(DropListTest, EntriesKeepTheirValuesAndAnIndexOutsideGivesZero)
{
    DropList* list = Make(Rect{20, 20, 150, 20}, 3);
    EXPECT_EQ(list->GetEntryValue(2), 20);
    EXPECT_EQ(list->FindEntry(10), 1);
    EXPECT_EQ(list->FindEntry(15), -1);
    // Valid indices are 0 to 2, so these are the nearest ones outside on either side. The value
    // starts at −5 so that the 0 must come from the call.
    for (int index : {-1, 3}) {
        int value = -5;
        const std::string log = qvtest::Logged([&] { value = list->GetEntryValue(index); });
        EXPECT_EQ(value, 0);
        EXPECT_NE(log.find("DropList::GetEntryValue"), std::string::npos);
    }
    const float red[4] = {1, 0, 0, 1};
    // An item added straight to the entry list becomes entry 3 of the drop list, and its value is
    // readable there. The green part of 0 shows that the given colour was taken.
    TextItem* item = AddTextItem(&list->GetEntryList(), "Red", 7, red);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetColour()[1], 0.0f);
    EXPECT_EQ(list->GetEntryValue(3), 7);
    EXPECT_EQ(AddTextItem(nullptr, "None", 1), nullptr);
}

TEST_F(DropListTest, ThePreferredSizeAddsTheButtonsAndTheFrame)
{
    DropList* list = Make(Rect{20, 20, 150, 20}, 2);
    const int buttons = 3 * 12;
    EXPECT_EQ(list->GetPreferredWidth(), list->GetEntryList().GetPreferredWidth() + buttons);
    m_Style.m_pHeadFrame = &m_Frame;
    // A style without a set for a button hides that button, and it no longer counts in the width:
    // two buttons of 12 and two vertical edges of 4 remain. The changed style is applied by
    // calling SetStyle again.
    m_Style.m_pNextButton = nullptr;
    list->SetStyle(&m_Style);
    EXPECT_TRUE(list->GetNextButton().IsHidden());
    EXPECT_EQ(list->GetPreferredWidth(), list->GetEntryList().GetPreferredWidth() + 2 * 12 + 2 * 4);
    const int line = GUIResources::Get()->GetDefaultFont().GetLineHeight();
    // The 20 is the head frame's horizontal edge of 10, above and below. The content is as high as
    // the taller of the text line and the 12-pixel button.
    EXPECT_EQ(list->GetPreferredHeight(), std::max(8, std::max(line, 12) + 20));
    // Buttons keep their proportions at the head's height − 2, from the right.
    list->SetRect(Rect{20, 20, 150, 10});
    // The head spans x 20 to 170 and is 10 high, so the buttons are 8 × 8 and start at y 21.
    // Inside the 4-pixel edge the open button is at 170 − 4 − 8 = 158, and the previous button at
    // 158 − 8 = 150 because the hidden one takes no room.
    const Rect& open = list->GetOpenButton().GetRect();
    const Rect& previous = list->GetPreviousButton().GetRect();
    EXPECT_EQ(std::vector<int>({open.x, open.y, open.width, open.height}), std::vector<int>({158, 21, 8, 8}));
    EXPECT_EQ(previous.x, 150);
}

} // namespace
