#pragma once
// The numbered player colours, read at start-up from the colour file into the
// player colour table (GetPlayerColorTable): one colour a line, four integers
// id, red, green and blue (each taken modulo 256). The ids 0 (no colour) and
// 255 (a custom colour) are reserved.
#include <string>

class MemoryFile;

namespace PlayerColors {
inline constexpr const char* kFileName = "Data/Strategy/playercolors.txt";

// Reads the colour file through the file system into the table, replacing what
// it held; false only when the file cannot be opened (the table is left alone).
bool Load();
// Fills the table from a colour file already in memory, replacing what it held.
// A line with fewer than four numbers is dropped; a reserved id is warned about
// and dropped; a line whose id is already in the table is ignored.
void Read(const std::string& fileName, const MemoryFile& file);
// Empties the table.
void Clear();
} // namespace PlayerColors
