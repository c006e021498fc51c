// The hot-key list over a command registry of its own: which commands get
// tabs and rows, the sections' spacers, the key texts and the selected tab.
#include "game/ui/panels/HotkeysScreen.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"

#include <gtest/gtest.h>

namespace {

// id, name, key, modifiers, category, section
void Add(CommandRegistry& registry, int32_t id, const char* name, int32_t key, uint32_t modifiers,
         int32_t category, int32_t section)
{
    ASSERT_TRUE(registry.RegisterCommand(id, name, key, modifiers, category, section));
}

std::vector<std::string> Names(HotkeyList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        names.push_back(list.GetRow(i)->GetName().GetText());
    return names;
}

} // namespace

TEST(HotkeysScreenTest, TabsRowsAndSectionsFollowTheRegistry)
{
    CommandRegistry registry;
    Add(registry, 0, "Options", KEY_F1, 0, 0, 0);
    Add(registry, 3, "Hot keys", KEY_A, MODIFIER_CTRL, 0, 0);
    Add(registry, 7, "Research", 0, 0, 1, 7);
    Add(registry, 6, "Build", KEY_A + 1, 0, 1, 6);
    Add(registry, 60, "Retreat", KEY_A + 3, 0, 2, 3);

    // In a strategy game the strategy tab is selected; three categories, three tabs.
    HotkeysScreen screen(registry, 1);
    ASSERT_EQ(screen.GetTabCategories(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(screen.GetTabs().GetSelectedIndex(), 1);
    auto* strategy = static_cast<HotkeyPage*>(screen.GetTabs().GetPage(1));
    HotkeyList& list = strategy->GetList();
    // Sections in ascending order: the first header without a spacer above,
    // the next one after exactly one empty row.
    EXPECT_EQ(Names(list), (std::vector<std::string>{HotkeysScreen::SectionTitle(6), "Build", "",
                                                     HotkeysScreen::SectionTitle(7), "Research"}));
    EXPECT_TRUE(list.GetRow(0)->IsHeader());
    EXPECT_EQ(list.GetRow(4)->GetKey().GetText(), HotkeysScreen::KeyText(0, 0)) << "not bound";
    auto* general = static_cast<HotkeyPage*>(screen.GetTabs().GetPage(0));
    EXPECT_EQ(general->GetList().GetRow(2)->GetKey().GetText(), "CTRL+A");

    // From the menu the general tab; a category without commands has no tab.
    CommandRegistry bare;
    Add(bare, 0, "Options", KEY_F1, 0, 0, 0);
    HotkeysScreen menu(bare, 0);
    EXPECT_EQ(menu.GetTabCategories(), (std::vector<int32_t>{0}));
    EXPECT_EQ(menu.GetTabs().GetSelectedIndex(), 0);
    EXPECT_GE(menu.GetPreferredWidth(), HotkeysScreen::kMinWidth);

    // An empty list lays out with rows of 10.
    HotkeyList empty;
    empty.SetRect(Rect{0, 0, 200, 100});
    EXPECT_EQ(empty.GetRowHeight(), 10);
}
