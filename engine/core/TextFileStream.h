#pragma once
// The readable text form of a labelled stream, used for text saved games.
//
// The file starts with "TXT" and a line feed. Each value is one line: the indent
// (tabs), the label (or nothing), a blank and the value. Objects are framed by
// "BEGIN" and "END" lines, preceded by a line holding the label alone when they
// have one. Files are binary: lines end with a single line feed.
//
// Reading works line by line with one line of look-ahead: a read whose label the
// current line lacks returns false and leaves that line for the next read, so a
// loader can try a field that older files do not have. The stream fails
// (HasFailed) when an unlabelled read finds the data ended, when the last line
// lacks its line feed (the file was cut), when an object ends with the data
// before its END line, and when a value does not parse; a value that does not
// parse is still handed out as before (0 for a number, an empty or partial
// text), but the loader must not trust it.
//
// A labelled read that finds the data ended returns false without failing the
// stream, as for any absent label: optional fields may end a file. The saved
// game relies on it: its custom data table ("CDT") follows the game only when
// there is custom data. A cut between whole lines is caught all the same:
// inside an object by its missing END, at the top level by the caller, for
// whom a required field ("Summary", "Sim") is then missing.
//
// Writing goes to a temporary file that Close renames over the target only when
// every line was written, so an old file survives a failed or interrupted save.
#include "engine/core/IDataStream.h"
#include "platform/system/AtomicFileWriter.h"

#include <cstdint>
#include <cstdio>
#include <string>

class MemoryFile;

class TextFileStream : public IDataStream {
public:
    enum Mode { MODE_NONE, MODE_READ, MODE_WRITE };

    TextFileStream() = default;
    TextFileStream(const TextFileStream&) = delete;
    TextFileStream& operator=(const TextFileStream&) = delete;
    ~TextFileStream() override;

    // Takes over the caller's reference to file. False (and the file released)
    // when it does not begin with "TXT".
    bool OpenRead(MemoryFile* file);
    // Reads from a copy of the given bytes (same checks as OpenRead).
    bool OpenReadBuffer(const void* data, size_t size);
    // Starts the disk file for binary writing and writes the "TXT" line.
    bool OpenWrite(const char* path);
    // Releases the data, or puts the written file in place of the old one;
    // false (the old file kept) when any write failed.
    bool Close();
    Mode GetMode() const { return m_Mode; }

    bool ReadString(const char* label, char* buffer, size_t capacity) override;
    bool ReadBool(const char* label, bool& value) override;
    bool ReadFloat(const char* label, float& value) override;
    bool ReadInt(const char* label, int32_t& value, int bitCount = -1) override;
    bool ReadObject(const char* label, ISerializable* object) override;
    bool WriteString(const char* label, const char* text) override;
    bool WriteBool(const char* label, bool value) override;
    bool WriteFloat(const char* label, float value) override;
    bool WriteInt(const char* label, int32_t value, int bitCount = -1) override;
    bool WriteObject(const char* label, ISerializable* object) override;
    // Bytes are stored as a labelled line of hex digits after a "#".
    bool ReadBytes(const char* label, void* buffer, size_t count) override;
    bool WriteBytes(const char* label, const void* buffer, size_t count) override;
    bool UsesLabels() const override { return true; }

    int GetIndentLevel() const { return m_IndentLevel; }

private:
    bool BeginRead(const char* data, size_t size);
    bool WriteLine(const std::string& text);
    // Marks the stream failed, logging the first failure only.
    void Fail(const char* what, const char* label);
    // Moves the next line of the data into m_Line; false at the end of the data.
    bool ReadLine();
    // The value of the current line (reading the next one unless one is pending),
    // or null with the line left pending when the label does not match.
    const char* NextValue(const char* label);
    const char* MatchLabel(const char* line, const char* label);
    // Reads lines up to and including the "END" that closes the current object.
    void SkipToObjectEnd();

    Mode m_Mode = MODE_NONE;
    // Reading: the whole file and the offset of the next line.
    MemoryFile* m_pFile = nullptr;
    std::string m_Buffer;
    const char* m_pData = nullptr;
    size_t m_Size = 0;
    size_t m_Offset = 0;
    // Writing.
    AtomicFileWriter m_Writer;
    FILE* m_pDiskFile = nullptr;

    int m_IndentLevel = 0;
    std::string m_Line;
    bool m_bPending = false;
    // Set when the current line was not read because the data had ended.
    bool m_bAtEnd = false;
};

// Mode "r" or "rt" reads the file through the file system; "w" or "wt" writes
// it on disk (in place of the old file when the stream closes). Null when the
// mode is unknown or the file cannot be opened.
TextFileStream* CreateTextFileStream(const char* path, const char* mode);
// The reading side of CreateTextFileStream over a file already loaded; takes
// over the caller's reference.
TextFileStream* CreateTextFileStreamFromMemory(MemoryFile* file);
// True when the file, read through the file system, begins with "TXT".
bool IsTextFile(const char* path);
