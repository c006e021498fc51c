/*
 * Turns a tech script into a catalogue of techs, branches and groups that is searched by name or
 * index without regard to letter case. Build drives the work in a fixed order: a first pass
 * creates the named techs, sorting gives them their indices, and a second pass over the same text
 * fills in fields that may point to techs further down. Group requirements are then expanded,
 * requirement loops cut, branches named and sorted, and texts and families checked. The catalogue
 * owns its techs, branches and groups through unique_ptr, so the raw pointers in the sorted lists,
 * the name map and the techs themselves hold only while it lives.
 */
#include "game/defs/MasterTechTree.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringTable.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Species names as branch texts write them, in species index order.
const char* const kSpeciesNames[kTechSpeciesCount] = {"Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu"};

// Three letters each, because CheckFamilies compares them with the first three letters of a tech
// name when no family is given.
const char* const kFamilies[] = {"DRV", "SLD", "CCC", "IND", "BIO", "BAL", "NRG", "WAR", "TRP"};

// Shared by every catalogue in the process. It is read while a catalogue is being constructed, so
// it has to be set before that to have an effect.
MasterTechTree::SpriteNameTest s_SpriteNameTest = nullptr;

// The one ordering behind the sorted lists and their binary searches. Sorting and searching must
// both use it, or lower_bound would miss entries that exist.
bool LessNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The underscore is needed for tech names such as "IND_Root" and for the species key "_NPC". The
// cast keeps isalnum defined for characters with a negative char value.
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Compares everything from the first underscore on, so "IND_Root" is a root, while "IND_Root_2"
// and "IND_Old_Root" are not.
bool IsRootName(const std::string& name)
{
    const size_t underscore = name.find('_');
    return underscore != std::string::npos && strcasecmp(name.c_str() + underscore, "_Root") == 0;
}

// A whole number from a run of letters and digits: its leading digits, held to
// the range of a 32-bit integer.
int ParseInt(const std::string& value)
{
    // strtoll itself stops at the limits of long long, so even a very long run of digits reaches
    // the clamp as a large number: "4000000000" becomes 2147483647. Text without leading digits
    // gives 0.
    const long long parsed = strtoll(value.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(parsed, INT_MIN, INT_MAX));
}

} // namespace

void MasterTechTree::SetSpriteNameTest(SpriteNameTest test)
{
    s_SpriteNameTest = test;
}

MasterTechTree::MasterTechTree() : MasterTechTree(std::string(kFileName))
{
}

MasterTechTree::MasterTechTree(const std::string& path)
{
    ScriptReader reader;
    if (!reader.Open(path)) {
        LogWarning("MasterTechTree: Failed to open %s.\n", path.c_str());
        return;
    }
    Build(reader);
}

MasterTechTree::MasterTechTree(const std::string& name, MemoryFile* data)
{
    ScriptReader reader;
    reader.OpenMemory(name, data);
    Build(reader);
}

MasterTechTree::~MasterTechTree() = default;

// The steps depend on each other: indices need the sorted list, the second pass needs the name
// map, and loops can be looked for only when both direct and group requirements are in place.
void MasterTechTree::Build(ScriptReader& reader)
{
    LogPrint(3, "MasterTechTree ctor: Creating techs...\n");
    ReadNames(reader);

    LogPrint(4, "MasterTechTree: Sorting techs...\n");
    m_TechsByIndex.clear();
    for (const auto& tech : m_Techs)
        m_TechsByIndex.push_back(tech.get());
    // Stable, so techs whose names differ only in letter case, or not at all, stay in file order
    // and the first of them gets the lowest index.
    std::stable_sort(m_TechsByIndex.begin(), m_TechsByIndex.end(),
                     [](const Tech* a, const Tech* b) { return LessNoCase(a->m_Name, b->m_Name); });

    LogPrint(4, "MasterTechTree: Assigning tech IDs...\n");
    // From here on m_Index equals the position in m_TechsByIndex. GetTech and the colour table in
    // BreakCycles both rely on this.
    for (size_t i = 0; i < m_TechsByIndex.size(); ++i)
        m_TechsByIndex[i]->m_Index = static_cast<int32_t>(i);
    m_TechsByName.clear();
    // The map keys are views into each tech's m_Name, so a name must not change once it is
    // entered. emplace leaves an existing key alone, which makes the first tech of a repeated name
    // the one that is found.
    for (Tech* tech : m_TechsByIndex)
        m_TechsByName.emplace(tech->m_Name, tech);

    LogPrint(4, "MasterTechTree: Finalizing techs...\n");
    // The first pass has used up the reader, so the second has to start again from the top.
    reader.Seek(0);
    ReadFields(reader);
    // Must follow the whole second pass, since a group is complete only when the last tech has
    // been read, and must precede BreakCycles, since group members can close a loop too.
    ResolveGroupRequirements();
    BreakCycles();

    LogPrint(4, "MasterTechTree: Building branch names...\n");
    // FindBranch builds the same "from/to" text for its lookup, so the two have to change
    // together. The names must exist before the sort below, which orders by them.
    for (const auto& branch : m_Branches)
        branch->m_Name = branch->m_pFrom->m_Name + "/" + branch->m_pTo->m_Name;

    LogPrint(4, "MasterTechTree: Sorting branches...\n");
    m_BranchesByName.clear();
    for (const auto& branch : m_Branches)
        m_BranchesByName.push_back(branch.get());
    std::stable_sort(
        m_BranchesByName.begin(), m_BranchesByName.end(),
        [](const TechBranch* a, const TechBranch* b) { return LessNoCase(a->m_Name, b->m_Name); });

    ReportUnlocalized();
    CheckFamilies();
    LogPrint(4, "MasterTechTree: Done.\n");
}

// First pass: one tech per "tech" block, from its first "name".
void MasterTechTree::ReadNames(ScriptReader& reader)
{
    const std::string& file = reader.GetFileName();
    ScriptEntry entry;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        if (strcasecmp(entry.m_Key, "tech") != 0) {
            // Passes over the whole foreign block, so that nothing inside it, such as a nested
            // "tech", is taken for a top-level entry.
            reader.SkipBlock(1);
            continue;
        }
        Tech* tech = nullptr;
        // Declared outside the loop to tell its two exits apart: at a closing brace it is still
        // SCRIPT_OK and the next block is read, while at the end of the input or an error it is
        // not and the pass ends.
        int status;
        while ((status = reader.ReadEntry(entry)) == SCRIPT_OK) {
            if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
                break;
            if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
                // Without the skip, a "name" inside a sub-block would pass for the tech's own, and
                // the sub-block's end would be taken for the end of the tech.
                reader.SkipBlock(1);
                continue;
            }
            if (strcasecmp(entry.m_Key, "name") != 0)
                continue;
            // The pointer doubles as the mark that a name has been seen. A block without a name
            // therefore creates no tech at all.
            if (tech) {
                LogWarningLevel(2, "Ignoring second 'name' for tech %s in %s\n", tech->m_Name.c_str(),
                                file.c_str());
                continue;
            }
            auto created = std::make_unique<Tech>();
            created->m_Name = entry.m_Value;
            // The text key is the tech name behind a fixed prefix, as in "@TECHNAME_IND_Root".
            // ReportUnlocalized later takes a leading '@' in the result as a sign that no text was
            // found.
            created->m_DisplayName = Localize(("@TECHNAME_" + created->m_Name).c_str());
            created->m_Description = Localize(("@TECHDESC_" + created->m_Name).c_str());
            // Taken before the move empties the unique_ptr. The tech itself stays where it is when
            // m_Techs grows, so this pointer and those in m_RootTechs remain valid.
            tech = created.get();
            m_Techs.push_back(std::move(created));
            if (IsRootName(tech->m_Name))
                m_RootTechs.push_back(tech);
        }
        if (status != SCRIPT_OK)
            break;
    }
}

// Second pass: every other field, now that every tech exists.
void MasterTechTree::ReadFields(ScriptReader& reader)
{
    ScriptEntry entry;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        if (strcasecmp(entry.m_Key, "tech") != 0)
            reader.SkipBlock(1);
        else
            ReadTechFields(reader);
    }
}

// Called with the opening of the block already read, and reads up to and including its close. The
// tech is looked up by name, so two blocks of the same name both fill the tech that FindTech
// returns.
void MasterTechTree::ReadTechFields(ScriptReader& reader)
{
    const std::string file = reader.GetFileName();
    ScriptEntry entry;
    Tech* tech = nullptr;
    // Kept apart from the tech pointer, so that a name that was read but not found is not reported
    // as a missing name; the fields of such a block are dropped without a message.
    bool named = false;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            const bool known = strcasecmp(entry.m_Key, "strategy") == 0 ||
                               strcasecmp(entry.m_Key, "weapon") == 0 || strcasecmp(entry.m_Key, "ship") == 0;
            // A sub-block that comes before the name has no tech to go to and is skipped, like one
            // of an unknown kind.
            if (tech && known) {
                const std::string block = entry.m_Key;
                ReadSubBlock(reader, *tech, block.c_str());
            } else {
                reader.SkipBlock(1);
            }
            continue;
        }
        if (strcasecmp(entry.m_Key, "name") == 0) {
            if (!named) {
                named = true;
                tech = FindTech(entry.m_Value);
            } else {
                LogWarningLevel(2, "Ignoring second 'name' for tech %s in %s\n",
                                tech ? tech->m_Name.c_str() : "", file.c_str());
            }
            continue;
        }
        // The name has to come first in the block, since there is no tech to apply a field to
        // until it is read.
        if (!named) {
            LogWarningLevel(2, "Field '%s' precedes 'name' field and will be ignored in %s.\n", entry.m_Key,
                            file.c_str());
            continue;
        }
        if (tech)
            ApplyField(*tech, entry.m_Key, entry.m_Value, file);
    }
}

// Applies one key and value to the tech. Keys such as "allows", "requires" and "group" add up when
// repeated, while for single values such as "family" the last one stays. An unknown key is passed
// over without a message.
void MasterTechTree::ApplyField(Tech& tech, const char* key, const char* value, const std::string& file)
{
    const char* name = tech.m_Name.c_str();
    if (strcasecmp(key, "allows") == 0) {
        AddBranch(tech, value);
    } else if (strcasecmp(key, "requires") == 0) {
        // Each "requires" line becomes a requirement group of its own, here with a single tech in
        // it. Real techs are tried first, so a tech whose name starts with "grp_" wins over a
        // group.
        if (Tech* required = FindTech(value)) {
            tech.m_Requires.NewGroup();
            tech.m_Requires.AddTech(required);
        } else if (strncasecmp(value, "grp_", 4) == 0) {
            // The group may still gain members from techs further down, so only its name is noted,
            // without the four characters of the prefix: "grp_Lasers" is kept as "Lasers". As a
            // result, group requirements come after all direct ones in a tech's entries.
            m_PendingGroupRequirements[tech.m_Name].push_back(value + 4);
        } else {
            LogWarningLevel(
                2, "Ignoring 'requires' entry for %s. '%s' is not a valid tech or group.  (File: %s)\n", name,
                value, file.c_str());
        }
    } else if (strcasecmp(key, "option_cost") == 0) {
        // strtod gives 0 for text that is not a number, so that falls into the invalid case as
        // well. A cost of exactly 1 is also reported, and ends up as 1.
        const double cost = strtod(value, nullptr);
        if (cost > 1.0) {
            tech.m_OptionCost = static_cast<float>(cost);
        } else {
            LogWarningLevel(2, "Option %s cost modifier %g is invalid.  Must be > 1.\n", name, cost);
            tech.m_OptionCost = 1.0f;
        }
    } else if (strcasecmp(key, "group") == 0) {
        AddToGroup(tech, value);
    } else if (strcasecmp(key, "threat") == 0) {
        // Only 0 to 3 are taken. A value such as 4 leaves whatever threat the tech had before.
        const int threat = ParseInt(value);
        if (threat >= 0 && threat <= 3)
            tech.m_Threat = threat;
        else
            LogWarningLevel(2, "Ignoring threat for tech %s, %d is not a valid threat value.\n", name,
                            threat);
    } else if (strcasecmp(key, "unlock_explicitly") == 0) {
        ParseBool(value, tech.m_bUnlockExplicitly);
    } else if (strcasecmp(key, "salvageable") == 0) {
        ParseBool(value, tech.m_bSalvageable);
    } else if (strcasecmp(key, "type") == 0) {
        if (strcasecmp(value, "P") == 0)
            tech.m_Type = Tech::TYPE_P;
        else
            LogWarningLevel(2, "TechType %s is not recognized.\n", value);
    } else if (strcasecmp(key, "family") == 0) {
        tech.m_Family = value;
    }
}

// Called after the block's opening has been read, and consumes its close, so the caller goes on
// with the tech's next entry.
void MasterTechTree::ReadSubBlock(ScriptReader& reader, Tech& tech, const char* block)
{
    ScriptEntry entry;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            reader.SkipBlock(1);
            continue;
        }
        if (strcasecmp(block, "strategy") == 0) {
            const bool increase = strcasecmp(entry.m_Key, "inc") == 0;
            if (!increase && strcasecmp(entry.m_Key, "dec") != 0)
                continue;
            std::string text;
            // The label is stored below whether or not its text is found, but the text only when
            // it is. The label list can thus be longer than the text list, and the same position
            // in both need not mean the same entry.
            if (StringTable::Find(text, entry.m_Value)) {
                (increase ? tech.m_IncreaseTexts : tech.m_DecreaseTexts).push_back(text);
                tech.m_bHasStrategyTexts = true;
            } else {
                LogWarningLevel(2, "StringTable: String %s for %s not found.\n", entry.m_Value,
                                tech.m_Name.c_str());
            }
            (increase ? tech.m_IncreaseLabels : tech.m_DecreaseLabels).push_back(entry.m_Value);
        } else if (strcasecmp(block, "weapon") == 0) {
            // A tech holds one weapon file, so a later "filename" replaces an earlier one; ship
            // sections, in contrast, are collected.
            if (strcasecmp(entry.m_Key, "filename") == 0) {
                tech.m_bHasWeapon = true;
                tech.m_WeaponFileName = entry.m_Value;
            }
        } else if (strcasecmp(block, "ship") == 0) {
            if (strcasecmp(entry.m_Key, "section") == 0) {
                tech.m_bHasShip = true;
                tech.m_ShipSections.push_back(entry.m_Value);
            }
        }
    }
}

// The branch text: the target's name, then "key:value" parameters. Names and
// keys are runs of letters, digits and underscores; values are runs of letters
// and digits, so a sign or a point ends them.
void MasterTechTree::AddBranch(Tech& tech, const char* text)
{
    const std::string input = text ? text : "";
    size_t pos = 0;
    auto skipBlanks = [&]() {
        while (pos < input.size() && IsBlank(input[pos]))
            ++pos;
    };
    // Returns the run at pos and moves past it. The result is empty, and pos unmoved, when the
    // character there does not belong to a run.
    auto readRun = [&](bool underscores) {
        const size_t start = pos;
        while (pos < input.size() &&
               (underscores ? IsNameChar(input[pos]) : std::isalnum(static_cast<unsigned char>(input[pos]))))
            ++pos;
        return input.substr(start, pos - start);
    };

    // Filled in before the target is looked up. If the target turns out to be unknown, the early
    // return frees it and no list has seen it.
    auto branch = std::make_unique<TechBranch>();
    skipBlanks();
    const std::string target = readRun(true);
    for (;;) {
        skipBlanks();
        if (pos >= input.size())
            break;
        // Steps over stray punctuation one character at a time. Together with the key run below,
        // which takes at least one character, this makes each turn of the loop advance, so it
        // ends.
        if (!IsNameChar(input[pos])) {
            ++pos;
            continue;
        }
        const std::string key = readRun(true);
        skipBlanks();
        if (pos >= input.size() || input[pos] != ':')
            continue; // a key without a value is passed over
        ++pos;
        skipBlanks();
        // With "Human:12.5" the value is "12". The point is then skipped and the "5" is read as a
        // key without a value and passed over, so the odds are 0.12.
        const std::string value = readRun(false);
        if (strcasecmp(key.c_str(), "RP") == 0) {
            branch->m_ResearchCost = std::max(ParseInt(value), 0);
            continue;
        }
        // The position in kSpeciesNames is also the position in m_Odds, so the order of that table
        // must not change on its own.
        int species = -1;
        for (int i = 0; i < kTechSpeciesCount; ++i)
            if (strcasecmp(key.c_str(), kSpeciesNames[i]) == 0)
                species = i;
        if (species < 0) {
            LogWarningLevel(2, "Unknown 'allows' param '%s:%s' will be ignored for %s.\n", key.c_str(),
                            value.c_str(), tech.m_Name.c_str());
            continue;
        }
        // Odds are written as percentages and held as fractions: "75" becomes 0.75, and "150"
        // becomes 1.5 and is held to 1.
        const double odds = ParseInt(value) * 0.01;
        branch->m_Odds[species] = static_cast<float>(std::clamp(odds, 0.0, 1.0));
    }

    // The target may stand anywhere in the file, because the first pass has already entered every
    // tech name.
    Tech* to = FindTech(target);
    if (!to) {
        LogWarningLevel(2, "%s cannot allow %s.  %s not found.\n", tech.m_Name.c_str(), target.c_str(),
                        target.c_str());
        LogWarningLevel(2, "\"%s\" is not a valid branch string for tech %s\n", input.c_str(),
                        tech.m_Name.c_str());
        return;
    }
    branch->m_pFrom = &tech;
    branch->m_pTo = to;
    // The tech gets a plain pointer, taken before ownership moves to m_Branches. The branch has no
    // name until Build has read all fields.
    tech.m_Allows.push_back(branch.get());
    m_Branches.push_back(std::move(branch));
}

void MasterTechTree::AddToGroup(Tech& tech, const std::string& groupName)
{
    // Finds the group or the place where it belongs, so the list stays sorted after every
    // insertion and FindGroup can search it at any time. "lasers" and "Lasers" are one group,
    // spelled as it was first met.
    auto it = std::lower_bound(m_TechGroups.begin(), m_TechGroups.end(), groupName,
                               [](const std::unique_ptr<TechGroup>& g, const std::string& name) {
                                   return LessNoCase(g->m_Name, name);
                               });
    if (it == m_TechGroups.end() || strcasecmp((*it)->m_Name.c_str(), groupName.c_str()) != 0) {
        auto group = std::make_unique<TechGroup>();
        group->m_Name = groupName;
        it = m_TechGroups.insert(it, std::move(group));
    }
    (*it)->m_Members.push_back(&tech);
}

void MasterTechTree::ResolveGroupRequirements()
{
    // The map goes through tech names in order, but each tech's own group names stay in the order
    // the file gave them.
    for (const auto& [techName, groupNames] : m_PendingGroupRequirements) {
        Tech* tech = FindTech(techName);
        if (!tech)
            continue;
        for (const std::string& groupName : groupNames) {
            const TechGroup* group = FindGroup(groupName);
            if (!group) {
                LogWarning("Tech group %s required by %s not found.\n", groupName.c_str(), techName.c_str());
                continue;
            }
            // Opened only once the tech group is known to exist, so a missing one leaves no empty
            // requirement group behind. All members go into this single group, unlike separate
            // "requires" lines.
            tech->m_Requires.NewGroup();
            for (Tech* member : group->m_Members)
                tech->m_Requires.AddTech(member);
        }
    }
    m_PendingGroupRequirements.clear();
}

// A tech's requirements are tested recursively (whether it can be obtained at
// all), and a loop among them would never end. Branches are not requirements:
// two techs may lead to each other, and a tech is reached through any one of
// the branches to it. A depth-first walk over the requirement entries in file
// order finds every entry that closes a loop; each is reported and dropped,
// which leaves the requirements free of loops.
void MasterTechTree::BreakCycles()
{
    // The walk keeps its own stack of frames instead of calling itself, so a long chain of
    // requirements cannot exhaust the call stack.
    struct Frame {
        Tech* m_pTech;
        size_t m_Next = 0; // next requirement entry to follow
    };
    // WHITE has not been reached, GREY is on the current path, BLACK is finished with all its
    // needs. Only a GREY tech closes a loop; meeting a BLACK one just means that two techs share a
    // requirement.
    enum { WHITE, GREY, BLACK };
    std::vector<int> colour(m_TechsByIndex.size(), WHITE);
    std::vector<std::pair<Tech*, size_t>> droppedEntries;

    // File order decides which entry of a loop is lost. If A requires B, B requires A and A comes
    // first, the walk goes from A to B and finds A GREY, so B loses its requirement and A keeps
    // its own.
    for (const auto& start : m_Techs) {
        if (colour[static_cast<size_t>(start->m_Index)] != WHITE)
            continue;
        std::vector<Frame> stack;
        stack.push_back({start.get()});
        colour[static_cast<size_t>(start->m_Index)] = GREY;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const TechSet& needs = frame.m_pTech->m_Requires;
            if (frame.m_Next >= needs.GetEntryCount()) {
                colour[static_cast<size_t>(frame.m_pTech->m_Index)] = BLACK;
                stack.pop_back();
                continue;
            }
            // Advanced before anything is pushed, so the walk resumes at the next entry when it
            // comes back to this tech. The frame reference must not be used after the push below,
            // which may move the stack's storage.
            const size_t position = frame.m_Next++;
            Tech* tech = frame.m_pTech;
            Tech* needed = needs.GetEntry(position).m_pTech;
            const int seen = colour[static_cast<size_t>(needed->m_Index)];
            // A tech that requires itself is caught here too, for instance as a member of a group
            // it requires, since it is GREY while its own entries are followed.
            if (seen == GREY) {
                LogWarning("MasterTechTree: Requirement cycle: %s requires %s, which needs %s in turn. "
                           "Dropping the requirement.\n",
                           tech->m_Name.c_str(), needed->m_Name.c_str(), tech->m_Name.c_str());
                // Only noted for now. Removing the entry at once would shift the ones behind it
                // under the positions still held on the stack.
                droppedEntries.push_back({tech, position});
            } else if (seen == WHITE) {
                colour[static_cast<size_t>(needed->m_Index)] = GREY;
                stack.push_back({needed});
            }
        }
    }

    // Later entries of a tech first, so earlier positions stay valid.
    std::stable_sort(droppedEntries.begin(), droppedEntries.end(), [](const auto& a, const auto& b) {
        if (a.first->m_Index != b.first->m_Index)
            return a.first->m_Index < b.first->m_Index;
        // With entries 1 and 3 of one tech to drop, 3 goes first; the other way round, the old
        // entry 4 would have moved to position 3 and been removed instead.
        return a.second > b.second;
    });
    for (const auto& [tech, position] : droppedEntries)
        tech->m_Requires.RemoveEntry(position);
}

void MasterTechTree::ReportUnlocalized() const
{
    for (const auto& tech : m_Techs)
        if (!tech->m_DisplayName.empty() && tech->m_DisplayName[0] == '@')
            LogWarningLevel(2, "Tech name %s not localized.\n", tech->m_DisplayName.c_str());
    for (const auto& tech : m_Techs)
        if (!tech->m_Description.empty() && tech->m_Description[0] == '@')
            LogWarningLevel(2, "Tech description %s not localized.\n", tech->m_Description.c_str());
}

// Gives each tech without a family the first three letters of its name, so "IND_Root" gets "IND",
// then warns about families or icons that are not known. Warnings change nothing: an unknown
// family stays on the tech.
void MasterTechTree::CheckFamilies()
{
    for (const auto& tech : m_Techs) {
        if (tech->m_Family.empty()) {
            const std::string prefix = tech->m_Name.substr(0, 3);
            // "WEP" does not name a family, so such a tech must state its own. Without one, its
            // family stays empty and its icon is not checked.
            if (strcasecmp(prefix.c_str(), "WEP") == 0) {
                LogWarning("MasterTechTree: No family specified for %s.\n", tech->m_Name.c_str());
                continue;
            }
            tech->m_Family = prefix;
        }
        bool known = false;
        for (const char* family : kFamilies)
            known = known || strcasecmp(family, tech->m_Family.c_str()) == 0;
        if (!known)
            LogWarning("MasterTechTree: %s for %s is not a recoginized tech family.\n",
                       tech->m_Family.c_str(), tech->m_Name.c_str());
        const std::string icon = tech->GetFamilyIconName();
        if (s_SpriteNameTest && !s_SpriteNameTest(icon.c_str()))
            LogWarning("MasterTechTree: %s not found for %s in sprite table..\n", icon.c_str(),
                       tech->m_Family.c_str());
    }
}

// Lowers each character before mixing it in, because names that NoCaseEqual calls equal must have
// the same hash, or the map would not find them.
size_t MasterTechTree::NoCaseHash::operator()(std::string_view name) const
{
    uint64_t hash = 1469598103934665603ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

bool MasterTechTree::NoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    // Compares by length, since a view need not end in a null character. Checking the sizes first
    // also stops a name from matching a longer one that begins with it.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

Tech* MasterTechTree::FindTech(std::string_view name) const
{
    const auto found = m_TechsByName.find(name);
    return found == m_TechsByName.end() ? nullptr : found->second;
}

Tech* MasterTechTree::GetTech(int index) const
{
    if (index < 0 || index >= GetTechCount())
        return nullptr;
    return m_TechsByIndex[static_cast<size_t>(index)];
}

TechBranch* MasterTechTree::FindBranchByName(const std::string& name) const
{
    // Relies on m_BranchesByName having been sorted by Build with the same comparison. lower_bound
    // stops at the first name not less than the one sought, so the check below is still needed to
    // tell a match from a neighbour.
    auto it = std::lower_bound(
        m_BranchesByName.begin(), m_BranchesByName.end(), name,
        [](const TechBranch* branch, const std::string& n) { return LessNoCase(branch->m_Name, n); });
    if (it == m_BranchesByName.end() || strcasecmp((*it)->m_Name.c_str(), name.c_str()) != 0)
        return nullptr;
    return *it;
}

// Goes by way of the names, so of several branches between the same two techs it returns the first
// in file order. An index out of range gives null.
TechBranch* MasterTechTree::FindBranch(int fromIndex, int toIndex) const
{
    const Tech* from = GetTech(fromIndex);
    const Tech* to = GetTech(toIndex);
    if (!from || !to)
        return nullptr;
    return FindBranchByName(from->m_Name + "/" + to->m_Name);
}

TechGroup* MasterTechTree::FindGroup(const std::string& name) const
{
    auto it = std::lower_bound(
        m_TechGroups.begin(), m_TechGroups.end(), name,
        [](const std::unique_ptr<TechGroup>& g, const std::string& n) { return LessNoCase(g->m_Name, n); });
    if (it == m_TechGroups.end() || strcasecmp((*it)->m_Name.c_str(), name.c_str()) != 0)
        return nullptr;
    return it->get();
}

// Looks through every branch on each call. The old content of the output is discarded, and a tech
// with two branches to the target is listed twice.
void MasterTechTree::ListBranchSources(const Tech* tech, std::vector<Tech*>& out) const
{
    out.clear();
    for (TechBranch* branch : m_BranchesByName)
        if (branch->m_pTo == tech)
            out.push_back(branch->m_pFrom);
}
