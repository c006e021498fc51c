// Input the program pushes itself reaches the window's messages as a
// person's would, and its held keys count for the key-state polling.
#include "platform/SyntheticInput.h"
#include "platform/KeyState.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "HiddenWindow.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

namespace {

// Reads until the queue reports empty, reusing one message object and copying it on each push. The
// first call in a test throws away what creating the window queued, so the next call holds what
// came after it.
std::vector<platform::WindowMessage> Drain(platform::Window& window)
{
    std::vector<platform::WindowMessage> messages;
    platform::WindowMessage message;
    while (window.PeekMessage(message))
        messages.push_back(message);
    return messages;
}

// Compares the id and wParam and leaves out lParam, order and repeats, so several matches pass
// just as one does.
bool Has(const std::vector<platform::WindowMessage>& messages, uint32_t id, uint64_t wParam)
{
    for (const platform::WindowMessage& message : messages)
        if (message.message == id && message.wParam == wParam)
            return true;
    return false;
}

TEST(SyntheticInputTest, KeyNamesAndAWindowWithoutASystemWindow)
{
    EXPECT_EQ(platform::SyntheticKeyFromName("Ctrl"), SDLK_LCTRL);
    EXPECT_EQ(platform::SyntheticKeyFromName("Return"), SDLK_RETURN);
    EXPECT_EQ(platform::SyntheticKeyFromName("F6"), SDLK_F6);
    EXPECT_EQ(platform::SyntheticKeyFromName("No Such Key"), 0);
    EXPECT_EQ(platform::SyntheticKeyFromName(""), 0);
    // A window with no system behind it takes no system events.
    platform::Window bare;
    EXPECT_FALSE(platform::PushKey(bare, SDLK_RETURN, true));
    EXPECT_FALSE(platform::PushText(bare, "x"));
    EXPECT_FALSE(platform::PushMouseButton(bare, 1, 1, platform::SYNTHETIC_BUTTON_LEFT, true));
}

TEST(SyntheticInputTest, PushedKeysTextAndClicksArriveAsWindowMessagesAndHeldKeysCount)
{
    auto window = qvtest::CreateHiddenWindow("synthetic", 320, 240);
    if (!window)
        GTEST_SKIP() << "no video";
    // Nothing is read again until all the input is pushed, so the key-state checks in between see
    // what the pushes themselves recorded.
    Drain(*window);
    ASSERT_TRUE(platform::PushKey(*window, SDLK_LCTRL, true));
    ASSERT_TRUE(platform::PushKey(*window, SDLK_o, true));
    EXPECT_TRUE(platform::IsVirtualKeyDown(platform::VK_CONTROL));
    ASSERT_TRUE(platform::PushKey(*window, SDLK_o, false));
    // The text has 45 characters, while an SDL2 text event holds 32 bytes with its NUL, so it has
    // to be split over at least two events.
    ASSERT_TRUE(platform::PushText(*window, "Proof of a text longer than one event carries"));
    ASSERT_TRUE(platform::PushMouseButton(*window, 20, 30, platform::SYNTHETIC_BUTTON_LEFT, true));
    EXPECT_TRUE(platform::IsVirtualKeyDown(platform::VK_LBUTTON));
    ASSERT_TRUE(platform::PushMouseButton(*window, 20, 30, platform::SYNTHETIC_BUTTON_LEFT, false));
    ASSERT_TRUE(platform::PushKey(*window, SDLK_LCTRL, false));
    EXPECT_FALSE(platform::IsVirtualKeyDown(platform::VK_CONTROL));
    EXPECT_FALSE(platform::IsVirtualKeyDown(platform::VK_LBUTTON));

    const std::vector<platform::WindowMessage> messages = Drain(*window);
    EXPECT_TRUE(Has(messages, platform::WM_KEYDOWN, platform::VK_CONTROL));
    EXPECT_TRUE(Has(messages, platform::WM_KEYDOWN, 'O'));
    EXPECT_TRUE(Has(messages, platform::WM_KEYUP, 'O'));
    EXPECT_TRUE(Has(messages, platform::WM_KEYUP, platform::VK_CONTROL));
    // Joins the characters in queue order. The exact comparison fails on a lost or swapped piece
    // and also on a stray character from the O pressed while Ctrl was down.
    std::string typed;
    for (const platform::WindowMessage& message : messages)
        if (message.message == platform::WM_CHAR)
            typed += char(message.wParam);
    EXPECT_EQ(typed, "Proof of a text longer than one event carries");
    bool down = false, up = false;
    for (const platform::WindowMessage& message : messages) {
        // The position must match in the same message as the button, so a click at another place
        // does not count.
        down = down || (message.message == platform::WM_LBUTTONDOWN &&
                        message.lParam == platform::MakeLParam(20, 30));
        up = up ||
             (message.message == platform::WM_LBUTTONUP && message.lParam == platform::MakeLParam(20, 30));
    }
    EXPECT_TRUE(down);
    EXPECT_TRUE(up);
    // The key-state queries take no window, so a key left held could outlive this one and be seen
    // by a later test in the same process.
    platform::ReleaseSyntheticKeys();
}

} // namespace
