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

#if defined(__SANITIZE_THREAD__)
// The thread-sanitized build (QV_SANITIZE=thread): a report fails the program
// (exit code 66). Tests that capture stderr also capture a report made
// meanwhile; TSAN_OPTIONS=log_path=<file> writes the reports to a file instead.
extern "C" const char* __tsan_default_options()
{
    return "second_deadlock_stack=1";
}

// Mesa's software renderer (swrast_dri.so, libgallium in later Mesa) starts its
// own rasteriser threads and orders them with its own futex-based primitives,
// which the sanitizer cannot see: it then takes the driver's destruction of
// its mutexes and condition variables for races with its threads. A report
// with a frame of the driver in either stack is dropped; every one seen was
// between the driver's own threads.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n"
           "race:libgallium\n";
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
