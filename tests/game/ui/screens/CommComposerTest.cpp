// The message composer's state and choice lists on a served two-player game,
// and the icon grid of its choice lists: the steps a kind adds and Back
// removes, the notes kind only with notes, systems by category then name
// without case, the expiry turns, and rows of the request tab at 250 pixels.
#include "game/ui/diplomacy/CommComposer.h"
#include "game/strategy/model/PlayerRecords.h"
#include "game/ui/diplomacy/CommComposerPage.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Walks the message composer through its steps on Client(0), then checks the choice lists and the
// icon layout apart from it. Choose takes an index into the current choices and not a value, so a
// kind is first turned into an index with IndexOfKind. An accepted choice moves on to the next
// step, and a kind can add steps of its own. FillKindChoices and FillSystemChoices build their
// lists from the client's state, so a changed note or name needs a new fill before it shows. The
// last test feeds the kind list to a CommChoiceListView and reads the rows off the items'
// rectangles.
class CommComposerTest : public starmaptest::ServedGame {};

// A kind with two steps of its own, a system and a number of turns.
constexpr int32_t kComposerRally = 6;
// A kind with no further steps, so the composer is complete as soon as it is chosen.
constexpr int32_t kComposerCurse = 18;

// Row breaks stand in the same list as kinds, so the type is compared as well as the value. Gives
// the index that Choose expects, or -1 when the kind is not offered.
int32_t IndexOfKind(const std::vector<CommChoice>& choices, int32_t kind)
{
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].m_Type == CommChoice::TYPE_KIND && choices[i].m_Value == kind)
            return static_cast<int32_t>(i);
    return -1;
}

TEST_F(CommComposerTest, AKindAddsItsStepsAndBackToTheKindDropsThem)
{
    StrategyClient& client = Client(0);
    CommComposer composer(client);
    // The recipients and the kind; further steps come only with a chosen kind.
    ASSERT_EQ(composer.GetSteps().size(), 2u);
    EXPECT_EQ(composer.GetChosenKind(), CommMessage::kNoMessageKind);
    // The count is one past the last index, the nearest value that has to be refused.
    EXPECT_FALSE(composer.Choose(static_cast<int32_t>(composer.GetChoices().size())))
        << "outside the choices";
    EXPECT_FALSE(composer.Back()) << "nothing before the first step";
    ASSERT_TRUE(composer.Choose(0)); // all
    // Rally takes the list from two steps to four, and the choices now on offer are the systems.
    ASSERT_TRUE(composer.Choose(IndexOfKind(composer.GetChoices(), kComposerRally)));
    ASSERT_EQ(composer.GetSteps().size(), 4u);
    EXPECT_EQ(static_cast<int32_t>(composer.GetChoices().size()), client.GetSystemCount()) << "all systems";
    // Two of the four steps are chosen, and a part of a message is not handed out: the result is
    // null.
    EXPECT_EQ(composer.BuildMessage(), nullptr) << "not complete";
    ASSERT_TRUE(composer.Choose(0));
    ASSERT_EQ(composer.GetChoices().size(), 16u);
    // The numbers of turns count from the current turn.
    const auto five = std::find_if(composer.GetChoices().begin(), composer.GetChoices().end(),
                                   [](const CommChoice& choice) { return choice.m_Value == 5; });
    // If no choice had the value 5, find_if would give the end and the index would be 16, which
    // Choose refuses as out of range, so this line fails by itself.
    ASSERT_TRUE(composer.Choose(static_cast<int32_t>(five - composer.GetChoices().begin())));
    ASSERT_TRUE(composer.IsComplete());
    std::unique_ptr<CommMessage> message = composer.BuildMessage();
    ASSERT_NE(message, nullptr);
    // The choice is a number of turns and the expiry a turn: chosen in turn 10, the 5 becomes 15.
    EXPECT_EQ(message->m_Expiry, client.GetCurrentTurn() + 5);
    EXPECT_EQ(message->GetSender(), client.GetLocalPlayer()->GetPlayerIndex());
    // The system and the recipients have to reach the message. Only non-zero is asked for, as the
    // ids and the mask depend on the served game.
    EXPECT_NE(message->GetTargetSystem(), 0u);
    EXPECT_NE(message->GetRecipientMask(), 0);

    // Back twice: the kind step again, its steps gone; a curse is done at once.
    EXPECT_TRUE(composer.Back());
    EXPECT_TRUE(composer.Back());
    // This one takes back the kind itself, and the two steps it had added go with it; only the
    // recipients stay chosen.
    EXPECT_TRUE(composer.Back());
    EXPECT_EQ(composer.GetSteps().size(), 2u);
    EXPECT_EQ(composer.GetChosen().size(), 1u);
    // The index is looked up again because the current choices are the kinds once more.
    ASSERT_TRUE(composer.Choose(IndexOfKind(composer.GetChoices(), kComposerCurse)));
    EXPECT_TRUE(composer.IsComplete());
    EXPECT_EQ(composer.GetSteps().size(), 2u);
    // Reset also drops the recipients, which were still chosen after the Back calls.
    composer.Reset();
    EXPECT_EQ(composer.GetCurrentStep(), 0);
    EXPECT_TRUE(composer.GetChosen().empty());
}

TEST_F(CommComposerTest, TheNotesKindNeedsNotesAndSystemsSortByCategoryThenName)
{
    StrategyClient& client = Client(0);
    StrategyPlayer* local = client.GetLocalPlayer();
    std::vector<CommChoice> kinds;
    FillKindChoices(client, kinds);
    EXPECT_EQ(IndexOfKind(kinds, 23), -1);
    for (int32_t never : {5, 13, 14})
        EXPECT_EQ(IndexOfKind(kinds, never), -1) << never;
    StarSystem* noted = client.GetSystem(0);
    ASSERT_NE(noted, nullptr);
    PlayerNote note;
    note.m_SystemId = static_cast<int32_t>(noted->GetID());
    note.m_Text = "mines";
    // The map's key is the same system id that the note holds, and the noted-systems list gives it
    // back as the choice's value.
    local->m_Notes[note.m_SystemId] = note;
    // Emptied so that IndexOfKind cannot find entries from the fill before the note.
    kinds.clear();
    FillKindChoices(client, kinds);
    ASSERT_NE(IndexOfKind(kinds, 23), -1);
    // Kind 23 goes directly between 4 and 9: with kind 4 at index 3 it stands at 4 and kind 9 at
    // 5.
    EXPECT_EQ(IndexOfKind(kinds, 23), IndexOfKind(kinds, 4) + 1);
    EXPECT_EQ(IndexOfKind(kinds, 9), IndexOfKind(kinds, 23) + 1);
    std::vector<CommChoice> noteSystems;
    FillSystemChoices(client, CommMessage::CHOICES_NOTED_SYSTEMS, noteSystems);
    ASSERT_EQ(noteSystems.size(), 1u);
    EXPECT_EQ(noteSystems[0].m_Value, static_cast<int32_t>(noted->GetID()));
    local->m_Notes.clear();

    // Two systems of one category named beta and Alpha: Alpha first.
    const int32_t category = client.GetSystemCategories().GetCategory(client.GetSystem(1));
    StarSystem* other = nullptr;
    // Starts at 2 so that system 1 is not paired with itself, and stops at the first system of its
    // category.
    for (int32_t i = 2; i < client.GetSystemCount() && !other; ++i)
        if (client.GetSystemCategories().GetCategory(client.GetSystem(i)) == category)
            other = client.GetSystem(i);
    ASSERT_NE(other, nullptr);
    // System 1 gets the later name and a system after it the earlier one, so a list left in index
    // order would fail the check below.
    client.GetSystem(1)->m_Name = "beta";
    other->m_Name = "Alpha";
    std::vector<CommChoice> systems;
    FillSystemChoices(client, CommMessage::CHOICES_ALL_SYSTEMS, systems);
    ASSERT_EQ(static_cast<int32_t>(systems.size()), client.GetSystemCount());
    // Finds a system's place by id, since that is what a choice carries.
    auto position = [&](const StarSystem* system) {
        for (size_t i = 0; i < systems.size(); ++i)
            if (systems[i].m_Value == static_cast<int32_t>(system->GetID()))
                return static_cast<int32_t>(i);
        return -1;
    };
    EXPECT_LT(position(other), position(client.GetSystem(1)));
    const char* order[] = {"COMMTAB_OWNED", "COMMTAB_ALLIED", "COMMTAB_ENEMY", "COMMTAB_EXPLORED",
                           "COMMTAB_UNEXPLORED"};
    // The highest category met so far. A lower one after it means the groups are mixed; an empty
    // category does no harm, so 0, 0, 3, 4 would pass.
    int32_t last = 0;
    for (const CommChoice& choice : systems) {
        const int32_t group = static_cast<int32_t>(
            std::find(std::begin(order), std::end(order), choice.m_Group) - std::begin(order));
        EXPECT_GE(group, last) << "categories in order";
        last = group;
    }
}

TEST_F(CommComposerTest, TheRequestTabWrapsItsRowsToThreeIconsAt250Pixels)
{
    std::vector<CommChoice> kinds;
    FillKindChoices(Client(0), kinds);
    CommChoiceListView list;
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].m_Group != "COMMTAB_MESSAGE_REQUEST")
            continue;
        std::unique_ptr<CommIcon> icon;
        // Row breaks stay in the list, as they end a row, but they carry no icon.
        if (kinds[i].m_Type != CommChoice::TYPE_ROW_BREAK)
            icon = std::make_unique<CommImageIcon>();
        // The index given is the place in the whole kind list, so the kinds skipped above leave
        // gaps.
        list.AddItem(new CommChoiceItem(kinds[i], static_cast<int32_t>(i), std::move(icon), std::string()));
    }
    // Three icons of 80 pixels take 240 of the 250, and a fourth would need 320.
    const int32_t height = list.LayoutRows(Rect{0, 0, 250, 1000});
    // Rows by their tops: 3, then 3 + 1 of the four, then 3 + 2 of the five.
    std::vector<std::pair<int32_t, int32_t>> rows; // top, count
    for (int32_t i = 0; i < list.GetItemCount(); ++i) {
        auto* item = static_cast<CommChoiceItem*>(list.GetItem(i));
        // A break is an item too and would be counted as an icon of some row.
        if (item->IsRowBreak())
            continue;
        const Rect& rect = item->GetRect();
        EXPECT_EQ(rect.width, 80);
        if (rows.empty() || rows.back().first != rect.y)
            rows.emplace_back(rect.y, 0);
        ++rows.back().second;
    }
    // Twelve icons in all; without the breaks they would fill four rows of three. Row 2 holds a
    // single icon, which the last loop expects at x 85.
    const std::vector<int32_t> counts = {3, 3, 1, 3, 2};
    ASSERT_EQ(rows.size(), counts.size());
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].second, counts[r]) << "row " << r;
    // The area starts at y 0, so the height is the last row's top plus one icon, with no margin
    // below.
    EXPECT_EQ(height, rows.back().first + 80);
    // A lone icon is centred.
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItem(i)->GetRect().y == rows[2].first &&
            !static_cast<CommChoiceItem*>(list.GetItem(i))->IsRowBreak())
            EXPECT_EQ(list.GetItem(i)->GetRect().x, (250 - 80) / 2);
}

} // namespace
