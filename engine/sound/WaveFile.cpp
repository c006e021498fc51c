/*
 * Loads a whole sound file into memory and serves its sound bytes from there. Open copies the
 * file, then chooses by the name's ending: an .ogg file is decoded at once and its samples replace
 * the file's bytes, while any other is parsed as RIFF/WAVE, first the format and then the data
 * chunk. Both paths set the same start, end and read position, so Read works alike on either, and
 * ResetFile moves the read position back to the start.
 */
#include "engine/sound/WaveFile.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace {

uint32_t ReadLE(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    // Starts from the last byte, the most significant one: the bytes 0x10 0x27 give 0x2710, or
    // 10000.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

bool EndsWithOgg(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(tolower(c)); });
    return tail == ".ogg";
}

// Finds a chunk of the given id between from and end; its body offset and
// size come back. Chunks are padded to an even length.
bool FindChunk(const std::vector<uint8_t>& memory, size_t from, size_t end, const char* id, size_t* body,
               uint32_t* size)
{
    size_t at = from;
    while (at + 8 <= end) {
        // The stated size is returned without a check against the end, so the callers must bound
        // it themselves.
        const uint32_t chunkSize = ReadLE(&memory[at + 4], 4);
        if (memcmp(&memory[at], id, 4) == 0) {
            *body = at + 8;
            *size = chunkSize;
            return true;
        }
        // Summed in 64 bits so that a huge stated size cannot wrap around. A chunk at 12 with 5
        // bytes puts the next one at 12 + 8 + 5 + 1 = 26.
        const uint64_t next = uint64_t(at) + 8 + chunkSize + (chunkSize & 1);
        if (next > end)
            return false;
        at = size_t(next);
    }
    return false;
}

struct MemoryReader {
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At;
};

size_t ReadMemory(void* buffer, size_t size, size_t count, void* source)
{
    auto* reader = static_cast<MemoryReader*>(source);
    const size_t wanted = size * count;
    const size_t left = reader->m_Size - reader->m_At;
    const size_t taken = wanted < left ? wanted : left;
    // An empty file has no bytes to point at.
    if (taken > 0)
        memcpy(buffer, reader->m_Data + reader->m_At, taken);
    reader->m_At += taken;
    // Like fread, returns whole items rather than bytes.
    return size ? taken / size : 0;
}

} // namespace

bool WaveFile::Open(const std::string& name)
{
    Close();
    m_Format = WaveFormat();
    m_Name = name;
    FileSystem* fs = FileSystem::Get();
    if (!fs || !fs->Open(name))
        return false;
    const uint64_t length = fs->SizeCurrent();
    m_Memory.resize(size_t(length));
    const uint64_t got = length ? fs->ReadCurrent(m_Memory.data(), length) : 0;
    // Closed before the length check, so a short read leaves no file open either.
    fs->CloseCurrent();
    if (got != length) {
        LogWarning("WaveFile::Open: %s could not be read whole\n", name.c_str());
        m_Memory.clear();
        return false;
    }
    if (EndsWithOgg(name)) {
        if (!DecodeOgg()) {
            LogWarning("WaveFile::Open: %s is not an Ogg Vorbis stream of at most %u bytes of sound\n",
                       name.c_str(), kMaxWaveDataBytes);
            Close();
            return false;
        }
        return true;
    }
    if (!ReadFormat()) {
        LogWarning("WaveFile::Open: %s is not a RIFF/WAVE file with a format\n", name.c_str());
        Close();
        return false;
    }
    if (!ResetFile()) {
        LogWarning("WaveFile::Open: %s has no data chunk of at most %u bytes\n", name.c_str(),
                   kMaxWaveDataBytes);
        Close();
        return false;
    }
    return true;
}

bool WaveFile::ReadFormat()
{
    if (m_Memory.size() < 12 || memcmp(m_Memory.data(), "RIFF", 4) != 0 ||
        memcmp(&m_Memory[8], "WAVE", 4) != 0)
        return false;
    // The RIFF chunk ends where its size says, or at the end of the copy.
    const uint64_t riffEnd = uint64_t(8) + ReadLE(&m_Memory[4], 4);
    m_RiffEnd = size_t(std::min<uint64_t>(riffEnd, m_Memory.size()));
    size_t body = 0;
    uint32_t size = 0;
    // A format chunk needs at least 16 bytes, both by its stated size and within the RIFF chunk,
    // before the fields below may be read.
    if (!FindChunk(m_Memory, 12, m_RiffEnd, "fmt ", &body, &size) || size < 16 || body + 16 > m_RiffEnd)
        return false;
    const uint8_t* p = &m_Memory[body];
    WaveFormat format;
    format.m_FormatTag = uint16_t(ReadLE(p, 2));
    format.m_Channels = uint16_t(ReadLE(p + 2, 2));
    format.m_SamplesPerSec = ReadLE(p + 4, 4);
    format.m_AvgBytesPerSec = ReadLE(p + 8, 4);
    format.m_BlockAlign = uint16_t(ReadLE(p + 12, 2));
    format.m_BitsPerSample = uint16_t(ReadLE(p + 14, 2));
    if (format.m_FormatTag != kWaveFormatPcm) {
        // Other formats carry an extra size and that many bytes after the 16.
        if (size < 18 || body + 18 > m_RiffEnd)
            return false;
        format.m_ExtraSize = uint16_t(ReadLE(p + 16, 2));
        if (uint64_t(18) + format.m_ExtraSize > size || body + 18 + format.m_ExtraSize > m_RiffEnd)
            return false;
        format.m_Extra.assign(p + 18, p + 18 + format.m_ExtraSize);
    }
    m_Format = format;
    return true;
}

bool WaveFile::ResetFile()
{
    // Decoded samples have no chunks left to search, so only the read position moves.
    if (m_bDecoded) {
        m_ReadAt = m_DataStart;
        return true;
    }
    if (m_RiffEnd == 0)
        return false;
    size_t body = 0;
    uint32_t size = 0;
    if (!FindChunk(m_Memory, 12, m_RiffEnd, "data", &body, &size) || size > kMaxWaveDataBytes)
        return false;
    m_DataSize = size;
    m_DataStart = body;
    // A file cut short holds fewer bytes than the chunk states.
    m_DataEnd = size_t(std::min<uint64_t>(uint64_t(body) + size, m_Memory.size()));
    m_ReadAt = m_DataStart;
    return true;
}

bool WaveFile::Read(uint8_t* destination, uint32_t n, uint32_t* bytesRead)
{
    if (bytesRead)
        *bytesRead = 0;
    if (!destination || m_ReadAt > m_DataEnd)
        return false;
    // At the end of the data this is 0 and the call still returns true, so a caller sees the end
    // by the byte count.
    const size_t count = std::min<size_t>(n, m_DataEnd - m_ReadAt);
    if (count)
        memcpy(destination, &m_Memory[m_ReadAt], count);
    m_ReadAt += count;
    if (bytesRead)
        *bytesRead = uint32_t(count);
    return true;
}

void WaveFile::Close()
{
    m_Memory.clear();
    m_Memory.shrink_to_fit();
    m_DataSize = 0;
    m_bDecoded = false;
    m_RiffEnd = m_DataStart = m_DataEnd = m_ReadAt = 0;
}

bool WaveFile::DecodeOgg()
{
    MemoryReader reader{m_Memory.data(), m_Memory.size(), 0};
    // Without a seek callback the decoder treats the memory as a forward-only stream; without a
    // close callback it leaves the bytes to this object.
    ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return false;
    const vorbis_info* info = ov_info(&file, -1);
    std::vector<uint8_t> samples;
    char chunk[4096];
    int section = 0;
    long got = 0;
    // Stops once the limit is passed, so an oversized stream costs at most one extra chunk of 4096
    // bytes before the size test below refuses it.
    while ((got = ov_read(&file, chunk, sizeof(chunk), 0, 2, 1, &section)) > 0 &&
           samples.size() <= kMaxWaveDataBytes)
        samples.insert(samples.end(), chunk, chunk + got);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    ov_clear(&file);
    // A negative read result is a decoding error and refuses the whole file, even if samples came
    // before it.
    if (got < 0 || channels <= 0 || channels > 0xFFFF || rate <= 0 || samples.empty() ||
        samples.size() > kMaxWaveDataBytes)
        return false;
    m_Format = WaveFormat();
    m_Format.m_FormatTag = kWaveFormatPcm;
    m_Format.m_Channels = uint16_t(channels);
    m_Format.m_SamplesPerSec = uint32_t(rate);
    // Two bytes per sample and channel: stereo at 44100 Hz has a block of 4 bytes and 176400 bytes
    // per second.
    m_Format.m_BlockAlign = uint16_t(channels * 2);
    m_Format.m_AvgBytesPerSec = uint32_t(rate) * m_Format.m_BlockAlign;
    m_Format.m_BitsPerSample = 16;
    // The reader points into the old bytes, so they may be replaced only after ov_clear has
    // finished with the decoder.
    m_Memory = std::move(samples);
    m_DataSize = uint32_t(m_Memory.size());
    m_DataStart = 0;
    m_DataEnd = m_Memory.size();
    m_ReadAt = 0;
    m_bDecoded = true;
    return true;
}
