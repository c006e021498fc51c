/*
 * Turns labelled values into lines of text and back. A write builds one line and hands it to
 * WriteLine, which adds the indent and notes a failed write in m_bFailed; Close then looks at that
 * flag to commit or abandon the file. A read asks NextValue for the text after its label.
 * NextValue takes a line from ReadLine or reuses the pending one, and a read that finds no match
 * leaves the line pending for the next. Objects nest through BEGIN and END lines, and m_bFailed
 * stays set until the stream is opened again.
 */
#include "engine/core/TextFileStream.h"

#include "engine/core/FileSystem.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Carriage return counts as blank, so a line that ends in "\r\n" still matches its label and
// parses: ReadLine cuts at the line feed and leaves the '\r' on the line.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

const char* SkipBlanks(const char* p)
{
    while (*p && IsBlank(*p))
        ++p;
    return p;
}

// True when the first word of the line is exactly word.
bool FirstWordIs(const char* line, const char* word)
{
    const char* p = SkipBlanks(line);
    size_t length = strlen(word);
    return strncmp(p, word, length) == 0 && (p[length] == '\0' || IsBlank(p[length]));
}

bool HasTextHeader(const char* data, size_t size)
{
    return size >= 3 && data[0] == 'T' && data[1] == 'X' && data[2] == 'T';
}

// A null or empty label still gives the separating blank, so an unlabelled 5 is written as " 5".
// The reader skips leading blanks and sees the same value.
std::string LinePrefix(const char* label)
{
    std::string line = label ? label : "";
    line += ' ';
    return line;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Destroying the stream closes it, but the result is lost. A caller who must know whether a save
// succeeded calls Close first; the second Close then finds no disk file and does nothing more.
TextFileStream::~TextFileStream()
{
    Close();
}

// Starts reading after the three header bytes and the line ends that follow: for "TXT\nA 1\n"
// m_Offset becomes 4. The data is not copied, so it must stay in place until Close. Every piece of
// look-ahead state is reset here because Close leaves m_Line, m_bPending and m_bAtEnd as they
// were.
bool TextFileStream::BeginRead(const char* data, size_t size)
{
    if (!HasTextHeader(data, size)) {
        LogWarningLevel(2, "TextFileStream: data does not begin with TXT.\n");
        return false;
    }
    m_pData = data;
    m_Size = size;
    m_Offset = 3;
    while (m_Offset < m_Size && (m_pData[m_Offset] == '\r' || m_pData[m_Offset] == '\n'))
        ++m_Offset;
    m_Mode = MODE_READ;
    m_IndentLevel = 0;
    m_bFailed = false;
    m_bPending = false;
    m_bAtEnd = false;
    m_Line.clear();
    return true;
}

bool TextFileStream::OpenRead(MemoryFile* file)
{
    Close();
    if (!file)
        return false;
    // The file is stored before the check so that Close releases it when the header is wrong.
    m_pFile = file;
    if (!BeginRead(reinterpret_cast<const char*>(file->GetData()), file->GetSize())) {
        Close();
        return false;
    }
    return true;
}

bool TextFileStream::OpenReadBuffer(const void* data, size_t size)
{
    Close();
    m_Buffer.assign(static_cast<const char*>(data), size);
    if (!BeginRead(m_Buffer.data(), m_Buffer.size())) {
        Close();
        return false;
    }
    return true;
}

bool TextFileStream::OpenWrite(const char* path)
{
    Close();
    if (!path || !*path)
        return false;
    if (!m_Writer.Open(path)) {
        LogWarning("TextFileStream: cannot create %s.\n", path);
        return false;
    }
    // The FILE belongs to m_Writer; this is a borrowed pointer, which also tells Close that there
    // is a file to commit or abandon.
    m_pDiskFile = m_Writer.GetFile();
    m_Mode = MODE_WRITE;
    m_IndentLevel = 0;
    // The level and the flag are reset before the first line, since WriteLine indents by the one
    // and returns the other.
    m_bFailed = false;
    return WriteLine("TXT");
}

// Works on a stream in any mode and can be called twice. The result speaks of writing alone: a
// read stream returns true even when a read failed, so its loader has to ask HasFailed. m_bFailed
// is kept for that purpose.
bool TextFileStream::Close()
{
    bool ok = true;
    SafeRelease(m_pFile);
    m_Buffer.clear();
    m_pData = nullptr;
    m_Size = 0;
    m_Offset = 0;
    if (m_pDiskFile) {
        // Cleared before the commit, so a later Close or the destructor does not commit a second
        // time.
        m_pDiskFile = nullptr;
        if (m_bFailed)
            m_Writer.Abandon();
        else if (!m_Writer.Commit())
            m_bFailed = true;
        if (m_bFailed)
            LogWarning("TextFileStream: writing the file failed; the old file is kept.\n");
        ok = !m_bFailed;
    }
    m_Mode = MODE_NONE;
    return ok;
}

// ---------------------------------------------------------------- writing

bool TextFileStream::WriteLine(const std::string& text)
{
    if (!m_pDiskFile)
        return false;
    std::string line(m_IndentLevel > 0 ? m_IndentLevel : 0, '\t');
    line += text;
    line += '\n';
    if (fwrite(line.data(), 1, line.size(), m_pDiskFile) != line.size())
        m_bFailed = true;
    return !m_bFailed;
}

// The line feed has to be escaped because ReadLine cuts the data at each one; a raw feed would
// split the value over two lines. A null text is written like an empty one and reads back as
// empty.
bool TextFileStream::WriteString(const char* label, const char* text)
{
    std::string line = LinePrefix(label);
    line += '"';
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '\b':
            line += "\\b";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\v':
            line += "\\v";
            break;
        case '\f':
            line += "\\f";
            break;
        case '\r':
            line += "\\r";
            break;
        // Quotes and backslashes are escaped too, so that every text reads back
        // as it was written.
        case '"':
            line += "\\\"";
            break;
        case '\\':
            line += "\\\\";
            break;
        default:
            line += *p;
            break;
        }
    }
    line += '"';
    return WriteLine(line);
}

bool TextFileStream::WriteBool(const char* label, bool value)
{
    return WriteLine(LinePrefix(label) + (value ? "TRUE" : "FALSE"));
}

// For example 0.5 stays "0.500000", but 1e-7 would print as "0.000000" and read back as 0, so it
// is written as "1.00000001e-07". A NaN is unequal to itself; the second test accepts it when the
// text reads back as a NaN too.
bool TextFileStream::WriteFloat(const char* label, float value)
{
    // Six decimals where they give the value back exactly; otherwise enough
    // significant digits that reading restores the same float.
    char text[64];
    snprintf(text, sizeof(text), "%f", value);
    float back = strtof(text, nullptr);
    if (back != value && !(value != value && back != back))
        snprintf(text, sizeof(text), "%.9g", value);
    return WriteLine(LinePrefix(label) + text);
}

// bitCount has no effect in the text form: the full decimal number is written.
bool TextFileStream::WriteInt(const char* label, int32_t value, int bitCount)
{
    return WriteLine(LinePrefix(label) + std::to_string(value));
}

// With a label at level n, BEGIN and END stand at n+1 and the fields at n+2; without one they
// stand at n and n+1. Each increment needs its matching decrement. The results of the single lines
// are ignored because m_bFailed gathers them. A null object gives an empty BEGIN/END pair.
bool TextFileStream::WriteObject(const char* label, ISerializable* object)
{
    bool labelled = label && *label;
    if (labelled) {
        WriteLine(label);
        ++m_IndentLevel;
    }
    WriteLine("BEGIN");
    ++m_IndentLevel;
    if (object)
        object->Save(*this);
    --m_IndentLevel;
    WriteLine("END");
    if (labelled)
        --m_IndentLevel;
    return m_pDiskFile && !m_bFailed;
}

// Two digits a byte, high half first: 0x3A gives 3 and 10, written "3a". An empty array is the "#"
// alone, which ReadBytes accepts for a count of 0.
bool TextFileStream::WriteBytes(const char* label, const void* buffer, size_t count)
{
    if (!buffer && count > 0)
        return false;
    static const char kDigits[] = "0123456789abcdef";
    std::string line = LinePrefix(label);
    line += '#';
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    for (size_t i = 0; i < count; ++i) {
        line += kDigits[bytes[i] >> 4];
        line += kDigits[bytes[i] & 15];
    }
    return WriteLine(line);
}

// ---------------------------------------------------------------- reading

void TextFileStream::Fail(const char* what, const char* label)
{
    if (!m_bFailed)
        LogWarningLevel(2, "TextFileStream: %s: %s\n", what, label ? label : "");
    m_bFailed = true;
}

// The data has no terminating zero, so the search is bounded by the bytes left, and the line is
// copied to m_Line, where the C string functions can work on it. For "A 1\nB" the first call takes
// 3 characters and moves the offset to 4; the second finds no feed and fails the stream. Reaching
// the exact end returns false without a failure.
bool TextFileStream::ReadLine()
{
    m_Line.clear();
    if (!m_pData || m_Offset >= m_Size)
        return false;
    const char* start = m_pData + m_Offset;
    const void* feed = memchr(start, '\n', m_Size - m_Offset);
    if (!feed) {
        // The writer ends every line with a line feed: a last line without one
        // was cut, and its value may be cut with it.
        Fail("the data ends inside a line", nullptr);
        m_Offset = m_Size;
        return false;
    }
    size_t length = static_cast<size_t>(static_cast<const char*>(feed) - start);
    m_Line.assign(start, length);
    m_Offset += length + 1;
    return true;
}

// An "END" line matches no label, not even an empty one, so the reads of an object cannot run past
// its end. A label must match as a whole word: "Turn" does not match "TurnCount 3". The result
// points into the line, at the text just behind the label, and lasts until the next ReadLine.
const char* TextFileStream::MatchLabel(const char* line, const char* label)
{
    const char* value = nullptr;
    if (!FirstWordIs(line, "END")) {
        const char* p = SkipBlanks(line);
        if (!label || !*label) {
            value = p;
        } else {
            size_t length = strlen(label);
            if (strncmp(p, label, length) == 0 && (p[length] == '\0' || IsBlank(p[length])))
                value = p + length;
        }
    }
    if (!value && m_bWarnMissingLabel)
        LogWarningLevel(2, "TextFileStream: missing label: %s\n", label ? label : "");
    return value;
}

// With m_bPending set, the line in m_Line, or the end noted in m_bAtEnd, is used again instead of
// reading on. A miss sets it and a match clears it, which is how several reads can try the same
// line.
const char* TextFileStream::NextValue(const char* label)
{
    if (m_Mode != MODE_READ)
        return nullptr;
    if (!m_bPending)
        m_bAtEnd = !ReadLine();
    m_bPending = false;
    const char* value = nullptr;
    if (m_bAtEnd) {
        // Nothing is read in place of missing data. A labelled value may simply
        // be absent (optional trailing fields keep their defaults, as absent
        // labels do elsewhere); an unlabelled one must be there. A cut inside a
        // line or an object is caught where the line feed or END is missing.
        if (m_bWarnMissingLabel)
            LogWarningLevel(2, "TextFileStream: missing label: %s (end of data)\n", label ? label : "");
        if (!label || !*label)
            Fail("the data ends before", label);
    } else {
        value = MatchLabel(m_Line.c_str(), label);
    }
    // A caller who switches the warning off does so for one read; it is on again for the next.
    m_bWarnMissingLabel = true;
    if (!value)
        m_bPending = true;
    return value;
}

// True means that the label was found, not that the number was good. "12abc" gives 12 and
// "3000000000" gives 2147483647, and both fail the stream.
bool TextFileStream::ReadInt(const char* label, int32_t& value, int bitCount)
{
    const char* text = NextValue(label);
    if (!text)
        return false;
    char* end = nullptr;
    long long number = strtoll(text, &end, 10);
    bool valid = end != text && *SkipBlanks(end) == '\0' && number >= INT32_MIN && number <= INT32_MAX;
    if (end == text)
        number = 0;
    if (number > INT32_MAX)
        number = INT32_MAX;
    if (number < INT32_MIN)
        number = INT32_MIN;
    value = static_cast<int32_t>(number);
    if (!valid)
        Fail("not an integer", label);
    return true;
}

// The caller's value changes only when some number was parsed; text such as "abc" leaves it alone
// and fails the stream. Trailing text after a number keeps the number but fails too.
bool TextFileStream::ReadFloat(const char* label, float& value)
{
    const char* text = NextValue(label);
    if (!text)
        return false;
    char* end = nullptr;
    float number = strtof(text, &end);
    if (end != text)
        value = number;
    if (end == text || *SkipBlanks(end) != '\0')
        Fail("not a number", label);
    return true;
}

// The first letter decides, so "TRUE", "t" and "1" are all true. Any other text leaves the
// caller's value and fails the stream.
bool TextFileStream::ReadBool(const char* label, bool& value)
{
    const char* text = NextValue(label);
    if (!text)
        return false;
    char c = *SkipBlanks(text);
    if (c == '0' || c == 'F' || c == 'f')
        value = false;
    else if (c == '1' || c == 'T' || c == 't')
        value = true;
    else
        Fail("not a truth value", label);
    return true;
}

// Decodes up to the closing quote and ignores what follows it. Text longer than the buffer is cut
// without failing the stream: ten characters into a capacity of 8 give seven and the terminator.
bool TextFileStream::ReadString(const char* label, char* buffer, size_t capacity)
{
    const char* text = NextValue(label);
    if (!text)
        return false;
    std::string decoded;
    bool closed = false;
    const char* p = strchr(text, '"');
    if (p) {
        for (++p; *p; ++p) {
            char c = *p;
            if (c == '"') {
                closed = true;
                break;
            }
            // The test of p[1] keeps a backslash at the end of the line from stepping over the
            // terminator. The default case below returns the character itself, which covers the
            // escaped quote and backslash.
            if (c == '\\' && p[1]) {
                ++p;
                switch (*p) {
                case 'b':
                    c = '\b';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 'v':
                    c = '\v';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case 'r':
                    c = '\r';
                    break;
                default:
                    c = *p;
                    break;
                }
            }
            decoded += c;
        }
    }
    if (!closed)
        Fail("not a quoted text", label);
    if (buffer && capacity > 0) {
        size_t count = std::min(decoded.size(), capacity - 1);
        memcpy(buffer, decoded.data(), count);
        buffer[count] = '\0';
    }
    return true;
}

bool TextFileStream::ReadBytes(const char* label, void* buffer, size_t count)
{
    const char* text = NextValue(label);
    if (!text)
        return false;
    // Streams written before bytes were stored hold no such line; the line read
    // belongs to the next field and stays pending. So does a byte field of
    // another length, but one whose digits are damaged fails the stream.
    const char* p = SkipBlanks(text);
    bool valid = *p == '#';
    std::string bytes;
    if (valid) {
        ++p;
        while (valid && *p && !IsBlank(*p)) {
            int high = HexDigitValue(p[0]);
            // The second digit is looked at only when the first is valid. With an odd count, as in
            // "#3a4", the pair for '4' meets the terminator, which is no digit, and the field
            // counts as damaged.
            int low = high < 0 ? -1 : HexDigitValue(p[1]);
            valid = low >= 0;
            if (valid) {
                bytes += static_cast<char>(high * 16 + low);
                p += 2;
            }
        }
        if (!valid || *SkipBlanks(p) != '\0') {
            Fail("damaged byte field", label);
            valid = false;
        }
        valid = valid && bytes.size() == count;
    }
    if (!valid) {
        LogWarningLevel(2, "TextFileStream: no byte field of %u bytes: %s\n", static_cast<unsigned>(count),
                        label ? label : "");
        m_bPending = true;
        return false;
    }
    if (buffer && count > 0)
        memcpy(buffer, bytes.data(), count);
    return true;
}

// Looks at the pending line first, since the line that the object's Load could not match may be
// the END itself. Nested objects are counted: for the lines BEGIN, "X 1", END, END the depth goes
// 1, 1, 0, and the last END returns.
void TextFileStream::SkipToObjectEnd()
{
    int depth = 0;
    for (;;) {
        if (!m_bPending)
            m_bAtEnd = !ReadLine();
        if (m_bAtEnd) {
            // Keep the end in view so that later reads fail too.
            m_bPending = true;
            return;
        }
        m_bPending = false;
        const char* line = m_Line.c_str();
        if (FirstWordIs(line, "BEGIN")) {
            ++depth;
        } else if (FirstWordIs(line, "END")) {
            if (depth == 0)
                return;
            --depth;
        }
    }
}

// Without a label the line from NextValue is itself the BEGIN; with one, BEGIN is on the line
// after. A null object is passed over whole. The final result is false after any earlier failure
// of the stream too, because m_bFailed stays set.
bool TextFileStream::ReadObject(const char* label, ISerializable* object)
{
    // NextValue turns the warning back on: a quiet read stays quiet here too.
    const bool warn = m_bWarnMissingLabel;
    const char* text = NextValue(label);
    if (!text)
        return false;
    bool labelled = label && *label;
    if (labelled) {
        // The label line holds the label alone; the "BEGIN" line follows.
        if (*SkipBlanks(text) != '\0') {
            if (warn)
                LogWarningLevel(2, "TextFileStream: %s is not an object.\n", label);
            m_bPending = true;
            return false;
        }
        m_bAtEnd = !ReadLine();
    }
    if (m_bAtEnd || !FirstWordIs(m_Line.c_str(), "BEGIN")) {
        LogWarningLevel(2, "TextFileStream: object %s has no BEGIN line.\n", labelled ? label : "");
        // Without a label the line may simply be the next field; after the
        // object's own label line it can only be damage.
        if (labelled)
            Fail("an object without its BEGIN line", label);
        m_bPending = true;
        return false;
    }
    m_bPending = false;
    if (object)
        object->Load(*this);
    // Consume the object's "END", passing over any fields its Load did not read.
    SkipToObjectEnd();
    if (m_bAtEnd) {
        LogWarningLevel(2, "TextFileStream: object %s ends with the data.\n", labelled ? label : "");
        Fail("the data ends inside an object", labelled ? label : nullptr);
        return false;
    }
    return !m_bFailed;
}

// ---------------------------------------------------------------- files

TextFileStream* CreateTextFileStreamFromMemory(MemoryFile* file)
{
    TextFileStream* stream = new TextFileStream;
    if (!stream->OpenRead(file)) {
        delete stream;
        return nullptr;
    }
    return stream;
}

TextFileStream* CreateTextFileStream(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    if (strcmp(mode, "r") == 0 || strcmp(mode, "rt") == 0) {
        MemoryFile* file = nullptr;
        if (!LoadDataFile(path, file) || !file) {
            LogWarningLevel(2, "CreateTextFileStream: cannot load %s.\n", path);
            return nullptr;
        }
        return CreateTextFileStreamFromMemory(file);
    }
    if (strcmp(mode, "w") == 0 || strcmp(mode, "wt") == 0) {
        TextFileStream* stream = new TextFileStream;
        if (!stream->OpenWrite(path)) {
            delete stream;
            return nullptr;
        }
        return stream;
    }
    LogWarning("CreateTextFileStream: unknown mode %s.\n", mode);
    return nullptr;
}

// Loads the whole file to look at three bytes and releases it again. A file that cannot be loaded
// counts as not being text.
bool IsTextFile(const char* path)
{
    if (!path)
        return false;
    MemoryFile* file = nullptr;
    if (!LoadDataFile(path, file) || !file)
        return false;
    bool text = HasTextHeader(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
    file->Release();
    return text;
}
