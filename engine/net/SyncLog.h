#pragma once
// Sync logs: every simulated object walks its state in SyncLogState, returns the
// 32-bit wrapping sum of its values as a checksum, and writes each value into the
// current sync log. When logging is on the values go into gzip-compressed record
// files under "SyncLog/", alternating between <name>-A.sync and <name>-B.sync
// every swap interval of frames, so the last two stretches of frames are on disk.
// The files are kept after a sync error and deleted after a clean game.
//
// The writers are static and act on the current log (set by BeginFrame, cleared
// by EndFrame); they always return the value they were given, so the same code
// computes the checksum whether a file is written or not. Labels are told apart by
// the address of their text: pass string literals.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Mat4;

class SyncLog {
public:
    // Record tags of the file format (uncompressed content, little-endian).
    enum Tag : uint8_t {
        TAG_BEGIN_SCOPE = 0,
        TAG_END_SCOPE = 1,
        TAG_POINTER = 2,
        TAG_INT = 3,
        TAG_UINT = 4,
        TAG_BOOL = 5,
        TAG_TEXT = 6,
        TAG_END_OF_FILE = 7,
    };

    SyncLog();
    ~SyncLog();
    SyncLog(const SyncLog&) = delete;
    SyncLog& operator=(const SyncLog&) = delete;

    // Names the two files; opens nothing. The name may come from a peer: only its
    // base name is used, so the files always stay inside "SyncLog/".
    void Open(const char* name);
    void SetSwapInterval(int32_t frames);
    void BeginFrame(bool logging);
    void EndFrame();
    void CloseFiles();
    void DeleteFiles();

    const std::string& GetPathA() const { return m_PathA; }
    const std::string& GetPathB() const { return m_PathB; }
    bool IsEnabled() const { return m_bEnabled; }
    // Whether this frame's values go to a file: enabled, with a file open.
    // Values that only a written log wants need not be computed otherwise.
    bool IsWriting() const { return m_pCurrentFile && m_bEnabled; }
    // A state function may switch logging off for the rest of its walk.
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }

    static SyncLog* GetCurrent() { return s_pCurrent; }

    static void BeginScope(const char* label);
    static void EndScope();
    // Inline: a checksum walks the whole game through these, mostly with no
    // file to write, where each is only its value.
    static uint32_t LogPointer(uint32_t value, const char* label)
    {
        if (s_pCurrent && s_pCurrent->IsWriting())
            LogWord(TAG_POINTER, value, label);
        return value;
    }
    static int32_t LogInt(int32_t value, const char* label)
    {
        if (s_pCurrent && s_pCurrent->IsWriting())
            LogWord(TAG_INT, static_cast<uint32_t>(value), label);
        return value;
    }
    static uint32_t LogUInt(uint32_t value, const char* label)
    {
        if (s_pCurrent && s_pCurrent->IsWriting())
            LogWord(TAG_UINT, value, label);
        return value;
    }
    static bool LogBool(bool value, const char* label)
    {
        if (s_pCurrent && s_pCurrent->IsWriting())
            LogByte(TAG_BOOL, value ? 1 : 0, label);
        return value;
    }
    static void LogText(const char* text);

    // Runs a child's state function inside a scope labelled label and returns its
    // checksum. fn is any callable returning the child's checksum.
    template <typename Fn> static uint32_t LogChild(Fn&& fn, const char* label)
    {
        if (!s_pCurrent)
            return static_cast<uint32_t>(fn());
        bool saved = BeginChild(label);
        uint32_t result = static_cast<uint32_t>(fn());
        EndChild(result, saved);
        return result;
    }
    template <typename T> static uint32_t LogChild(uint32_t (T::*fn)(), T* child, const char* label)
    {
        return LogChild([&] { return (child->*fn)(); }, label);
    }

private:
    static SyncLog* Writer();
    static bool BeginChild(const char* label);
    static void EndChild(uint32_t result, bool savedEnabled);
    // The record of a value, written to the current log's file.
    static void LogWord(uint8_t tag, uint32_t value, const char* label);
    static void LogByte(uint8_t tag, uint8_t value, const char* label);

    bool OpenFile(void*& file, const std::string& path);
    void CloseFile(void*& file);
    uint16_t LabelIndex(const char* label);
    void Write(const void* bytes, unsigned length);
    void WriteLabelled(uint8_t tag, const char* label, const void* value, unsigned length);

    std::string m_PathA;
    std::string m_PathB;
    void* m_pFileA = nullptr; // gzFile
    void* m_pFileB = nullptr;
    int32_t m_SwapInterval = 1;
    void* m_pCurrentFile = nullptr;
    bool m_bEnabled = true;
    int32_t m_FrameCount = 0;
    std::vector<const char*> m_Labels;
    std::map<const char*, uint16_t> m_LabelIndex;
    bool m_bLabelOverflowReported = false;

    static SyncLog* s_pCurrent;
};

// Writes a signed record "dummy_checksum" holding the wrapping sum of the
// matrix's sixteen 32-bit words, and returns that sum.
uint32_t LogMatrixChecksum(const Mat4& matrix);
