#pragma once
// Writes the tests' movie: a Matroska file of solid-colour frames (lossless
// FFV1, so colours read back exactly) with a sine tone as 16-bit PCM, through
// libavformat and libavcodec.
#include <cstdint>
#include <string>

namespace qvtest {

// The colour (0xRRGGBB) of frame i of the test movie: every frame differs.
inline uint32_t TestMovieColour(int frame)
{
    const uint32_t r = uint32_t(20 + frame * 9) & 0xFF;
    const uint32_t g = uint32_t(230 - frame * 8) & 0xFF;
    const uint32_t b = (frame % 2) ? 40u : 210u;
    return (r << 16) | (g << 8) | b;
}

struct TestMovieDesc {
    int width = 64;
    int height = 48;
    int frames = 24;
    int framesPerSecond = 24;
    bool withSound = true;
    double toneHz = 440.0;
    int sampleRate = 44100;
};

// False (with the reason in error) when the file cannot be written.
bool WriteTestMovie(const std::string& path, const TestMovieDesc& desc, std::string& error);

} // namespace qvtest
