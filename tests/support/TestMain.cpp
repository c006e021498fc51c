// Entry point of every test program: the labels and constants of its
// libraries, headless defaults for SDL and OpenAL (kept when the caller set its
// own), then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(QV_TEST_NO_LEAK_CHECK)
// Mesa's drivers are unloaded before LeakSanitizer looks, so their leaks cannot
// be suppressed by name: programs that open a GL context skip the leak check.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

// Written by CMake: the label registration of this program's libraries.
void RegisterTestProgramLabels();

int main(int argc, char** argv)
{
    // The texts and constants of the libraries linked, as the game's start-up
    // registers them.
    RegisterTestProgramLabels();
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
