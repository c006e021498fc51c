// The video functions the engine calls in place of SDL, headless (CTest sets
// the offscreen video driver).
#include "platform/GLContext.h"
#include "platform/KeyState.h"
#include "platform/Video.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

TEST(GLContextTest, ProbeLeavesNoContextAndAWindowMakesOneCurrent)
{
    std::string error = "stale";
    ASSERT_TRUE(CanCreateGLContext(3, 3, error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(HasCurrentGLContext());
    // Without the video system there are no modes and no keys.
    EXPECT_TRUE(GetScreenModes().empty());
    EXPECT_FALSE(IsVirtualKeyDown(VK_SHIFT));

    WindowDesc desc;
    desc.clientWidth = 64;
    desc.clientHeight = 48;
    desc.hidden = true;
    std::unique_ptr<Window> window = Window::Create(desc);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(HasCurrentGLContext());
    for (const ScreenMode& mode : GetScreenModes()) {
        EXPECT_GT(mode.width, 0);
        EXPECT_GT(mode.height, 0);
    }
    EXPECT_FALSE(IsVirtualKeyDown(VK_SHIFT));
    EXPECT_FALSE(IsVirtualKeyDown(VK_LBUTTON));
    window.reset();
    EXPECT_FALSE(HasCurrentGLContext());
}

TEST(GLContextTest, AnImpossibleVersionFailsWithTheReason)
{
    std::string error;
    EXPECT_FALSE(CanCreateGLContext(99, 0, error));
    EXPECT_NE(error, "");
    EXPECT_NE(GetLastErrorText(), nullptr);
}

} // namespace
