#include "game/strategy/server/SaveTransferCopy.h"

#include "engine/core/Log.h"
#include "game/strategy/model/AutosaveWorker.h"
#include "game/strategy/model/SlotPassword.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

namespace {

// The labels a saved game keeps passwords under: a player's and a slot's.
constexpr const char* kPasswordLabels[] = {"pswd", "Pwd"};
// More than any saved game holds: a bigger file is not one of ours.
constexpr size_t kMaxSaveBytes = size_t(512) << 20;
// A stored password is a hash or the marker, never longer than this.
constexpr uint32_t kMaxStoredPassword = 1024;

using Bytes = std::vector<uint8_t>;

bool IsTextSave(const Bytes& bytes)
{
    return bytes.size() >= 3 && memcmp(bytes.data(), "TXT", 3) == 0;
}

bool ReadRawFile(const std::string& path, Bytes& out)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    out.clear();
    uint8_t buffer[65536];
    size_t got = 0;
    bool ok = true;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) {
        if (out.size() + got > kMaxSaveBytes) {
            ok = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + got);
    }
    ok = !ferror(file) && ok;
    fclose(file);
    return ok;
}

// The uncompressed content of a compressed saved game.
bool ReadCompressed(const std::string& path, Bytes& out)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return false;
    out.clear();
    uint8_t buffer[65536];
    int got = 0;
    bool ok = true;
    while ((got = gzread(file, buffer, sizeof(buffer))) > 0) {
        if (out.size() + static_cast<size_t>(got) > kMaxSaveBytes) {
            ok = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + got);
    }
    ok = got >= 0 && ok;
    gzclose(file);
    return ok;
}

// Reads the saved game in its uncompressed form, once an automatic save
// still being written is on disk.
bool ReadSave(const std::string& path, Bytes& out, bool& outText)
{
    AutosaveWorker::Get().Wait();
    Bytes raw;
    if (!ReadRawFile(path, raw))
        return false;
    outText = IsTextSave(raw);
    if (outText) {
        out = std::move(raw);
        return true;
    }
    return ReadCompressed(path, out) && !out.empty();
}

uint32_t LoadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The text form: the value of a password line, or null for any other line.
// A line is its indent (tabs), its label, a blank and its value.
const char* TextPasswordValue(const std::string& line)
{
    size_t start = line.find_first_not_of('\t');
    if (start == std::string::npos)
        return nullptr;
    for (const char* label : kPasswordLabels) {
        const size_t length = strlen(label);
        if (line.size() > start + length && strncasecmp(line.c_str() + start, label, length) == 0 &&
            line[start + length] == ' ')
            return line.c_str() + start + length + 1;
    }
    return nullptr;
}

// Runs through the lines of a text saved game; with out, copies them with
// every password value emptied. Returns the number of passwords met.
int32_t ScrubText(const Bytes& in, Bytes* out)
{
    int32_t found = 0;
    size_t begin = 0;
    while (begin < in.size()) {
        size_t end = begin;
        while (end < in.size() && in[end] != '\n')
            ++end;
        const std::string line(in.begin() + static_cast<ptrdiff_t>(begin),
                               in.begin() + static_cast<ptrdiff_t>(end));
        const char* value = TextPasswordValue(line);
        std::string written = line;
        if (value && strcmp(value, "\"\"") != 0) {
            ++found;
            written = line.substr(0, static_cast<size_t>(value - line.c_str())) + "\"\"";
        }
        if (out) {
            out->insert(out->end(), written.begin(), written.end());
            if (end < in.size())
                out->push_back('\n');
        }
        begin = end + 1;
    }
    return found;
}

// The compressed form: fields start at multiples of 4 with their label's
// length and characters; a string value follows as its length and its
// characters, and the next field or object marker again starts at a multiple
// of 4. A stored password is a hash or the marker.
struct PasswordField {
    size_t m_ValueLength = 0; // where the value's length word is
    uint32_t m_Length = 0;
    size_t m_End = 0; // just past the value
};

bool MatchPasswordField(const Bytes& in, size_t offset, PasswordField& out)
{
    const uint32_t labelLength = LoadLE32(in.data() + offset);
    for (const char* label : kPasswordLabels) {
        const size_t length = strlen(label);
        if (labelLength != length || offset + 4 + length + 4 > in.size())
            continue;
        if (strncasecmp(reinterpret_cast<const char*>(in.data() + offset + 4), label, length) != 0)
            continue;
        const size_t valueLength = offset + 4 + length;
        const uint32_t stored = LoadLE32(in.data() + valueLength);
        if (stored == 0 || stored > kMaxStoredPassword || valueLength + 4 + stored > in.size())
            return false;
        const std::string text(reinterpret_cast<const char*>(in.data() + valueLength + 4), stored);
        if (!IsSlotPasswordHash(text) && text != kSlotPasswordPlaceholder)
            return false;
        out.m_ValueLength = valueLength;
        out.m_Length = stored;
        out.m_End = valueLength + 4 + stored;
        return true;
    }
    return false;
}

size_t AlignUp(size_t position)
{
    return (position + 3) & ~size_t(3);
}

int32_t ScrubCompressed(const Bytes& in, Bytes* out)
{
    int32_t found = 0;
    size_t copied = 0;
    size_t offset = 0;
    while (offset + 4 <= in.size()) {
        PasswordField field;
        if (!MatchPasswordField(in, offset, field)) {
            offset += 4;
            continue;
        }
        ++found;
        // Everything before the value's length stays; the value becomes empty
        // and the padding before the next field is made anew, so every later
        // field keeps its place modulo 4.
        const size_t next = std::min(AlignUp(field.m_End), in.size());
        if (out) {
            out->insert(out->end(), in.begin() + static_cast<ptrdiff_t>(copied),
                        in.begin() + static_cast<ptrdiff_t>(field.m_ValueLength));
            out->insert(out->end(), 4, 0);
            if (next < in.size())
                out->resize(AlignUp(out->size()), 0);
        }
        copied = next;
        offset = next;
    }
    if (out)
        out->insert(out->end(), in.begin() + static_cast<ptrdiff_t>(copied), in.end());
    return found;
}

bool WriteFile(const std::string& path, const Bytes& bytes, bool compressed)
{
    const std::string temp = path + ".tmp";
    bool ok = false;
    if (compressed) {
        gzFile file = gzopen(temp.c_str(), "wb");
        if (file) {
            ok = true;
            size_t done = 0;
            while (ok && done < bytes.size()) {
                const unsigned piece = static_cast<unsigned>(std::min<size_t>(bytes.size() - done, 1u << 20));
                ok = gzwrite(file, bytes.data() + done, piece) == static_cast<int>(piece);
                done += piece;
            }
            ok = gzclose(file) == Z_OK && ok;
        }
    } else {
        FILE* file = fopen(temp.c_str(), "wb");
        if (file) {
            ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            ok = fclose(file) == 0 && ok;
        }
    }
    std::error_code error;
    if (ok) {
        std::filesystem::rename(temp, path, error);
        ok = !error;
    }
    if (!ok)
        std::filesystem::remove(temp, error);
    return ok;
}

} // namespace

bool CopySaveWithoutPasswords(const std::string& source, const std::string& target)
{
    Bytes content;
    bool text = false;
    if (!ReadSave(source, content, text)) {
        LogWarning("CopySaveWithoutPasswords: cannot read the saved game %s\n", source.c_str());
        return false;
    }
    Bytes copy;
    copy.reserve(content.size());
    if (text)
        ScrubText(content, &copy);
    else
        ScrubCompressed(content, &copy);
    if (!WriteFile(target, copy, !text)) {
        LogWarning("CopySaveWithoutPasswords: cannot write %s\n", target.c_str());
        return false;
    }
    return true;
}

bool SaveHoldsPasswords(const std::string& path, bool& outReadable)
{
    Bytes content;
    bool text = false;
    outReadable = ReadSave(path, content, text);
    if (!outReadable)
        return false;
    return (text ? ScrubText(content, nullptr) : ScrubCompressed(content, nullptr)) > 0;
}
