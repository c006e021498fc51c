#pragma once
// The line reader shared by the avatar and badge tables. Both files hold one
// entry a line: a species name, then a fixed number of further tokens (name and
// image file; badges add a flag). Tokens follow the script format: white space
// separates them, quotes may hold blanks, "//" starts a comment.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SpeciesTableLine {
    int32_t m_Species = -1;
    int m_LineNumber = 0;              // from 1, for messages
    std::vector<std::string> m_Tokens; // the tokens after the species name
};

// Splits the text into lines and returns every complete entry line in file
// order. Blank and comment lines are passed over. A line whose first token is no
// species name logs "  [%s] unrecognized species" and is skipped whole, so its
// other tokens are never taken for the start of an entry; a line with fewer than
// tokenCount further tokens (or an empty one) is dropped with a warning that
// starts with owner. Reading always goes on with the next line.
void ReadSpeciesTableLines(const char* owner, const std::string& fileName, const uint8_t* data, size_t size,
                           size_t tokenCount, std::vector<SpeciesTableLine>& out);
