#pragma once
// The text entry field: takes the keyboard focus, inserts typed characters at
// a caret through a filter of style rules and an exclusion list, edits with
// the caret keys, copies, cuts and pastes through the clipboard, and notifies
// its ancestors: {code 0} when the text changes, {code 1} when Enter submits.
#include "engine/ui/EditText.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"

#include <cstdint>
#include <string>

// The notification an edit box offers its ancestors.
struct EditBoxNotification {
    int32_t m_Code = 0; // 0 text changed, 1 submitted
};

class EditBox : public Panel {
public:
    explicit EditBox(uint32_t style = 0);
    ~EditBox() override = default;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;
    bool OnKey(const KeyEventData& data) override;
    bool OnChar(const CharacterEventData& data) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    virtual void OnTextChanged() {}
    virtual void OnSubmit() {}

    EditText& GetEditText() { return m_Text; }
    const EditText& GetEditText() const { return m_Text; }
    const std::string& GetText() const { return m_Text.GetText(); }
    // Replaces the text (cut to the maximum length), caret at the end; notify
    // false keeps the change notification back for this call.
    void SetTextAndValue(const std::string& text, bool notify);
    // 0 (or less): no limit of the caller's; the box still stops at
    // kUnlimitedLength characters.
    void SetMaxLength(int32_t length);
    int32_t GetMaxLength() const { return m_MaxLength; }
    static constexpr int32_t kUnlimitedLength = 65536;
    void SetExcludedChars(const char* characters);
    void SetInputEnabled(bool enabled) { m_bInputEnabled = enabled; }
    void SetBackgroundColour(const float colour[4]);
    std::string& GetOwnerString() { return m_OwnerString; }
    int32_t GetCaret() const { return m_Caret; }

    // The filter: whether the character may be inserted, and what to insert.
    bool IsCharAllowed(char character, char* insert) const;
    void CopyToClipboard();
    void PasteFromClipboard();

    // A child only of a box made multi-line; its position scrolls the text.
    ScrollBar& GetScrollBar() { return m_ScrollBar; }

    // Whether the caret shows at a tick count: 0.25 s of every 0.5 s.
    static bool IsCaretBlinkOn(uint64_t ticks, int64_t frequency);

private:
    // The text object of an edit box: its layouts update the box.
    class BoxText : public EditText {
    public:
        BoxText(EditBox* owner, uint32_t style) : EditText(style), m_pOwner(owner) {}

    protected:
        void OnLayoutChanged() override { m_pOwner->OnTextLayoutChanged(); }

    private:
        EditBox* m_pOwner;
    };

    void OnTextLayoutChanged();
    int32_t GetLimit() const { return m_MaxLength > 0 ? m_MaxLength : kUnlimitedLength; }
    void ClampCaret();
    void DeleteRange(int32_t first, int32_t end);

    BoxText m_Text;
    bool m_bInputEnabled = true;
    float m_Background[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    ScrollBar m_ScrollBar;
    std::string m_OwnerString;
    int32_t m_MaxLength = 256;
    int32_t m_Caret = 0;
    int32_t m_Length = 0;
    bool m_bNotifyChanges = true;
    bool m_bInLayout = false;
    std::string m_Excluded;
};
