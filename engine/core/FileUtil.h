#pragma once
// Small file helpers: size, existence and checksum, a time stamp for file names,
// and a reproducible random pick among data files.
#include <cstdint>
#include <string>

// Size of the file on disk; 0 when it does not exist.
uint64_t GetFileSize(const char* path);
// True when the path is not empty and the file opens for reading on disk.
bool FileExists(const char* path);
// CRC-32 (zlib's, starting from 0) of the file read through the file system; 0
// with a warning when it does not load.
uint32_t ComputeFileCrc(const char* path);
// The local time as "YYYY-MM-DD-hh-mm".
std::string FormatTimestamp();
// Lists the data files matching pattern; false when there is none. When name is
// given, advances seed (seed * 1664525 + 1013904223, 32-bit) and picks the file
// at |seed| modulo the count (a name without directory).
bool PickRandomFile(std::string* name, const char* pattern, int32_t& seed);

// The nine characters a file name may not hold: \ / : * ? " < > |
const char* InvalidFileNameChars();
// True when name holds none of them (the empty name too).
bool IsValidFileName(const char* name);
// Creates every directory on path, each prefix in turn (either slash splits);
// with hasFileName the part after the last separator is a file and is left
// out. Existing directories stay. The path must stay inside the working
// folder: an absolute path or a ".." component is refused. False, with a log
// line, when the path is refused or a directory cannot be made.
bool CreateDirectories(const char* path, bool hasFileName);
