// The setup screens' frame and the name prompt: the button band at the
// bottom right, create asking for a name (or taking the tutorial's), only the
// open dialog's OK confirming, and blank names that never confirm.
#include "game/ui/controls/TitleBar.h"
#include "game/ui/setup/GameSetup.h"
#include "SetupPanelsRig.h"
#include "game/ui/setup/GameNameDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using setuptest::PressEnter;
using setuptest::TypeInto;
using GameSetupTest = setuptest::SetupPanelsRig;

// The smallest concrete setup screen. Apply accepts whatever it is given and the two settings
// hooks are empty, so no profile file plays a part and what the tests see comes from GameSetup
// itself.
class PlainSetup : public GameSetup {
public:
    explicit PlainSetup(IMainMenuHost& host) : GameSetup(host, 0, false, "New custom game") {}
    bool Apply(GameSetupParams&) override { return true; }
    void LoadSettings() override {}
    void SaveSettings() override {}
};

TEST_F(GameSetupTest, TheButtonsSitInABandAtTheBottomRight)
{
    PlainSetup setup(m_Host);
    // The expected layout uses the wider and the taller of the two buttons, measured at run time,
    // so the checks hold for whatever size the button art and font give.
    const int32_t w =
        std::max(setup.GetCreateButton().GetPreferredWidth(), setup.GetCancelButton().GetPreferredWidth());
    const int32_t h =
        std::max(setup.GetCreateButton().GetPreferredHeight(), setup.GetCancelButton().GetPreferredHeight());
    // The origin is off zero on purpose: a layout that forgot to add frame.x or frame.y would pass
    // at 0, 0.
    const Rect frame{30, 40, 400, 500};
    setup.SetRect(frame);
    const Rect& create = setup.GetCreateButton().GetRect();
    const Rect& cancel = setup.GetCancelButton().GetRect();
    // With 120-pixel buttons: create at x + 120, cancel at x + 260.
    EXPECT_EQ(create.x, frame.x + frame.width - 2 * w - 40);
    // The 40 taken off above is two gaps of 20, one between the buttons and one after Cancel. With
    // w = 120 the frame ends at 430, Create starts at 150, Cancel at 290, and Cancel ends at 410.
    EXPECT_EQ(cancel.x, create.x + w + 20);
    EXPECT_EQ(cancel.x + cancel.width, frame.x + frame.width - 20);
    EXPECT_EQ(create.width, w);
    // The band is 20 taller than the taller button and ends 12 above the frame's bottom. With h =
    // 30 it starts at 540 - 12 - 50 = 478, and a 30-pixel button sits at 488. Create's own height
    // is used below because the two may differ.
    const int32_t bandTop = frame.y + frame.height - 12 - (h + 20);
    EXPECT_EQ(create.y, bandTop + (h + 20 - create.height) / 2);
    EXPECT_EQ(setup.GetTitleBar().GetRect().x + setup.GetTitleBar().GetRect().width, frame.x + frame.width)
        << "the title reaches the right edge";
}

TEST_F(GameSetupTest, CreateAsksForANameAndOnlyTheOpenDialogConfirms)
{
    PlainSetup setup(m_Host);
    setup.SetParent(&m_Recorder);
    setup.SetRect(Rect{0, 0, m_Width, m_Height});
    setup.GetCreateButton().OnClick(0, 0, false);
    GameNameDialog* first = setup.GetNameDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRect().width, 400);
    EXPECT_EQ(first->GetEditBox().GetText(), "Tessaly") << "the profile's name to start with";
    EXPECT_EQ(first->GetEditBox().GetMaxLength(), 32);
    EXPECT_TRUE(first->IsModal());
    // Closing only queues the result. The screen lets go of its dialog when the result is
    // delivered, so the pointer must not be used after the next line.
    first->Close(0);
    DeliverDialogResults();
    EXPECT_EQ(setup.GetNameDialog(), nullptr);
    EXPECT_TRUE(m_Recorder.m_Codes.empty()) << "cancelling the dialog tells nobody";
    EXPECT_EQ(setup.GetGameName(), "");

    setup.OpenNameDialog();
    setup.GetNameDialog()->SetText("  Old Frontier ");
    // Close(1) is the confirming result, yet it is still undelivered when the next dialog opens.
    // If the screen took results from a dialog it no longer holds, "Old Frontier" would be
    // confirmed here.
    setup.GetNameDialog()->Close(1);
    // A second dialog before the first's result arrives: the first goes unheard.
    setup.OpenNameDialog();
    DeliverDialogResults();
    EXPECT_TRUE(m_Recorder.m_Codes.empty());
    ASSERT_NE(setup.GetNameDialog(), nullptr);
    setup.GetNameDialog()->SetText("  Deep Reach ");
    setup.GetNameDialog()->Close(1);
    DeliverDialogResults();
    EXPECT_EQ(m_Recorder.m_Codes, std::vector<int32_t>{GameSetup::OUTCOME_CONFIRMED});
    EXPECT_EQ(setup.GetGameName(), "Deep Reach") << "trimmed";

    m_Recorder.m_Codes.clear();
    setup.GetCancelButton().OnClick(0, 0, false);
    EXPECT_EQ(m_Recorder.m_Codes, std::vector<int32_t>{GameSetup::OUTCOME_CANCELLED});
    // The recorder belongs to the fixture and the screen is a local, so the screen is detached
    // before it is destroyed.
    setup.SetParent(nullptr);
}

TEST_F(GameSetupTest, BlankNamesNeverConfirmAndTheTutorialNeedsNoName)
{
    m_Host.m_ProfileName = "   ";
    PlainSetup setup(m_Host);
    setup.SetParent(&m_Recorder);
    setup.SetRect(Rect{0, 0, m_Width, m_Height});
    setup.GetCreateButton().OnClick(0, 0, false);
    GameNameDialog* dialog = setup.GetNameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->GetOKButton().IsEnabled()) << "a name of blanks";
    // Enter reaches the dialog through its edit box, not through the OK button, so a disabled
    // button alone would not stop a blank name.
    PressEnter(dialog->GetEditBox());
    DeliverDialogResults();
    EXPECT_EQ(setup.GetNameDialog(), nullptr) << "Enter closed it";
    EXPECT_TRUE(m_Recorder.m_Codes.empty()) << "as a cancel: no game without a name";
    EXPECT_EQ(setup.GetGameName(), "");

    setup.OpenNameDialog();
    dialog = setup.GetNameDialog();
    // Emptied first, since the dialog opens with the profile's blanks and the typed letters would
    // otherwise be added to them.
    dialog->SetText("");
    TypeInto(dialog->GetEditBox(), "Nova");
    EXPECT_TRUE(dialog->GetOKButton().IsEnabled()) << "typing enables OK";
    // 4 + 40 characters are cut to 32, leaving "Nova" and 28 of the x's.
    TypeInto(dialog->GetEditBox(), std::string(40, 'x'));
    EXPECT_EQ(dialog->GetEditBox().GetText().size(), 32u) << "no more than 32 characters";
    PressEnter(dialog->GetEditBox());
    DeliverDialogResults();
    EXPECT_EQ(m_Recorder.m_Codes, std::vector<int32_t>{GameSetup::OUTCOME_CONFIRMED});
    EXPECT_EQ(setup.GetGameName().substr(0, 4), "Nova");

    m_Recorder.m_Codes.clear();
    // Set on a screen that already exists: the tutorial flag is looked up when Create is clicked,
    // not when the screen is built.
    m_Host.m_bTutorial = true;
    setup.GetCreateButton().OnClick(0, 0, false);
    EXPECT_EQ(setup.GetNameDialog(), nullptr) << "no dialog in the tutorial";
    EXPECT_EQ(setup.GetGameName(), "Tutorial");
    EXPECT_EQ(m_Recorder.m_Codes, std::vector<int32_t>{GameSetup::OUTCOME_CONFIRMED});
    setup.SetParent(nullptr);
}

} // namespace
