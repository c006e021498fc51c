#pragma once
// The one-line chat entry field. It remembers the last lines typed: Up shows
// an older one, Down a newer one and at the end the text that was there when
// browsing started. Both keys are always consumed, so they never move the
// focus or scroll what lies behind.
#include "engine/ui/EditBox.h"

#include <cstddef>
#include <deque>
#include <string>

class ChatInputLine : public EditBox {
public:
    static constexpr size_t kHistory = 20;
    static constexpr uint32_t kEditBoxFlags = 10;

    ChatInputLine();

    // Pushes the field's text onto the history when it is not empty.
    void Submit();
    bool OnKey(const KeyEventData& data) override;
    // Typing ends browsing: the next Up starts from the newest line again.
    void OnTextChanged() override;

    const std::deque<std::string>& GetHistory() const { return m_History; }
    // The history entry shown; the history's size while not browsing.
    size_t GetCursor() const { return m_Cursor; }

private:
    void PushHistory(const std::string& text);
    void ShowOlder();
    void ShowNewer();
    void ShowText(const std::string& text);

    std::deque<std::string> m_History;
    size_t m_Cursor = 0;
    std::string m_Saved;
    bool m_bBrowsing = false; // set while the field shows a history entry
};
