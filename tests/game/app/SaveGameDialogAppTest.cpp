// The save game dialog in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa). F6 opens the dialog;
// "  Trial  " is saved as SavedGames/Trial.sav and the success message closes
// it; saving "Trial" again asks, Cancel keeps the file's bytes and the focus
// in the name field, OK replaces it; a save killed in the middle of its
// write keeps the previous file and says it failed, leaving the dialog open.
// The list shows the saved games, skips a damaged one, and deletes one only
// after "yes". QV_TEST_SHOTS=<folder> keeps their pictures there.
#include "AppDriving.h"
#include "KillMidWrite.h"
#include "TestSupport.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/SavingDuringPlay.h"
#include "game/ui/panels/SaveGameDialog.h"
#include "game/ui/panels/SavedGameDetails.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace savegamedialogapp {

using qvtest::RunFramesUntil;

void Shoot(Application& application, const char* name)
{
    for (int i = 0; i < 3; ++i)
        application.RunFrame();
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name + ".tga").c_str(), false);
}

bool HasFocus(const Panel& panel)
{
    const PanelManager* manager = PanelManager::GetCurrent();
    return manager && manager->GetFocus() == &panel;
}

// Replaces the name field's text by typing into it, as a player does.
void TypeName(Application& application, SaveGameDialog& dialog, const std::string& name)
{
    qvtest::ClickPanel(application, dialog.GetNameField());
    dialog.GetNameField().SetTextAndValue("", false);
    qvtest::TypeText(application, name);
}

SaveGameDialog* OpenDialog(Application& application, StarMapScreen& screen)
{
    EXPECT_TRUE(qvtest::PressCommandKey(application, 48)) << "F6 is the save command";
    EXPECT_TRUE(RunFramesUntil(application, [&] { return screen.GetSaveDialog() != nullptr; }));
    return screen.GetSaveDialog();
}

// Confirms the message on top with OK, or with Cancel.
void Answer(Application& application, MessageDialog* message, bool ok)
{
    ASSERT_NE(message, nullptr);
    qvtest::ClickPanel(application, ok ? message->GetOKButton() : message->GetCancelButton());
    qvtest::RunFrames(application, 3);
}

// A save that dies half-way: the landed writer runs in a child process that
// is killed in the middle of writing the game.
class MidWriteStop : public ISerializable {
public:
    explicit MidWriteStop(const qvtest::MidWriteSignal& started) : m_Started(started) {}
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override { m_Started(); }

private:
    const qvtest::MidWriteSignal& m_Started;
};

std::string ReadBytes(const std::string& path)
{
    return qvtest::ReadFile(path);
}

} // namespace savegamedialogapp

using namespace savegamedialogapp;

TEST(SaveGameDialogAppTest, SavesAsksBeforeReplacingAndKeepsTheOldFileWhenASaveDies)
{
    qvtest::WithSinglePlayerGame("Saver", [](Application& application, StarMapScreen& screen,
                                             StrategyClient& client) {
        // A damaged saved game is left out of the list without stopping it.
        std::filesystem::create_directories("SavedGames");
        qvtest::WriteFile("SavedGames/Broken.sav", "TXT not a saved game");

        SaveGameDialog* dialog = OpenDialog(application, screen);
        if (!dialog)
            return;
        EXPECT_EQ(dialog->GetRect().width, SaveGameDialog::kWidth);
        EXPECT_EQ(dialog->GetRect().height, SaveGameDialog::kHeight);
        EXPECT_TRUE(HasFocus(dialog->GetNameField()));
        EXPECT_EQ(dialog->GetList().GetItemCount(), 0) << "the damaged file is skipped";
        for (int32_t column = 0; column < SavedGameSummaryPanel::kColumnCount; ++column)
            EXPECT_EQ(dialog->GetList().GetColumnWidths()[column], 0);

        // Blanks alone save nothing.
        TypeName(application, *dialog, "   ");
        std::string path;
        EXPECT_FALSE(dialog->GetSavePath(path));
        qvtest::ClickPanel(application, dialog->GetSaveButton());
        EXPECT_EQ(dialog->GetMessageDialog(), nullptr);

        // A new name is written at once; the message's OK closes the dialog.
        TypeName(application, *dialog, "  Trial  ");
        EXPECT_EQ(dialog->GetNameField().GetText(), "  Trial  ");
        EXPECT_TRUE(dialog->GetSavePath(path));
        EXPECT_EQ(path, "SavedGames/Trial.sav");
        qvtest::PressKey(application, KEY_RETURN);
        EXPECT_TRUE(std::filesystem::exists("SavedGames/Trial.sav"));
        GameInfo summary;
        EXPECT_TRUE(SaveGame::ReadSummary(&summary, "SavedGames/Trial.sav"));
        EXPECT_EQ(dialog->GetList().GetItemCount(), 1) << "the list is read again";
        Shoot(application, "savegame_saved");
        Answer(application, dialog->GetMessageDialog(), true);
        EXPECT_TRUE(RunFramesUntil(application, [&] { return screen.GetSaveDialog() == nullptr; }));

        // The same name asks first; Cancel keeps the file and gives the focus back.
        dialog = OpenDialog(application, screen);
        if (!dialog)
            return;
        ASSERT_EQ(dialog->GetList().GetItemCount(), 1);
        qvtest::ClickPanel(application, dialog->GetList().GetRow(0)->GetSummary());
        qvtest::RunFrames(application, 2);
        EXPECT_EQ(dialog->GetNameField().GetText(), "Trial") << "a selected game names the field";
        ASSERT_NE(dialog->GetList().GetRow(0)->GetDetails(), nullptr) << "the selected row shows its details";
        const std::string before = "a previous save's bytes";
        qvtest::WriteFile("SavedGames/Trial.sav", before);
        qvtest::ClickPanel(application, dialog->GetSaveButton());
        ASSERT_NE(dialog->GetConfirmDialog(), nullptr);
        EXPECT_FALSE(HasFocus(dialog->GetNameField()));
        Shoot(application, "savegame_overwrite");
        Answer(application, dialog->GetConfirmDialog(), false);
        EXPECT_EQ(dialog->GetConfirmDialog(), nullptr);
        EXPECT_EQ(ReadBytes("SavedGames/Trial.sav"), before);
        EXPECT_TRUE(HasFocus(dialog->GetNameField()));

        // OK replaces it.
        qvtest::ClickPanel(application, dialog->GetSaveButton());
        Answer(application, dialog->GetConfirmDialog(), true);
        EXPECT_NE(ReadBytes("SavedGames/Trial.sav"), before);
        EXPECT_TRUE(SaveGame::ReadSummary(&summary, "SavedGames/Trial.sav"));
        Answer(application, dialog->GetMessageDialog(), true);
        EXPECT_TRUE(RunFramesUntil(application, [&] { return screen.GetSaveDialog() == nullptr; }));

        // A save killed in the middle of its write keeps the previous file;
        // the dialog says so and stays open with the focus on the name.
        const std::string whole = ReadBytes("SavedGames/Trial.sav");
        dialog = OpenDialog(application, screen);
        if (!dialog)
            return;
        dialog->SetWriter([](const std::string& target) {
            const bool killed = qvtest::KillChildMidWrite([&](const qvtest::MidWriteSignal& started) {
                MidWriteStop stop(started);
                SaveGame::Write(GetSavingGame()->GetSimulation(), target.c_str(), true, {{"Stop", &stop}});
            });
            EXPECT_TRUE(killed);
            return false;
        });
        dialog->SaveTo("SavedGames/Trial.sav");
        EXPECT_EQ(ReadBytes("SavedGames/Trial.sav"), whole);
        Shoot(application, "savegame_failed");
        Answer(application, dialog->GetMessageDialog(), true);
        EXPECT_EQ(screen.GetSaveDialog(), dialog) << "a failed save leaves the dialog open";
        EXPECT_TRUE(HasFocus(dialog->GetNameField()));
        for (const auto& entry : std::filesystem::directory_iterator("SavedGames"))
            if (entry.path().extension() == ".tmp")
                std::filesystem::remove(entry.path());

        // Delete asks; "no" keeps the file, "yes" removes it and the list is read again.
        ASSERT_EQ(dialog->GetList().GetItemCount(), 1);
        dialog->GetList().SelectOnly(0);
        qvtest::RunFrames(application, 2);
        SavedGameDetails* details = dialog->GetList().GetRow(0)->GetDetails();
        ASSERT_TRUE(details && details->GetDeleteButton());
        EXPECT_GT(dialog->GetList().GetRow(0)->GetRect().height,
                  dialog->GetList().GetRow(0)->GetSummary().GetHeight())
            << "the selected row grows";
        Shoot(application, "savegame_details");
        // The slots stand as cards in their framed area, the player rows beside it.
        ASSERT_FALSE(details->GetCards().empty());
        ASSERT_EQ(details->GetCards().size(), details->GetPlayerRows().size());
        const Rect area = details->GetCardArea();
        for (const auto& card : details->GetCards()) {
            const Rect& r = card->GetRect();
            EXPECT_GT(r.width, 0);
            EXPECT_TRUE(r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
                        r.y + r.height <= area.y + area.height);
        }
        for (const auto& row : details->GetPlayerRows())
            EXPECT_GE(row->GetRect().x, area.x + area.width);
        GameInfo five = dialog->GetList().GetRow(0)->GetInfo();
        qvtest::ClickPanel(application, *details->GetDeleteButton());
        Answer(application, dialog->GetList().GetConfirmDialog(), false);
        EXPECT_TRUE(std::filesystem::exists("SavedGames/Trial.sav"));
        details = dialog->GetList().GetRow(0)->GetDetails();
        ASSERT_TRUE(details && details->GetDeleteButton());
        qvtest::ClickPanel(application, *details->GetDeleteButton());
        Answer(application, dialog->GetList().GetConfirmDialog(), true);
        EXPECT_FALSE(std::filesystem::exists("SavedGames/Trial.sav"));
        EXPECT_EQ(dialog->GetList().GetItemCount(), 0);

        // Five slots: two rows of cards, three and two; a slot without a fixed
        // species shows the random species; a dead player's row is struck through.
        ASSERT_FALSE(five.m_Players.empty());
        five.m_Players.resize(5, five.m_Players.front());
        for (size_t i = 0; i < five.m_Players.size(); ++i) {
            PlayerSlotSettings& slot = five.m_Players[i].m_Slot;
            slot.m_bFixedName = true;
            slot.m_FixedName = "Player " + std::to_string(i + 1);
            slot.m_bFixedSpecies = i != 1;
            slot.m_FixedSpecies = 1;
            slot.m_bFixedAvatar = false;
            slot.m_bDead = i == 4;
        }
        SavedGameRow* added = dialog->GetList().AddGame(five);
        ASSERT_NE(added, nullptr);
        for (int32_t i = 0; i < dialog->GetList().GetItemCount(); ++i)
            if (dialog->GetList().GetRow(i) == added)
                dialog->GetList().SelectOnly(i);
        qvtest::RunFrames(application, 3);
        details = added->GetDetails();
        ASSERT_NE(details, nullptr);
        const auto& cards = details->GetCards();
        ASSERT_EQ(cards.size(), 5u);
        EXPECT_EQ(cards[1]->GetRect().y, cards[0]->GetRect().y);
        EXPECT_EQ(cards[2]->GetRect().y, cards[0]->GetRect().y);
        EXPECT_GT(cards[3]->GetRect().y, cards[0]->GetRect().y);
        EXPECT_EQ(cards[4]->GetRect().y, cards[3]->GetRect().y);
        EXPECT_EQ(cards[3]->GetRect().x, cards[0]->GetRect().x);
        EXPECT_EQ(cards[0]->GetPortrait().GetSpecies(), 1);
        EXPECT_EQ(cards[1]->GetPortrait().GetSpecies(), -1) << "the random species";
        EXPECT_EQ(cards[1]->GetPortrait().GetSpeciesPictureName(), "SLOTSPECIES_RANDOM");
        EXPECT_TRUE(cards[1]->GetPortrait().DrawsSpeciesPicture());
        EXPECT_TRUE(cards[4]->GetPortrait().IsDead());
        EXPECT_TRUE(details->GetPlayerRows()[4]->IsDead());
        EXPECT_GT(details->GetPlayerRows()[4]->GetStrikeRect().width, 0);
        EXPECT_EQ(details->GetPlayerRows()[0]->GetStrikeRect().width, 0);
        Shoot(application, "savegame_cards");

        qvtest::ClickPanel(application, dialog->GetDoneButton());
        EXPECT_TRUE(RunFramesUntil(application, [&] { return screen.GetSaveDialog() == nullptr; }));
        (void)client;
    });
}
