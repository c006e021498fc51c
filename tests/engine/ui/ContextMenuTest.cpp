// Context menus through the real panel manager: the layout that flips left and
// up at the bounds, cyclic key navigation over selectable rows, choosing with
// the mouse and keys, closing, drawing, and the item list's operations.
#include "engine/ui/ContextMenu.h"

#include "engine/core/FileSystem.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/SimplePainter.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/Texture.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/MenuItemList.h"

#include "BackBuffer.h"
#include "ManagerRig.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
Calls s_Drawn;

// Rows 50 pixels wide and 10 high, margins and border 2: a row is 54 by 14,
// and a menu of n rows 58 by 14n + 4.
MenuStyle TestStyle()
{
    MenuStyle style;
    style.lineHeight = 10;
    style.cellMargin = 2;
    style.border = 2;
    style.measureItem = [](const MenuItem&) { return int32_t(50); };
    style.drawBackground = [](const Rect& r) {
        s_Drawn.push_back("background " + std::to_string(r.x) + "," + std::to_string(r.y));
    };
    style.drawItem = [](const MenuItem& item, uint8_t highlighted, const Rect& r) {
        s_Drawn.push_back(item.text + (highlighted ? "*" : "") + " " + std::to_string(r.x) + "," +
                          std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                          std::to_string(r.height));
    };
    return style;
}

class KeyPanel : public Panel {
public:
    bool OnKey(const KeyEventData&) override { return ++m_Keys, true; }
    bool OnMouseButton(const MouseButtonEventData& data) override
    {
        return m_Buttons.push_back(data.up), true;
    }
    int m_Keys = 0;
    std::vector<int> m_Buttons;
};

class ContextMenuTest : public qvtest::ManagerRig {
protected:
    void SetUp() override
    {
        ManagerRig::SetUp();
        s_Drawn.clear();
        ASSERT_FALSE(m_Manager->CreateMenuItemList(nullptr));
        ASSERT_TRUE(m_Manager->CreateMenuItemList(&m_pItems));
    }
    void TearDown() override
    {
        ManagerRig::TearDown();
        EXPECT_EQ(m_pItems->GetRefCount(), 1); // the menu and request gave theirs back
        SafeRelease(m_pItems);
    }
    void AddRows(std::initializer_list<int32_t> flags)
    {
        int32_t id = 100;
        for (int32_t f : flags)
            m_pItems->InsertItem(MenuItem{id++, f, "row" + std::to_string(id - 101)}, m_pItems->GetCount());
    }
    static void Chosen(int32_t id, void* userData)
    {
        static_cast<std::vector<int32_t>*>(userData)->push_back(id);
    }
    // Asks for the menu at the point and lets the next event open it.
    ContextMenu* Open(int x, int y)
    {
        const MenuStyle style = TestStyle();
        const Point at{x, y};
        m_Manager->ShowContextMenu(m_pItems, Chosen, &m_Chosen, &style, &at, nullptr);
        EXPECT_TRUE(m_Manager->HasPendingContextMenu());
        Move(x, y);
        return m_Manager->GetContextMenu();
    }

    MenuItemList* m_pItems = nullptr;
    std::vector<int32_t> m_Chosen;
};

TEST_F(ContextMenuTest, OpensUpwardsAndLeftwardsAtTheBoundsAndStaysInside)
{
    AddRows({0, 0, 0, 0, 0});
    ContextMenu* menu = Open(20, kHeight - 10);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetRect().y, kHeight - 10 - 74); // above the point
    EXPECT_EQ(menu->GetRect().x, 20);
    EXPECT_EQ(menu->GetRect().height, 74);
    menu = Open(kWidth - 10, 5);
    EXPECT_EQ(menu->GetRect().x, kWidth - 10 - 58);
    EXPECT_EQ(menu->GetRect().y, 5);
    // Flipped past the top, the bounds keep it inside.
    const MenuStyle style = TestStyle();
    const Point at{0, 60};
    const Rect bounds{0, 0, 200, 100};
    m_Manager->ShowContextMenu(m_pItems, Chosen, &m_Chosen, &style, &at, &bounds);
    Move(0, 0);
    EXPECT_EQ(m_Manager->GetContextMenu()->GetRect().y, 0);

    // An empty list asks for nothing.
    MenuItemList* empty = nullptr;
    ASSERT_TRUE(m_Manager->CreateMenuItemList(&empty));
    m_Manager->ShowContextMenu(empty, Chosen, &m_Chosen, &style, &at, nullptr);
    EXPECT_FALSE(m_Manager->HasPendingContextMenu());
    empty->Release();
}

TEST_F(ContextMenuTest, ArrowKeysStepCyclicallyOverSelectableRows)
{
    AddRows({0, 0, MENU_ITEM_BLANK, 0, MENU_ITEM_DISABLED});
    KeyPanel* focus = Add<KeyPanel>(Rect{150, 0, 50, 50});
    m_Manager->SetFocus(focus);
    ContextMenu* menu = Open(10, 10);
    ASSERT_NE(menu, nullptr);
    Key(KEY_DOWN); // from the first row to the second
    EXPECT_EQ(menu->GetHighlighted(), 1);
    Key(KEY_DOWN, KEY_ACTION_REPEAT); // over the blank row
    EXPECT_EQ(menu->GetHighlighted(), 3);
    Key(KEY_DOWN); // over the disabled row, round to the top
    EXPECT_EQ(menu->GetHighlighted(), 0);
    Key(KEY_UP);
    EXPECT_EQ(menu->GetHighlighted(), 3);
    Key(KEY_DOWN, KEY_ACTION_RELEASED); // releases move nothing but are taken
    EXPECT_EQ(menu->GetHighlighted(), 3);
    menu->SetHighlighted(-1);
    Key(KEY_UP); // from the last row to the one above it that can be chosen
    EXPECT_EQ(menu->GetHighlighted(), 3);
    Key('a');
    EXPECT_EQ(focus->m_Keys, 0); // panels see no keys while a menu is open

    // Return with nothing highlighted does nothing; Escape closes unchosen.
    menu->SetHighlighted(-1);
    Key(KEY_RETURN);
    EXPECT_EQ(m_Manager->GetContextMenu(), menu);
    Key(KEY_DOWN);
    Key(KEY_ESCAPE);
    EXPECT_EQ(m_Manager->GetContextMenu(), nullptr);
    EXPECT_TRUE(m_Chosen.empty());
    // Return chooses the highlighted row.
    menu = Open(10, 10);
    Key(KEY_DOWN);
    Key(KEY_RETURN);
    EXPECT_EQ(m_Chosen, std::vector<int32_t>{101});
    EXPECT_EQ(m_Manager->GetContextMenu(), nullptr);
}

TEST_F(ContextMenuTest, WithOneSelectableRowHighlightedUpAndDownLeaveNone)
{
    AddRows({MENU_ITEM_DISABLED, 0, MENU_ITEM_BLANK});
    ContextMenu* menu = Open(10, 10);
    menu->SetHighlighted(1);
    Key(KEY_UP);
    EXPECT_EQ(menu->GetHighlighted(), -1);
    menu->SetHighlighted(1);
    Key(KEY_DOWN);
    EXPECT_EQ(menu->GetHighlighted(), -1);
}

TEST_F(ContextMenuTest, TheMouseChoosesOnARowAndClosesOutside)
{
    AddRows({0, 0, MENU_ITEM_BLANK, 0});
    KeyPanel* under = Add<KeyPanel>(Rect{0, 0, kWidth, kHeight});
    ContextMenu* menu = Open(10, 10);
    // Menu (10, 10, 58, 60); rows from (14, 14), 54 by 14.
    EXPECT_EQ(menu->RowAt(14, 14 + 14 + 3), 1);
    EXPECT_EQ(menu->RowAt(14, 14 - 13), 0); // truncated towards zero
    EXPECT_EQ(menu->RowAt(14, 14 - 14), -1);
    EXPECT_EQ(menu->RowAt(13, 20), -1);
    EXPECT_EQ(menu->RowAt(14 + 54, 20), -1);
    EXPECT_EQ(menu->RowAt(20, 14 + 2 * 14), -1); // blank
    EXPECT_EQ(menu->RowAt(20, 14 + 4 * 14), -1); // past the last row

    EXPECT_TRUE(Button(20, 14 + 14 + 3, 0));
    EXPECT_EQ(menu->GetHighlighted(), 1);
    EXPECT_TRUE(Button(20, 14 + 14 + 3, 1));
    EXPECT_EQ(m_Chosen, std::vector<int32_t>{101});
    EXPECT_EQ(m_Manager->GetContextMenu(), nullptr);
    EXPECT_TRUE(under->m_Buttons.empty());

    // Pressed on a row, moved off and released outside: closed unchosen, and
    // the release reaches the panel underneath.
    menu = Open(10, 10);
    Button(20, 20, 0);
    Move(150, 120);
    EXPECT_EQ(menu->GetHighlighted(), -1);
    Button(150, 120, 1);
    EXPECT_EQ(m_Manager->GetContextMenu(), nullptr);
    EXPECT_EQ(m_Chosen.size(), 1u);
    EXPECT_EQ(under->m_Buttons, std::vector<int>{1});
    // A click on the border keeps the menu and reaches the panel underneath.
    menu = Open(10, 10);
    Button(11, 11, 0);
    EXPECT_EQ(m_Manager->GetContextMenu(), menu);
    EXPECT_EQ(under->m_Buttons, (std::vector<int>{1, 0}));
}

TEST_F(ContextMenuTest, DrawsBackgroundAndRowsAndGoesForATooltip)
{
    AddRows({0, MENU_ITEM_BLANK});
    ContextMenu* menu = Open(10, 10);
    menu->SetHighlighted(0);
    s_Drawn.clear();
    m_Manager->Render();
    // A blank row keeps its height; whether it shows is the style's choice.
    EXPECT_EQ(s_Drawn, (Calls{"background 10,10", "row0* 16,16 50x10", "row1 16,30 50x10"}));
    m_Manager->ShowTooltipWithRenderer("tip", nullptr, [](const char*, const Rect*, int32_t*, int32_t) {});
    EXPECT_EQ(m_Manager->GetContextMenu(), nullptr);
    // A tooltip also drops a request that has not opened yet.
    const MenuStyle style = TestStyle();
    m_Manager->ShowContextMenu(m_pItems, Chosen, &m_Chosen, &style, nullptr, nullptr);
    EXPECT_TRUE(m_Manager->HasPendingContextMenu());
    m_Manager->ShowTooltipWithRenderer("tip", nullptr, nullptr);
    EXPECT_FALSE(m_Manager->HasPendingContextMenu());
}

// Callbacks that show a tooltip (which deletes the menu calling them) or ask
// for the next menu.
MenuItemList* s_pNextItems = nullptr;
void ChooseAndShowTooltip(int32_t id, void* userData)
{
    static_cast<PanelManager*>(userData)->ShowTooltipWithRenderer("tip", nullptr, nullptr);
}
void ChooseAndAskForAnother(int32_t id, void* userData)
{
    const MenuStyle style = TestStyle();
    const Point at{100, 100};
    static_cast<PanelManager*>(userData)->ShowContextMenu(s_pNextItems, nullptr, nullptr, &style, &at,
                                                          nullptr);
}

TEST_F(ContextMenuTest, ACallbackMayDismissItsMenuOrOpenTheNext)
{
    AddRows({0, 0});
    const MenuStyle style = TestStyle();
    const Point at{10, 10};
    m_Manager->ShowContextMenu(m_pItems, ChooseAndShowTooltip, m_Manager, &style, &at, nullptr);
    Move(20, 20);
    Key(KEY_DOWN);
    Key(KEY_RETURN);
    EXPECT_EQ(m_Manager->GetContextMenu(), nullptr);

    s_pNextItems = m_pItems;
    m_Manager->ShowContextMenu(m_pItems, ChooseAndAskForAnother, m_Manager, &style, &at, nullptr);
    Move(20, 20);
    Button(20, 20, 1);
    ASSERT_NE(m_Manager->GetContextMenu(), nullptr);
    EXPECT_EQ(m_Manager->GetContextMenu()->GetRect().x, 100);
}

// The default style on an offscreen device: black behind the rows, a blue
// block behind the highlighted row, a green one behind a marked row, nothing
// for a blank row, white text.
class DefaultMenuStyleTest : public qvtest::ManagerRig {
protected:
    void SetUp() override
    {
        ManagerRig::SetUp();
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitSprites(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        m_Painter = CreateSimplePainter(m_Device);
        ASSERT_TRUE(CreateGUIResources(m_Painter));
    }
    void TearDown() override
    {
        DestroyGUIResources();
        SafeRelease(m_Painter);
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownTextureSystem();
        ShutdownEffectLibrary();
        FileSystem::Shutdown();
        ManagerRig::TearDown();
    }
    // 0xRRGGBB of a pixel of the frame drawn on grey.
    uint32_t At(int x, int y) const { return m_Pixels.Rgb(x, y); }

    qvtest::ScopedTempDir m_Dir;
    SimplePainter* m_Painter = nullptr;
    qvtest::BackBufferPixels m_Pixels;
};

TEST_F(DefaultMenuStyleTest, RowsDrawOnBlackWithTheirBlocksAndText)
{
    const MenuStyle style = MenuStyle::Default();
    const int32_t lineHeight = GUIResources::Get()->GetDefaultFont().GetLineHeight();
    ASSERT_GT(lineHeight, 0);
    EXPECT_EQ(style.lineHeight, lineHeight);
    MenuItemList* items = nullptr;
    ASSERT_TRUE(m_Manager->CreateMenuItemList(&items));
    const MenuItem rows[] = {
        {1, 0, "A much wider row"}, {2, 0, "ab"}, {3, MENU_ITEM_BLANK, "blank"}, {4, MENU_ITEM_MARKED, "c"}};
    items->AddItems(rows, 4, 0);
    ContextMenuRequest request;
    items->AddRef();
    request.items = items;
    request.style = style;
    request.x = 10, request.y = 10;
    request.bounds = Rect{0, 0, kWidth, kHeight};
    ContextMenu menu;
    ASSERT_TRUE(menu.Open(request));
    menu.SetHighlighted(1);
    EXPECT_EQ(menu.GetRect().height, 4 * (lineHeight + 4) + 4);

    static const float kGreyColour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    ASSERT_TRUE(m_Device->BeginScene());
    m_Device->Clear(kGreyColour, CLEAR_TARGET | CLEAR_ZBUFFER);
    menu.Draw();
    m_Device->EndScene();
    m_Pixels = qvtest::ReadBackBuffer(m_Device, "menu.tga");
    ASSERT_EQ(m_Pixels.m_Argb.size(), size_t(kWidth * kHeight));

    // A point near the right end of each row, past the short texts.
    const Rect wide = menu.GetContentRect(0);
    const int x = wide.x + wide.width - 3;
    auto middle = [&](int row) { return menu.GetContentRect(row).y + menu.GetContentRect(row).height / 2; };
    auto red = [](uint32_t c) { return int(c >> 16); };
    auto green = [](uint32_t c) { return int((c >> 8) & 0xFF); };
    auto blue = [](uint32_t c) { return int(c & 0xFF); };
    EXPECT_EQ(At(menu.GetRect().x + 1, menu.GetRect().y + 1), 0u); // the black background
    EXPECT_EQ(At(menu.GetRect().x - 1, menu.GetRect().y + 1), 0x808080u);
    const uint32_t highlighted = At(x, middle(1));
    EXPECT_GT(blue(highlighted), red(highlighted) + 60) << std::hex << highlighted;
    EXPECT_EQ(At(x, middle(2)), 0u); // the blank row shows nothing
    const uint32_t marked = At(x, middle(3));
    EXPECT_GT(green(marked), red(marked) + 60) << std::hex << marked;
    EXPECT_GT(green(marked), blue(marked) + 60) << std::hex << marked;
    // The widest row's text reaches white somewhere.
    int white = 0;
    for (int px = wide.x; px < wide.x + wide.width; ++px)
        for (int py = wide.y; py < wide.y + wide.height; ++py)
            white += At(px, py) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(white, 0);
    items->Release();
}

TEST(MenuItemListTest, InsertsClampedAndChangesFlagsOnlyInRange)
{
    MenuItemList* list = new MenuItemList();
    const MenuItem items[] = {{1, 0, "a"}, {2, 0, "b"}};
    list->AddItems(items, 2, 0);
    list->InsertItem(MenuItem{3, 0, "c"}, 99); // past the end: appended
    list->InsertItem(MenuItem{4, 0, "d"}, -5); // before the start: first
    list->AddItems(items, 1, 2);
    std::string order;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        order += list->GetItem(i)->text;
    EXPECT_EQ(order, "daabc");
    EXPECT_EQ(list->GetItem(5), nullptr);
    EXPECT_EQ(list->GetItem(-1), nullptr);
    list->AddFlags(1, 0x5);
    list->RemoveFlags(1, 0x1);
    EXPECT_EQ(list->GetItem(1)->flags, 0x4);
    list->SetFlags(0, 0x2);
    EXPECT_EQ(list->GetItem(0)->flags, 0x2);
    list->AddFlags(5, 0x1); // out of range: nothing
    list->SetFlags(-1, 0x1);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    list->Release();
}

} // namespace
