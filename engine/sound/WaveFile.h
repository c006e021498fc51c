#pragma once
// A sound file read whole through the game's file system and kept by the sound
// dictionary: a RIFF/WAVE file parsed in place, or an Ogg Vorbis file (a name
// ending ".ogg") decoded whole into 16-bit samples. The format is stored as
// the file gives it; whether the device can play it is decided when a buffer
// is made from it.
#include <cstdint>
#include <string>
#include <vector>

// The wave format record: the 16 bytes of a "fmt " chunk, the extra size and
// the extra bytes of non-PCM formats.
struct WaveFormat {
    uint16_t m_FormatTag = 0;
    uint16_t m_Channels = 0;
    uint32_t m_SamplesPerSec = 0;
    uint32_t m_AvgBytesPerSec = 0;
    uint16_t m_BlockAlign = 0;
    uint16_t m_BitsPerSample = 0;
    uint16_t m_ExtraSize = 0;
    std::vector<uint8_t> m_Extra;
};

constexpr uint16_t kWaveFormatPcm = 1;

// The most sample data one sound may hold (six minutes of 44.1 kHz 16-bit
// stereo and more): a file may state any size, and its buffer is made that big.
constexpr uint32_t kMaxWaveDataBytes = 64u << 20;

class WaveFile {
public:
    WaveFile() = default;
    ~WaveFile() { Close(); }
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Reads the whole file and its format; false (data size 0) when the file
    // is missing, short, or not a RIFF/WAVE with a "fmt " chunk of at least 16
    // bytes and a "data" chunk of at most kMaxWaveDataBytes (or not an Ogg
    // Vorbis stream that decodes to at most that many bytes). A file that is
    // there but refused is logged.
    bool Open(const std::string& name);
    // Parses the "fmt " chunk of the memory copy.
    bool ReadFormat();
    // Goes back to the first byte of sample data.
    bool ResetFile();
    // Copies at most n bytes of the sample data left after the read position;
    // the count of bytes copied goes to bytesRead.
    bool Read(uint8_t* destination, uint32_t n, uint32_t* bytesRead);
    void Close();

    const WaveFormat& GetFormat() const { return m_Format; }
    // Bytes of sample data as the "data" chunk states them.
    uint32_t GetDataSize() const { return m_DataSize; }
    const std::string& GetName() const { return m_Name; }

private:
    bool DecodeOgg();

    WaveFormat m_Format;
    uint32_t m_DataSize = 0;
    std::vector<uint8_t> m_Memory; // the file's bytes, or the decoded samples of an Ogg file
    size_t m_RiffEnd = 0;
    size_t m_DataStart = 0;
    size_t m_DataEnd = 0; // the end of the sample bytes present in the copy
    size_t m_ReadAt = 0;
    bool m_bDecoded = false; // the copy holds decoded Ogg samples, not a RIFF file
    std::string m_Name;
};
