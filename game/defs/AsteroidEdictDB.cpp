/*
 * Turns a stream of script tokens into a list of asteroid kinds and answers lookups by id, by
 * position and by cost. Load drops the old list, then parses kinds until one cannot be completed,
 * repairing negative or reversed counts before it stores them. The lookups hand out pointers into
 * the vector, so another Load makes earlier results invalid.
 */
#include "game/defs/AsteroidEdictDB.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The folder is cut off first, so a dot in a folder name cannot shorten the result: "a.b/Rock.x"
// gives "Rock", and "a.b/Rock" gives "Rock" too.
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Reads the kind's 14 tokens in file order; false when the file ends first.
bool ReadKind(ScriptReader& reader, AsteroidKind& kind)
{
    char token[kScriptTextSize];
    auto next = [&]() { return reader.ReadToken(token, sizeof(token)) == SCRIPT_OK; };
    auto integer = [&](int32_t& value) {
        if (!next())
            return false;
        // strtol gives 0 for text that is not a number, so such a token does not end the read; a
        // missing one does.
        value = static_cast<int32_t>(std::strtol(token, nullptr, 10));
        return true;
    };
    auto decimal = [&](float& value) {
        if (!next())
            return false;
        value = static_cast<float>(std::strtod(token, nullptr));
        return true;
    };
    auto text = [&](std::string& value) {
        if (!next())
            return false;
        value = token;
        return true;
    };
    // && runs from left to right and stops at the first failure, so this order is the column order
    // of the file. Moving a field here changes which token it and its neighbours receive.
    return integer(kind.m_Id) && integer(kind.m_Cost) && text(kind.m_Model) &&
           decimal(kind.m_ModelDistance) && decimal(kind.m_Health) && decimal(kind.m_PopulationDamage) &&
           decimal(kind.m_InfrastructureDamage) && text(kind.m_ExplosionEffect) &&
           text(kind.m_ExplosionSound) && decimal(kind.m_Spare) && integer(kind.m_FragmentKind) &&
           integer(kind.m_MinFragments) && integer(kind.m_MaxFragments) && integer(kind.m_SizeClass);
}

} // namespace

bool AsteroidEdictDB::Load(const std::string& path)
{
    m_Kinds.clear();
    m_Kinds.reserve(5);
    ScriptReader reader;
    if (reader.Open(path)) {
        for (;;) {
            AsteroidKind kind;
            if (!ReadKind(reader, kind))
                break;
            kind.m_ModelBase = BaseName(kind.m_Model);
            // Negative counts become 0 before the comparison below, so a minimum of -1 with a
            // maximum of -3 ends as 0 and 0 without a swap.
            kind.m_MinFragments = std::max(kind.m_MinFragments, 0);
            kind.m_MaxFragments = std::max(kind.m_MaxFragments, 0);
            kind.m_SizeClass = std::max(kind.m_SizeClass, 0);
            // A maximum below the minimum leaves no fragment count to draw from.
            if (kind.m_MaxFragments < kind.m_MinFragments) {
                LogWarning("AsteroidEdictDB: kind %d has at most %d fragments but at least %d; the two are "
                           "swapped.\n",
                           kind.m_Id, kind.m_MaxFragments, kind.m_MinFragments);
                std::swap(kind.m_MinFragments, kind.m_MaxFragments);
            }
            m_Kinds.push_back(std::move(kind));
        }
    }
    if (!m_Kinds.empty())
        return true;
    LogWarning("AsteroidEdictDB: Table is empty!\n");
    m_Kinds.emplace_back();
    return false;
}

const AsteroidKind* AsteroidEdictDB::FindById(int32_t id) const
{
    for (const AsteroidKind& kind : m_Kinds)
        if (kind.m_Id == id)
            return &kind;
    return nullptr;
}

bool AsteroidEdictDB::FindFrom(int32_t start, int32_t limit, const AsteroidKind*& outKind) const
{
    outKind = nullptr;
    const auto count = static_cast<int32_t>(m_Kinds.size());
    if (count == 0)
        return false;
    // % keeps the sign of the start, hence the added count and second modulo: with 5 kinds, -1
    // becomes 4 and 7 becomes 2.
    const int32_t first = ((start % count) + count) % count;
    for (int32_t i = 0; i < count; ++i) {
        const AsteroidKind& kind = m_Kinds[static_cast<size_t>((first + i) % count)];
        if (kind.m_Cost < limit) {
            outKind = &kind;
            return true;
        }
    }
    return false;
}

const AsteroidKind* AsteroidEdictDB::GetAt(int32_t index) const
{
    return index >= 0 && index < GetCount() ? &m_Kinds[static_cast<size_t>(index)] : nullptr;
}
