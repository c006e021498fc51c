#include "engine/ui/EditBox.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Timer.h"
#include "engine/ui/Checkbox.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "platform/Clipboard.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
// The repeat count of an event; a zero count still acts once.
int32_t RepeatCount(int32_t countBits)
{
    return std::max(countBits & 0xF, 1);
}

} // namespace

EditBox::EditBox(uint32_t style) : m_Text(this, style)
{
    SetWantsTextInput();
    if (!(style & EDIT_MULTILINE)) {
        m_ScrollBar.SetEnabled(false);
        return;
    }
    m_ScrollBar.SetParent(this);
    if (GUIResources* resources = GUIResources::Get())
        m_ScrollBar.SetAppearances(resources->GetScrollBarAppearance());
}

void EditBox::SetTextAndValue(const std::string& text, bool notify)
{
    m_bNotifyChanges = notify;
    m_Text.SetText(text.size() > size_t(GetLimit()) ? text.substr(0, size_t(GetLimit())) : text);
    m_Length = int32_t(m_Text.GetText().size());
    m_Caret = m_Length;
    m_bNotifyChanges = true;
}

void EditBox::SetMaxLength(int32_t length)
{
    m_MaxLength = std::max(length, 0);
    if (m_Text.GetText().size() > size_t(GetLimit()))
        m_Text.SetText(m_Text.GetText().substr(0, size_t(GetLimit())));
    m_Length = int32_t(m_Text.GetText().size());
    m_Caret = std::min(m_Caret, m_Length);
}

void EditBox::SetExcludedChars(const char* characters)
{
    m_Excluded = characters ? characters : "";
}

void EditBox::SetBackgroundColour(const float colour[4])
{
    for (int i = 0; i < 4; ++i)
        m_Background[i] = colour[i];
}

bool EditBox::IsCharAllowed(char character, char* insert) const
{
    const unsigned char code = static_cast<unsigned char>(character);
    if (m_Text.HasStyle(EDIT_SUBMIT) && character == '\r')
        return false;
    char out = character;
    if (code >= 32 && code <= 126) {
        // Printable: taken unchanged.
    } else if (m_Text.HasStyle(EDIT_MULTILINE) && character == '\r') {
        out = '\n';
    } else {
        return false;
    }
    const bool underscore = out == '_';
    if (m_Text.HasStyle(EDIT_LETTERS_DIGITS | EDIT_LETTERS_DIGITS_UNDERSCORE) && !IsLetter(out) &&
        !IsDigit(out) && !(underscore && m_Text.HasStyle(EDIT_LETTERS_DIGITS_UNDERSCORE)))
        return false;
    if (m_Text.HasStyle(EDIT_LETTERS | EDIT_LETTERS_UNDERSCORE) && !IsLetter(out) &&
        !(underscore && m_Text.HasStyle(EDIT_LETTERS_UNDERSCORE)))
        return false;
    if (m_Text.HasStyle(EDIT_DIGITS) && !IsDigit(out))
        return false;
    if (m_Text.HasStyle(EDIT_FILE_NAME) && std::strchr(InvalidFileNameChars(), out) != nullptr)
        return false;
    if (m_Excluded.find(out) != std::string::npos)
        return false;
    if (insert)
        *insert = out;
    return true;
}

void EditBox::CopyToClipboard()
{
    if (m_Text.HasStyle(EDIT_PASSWORD))
        return;
    platform::SetClipboardText(m_Text.GetText());
}

void EditBox::PasteFromClipboard()
{
    std::string pasted;
    if (!platform::HasClipboardText() || !platform::GetClipboardText(&pasted))
        return;
    const int32_t room = std::max(GetLimit() - m_Length, 0);
    if (pasted.size() > size_t(room))
        pasted.resize(size_t(room));
    for (char& c : pasted) {
        // One refused character cancels the whole paste.
        if (!IsCharAllowed(c, &c))
            return;
    }
    SetTextAndValue(m_Text.GetText() + pasted, true);
}

void EditBox::ClampCaret()
{
    m_Length = int32_t(m_Text.GetText().size());
    m_Caret = std::clamp(m_Caret, 0, m_Length);
}

void EditBox::DeleteRange(int32_t first, int32_t end)
{
    if (end <= first)
        return;
    std::string text = m_Text.GetText();
    text.erase(size_t(first), size_t(end - first));
    m_Text.SetText(text);
    m_Length = int32_t(text.size());
}

void EditBox::OnTextLayoutChanged()
{
    m_ScrollBar.SetPageSize(GetRect().height);
    m_ScrollBar.SetLineStep(m_Text.GetFont().GetLineHeight());
    m_ScrollBar.SetRange(0, std::max(m_Text.GetTotalHeight() - 1, 0));
    if (!m_bInLayout) {
        // Lays the box out again with its own rectangle; guarded against recursion.
        m_bInLayout = true;
        OnResize(GetRect());
        m_bInLayout = false;
    }
    if (m_bNotifyChanges) {
        OnTextChanged();
        const EditBoxNotification note{0};
        NotifyParents(&note);
    }
}

void EditBox::OnResize(const Rect& rect)
{
    Rect textRect = rect;
    if (m_Text.HasStyle(EDIT_MULTILINE) && m_ScrollBar.GetParent() == this) {
        // The scroll bar's strip at the right edge, as wide as its track.
        const int32_t strip = std::min(Checkbox::GetBoxWidth(m_ScrollBar), std::max(rect.width, 0));
        textRect.width = rect.width - strip;
        m_ScrollBar.SetRect(Rect{rect.x + textRect.width, rect.y, strip, rect.height});
    }
    // Resizing lays the text out without a change notification.
    const bool notify = m_bNotifyChanges;
    m_bNotifyChanges = false;
    const bool guard = m_bInLayout;
    m_bInLayout = true;
    m_Text.SetRect(textRect);
    m_bInLayout = guard;
    m_bNotifyChanges = notify;
}

bool EditBox::OnNotify(Panel* sender, const void* data)
{
    // The scroll bar's position (not its code) becomes the text's scroll offset.
    if (sender == &m_ScrollBar && data)
        m_Text.SetScrollOffset(static_cast<const ScrollBarNotification*>(data)->m_Position);
    return true;
}

bool EditBox::OnEvent(const InputEvent& event)
{
    const int32_t type = int32_t(event.type);
    // With input disabled, focus, key, character and mouse events are swallowed.
    return !m_bInputEnabled && type >= 1 && type <= 7;
}

bool EditBox::OnChar(const CharacterEventData& data)
{
    char insert = 0;
    if (!IsCharAllowed(char(data.character), &insert))
        return true;
    const int32_t n = std::min(GetLimit() - m_Length, RepeatCount(data.countBits));
    if (n > 0) {
        std::string text = m_Text.GetText();
        text.insert(size_t(std::clamp(m_Caret, 0, int32_t(text.size()))), size_t(n), insert);
        m_Text.SetText(text);
        m_Caret += n;
    }
    ClampCaret();
    PlayUIEvent("UI_CHAT_CHARACTER");
    return true;
}

bool EditBox::OnKey(const KeyEventData& data)
{
    const bool down = data.action == KEY_ACTION_PRESSED;
    const bool pressed = down || data.action == KEY_ACTION_REPEAT;
    const bool ctrl = (GetModifierState() & MODIFIER_CTRL) != 0;
    const int32_t k = RepeatCount(data.countBits);
    switch (data.key) {
    case KEY_RETURN:
    case KEY_KP_ENTER:
        if (down && m_Text.HasStyle(EDIT_SUBMIT)) {
            OnSubmit();
            const EditBoxNotification note{1};
            NotifyParents(&note);
        }
        return true;
    case KEY_ESCAPE:
        if (PanelManager* manager = PanelManager::GetCurrent())
            manager->SetFocus(nullptr);
        return true;
    default:
        break;
    }
    if (ctrl) {
        switch (data.key) {
        case 'c':
            if (down)
                CopyToClipboard();
            return true;
        case 'v':
            if (down)
                PasteFromClipboard();
            return true;
        case 'x':
            if (down) {
                CopyToClipboard();
                SetTextAndValue("", true);
            }
            return true;
        case KEY_DELETE:
            if (down)
                SetTextAndValue("", true);
            return true;
        default:
            break;
        }
    }
    switch (data.key) {
    case KEY_LEFT:
        if (pressed)
            m_Caret = std::max(m_Caret - k, 0);
        return true;
    case KEY_RIGHT:
        if (pressed)
            m_Caret = std::min(m_Caret + k, m_Length);
        return true;
    case KEY_HOME:
        if (pressed)
            m_Caret = 0;
        return true;
    case KEY_END:
        if (pressed)
            m_Caret = m_Length;
        return true;
    case KEY_BACKSPACE:
        if (pressed) {
            const int32_t first = std::max(m_Caret - k, 0);
            const int32_t caret = m_Caret;
            m_Caret = first;
            DeleteRange(first, caret);
            ClampCaret();
        }
        return true;
    case KEY_DELETE:
        if (pressed) {
            DeleteRange(m_Caret, std::min(m_Caret + k, m_Length));
            ClampCaret();
        }
        return true;
    default:
        return false;
    }
}

bool EditBox::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.button != KEY_MOUSE_LEFT || data.up == 0)
        return false;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->SetFocus(this);
    return true;
}

bool EditBox::IsCaretBlinkOn(uint64_t ticks, int64_t frequency)
{
    const uint64_t half = uint64_t(std::max<int64_t>(frequency / 2, 1));
    return ticks % half < half / 2;
}

void EditBox::Draw()
{
    if (GUIResources* resources = GUIResources::Get())
        resources->DrawWhiteBlock(GetRect(), m_Background);
    std::string shown = m_Text.GetText();
    if (m_Text.HasStyle(EDIT_PASSWORD))
        shown.assign(shown.size(), '*');
    PanelManager* manager = PanelManager::GetCurrent();
    if (manager && manager->GetFocus() == this && IsCaretBlinkOn(GetTimerTicks(), GetTimerFrequency()))
        shown.insert(size_t(std::clamp(m_Caret, 0, int32_t(shown.size()))), 1, '_');
    m_Text.DrawCopy(shown);
}
