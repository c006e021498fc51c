#pragma once
// The lobby's two password dialogs: the prompt in which a slot's holder sets
// the slot's password or tries to take a slot that has one, and the panel
// that asks the local player for the password its slot needs, with the time
// and turns left before the host removes the player. Passwords go only to
// the host and are never logged.
#include "engine/core/Stopwatch.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextInputDialog.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>

class NetMessage;

// Where the dialogs' messages go: the strategy network client's sender.
using SlotPasswordSender = std::function<void(NetMessage&)>;

class SlotPasswordDialog : public TextInputDialog {
public:
    static constexpr int32_t kMaxLength = 20;

    // attempt: a try at the slot's password; otherwise the slot's new password.
    SlotPasswordDialog(int32_t slot, bool attempt, const char* prompt, SlotPasswordSender sender);
    // Sends SNMSlotPWAttempt (attempt) or SNMSlotSetPW with the typed text.
    bool OnAccept() override;

private:
    int32_t m_Slot;
    bool m_bAttempt;
    SlotPasswordSender m_Sender;
};

// "%d:%02d" of the time left, its seconds rounded up; 0:00 once it is gone.
std::string FormatRemainingTime(float seconds);

class SlotPasswordRequestDialog : public Panel {
public:
    static constexpr int32_t kTitleFontHeight = 48;
    static constexpr int32_t kTextFontHeight = 16;
    static constexpr int32_t kEditFontHeight = 18;
    static constexpr int32_t kMaxLength = 20;
    static constexpr float kNoDeadline = FLT_MAX;
    static constexpr int32_t kNoTurns = INT_MAX;

    explicit SlotPasswordRequestDialog(SlotPasswordSender sender);
    ~SlotPasswordRequestDialog() override;

    // Seconds from now (kNoDeadline: none) and turns left (kNoTurns: none).
    void SetDeadline(float seconds, int32_t turns);
    // The explanation with the time and turns left, as drawn.
    std::string BuildText() const;
    // The lobby refused the attempt.
    void SetSubmitting(bool submitting);
    bool IsSubmitting() const { return m_bSubmitting; }
    // Sends a non-empty typed password, then clears the field.
    void Submit();

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    EditBox& GetEdit() { return m_Edit; }
    LCRButton& GetSubmitButton() { return m_Submit; }
    TextBox& GetText() { return m_Text; }
    int32_t GetSubmitWidth() const;

private:
    void UpdateSubmitButton();

    SlotPasswordSender m_Sender;
    TextBox m_Title;
    TextBox m_Text;
    LCRButton m_Submit;
    EditBox m_Edit;
    bool m_bSubmitting = false;
    Stopwatch m_Clock;
    float m_Deadline = kNoDeadline;
    int32_t m_Turns = kNoTurns;
};
