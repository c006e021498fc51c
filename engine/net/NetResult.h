#pragma once
// Network result codes with their printable names, and the packed version word
// that machines compare when they connect.
#include <cstddef>
#include <cstdint>

enum NetResult : int32_t {
    NET_OK = 0,
    NETERR_GENERIC = 2,
    NETERR_HOSTNOTREADY = 4,
    NETERR_INVALIDCONREQUEST = 5,
    NETERR_INVALIDGAMEDATA = 6,
    NETERR_INVALIDVERSION = 7,
    NETERR_INVALIDPASSWORD = 8,
    NETERR_GAMEFULL = 9,
    NETERR_NOCONNECTION = 10,
    NETERR_INVALIDADDRESS = 12,
    NETERR_TIMEDOUT = 13,
    NETERR_NATERROR = 14,
};

// Codes the network layer uses without a name of their own.
constexpr int32_t kNetStatusAwaitingReply = 1; // the host's loopback waits for its reply
constexpr int32_t kNetStatusNoConnection = 3;  // rejected without a readable reply
constexpr int32_t kNetStatusRemoteClosed = 11; // the other side closed the connection
constexpr int32_t kNetStatusLocalClosed = 15;  // this machine closed the connection

// "NET_OK", "NETERR_GAMEFULL", ...; "NETERR_???" for codes without a name.
const char* NetErrorName(int32_t code);

// Version word, from the lowest bit: release kind (3 bits: 1 beta test, 2 demo),
// edition code (5 bits), build type (8 bits: 0 none, 1 release, 2 debug),
// major (4 bits), minor (4 bits), build number (8 bits).
enum VersionReleaseKind : uint32_t { VERSION_PLAIN = 0, VERSION_BETATEST = 1, VERSION_DEMO = 2 };
enum VersionBuildType : uint32_t {
    VERSION_BUILD_NONE = 0,
    VERSION_BUILD_RELEASE = 1,
    VERSION_BUILD_DEBUG = 2
};

// The game's version number; the version word is built from it at start-up.
constexpr const char* kGameVersionText = "1.4.1";

uint32_t MakeVersionWord(uint32_t major, uint32_t minor, uint32_t build, uint32_t releaseKind,
                         uint32_t buildType, uint32_t edition = 0);
uint32_t GetVersionMajor(uint32_t version);
uint32_t GetVersionMinor(uint32_t version);
uint32_t GetVersionBuild(uint32_t version);
uint32_t GetVersionReleaseKind(uint32_t version);
uint32_t GetVersionEdition(uint32_t version);
uint32_t GetVersionBuildType(uint32_t version);

// Reads "major.minor.build", each number in C notation (0x hexadecimal, leading 0
// octal). Fails, writing nothing, for null text, fewer than three numbers, a
// major or minor outside 0-15 or a build outside 0-255. Null outputs are skipped.
bool ParseVersionNumbers(const char* text, int* major, int* minor, int* build);

// "[ver.]major.minor.build[-betatest|-demo][-release|-debug|-unsupported]", cut to
// fit the buffer and always terminated. Fails for a null buffer or a size below 2.
bool FormatVersion(uint32_t version, char* buffer, size_t size, bool withPrefix);
