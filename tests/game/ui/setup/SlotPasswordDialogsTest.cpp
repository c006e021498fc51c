// The lobby's password dialogs, the fleet rename prompt and the timers dialog's
// query times: what typing may
// put in their fields, when OK or Submit is enabled, what they send, and the
// time and turns left that the password request shows.
#include "game/ui/setup/SlotPasswordDialogs.h"
#include "SetupPanelsRig.h"
#include "TestSupport.h"
#include "engine/core/IniSettings.h"
#include "engine/core/StringTable.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/ui/panels/FleetRenameDialog.h"
#include "game/ui/setup/TimersDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace slotpassworddialogstest {

using setuptest::PressEnter;
using setuptest::TypeInto;
using SlotPasswordDialogsTest = setuptest::SetupPanelsRig;

// Stands in for the network end of the dialogs. Password attempts and password settings go to
// separate lists, so a test can tell which of the two messages a dialog sent and how often. A
// message of another type is dropped without a record.
struct Sent {
    std::vector<std::string> m_Attempts;
    std::vector<std::pair<int32_t, std::string>> m_Sets;
    SlotPasswordSender Sender()
    {
        // The function captures this object's address, so a Sent must stay in place and outlive
        // every dialog that holds its sender. The tests declare it before the dialogs, and locals
        // are destroyed in reverse order.
        return [this](NetMessage& message) {
            if (auto* attempt = dynamic_cast<SNMSlotPWAttempt*>(&message))
                m_Attempts.push_back(attempt->m_Password);
            else if (auto* set = dynamic_cast<SNMSlotSetPW*>(&message))
                m_Sets.emplace_back(set->m_Slot, set->m_Password);
        };
    }
};

TEST(SlotPasswordTime, RemainingSecondsRoundUpAndStopAtZero)
{
    // Part seconds count as a whole one: 61.5 becomes 62 seconds, shown as 1:02, while an exact
    // 60.0 stays 1:00. Because of this, 0.2 still reads 0:01, and zero appears only when no time
    // is left.
    EXPECT_EQ(FormatRemainingTime(61.5f), "1:02");
    EXPECT_EQ(FormatRemainingTime(60.0f), "1:00");
    EXPECT_EQ(FormatRemainingTime(0.2f), "0:01");
    EXPECT_EQ(FormatRemainingTime(-3.0f), "0:00") << "a deadline already passed";
}

TEST_F(SlotPasswordDialogsTest, TheFleetNameRefusesFileNameCharactersAndBlanks)
{
    FleetRenameDialog dialog(nullptr);
    dialog.SetRect(Rect{0, 0, TextInputDialog::kWidth, dialog.ComputeHeight()});
    EXPECT_FALSE(dialog.GetOKButton().IsEnabled());
    TypeInto(dialog.GetEditBox(), "   ");
    EXPECT_FALSE(dialog.GetOKButton().IsEnabled()) << "blanks only";
    // The colon and the bar are dropped one by one while the rest of the text goes in. The three
    // blanks typed earlier stay in front, since blanks are refused only as the whole name, not as
    // part of it.
    TypeInto(dialog.GetEditBox(), "Red:Fleet|7");
    EXPECT_EQ(dialog.GetEditBox().GetText(), "   RedFleet7");
    EXPECT_TRUE(dialog.GetOKButton().IsEnabled());
    // The field already holds 12 characters, so 40 more run past the limit. The surplus is cut off
    // and what fits is kept.
    TypeInto(dialog.GetEditBox(), std::string(40, 'x'));
    EXPECT_EQ(dialog.GetEditBox().GetText().size(), size_t(FleetRenameDialog::kMaxLength));
}

TEST_F(SlotPasswordDialogsTest, ThePasswordPromptTakesLettersDigitsAndUnderscoresAndSendsToTheHost)
{
    Sent sent;
    // The second argument picks the message: false sets the password of slot 3, true (further
    // down) sends an attempt to enter with one.
    SlotPasswordDialog set(3, false, "Password:", sent.Sender());
    set.SetRect(Rect{0, 0, TextInputDialog::kWidth, set.ComputeHeight()});
    // The blank and the exclamation mark are filtered out, so eight typed characters leave six.
    // Unlike the fleet name, a password can't hold a blank anywhere.
    TypeInto(set.GetEditBox(), "ab c_9!x");
    EXPECT_EQ(set.GetEditBox().GetText(), "abc_9x");
    TypeInto(set.GetEditBox(), std::string(30, 'z'));
    EXPECT_EQ(set.GetEditBox().GetText().size(), size_t(SlotPasswordDialog::kMaxLength));
    EXPECT_TRUE(set.OnAccept());
    ASSERT_EQ(sent.m_Sets.size(), 1u);
    EXPECT_EQ(sent.m_Sets[0].first, 3);
    // What is sent is the text as the field holds it, after filtering and cutting, not the
    // characters that were typed.
    EXPECT_EQ(sent.m_Sets[0].second, set.GetEditBox().GetText());
    SlotPasswordDialog attempt(3, true, nullptr, sent.Sender());
    TypeInto(attempt.GetEditBox(), "guess");
    EXPECT_TRUE(attempt.OnAccept());
    EXPECT_EQ(sent.m_Attempts, std::vector<std::string>{"guess"});
    // The count is still one from the first dialog, which shows that the attempt did not also go
    // out as a setting.
    EXPECT_EQ(sent.m_Sets.size(), 1u);
}

TEST_F(SlotPasswordDialogsTest, TheRequestSubmitsOnceAndKeepsItsButtonWidth)
{
    StringTable::Load("Locale/English/Strings.csv");
    Sent sent;
    SlotPasswordRequestDialog request(sent.Sender());
    request.SetRect(Rect{0, 0, 500, 300});
    // Taken before anything is submitted, as the reference for the second layout below, when the
    // button has its other caption.
    const int32_t width = request.GetSubmitButton().GetRect().width;
    EXPECT_EQ(width, request.GetSubmitWidth());
    EXPECT_FALSE(request.GetSubmitButton().IsEnabled()) << "nothing typed";
    TypeInto(request.GetEdit(), "secret_1");
    EXPECT_TRUE(request.GetSubmitButton().IsEnabled());
    // Enter in the field does the work of the button: it sends the text once, empties the field
    // and puts the dialog into its submitting state.
    PressEnter(request.GetEdit());
    EXPECT_EQ(sent.m_Attempts, std::vector<std::string>{"secret_1"});
    EXPECT_TRUE(request.IsSubmitting());
    EXPECT_TRUE(request.GetEdit().GetText().empty());
    // Typing still reaches the field during a submission and only the button is held back. The
    // word left here is why the button is enabled again as soon as submitting ends.
    TypeInto(request.GetEdit(), "again");
    EXPECT_FALSE(request.GetSubmitButton().IsEnabled()) << "while submitting";
    request.SetRect(Rect{0, 0, 500, 300});
    EXPECT_EQ(request.GetSubmitButton().GetRect().width, width) << "the caption change keeps the size";
    request.SetSubmitting(false);
    EXPECT_TRUE(request.GetSubmitButton().IsEnabled());

    // No deadline and no turns: the explanation alone; with both, one more line.
    const std::string plain = request.BuildText();
    request.SetDeadline(61.5f, 3);
    const std::string timed = request.BuildText();
    // A zero result means that the timed text begins with the whole plain text, so the time and
    // turns are added after the explanation and don't replace it.
    EXPECT_EQ(timed.compare(0, plain.size(), plain), 0);
    EXPECT_NE(timed.find("1:02"), std::string::npos);
    EXPECT_NE(timed.find('3'), std::string::npos);
    request.SetDeadline(SlotPasswordRequestDialog::kNoDeadline, 1);
    EXPECT_EQ(request.BuildText(), plain) << "one turn and no deadline add nothing";
}

} // namespace slotpassworddialogstest

namespace timersdialogtest {

using TimersDialogTest = setuptest::SetupPanelsRig;

TEST_F(TimersDialogTest, TheQueryTimesAreSavedOnlyWhenTheyChange)
{
    const std::string profile = "Profile_Timers.ini";
    // The profile starts without a GameOptions section, so a value found there later can only have
    // been written by Apply.
    qvtest::WriteFile(profile, "[Identity]\nProfileName=Timers\n");
    TimersDialog dialog(nullptr, nullptr, profile);
    EXPECT_EQ(dialog.GetTitle().GetText().find('('), std::string::npos) << "nothing pending";
    // The defaults again: nothing is written.
    dialog.Apply();
    std::string value;
    // The last argument comes back when the key is missing. A marker that is no number keeps
    // "never written" apart from any stored time.
    ReadIniString(profile.c_str(), "GameOptions", "QueryTimeLimit", value, "<none>");
    EXPECT_EQ(value, "<none>");
    // A new answer time is kept and read back.
    dialog.GetTimersPanel().SetQueryBaseTime(60.0f);
    dialog.GetTimersPanel().SetQueryExtraTime(5.0f);
    dialog.Apply();
    // Reads through the profile name alone, without the dialog, so the values must have reached
    // the file.
    const TimersDialog::QueryTimes stored = TimersDialog::LoadQueryTimes(profile);
    EXPECT_FLOAT_EQ(stored.m_Limit, 60.0f);
    EXPECT_FLOAT_EQ(stored.m_Extra, 5.0f);
    // The bracket in the title marks a pending change. The same search found none when the dialog
    // was opened.
    dialog.SetTitle(true);
    EXPECT_NE(dialog.GetTitle().GetText().find('('), std::string::npos);
}

} // namespace timersdialogtest
