#pragma once
// RIFF/WAVE files made by the tests themselves.
#include <cstdint>
#include <string>

namespace qvtest {

inline std::string LittleEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A RIFF/WAVE file of the given format fields around the sample bytes; the
// "fmt " chunk has fmtSize bytes (16 and up are the standard fields, zero-padded).
inline std::string MakeWavFile(const std::string& samples, int channels, int rate, int bits,
                               int formatTag = 1, uint32_t fmtSize = 16,
                               uint32_t statedDataSize = 0xFFFFFFFFu)
{
    const int blockAlign = channels * bits / 8;
    std::string fmt = LittleEndian(uint32_t(formatTag), 2) + LittleEndian(uint32_t(channels), 2) +
                      LittleEndian(uint32_t(rate), 4) + LittleEndian(uint32_t(rate * blockAlign), 4) +
                      LittleEndian(uint32_t(blockAlign), 2) + LittleEndian(uint32_t(bits), 2);
    fmt.resize(fmtSize, '\0');
    const uint32_t dataSize = statedDataSize == 0xFFFFFFFFu ? uint32_t(samples.size()) : statedDataSize;
    std::string body = "WAVE" + std::string("fmt ") + LittleEndian(fmtSize, 4) + fmt +
                       (fmtSize & 1 ? "\0" : "") + "data" + LittleEndian(dataSize, 4) + samples;
    return "RIFF" + LittleEndian(uint32_t(body.size()), 4) + body;
}

// A 20 ms 16-bit mono PCM WAV at 8000 Hz: the short sound of the interface tests.
inline std::string TinyWav()
{
    return MakeWavFile(std::string(320, '\x10'), 1, 8000, 16);
}

} // namespace qvtest
