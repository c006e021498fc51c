/*
 * Takes a typed password and hands it to a sender callback as a network message.
 * SlotPasswordDialog does so on acceptance, with m_bAttempt choosing the message.
 * SlotPasswordRequestDialog stays open: OnNotify leads button clicks and the edit's codes to
 * Submit, which sends, marks the panel as submitting and empties the field. The button is enabled
 * only with text in the field and no submission under way, so a caller ends the wait with
 * SetSubmitting(false). Draw rebuilds the text from the deadline, the turns and a stopwatch, which
 * makes the time count down without a timer.
 */
#include "game/ui/setup/SlotPasswordDialogs.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditText.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

DECLARE_LOCALIZED_STRING(s_Submit, "LOBBY_BTNLABEL_SUBMIT");
DECLARE_LOCALIZED_STRING(s_Submitting, "LOBBY_BTNLABEL_SUBMITTING");
DECLARE_LOCALIZED_STRING(s_Title, "LOBBY_PASSWORDDLG_TITLE");
DECLARE_LOCALIZED_STRING(s_Required, "LOBBY_PASSWORDDLG_REQUIRED");
DECLARE_LOCALIZED_STRING(s_HowToMove, "LOBBY_PASSWORDDLG_HOWTOMOVE");
DECLARE_LOCALIZED_STRING(s_KickWarning, "LOBBY_PASSWORDDLG_KICKWARNING");
DECLARE_LOCALIZED_STRING(s_RemainingNTurns, "LOBBY_PASSWORDDLG_REMAINING_NTURNS");
// Registered with the others; the one-turn line without a time is not shown.
DECLARE_LOCALIZED_STRING(s_RemainingOneTurn, "LOBBY_PASSWORDDLG_REMAINING_ONETURN");
DECLARE_LOCALIZED_STRING(s_RemainingTimeNTurns, "LOBBY_PASSWORDDLG_REMAINING_TIME_NTURNS");
DECLARE_LOCALIZED_STRING(s_RemainingTimeOneTurn, "LOBBY_PASSWORDDLG_REMAINING_TIME_ONETURN");

namespace {

// Times up to this value count as run out.
constexpr float kTimeEpsilon = 1.1920929e-7f;

TextInputDialogDesc PasswordDesc(const char* prompt)
{
    TextInputDialogDesc desc;
    // Both colours are arrays of four floats and are copied whole.
    std::copy(g_PlayersetupBorderColor, g_PlayersetupBorderColor + 4, desc.m_BorderColor);
    std::copy(g_PlayersetupFillColor, g_PlayersetupFillColor + 4, desc.m_FillColor);
    desc.m_Prompt = prompt ? prompt : "";
    // Adds the character limit to the style flags the description already has.
    desc.m_EditStyle |= EDIT_LETTERS_DIGITS_UNDERSCORE;
    desc.m_MaxLength = SlotPasswordDialog::kMaxLength;
    return desc;
}

} // namespace

// --- SlotPasswordDialog ---

SlotPasswordDialog::SlotPasswordDialog(int32_t slot, bool attempt, const char* prompt,
                                       SlotPasswordSender sender)
    : TextInputDialog(PasswordDesc(prompt)), m_Slot(slot), m_bAttempt(attempt), m_Sender(std::move(sender))
{
}

bool SlotPasswordDialog::OnAccept()
{
    // Without a sender the dialog is still accepted and nothing is sent.
    if (!m_Sender)
        return true;
    if (m_bAttempt) {
        // The attempt carries no slot number; m_Slot goes out only with a new password.
        SNMSlotPWAttempt message;
        message.m_Password = GetText();
        m_Sender(message);
    } else {
        SNMSlotSetPW message;
        message.m_Slot = m_Slot;
        message.m_Password = GetText();
        m_Sender(message);
    }
    return true;
}

// --- SlotPasswordRequestDialog ---

std::string FormatRemainingTime(float seconds)
{
    // Adding 0.99 before the cut to an integer rounds up: 125.5 becomes 126 and shows as 2:06, and
    // 0.3 still shows as 0:01. Fractions below about 0.01 are dropped. Minutes do not roll over
    // into hours, so 3700 seconds give 61:40.
    const int32_t whole = seconds > kTimeEpsilon ? static_cast<int32_t>(seconds + 0.99f) : 0;
    char text[32];
    std::snprintf(text, sizeof(text), "%d:%02d", whole / 60, whole % 60);
    return text;
}

SlotPasswordRequestDialog::SlotPasswordRequestDialog(SlotPasswordSender sender)
    : m_Sender(std::move(sender)), m_Submit(s_Submit), m_Edit(EDIT_SUBMIT | EDIT_LETTERS_DIGITS_UNDERSCORE)
{
    SetResizeNotify(true);
    m_Title.SetParent(this);
    m_Title.SetMouseTransparent(true);
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetText(s_Title);
    m_Text.SetParent(this);
    m_Text.SetMouseTransparent(true);
    m_Text.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Text.GetTextBlock().SetAlignment(TextAlign(1, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    LoadTextBoxFont(m_Text, DefaultUIFontDesc(kTextFontHeight));
    m_Submit.SetParent(this);
    m_Edit.SetMaxLength(kMaxLength);
    m_Edit.SetParent(this);
    // The deadline and turns still have their "none" values here, so this is the explanation alone
    // and the clock is not read.
    m_Text.SetText(BuildText());
    // The field starts empty, which leaves the button disabled.
    UpdateSubmitButton();
}

SlotPasswordRequestDialog::~SlotPasswordRequestDialog()
{
    // The loop runs over a copy of the list, because detaching a child changes the panel's own
    // list. The children are members, so they have to be detached before they are destroyed.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void SlotPasswordRequestDialog::SetDeadline(float seconds, int32_t turns)
{
    m_Deadline = seconds;
    m_Turns = turns;
    // Restarted before the text is built. Otherwise the time elapsed since an earlier call would
    // be taken off the new deadline.
    m_Clock.Start();
    m_Text.SetText(BuildText());
}

std::string SlotPasswordRequestDialog::BuildText() const
{
    std::string text = std::string(s_Required) + "\n\n" + s_HowToMove + "\n\n" + s_KickWarning;
    const bool timed = m_Deadline != kNoDeadline;
    // One turn is not counted as a number. With 90 seconds, 3 turns pick the line with time and
    // turns, and 1 turn the one-turn line; without a deadline, 3 turns pick the turns line and 1
    // turn adds nothing.
    const bool counted = m_Turns != kNoTurns && m_Turns != 1;
    if (!timed && !counted)
        return text;
    // With a deadline of 90 and 30.5 seconds elapsed, 59.5 are left and the text says 1:00. Past
    // the deadline the difference is negative and gives 0:00.
    const std::string time =
        timed ? FormatRemainingTime(m_Deadline - m_Clock.GetElapsedSeconds()) : std::string();
    const std::string turns = std::to_string(std::max(m_Turns, 0));
    text += "\n";
    if (timed && counted)
        text += FormatToString(s_RemainingTimeNTurns, time.c_str(), turns.c_str());
    else if (timed)
        text += FormatToString(s_RemainingTimeOneTurn, time.c_str());
    else
        text += FormatToString(s_RemainingNTurns, turns.c_str());
    return text;
}

void SlotPasswordRequestDialog::SetSubmitting(bool submitting)
{
    // Logs changes of state only, so repeated calls with the same value stay quiet.
    if (submitting != m_bSubmitting)
        LogDebug(submitting ? "Player submitting password.\n" : "Player not submitting password.\n");
    m_bSubmitting = submitting;
    m_Submit.SetCaption(submitting ? s_Submitting : s_Submit);
    UpdateSubmitButton();
}

void SlotPasswordRequestDialog::UpdateSubmitButton()
{
    SetButtonEnabled(m_Submit, !m_Edit.GetText().empty() && !m_bSubmitting);
}

void SlotPasswordRequestDialog::Submit()
{
    if (m_Edit.GetText().empty())
        return;
    SNMSlotPWAttempt message;
    // The text has to be read before the field is emptied below.
    message.m_Password = m_Edit.GetText();
    if (m_Sender)
        m_Sender(message);
    SetSubmitting(true);
    // With the field empty the button stays disabled even after SetSubmitting(false), until
    // something is typed again.
    m_Edit.SetTextAndValue("", false);
    UpdateSubmitButton();
}

int32_t SlotPasswordRequestDialog::GetSubmitWidth() const
{
    // As wide as the wider caption, so that the button keeps its size.
    LCRButton probe(s_Submit);
    LCRButton busy(s_Submitting);
    return std::max(probe.GetPreferredWidth(), busy.GetPreferredWidth());
}

void SlotPasswordRequestDialog::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    const int32_t buttonWidth = GetSubmitWidth();
    const int32_t buttonHeight = m_Submit.GetPreferredHeight();
    // The bottom row is placed first, and the text gets what remains between it and the title.
    const int32_t bottom = inner.y + inner.height - buttonHeight;
    m_Submit.SetRect(Rect{inner.x + inner.width - buttonWidth, bottom, buttonWidth, buttonHeight});
    // 18 + 6 gives 24, so beside a button 30 high the field sits 3 lower than the button's top.
    const int32_t editHeight = kEditFontHeight + 6;
    m_Edit.SetRect(Rect{inner.x, bottom + (buttonHeight - editHeight) / 2,
                        std::max(0, inner.width - buttonWidth - s), editHeight});
    const int32_t textTop = inner.y + m_Title.GetLineHeight() + s;
    // With an inner height of 400, a title line of 48, a button of 30 and a separation of 8, the
    // text starts at 56 and is 370 - 8 - 56 = 306 high. It shrinks to 0 when there is no room.
    m_Text.SetRect(Rect{inner.x, textTop, inner.width, std::max(0, bottom - s - textTop)});
}

void SlotPasswordRequestDialog::Draw()
{
    m_Text.SetText(BuildText());
    // Later drawing covers earlier, so the fill comes first, then the border, then the black
    // ground of the edit field.
    GetThinBorderFillFrame(0).Draw(GetRect(), g_PlayersetupFillColor);
    GetThinBorderFrame().Draw(GetRect(), g_PlayersetupBorderColor);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GetEditBackgroundFrame().Draw(m_Edit.GetRect(), black);
}

bool SlotPasswordRequestDialog::OnNotify(Panel* sender, const void* data)
{
    // A notification without data is read as -1, which from the edit just refreshes the button.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Submit && code == CONTROL_NOTIFY_CLICKED) {
        Submit();
        return true;
    }
    if (sender == &m_Edit) {
        // Code 1 from the edit submits as a click on the button does; its other codes bring the
        // button in line with the text.
        if (code == 1)
            Submit();
        else
            UpdateSubmitButton();
        return true;
    }
    return false;
}

void RegisterSlotPasswordDialogsLabels()
{
    (void)s_RemainingOneTurn;
    // __FILE__ names this source file, so the call belongs in the file that declares the labels.
    // The cast above counts as a use of a string that is read nowhere else here.
    RegisterLabelsDeclaredIn(__FILE__);
}
