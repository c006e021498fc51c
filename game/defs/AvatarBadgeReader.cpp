#include "game/defs/AvatarBadgeReader.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/SpeciesInfo.h"

#include <cstring>

namespace {

// The next token of the line, or false when the line has none left. An empty
// token counts as missing: the reader hands one back for a comment that ends
// the data, and an empty name or file would be of no use anyway.
bool NextToken(ScriptReader& reader, char (&token)[kScriptTextSize])
{
    return reader.ReadToken(token, sizeof(token)) == SCRIPT_OK && token[0] != '\0';
}

} // namespace

void ReadSpeciesTableLines(const char* owner, const std::string& fileName, const uint8_t* data, size_t size,
                           size_t tokenCount, std::vector<SpeciesTableLine>& out)
{
    ForEachScriptLine(fileName, data, size, [&](ScriptReader& reader, int lineNumber) {
        char token[kScriptTextSize];
        if (!NextToken(reader, token))
            return; // blank or comment line
        SpeciesTableLine entry;
        entry.m_LineNumber = lineNumber;
        if (!SpeciesFromName(token, &entry.m_Species)) {
            LogWarning("  [%s] unrecognized species\n", token);
            return;
        }
        while (entry.m_Tokens.size() < tokenCount && NextToken(reader, token))
            entry.m_Tokens.emplace_back(token);
        if (entry.m_Tokens.size() < tokenCount) {
            LogWarning("%s: %s line %d has %zu of %zu values after the species; entry dropped\n", owner,
                       fileName.c_str(), lineNumber, entry.m_Tokens.size(), tokenCount);
            return;
        }
        out.push_back(std::move(entry));
    });
}
