/*
 * Result codes become printable names here, and version numbers are packed into one 32-bit word,
 * unpacked, parsed from text and formatted. The getters mirror the shifts and masks of
 * MakeVersionWord, so a change to the layout must be made in both. FormatVersion reads the word
 * through those getters, and the limits in ParseVersionNumbers match the field widths.
 */
#include "engine/net/NetResult.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

const char* NetErrorName(int32_t code)
{
    switch (code) {
    case NET_OK:
        return "NET_OK";
    case NETERR_GENERIC:
        return "NETERR_GENERIC";
    case NETERR_HOSTNOTREADY:
        return "NETERR_HOSTNOTREADY";
    case NETERR_INVALIDCONREQUEST:
        return "NETERR_INVALIDCONREQUEST";
    case NETERR_INVALIDGAMEDATA:
        return "NETERR_INVALIDGAMEDATA";
    case NETERR_INVALIDVERSION:
        return "NETERR_INVALIDVERSION";
    case NETERR_INVALIDPASSWORD:
        return "NETERR_INVALIDPASSWORD";
    case NETERR_GAMEFULL:
        return "NETERR_GAMEFULL";
    case NETERR_NOCONNECTION:
        return "NETERR_NOCONNECTION";
    case NETERR_INVALIDADDRESS:
        return "NETERR_INVALIDADDRESS";
    case NETERR_TIMEDOUT:
        return "NETERR_TIMEDOUT";
    case NETERR_NATERROR:
        return "NETERR_NATERROR";
    default:
        return "NETERR_???";
    }
}

uint32_t MakeVersionWord(uint32_t major, uint32_t minor, uint32_t build, uint32_t releaseKind,
                         uint32_t buildType, uint32_t edition)
{
    // Each field is masked to its width, so a too large value wraps instead of spilling into its
    // neighbour: major 16 becomes 0. Version 1.4.1 with release kind 1, build type 2 and edition 0
    // gives 0x01410201.
    return (releaseKind & 7u) | ((edition & 31u) << 3) | ((buildType & 0xFFu) << 8) | ((major & 15u) << 16) |
           ((minor & 15u) << 20) | ((build & 0xFFu) << 24);
}

uint32_t GetVersionMajor(uint32_t version)
{
    return (version >> 16) & 15u;
}

uint32_t GetVersionMinor(uint32_t version)
{
    return (version >> 20) & 15u;
}

uint32_t GetVersionBuild(uint32_t version)
{
    // The build is the top byte, so the shift alone isolates it.
    return version >> 24;
}

uint32_t GetVersionReleaseKind(uint32_t version)
{
    return version & 7u;
}

uint32_t GetVersionEdition(uint32_t version)
{
    return (version >> 3) & 31u;
}

uint32_t GetVersionBuildType(uint32_t version)
{
    return (version >> 8) & 0xFFu;
}

namespace {

// One number as scanf's "%i" reads it; strtol keeps huge values defined.
bool ReadNumber(const char*& cursor, long& value)
{
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise look
    // like a failure here.
    errno = 0;
    // Base 0 picks the notation from the prefix: "10" is 10, "010" is 8 and "0x10" is 16. Leading
    // blanks and a sign are taken too.
    value = std::strtol(cursor, &end, 0);
    if (end == cursor || errno == ERANGE)
        return false;
    cursor = end;
    return true;
}

} // namespace

bool ParseVersionNumbers(const char* text, int* major, int* minor, int* build)
{
    if (!text)
        return false;
    long numbers[3];
    const char* cursor = text;
    // A dot must stand directly after the first and second numbers. Text after the third is not
    // looked at, so "1.4.1x" reads as 1.4.1.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (*cursor != '.')
                return false;
            ++cursor;
        }
        if (!ReadNumber(cursor, numbers[i]))
            return false;
    }
    // These are the limits of the 4, 4 and 8 bit fields, so accepted numbers pack without loss.
    // The check comes before the first output is written.
    if (numbers[0] < 0 || numbers[0] > 15 || numbers[1] < 0 || numbers[1] > 15 || numbers[2] < 0 ||
        numbers[2] > 255)
        return false;
    if (major)
        *major = static_cast<int>(numbers[0]);
    if (minor)
        *minor = static_cast<int>(numbers[1]);
    if (build)
        *build = static_cast<int>(numbers[2]);
    return true;
}

bool FormatVersion(uint32_t version, char* buffer, size_t size, bool withPrefix)
{
    if (!buffer || size < 2)
        return false;
    const char* kind = "";
    switch (GetVersionReleaseKind(version)) {
    case VERSION_BETATEST:
        kind = "-betatest";
        break;
    case VERSION_DEMO:
        kind = "-demo";
        break;
    default:
        break;
    }
    // An unknown build type is shown as unsupported, while an unknown release kind above adds no
    // text.
    const char* type = "-unsupported";
    switch (GetVersionBuildType(version)) {
    case VERSION_BUILD_NONE:
        type = "";
        break;
    case VERSION_BUILD_RELEASE:
        type = "-release";
        break;
    case VERSION_BUILD_DEBUG:
        type = "-debug";
        break;
    default:
        break;
    }
    // Text that does not fit is cut and still counts as success: size 4 turns "1.4.1" into "1.4".
    snprintf(buffer, size, "%s%u.%u.%u%s%s", withPrefix ? "ver." : "", GetVersionMajor(version),
             GetVersionMinor(version), GetVersionBuild(version), kind, type);
    buffer[size - 1] = '\0';
    return true;
}
