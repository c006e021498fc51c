/*
 * Writes labelled values of each simulated frame into two alternating gzip files. BeginFrame makes
 * a log current and picks its file, the static writers append records to it, and EndFrame flushes
 * and clears the current log. Records carry a 16-bit label index instead of text; the label table
 * is written at the end, when a file is closed. With no file open the writers write nothing, so
 * checksums can be computed at the same calls either way.
 */
#include "engine/net/SyncLog.h"

#include "engine/core/LockstepMath.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/net/ByteOrder.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

SyncLog* SyncLog::s_pCurrent = nullptr;

namespace {

const char* const kSyncLogFolder = "SyncLog";
// Label indices are written as 16 bits; later labels share the last index.
constexpr size_t kMaxLabels = 0xFFFF;

// The last path component of a name that came from outside; empty when nothing
// usable is left.
std::string BaseName(const char* name)
{
    // "a/b" gives "b"; a null name, "a/" and "a/.." all give an empty string, which Open replaces
    // with "sync".
    std::string text = name ? name : "";
    size_t slash = text.find_last_of("/\\");
    if (slash != std::string::npos)
        text = text.substr(slash + 1);
    if (text == "." || text == "..")
        text.clear();
    return text;
}

} // namespace

SyncLog::SyncLog() = default;

SyncLog::~SyncLog()
{
    CloseFiles();
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

void SyncLog::Open(const char* name)
{
    std::string base = BaseName(name);
    if (base.empty() || base != (name ? name : "")) {
        LogWarningLevel(2, "SyncLog::Open(): log name reduced to \"%s\".\n",
                        base.empty() ? "sync" : base.c_str());
        if (base.empty())
            base = "sync";
    }
    m_PathA = std::string(kSyncLogFolder) + "/" + base + "-A.sync";
    m_PathB = std::string(kSyncLogFolder) + "/" + base + "-B.sync";
}

void SyncLog::SetSwapInterval(int32_t frames)
{
    // A zero interval would divide by zero when the frame's file is chosen.
    m_SwapInterval = frames > 0 ? frames : 1;
}

bool SyncLog::OpenFile(void*& file, const std::string& path)
{
    // A file already open is reused, so one file collects all frames of its stretch. A new open
    // uses "wb" and discards the file's previous content.
    if (file)
        return true;
    if (path.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directory(kSyncLogFolder, ec);
    gzFile handle = gzopen(path.c_str(), "wb");
    if (!handle) {
        LogWarningLevel(2, "SyncLog: cannot open %s.\n", path.c_str());
        return false;
    }
    file = handle;
    return true;
}

// Ends the file with the tag, the byte size of the label table, and the labels with their
// terminators. Labels "hp" and "x" take 3 + 2 = 5 bytes, so the header is 07 05 00 00 00. The
// table stays in memory afterwards, so indices remain valid for the next file.
void SyncLog::CloseFile(void*& file)
{
    if (!file)
        return;
    gzFile handle = static_cast<gzFile>(file);
    uint32_t total = 0;
    for (const char* label : m_Labels)
        total += static_cast<uint32_t>(std::strlen(label) + 1);
    uint8_t header[5];
    header[0] = TAG_END_OF_FILE;
    StoreLE32(header + 1, total);
    gzwrite(handle, header, sizeof(header));
    for (const char* label : m_Labels)
        gzwrite(handle, label, static_cast<unsigned>(std::strlen(label) + 1));
    gzclose(handle);
    if (m_pCurrentFile == file)
        m_pCurrentFile = nullptr;
    file = nullptr;
}

void SyncLog::BeginFrame(bool logging)
{
    s_pCurrent = this;
    m_bEnabled = true;
    m_pCurrentFile = nullptr;
    if (!logging) {
        CloseFiles();
    } else {
        // With an interval of 100, frames 0 to 99 go to A, 100 to 199 to B, and 200 starts A
        // afresh. Closing the other file first completes it with its label table. If opening
        // fails, m_pCurrentFile stays null and the frame goes unwritten.
        int32_t period = m_FrameCount / m_SwapInterval;
        if (period % 2 == 0) {
            CloseFile(m_pFileB);
            if (OpenFile(m_pFileA, m_PathA))
                m_pCurrentFile = m_pFileA;
        } else {
            CloseFile(m_pFileA);
            if (OpenFile(m_pFileB, m_PathB))
                m_pCurrentFile = m_pFileB;
        }
    }
    ++m_FrameCount;
}

void SyncLog::EndFrame()
{
    // The sync flush pushes the frame's compressed data out to the file, so finished frames can be
    // read even if the file is never closed properly.
    if (m_pCurrentFile)
        gzflush(static_cast<gzFile>(m_pCurrentFile), Z_SYNC_FLUSH);
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    // Undoes a SetEnabled(false) made during the frame.
    m_bEnabled = true;
    m_pCurrentFile = nullptr;
}

void SyncLog::CloseFiles()
{
    CloseFile(m_pFileA);
    CloseFile(m_pFileB);
    m_pCurrentFile = nullptr;
}

void SyncLog::DeleteFiles()
{
    CloseFiles();
    if (!m_PathA.empty())
        std::remove(m_PathA.c_str());
    if (!m_PathB.empty())
        std::remove(m_PathB.c_str());
}

// Looks labels up by pointer, so equal text at two addresses gets two entries. The pointers are
// read again when a file closes and must stay valid until then.
uint16_t SyncLog::LabelIndex(const char* label)
{
    auto found = m_LabelIndex.find(label);
    if (found != m_LabelIndex.end())
        return found->second;
    if (m_Labels.size() >= kMaxLabels) {
        if (!m_bLabelOverflowReported) {
            LogWarningLevel(2, "SyncLog: more than %zu labels.\n", kMaxLabels);
            m_bLabelOverflowReported = true;
        }
        // Indices run from 0 to 65534; once the table is full, each new label gets 65534.
        return static_cast<uint16_t>(kMaxLabels - 1);
    }
    uint16_t index = static_cast<uint16_t>(m_Labels.size());
    m_Labels.push_back(label);
    m_LabelIndex.emplace(label, index);
    return index;
}

void SyncLog::Write(const void* bytes, unsigned length)
{
    gzwrite(static_cast<gzFile>(m_pCurrentFile), bytes, length);
}

void SyncLog::WriteLabelled(uint8_t tag, const char* label, const void* value, unsigned length)
{
    // One tag byte, two index bytes and at most four value bytes. LogInt of 5 with label index 258
    // gives 03 02 01 05 00 00 00.
    uint8_t record[7];
    uint16_t index = LabelIndex(label ? label : "");
    record[0] = tag;
    record[1] = static_cast<uint8_t>(index);
    record[2] = static_cast<uint8_t>(index >> 8);
    std::memcpy(record + 3, value, length);
    Write(record, 3 + length);
}

SyncLog* SyncLog::Writer()
{
    return s_pCurrent && s_pCurrent->IsWriting() ? s_pCurrent : nullptr;
}

void SyncLog::BeginScope(const char* label)
{
    if (SyncLog* log = Writer()) {
        uint8_t none = 0;
        log->WriteLabelled(TAG_BEGIN_SCOPE, label, &none, 0);
    }
}

void SyncLog::EndScope()
{
    if (SyncLog* log = Writer()) {
        uint8_t tag = TAG_END_SCOPE;
        log->Write(&tag, 1);
    }
}

// A labelled 32-bit value, little-endian.
void SyncLog::LogWord(uint8_t tag, uint32_t value, const char* label)
{
    if (SyncLog* log = Writer()) {
        uint8_t bytes[4];
        StoreLE32(bytes, value);
        log->WriteLabelled(tag, label, bytes, 4);
    }
}

void SyncLog::LogByte(uint8_t tag, uint8_t value, const char* label)
{
    if (SyncLog* log = Writer())
        log->WriteLabelled(tag, label, &value, 1);
}

void SyncLog::LogText(const char* text)
{
    if (SyncLog* log = Writer()) {
        if (!text)
            text = "";
        // Text records have no label index; the terminating zero marks their end.
        uint8_t tag = TAG_TEXT;
        log->Write(&tag, 1);
        log->Write(text, static_cast<unsigned>(std::strlen(text) + 1));
    }
}

// Needs a current log, which LogChild checks first. The returned flag lets EndChild notice that
// the child changed it.
bool SyncLog::BeginChild(const char* label)
{
    BeginScope(label);
    return s_pCurrent->m_bEnabled;
}

void SyncLog::EndChild(uint32_t result, bool savedEnabled)
{
    // The child may have left or ended the frame; only a log still current matters.
    if (!s_pCurrent)
        return;
    // A child that switched logging off has left its values out, so the flag is restored first and
    // its checksum is then written in their place. This must precede EndScope, which would
    // otherwise write nothing and leave the scope open.
    if (s_pCurrent->m_bEnabled != savedEnabled) {
        s_pCurrent->m_bEnabled = savedEnabled;
        LogInt(static_cast<int32_t>(result), "checksum");
    }
    EndScope();
}

uint32_t LogMatrixChecksum(const Mat4& matrix)
{
    uint32_t sum = 0;
    // Adds the bit patterns as integers, not the floats, so no rounding enters the sum and
    // overflow simply wraps.
    for (float value : matrix.m)
        sum += lockstep::Bits(value);
    SyncLog::LogInt(static_cast<int32_t>(sum), "dummy_checksum");
    return sum;
}
