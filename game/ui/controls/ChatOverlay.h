#pragma once
// The newest chat lines over the bottom of the main screen's map: the
// newest at the bottom, each fully opaque for five seconds and fading out
// over the next ten; a line older than fifteen seconds ends the drawing, so
// older lines never show again. It only reads the chat log it is given.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <functional>

class ChatLog;

class ChatOverlay : public Panel {
public:
    static constexpr double kOpaqueSeconds = 5.0;
    static constexpr double kGoneSeconds = 15.0;
    static constexpr int32_t kLines = 4;

    ChatOverlay();
    // The running game's chat log, or none.
    void SetChatLog(const ChatLog* log) { m_pLog = log; }
    // The clock that ages the lines, in timer ticks (the engine's timer when unset).
    void SetTickSource(std::function<uint64_t()> source) { m_TickSource = std::move(source); }

    // 1 below five seconds, then (15 - age) / 10 clamped to 0..1.
    static float AlphaForAge(double seconds);
    int32_t GetLineHeight() const;
    // Four line heights of its font.
    int32_t GetPreferredHeight(int32_t width) const override;
    void Draw() override;
    // The lines the last draw showed.
    int32_t GetDrawnCount() const { return m_Drawn; }

private:
    const ChatLog* m_pLog = nullptr;
    std::function<uint64_t()> m_TickSource;
    Font m_Font;
    int32_t m_Drawn = 0;
};
