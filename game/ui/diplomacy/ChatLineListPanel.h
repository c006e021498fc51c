#pragma once
// A view of a chat log as rows: each line shows its speaker's avatar in a
// 32-pixel column and its text wrapped beside it in the line's colour. The
// panel keeps the newest 100 lines and follows new ones only while the
// reader stands at the end of the list, so scrolling back to read is never
// disturbed. The communication screen's chat page holds one, attached to
// the running game's chat log.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/List.h"
#include "engine/ui/Panel.h"
#include "engine/ui/StaticControl.h"
#include "game/strategy/client/ChatLog.h"

#include <cstdint>

class ChatLineList;

// One chat line: the avatar square (left empty without an avatar) and the text.
class ChatLineRow : public StaticControl {
public:
    ChatLineRow(const ChatLine& line, const ChatLineList& list);

    const ChatLine& GetLine() const { return m_Line; }
    bool HasAvatar() const { return m_bHasAvatar; }
    // The text's wrapped height beside the avatar column; at least the
    // avatar's height when there is one.
    int32_t GetPreferredHeight(int32_t width) const override;
    void Draw() override;

private:
    // The width the text wraps to in a row of the width.
    static int32_t TextWidth(int32_t width);

    ChatLine m_Line;
    const ChatLineList& m_List;
    Sprite m_Avatar;
    bool m_bHasAvatar = false;
};

// The rows from the top, each as high as it asks, a panel separation apart.
class ChatLineList : public List {
public:
    static constexpr int32_t kAvatarSize = 32;

    ChatLineList();
    int32_t LayoutRows(const Rect& rect) override;
    const Font& GetFont() const { return m_Font; }
    ChatLineRow* GetRow(int32_t index) const { return static_cast<ChatLineRow*>(GetItem(index)); }

private:
    Font m_Font;
};

class ChatLineListPanel : public Panel, public IChatLogView {
public:
    static constexpr int32_t kMaxRows = 100;

    ChatLineListPanel();
    ~ChatLineListPanel() override;

    void AddLine(const ChatLine& line) override;
    void OnResize(const Rect& rect) override;

    // The list shows its last row: the position and the panel's height reach its content's end.
    bool IsAtEnd();
    ChatLineList& GetList() { return m_List; }

private:
    ChatLineList m_List;
};
