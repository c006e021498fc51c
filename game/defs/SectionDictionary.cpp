/*
 * Builds the catalogue of ship sections from text scripts and answers lookups in it by path, by
 * species and number, or by name. At construction an index file per species names the section
 * scripts; a script becomes a Section, is filled block by block, has its flags and fallbacks
 * worked out after its closing brace, and is then stored. The list owns the sections, while the
 * path map and the lookups hand out plain pointers into it. Tech names are resolved against the
 * tech tree given at construction, which is used again when a section is requested later. Global
 * constants and the string table have to be ready before that, since their values are copied into
 * the sections during loading.
 */
#include "game/defs/SectionDictionary.h"
#include "game/defs/TechTree.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringTable.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechEra.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <strings.h>
#include <utility>

namespace {

// A path as ComparePaths compares it: case and separators made alike.
std::string SectionPathKey(const std::string& path)
{
    // "Data\Ships\a.txt" becomes "DATA/SHIPS/A.TXT". Only the letters a to z and backslashes
    // change, so doubled separators or "./" parts still make two spellings differ. Storing and
    // finding must both go through this key, or a section would be missed.
    std::string key = path;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c == '\\')
            c = '/';
    }
    return key;
}

// Stays 0 until the constant is loaded. A section copies it when it is created, so a later change
// does not reach sections already in the dictionary.
float s_DefaultTacSensorRange = 0.0f;
GlobalConstEntry s_DefaultTacSensorRangeEntry(&s_DefaultTacSensorRange, "DEFAULT_TAC_SENSOR_RANGE",
                                              ParseConstFloat, "Data/Combat/ship.txt");

// Smallest value that counts as more than nothing for ranges and sound figures.
constexpr float kEpsilon = 1.1920929e-7f;
// Scripts give mount arcs in degrees and mounts keep radians: 90 is stored as about 1.5708.
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
constexpr size_t kIndexTokenSize = 256;

bool Is(const char* key, const char* name)
{
    // Script keys match in any case. Both texts must be non-null, as strcasecmp does not check
    // them.
    return strcasecmp(key, name) == 0;
}

bool Bool(const char* value)
{
    // Starts as false, so a value that ParseBool leaves untouched reads as "off".
    bool out = false;
    ParseBool(value, out);
    return out;
}

float Float(const char* value)
{
    // Text without a leading number gives 0, so a mistyped figure looks the same as an explicit
    // zero. Trailing text is ignored: "12abc" gives 12.
    return static_cast<float>(atof(value));
}

int32_t Int(const char* value)
{
    // Reads up to the first character that is not part of a whole number: "2.9" gives 2 and "abc"
    // gives 0.
    return static_cast<int32_t>(atoi(value));
}

void SetFlag(uint32_t& flags, uint32_t bit, bool on)
{
    // Clears the bit as well as setting it, so when a key is repeated in a script the last line
    // wins.
    flags = on ? flags | bit : flags & ~bit;
}

void SetBehaviour(uint8_t& behaviour, uint8_t bit, bool on)
{
    // The operators widen the byte to int, hence the cast back. Only the given bit changes.
    behaviour = static_cast<uint8_t>(on ? behaviour | bit : behaviour & ~bit);
}

// Adds the first existing tech of a list as a new option group, the rest to it.
class OptionGroupBuilder {
public:
    // Keeps a reference to the section, so a builder must not outlive it. No group is opened here;
    // that waits for the first tech that exists.
    OptionGroupBuilder(SectionDictionary::Section& section, bool isDefault)
        : m_Section(section), m_IsDefault(isDefault)
    {
    }
    void Add(const char* techName, const MasterTechTree* techTree)
    {
        // Without a tech tree no name can be found, so no option is added.
        Tech* tech = techTree ? techTree->FindTech(techName) : nullptr;
        if (!tech) {
            LogDebug("Tech '%s' not found. Ignoring option.\n", techName);
            return;
        }
        // Opening the group this late keeps a list of unknown techs from leaving an empty group.
        // With an unknown A followed by known B and C, the group opens at B and C joins it.
        if (!m_Started) {
            m_Section.m_Options.NewGroup();
            // Pushed together with the new group, so the flag at position n belongs to option
            // group n. Opening a group without a flag would shift those after it.
            m_Section.m_OptionIsDefault.push_back(m_IsDefault);
            m_Started = true;
        }
        m_Section.m_Options.AddTech(tech);
    }

private:
    SectionDictionary::Section& m_Section;
    bool m_IsDefault;
    bool m_Started = false;
};

// Reads a "mount" block for the bank at bankIndex. Returns the reader's status.
int ReadMount(ScriptReader& reader, SectionDictionary::Section& section, size_t bankIndex, bool& missingArcs)
{
    // The caller must have appended the mount just before. The reference stays valid because
    // nothing in this function grows the mount list.
    SectionMount& mount = section.m_Mounts.back();
    int angles = 0;
    int status = SCRIPT_OK;
    ScriptEntry entry;
    for (;;) {
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK || entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            break;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            // Swallows an unknown nested block whole. Otherwise its closing brace would be taken
            // for the end of the mount.
            status = reader.SkipBlock(1);
            if (status != SCRIPT_OK)
                break;
            continue;
        }
        const char* key = entry.m_Key;
        const char* value = entry.m_Value;
        // Turret class and size are kept by the bank, not the mount. A line inside one mount
        // therefore changes them for the whole bank, and the last one read counts.
        SectionBank& bank = section.m_Banks[bankIndex];
        if (Is(key, "node")) {
            mount.m_Node = value;
        } else if (Is(key, "min_azimuth")) {
            // The product is worked out in double and narrowed to float once, at the end.
            mount.m_MinAzimuth = static_cast<float>(atof(value) * kDegreesToRadians);
            ++angles;
        } else if (Is(key, "max_azimuth")) {
            mount.m_MaxAzimuth = static_cast<float>(atof(value) * kDegreesToRadians);
            ++angles;
        } else if (Is(key, "min_inclination")) {
            mount.m_MinInclination = static_cast<float>(atof(value) * kDegreesToRadians);
            ++angles;
        } else if (Is(key, "max_inclination")) {
            mount.m_MaxInclination = static_cast<float>(atof(value) * kDegreesToRadians);
            ++angles;
        } else if (Is(key, "turretclass")) {
            TurretClassFromNameLogged(value, bank.m_TurretClass);
        } else if (Is(key, "turretsize")) {
            TurretSizeFromNameLogged(value, bank.m_TurretSize);
        }
    }
    const bool complete = status == SCRIPT_OK;
    // Only ever raised, never reset, so one incomplete standard turret marks the section and the
    // caller warns once after reading. The class tested is the one the bank has at this point;
    // banks of another class may leave out arc lines.
    if (section.m_Banks[bankIndex].m_TurretClass == TURRET_STANDARD && (angles < 4 || !complete))
        missingArcs = true;
    // Puts limits written the wrong way round in order, so that min is never above max: a min of
    // 90 and a max of -90 degrees become -90 to 90.
    if (mount.m_MinAzimuth > mount.m_MaxAzimuth)
        std::swap(mount.m_MinAzimuth, mount.m_MaxAzimuth);
    if (mount.m_MinInclination > mount.m_MaxInclination)
        std::swap(mount.m_MinInclination, mount.m_MaxInclination);
    return status;
}

int ReadBank(ScriptReader& reader, SectionDictionary::Section& section, bool& missingArcs)
{
    SectionBank bank;
    // A bank's mounts lie side by side in the section's mount list, starting here. With 5 mounts
    // already read, a bank of two gets first mount 5 and count 2, which covers entries 5 and 6.
    // This holds because nothing else adds mounts while the bank is being read.
    bank.m_FirstMount = static_cast<int32_t>(section.m_Mounts.size());
    section.m_Banks.push_back(bank);
    // The bank is addressed by index from here on, since the local copy above is no longer the one
    // stored in the section.
    const size_t bankIndex = section.m_Banks.size() - 1;
    int status = SCRIPT_OK;
    ScriptEntry entry;
    for (;;) {
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK || entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            if (Is(entry.m_Key, "mount")) {
                section.m_Mounts.emplace_back();
                // Counted before the mount is read, so the count matches the entry just appended
                // even when reading it fails.
                ++section.m_Banks[bankIndex].m_MountCount;
                status = ReadMount(reader, section, bankIndex, missingArcs);
            } else {
                // Blocks other than mounts, a nested bank among them, are passed over.
                status = reader.SkipBlock(1);
            }
            if (status != SCRIPT_OK)
                return status;
            continue;
        }
        SectionBank& current = section.m_Banks[bankIndex];
        if (Is(entry.m_Key, "turretclass"))
            TurretClassFromNameLogged(entry.m_Value, current.m_TurretClass);
        else if (Is(entry.m_Key, "turretsize"))
            TurretSizeFromNameLogged(entry.m_Value, current.m_TurretSize);
        else if (Is(entry.m_Key, "weapon"))
            current.m_Weapon = entry.m_Value;
    }
}

int ReadThruster(ScriptReader& reader, SectionThruster& thruster)
{
    // Keys that are not listed here are ignored. The thruster is the last entry of the section's
    // list, which does not grow while the block is read.
    return ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (Is(entry.m_Key, "node"))
            thruster.m_Node = entry.m_Value;
        else if (Is(entry.m_Key, "thrust"))
            thruster.m_Thrust = Float(entry.m_Value);
        else if (Is(entry.m_Key, "effect"))
            thruster.m_Effect = entry.m_Value;
        else if (Is(entry.m_Key, "idle_effect"))
            thruster.m_IdleEffect = entry.m_Value;
    });
}

int ReadOptionBlock(ScriptReader& reader, SectionDictionary::Section& section, bool isDefault,
                    const MasterTechTree* techTree)
{
    // One builder serves the whole block, so its option lines end up in a single group. Three
    // known techs in one block give one group of three, whereas three separate option lines at
    // section level give three groups of one.
    OptionGroupBuilder group(section, isDefault);
    return ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (Is(entry.m_Key, "option"))
            group.Add(entry.m_Value, techTree);
    });
}

const char* DamagedArtClassName(int32_t shipClass)
{
    // Together with the type name this forms the file name of the fallback damaged model, such as
    // "CruiserEngine.X". Classes other than these two share the Destroyer art, so the result is
    // never null.
    switch (shipClass) {
    case SHIPCLASS_CRUISER:
        return "Cruiser";
    case SHIPCLASS_DREADNOUGHT:
        return "Dreadnought";
    default:
        return "Destroyer";
    }
}

const char* DamagedArtTypeName(int32_t sectionType)
{
    // A type other than command or engine falls back to the Mission art.
    switch (sectionType) {
    case SECTION_COMMAND:
        return "Command";
    case SECTION_ENGINE:
        return "Engine";
    default:
        return "Mission";
    }
}

} // namespace

float GetDefaultTacticalSensorRange()
{
    return s_DefaultTacSensorRange;
}

std::string SectionNameOrEmpty(const SectionDictionary::Section* section)
{
    // Returns a copy, so the text stays usable after the section is gone. Null gives an empty
    // string.
    return section ? section->m_Name : std::string();
}

void SectionDictionary::Section::ParsePreqValue(const char* value, const MasterTechTree* techTree)
{
    if (!value)
        return;
    // The prefix "grp_", in any case, makes the rest of the value a group name. A tech group of
    // three members becomes one prerequisite group of three, while a plain tech name becomes a
    // group of one.
    if (strncasecmp(value, "grp_", 4) == 0) {
        TechGroup* group = techTree ? techTree->FindGroup(value + 4) : nullptr;
        if (!group) {
            LogWarning("SectionDictionary::Section::ParsePreqValue: tech group not found, %s\n", value);
            return;
        }
        // Leaves before NewGroup, so that a tech group without members does not add an empty
        // prerequisite group.
        if (group->m_Members.empty())
            return;
        m_Prerequisites.NewGroup();
        for (Tech* member : group->m_Members)
            m_Prerequisites.AddTech(member);
        return;
    }
    Tech* tech = techTree ? techTree->FindTech(value) : nullptr;
    if (!tech) {
        LogWarning("SectionDictionary::Section::ParsePreqValue: tech not found, %s\n", value);
        return;
    }
    m_Prerequisites.NewGroup();
    m_Prerequisites.AddTech(tech);
}

Tech* SectionDictionary::Section::RequiresTech(const char* techName, const MasterTechTree* techTree) const
{
    // Null covers several cases alike: no tree, no name, an unknown tech, or a known tech that is
    // not among the prerequisites.
    Tech* tech = techTree && techName ? techTree->FindTech(techName) : nullptr;
    return tech && m_Prerequisites.Contains(tech) ? tech : nullptr;
}

bool SectionDictionary::Section::OffersOption(const char* techName) const
{
    if (!techName)
        return false;
    // Compares names instead of looking the tech up, so no tech tree is needed. Entries without a
    // tech are passed over.
    for (const TechSet::Entry& entry : m_Options.GetEntries())
        if (entry.m_pTech && strcasecmp(entry.m_pTech->GetName().c_str(), techName) == 0)
            return true;
    return false;
}

SectionDictionary::SectionDictionary(const MasterTechTree* techTree) : m_pTechTree(techTree)
{
    // CreateRequestedSection lowers this before using it, so the first requested section gets -2
    // and the next -3. It is set before anything is loaded.
    m_NextRequestedNumber = -1;
    LogPrint(4, "SectionDictionary: Caching ship section files...\n");
    for (int32_t species = 0; species < SPECIES_COUNT; ++species)
        LoadSpecies(species);

    // A display name starting with "@" is the label ParseSectionChunk put in when the string table
    // had no text. Collecting them in a set reports a label once, however many sections share it,
    // and in sorted order.
    std::set<std::string> unlocalized;
    for (const auto& section : m_Sections)
        if (!section->m_DisplayName.empty() && section->m_DisplayName[0] == '@')
            unlocalized.insert(section->m_DisplayName);
    for (const std::string& name : unlocalized)
        LogWarning("Section name %s not localized.\n", name.c_str());
    LogPrint(4, "SectionDictionary: Done.\n");
}

SectionDictionary::~SectionDictionary()
{
    // Releases the sections from the newest to the oldest. The path map still holds their
    // addresses meanwhile, so nothing may look up a section at this point.
    while (!m_Sections.empty())
        m_Sections.pop_back();
}

void SectionDictionary::LoadSpecies(int32_t species)
{
    const std::string& dir = SpeciesInfo::GetSectionsDir(species);
    const std::string indexPath = dir + "/" + kIndexFileName;
    ScriptReader reader;
    // A missing index leaves only this species without sections; the constructor goes on with the
    // next one.
    if (!reader.Open(indexPath)) {
        LogWarning("SectionDictionary: Couldn't open %s\n", indexPath.c_str());
        return;
    }
    char number[kIndexTokenSize];
    char file[kIndexTokenSize];
    // The index is a run of pairs, a number and then a file name relative to the species
    // directory. A file that fails to load is logged and the loop moves on to the next pair.
    while (reader.ReadToken(number, sizeof(number)) == SCRIPT_OK) {
        // Emptied before each read, so a number with no file after it is noticed below instead of
        // loading the previous pair's file again.
        file[0] = '\0';
        const int status = reader.ReadToken(file, sizeof(file));
        // The end of the script is accepted as long as a name was read, so a last file name with
        // nothing behind it still loads. The status check at the bottom then ends the loop.
        if ((status != SCRIPT_OK && status != SCRIPT_END) || file[0] == '\0')
            break;
        const std::string path = dir + "/" + file;
        LogPrint(4, "SectionDictionary: Loading [%s]...\n", path.c_str());
        if (auto section = LoadSectionFile(path, species, static_cast<int32_t>(atoi(number))))
            AddSection(std::move(section));
        else
            LogPrint(4, "  failed.\n");
        if (status != SCRIPT_OK)
            break;
    }
}

SectionDictionary::Section* SectionDictionary::FindSection(const std::string& path) const
{
    // Stays silent on a miss, which suits callers that only test for presence; GetSection is the
    // variant that logs.
    const auto found = m_ByPath.find(SectionPathKey(path));
    return found == m_ByPath.end() ? nullptr : found->second;
}

SectionDictionary::Section* SectionDictionary::AddSection(std::unique_ptr<Section> section)
{
    // Taken before the move, which leaves the parameter null. The address stays good while the
    // list grows, because growing moves the owning pointers and not the sections themselves.
    Section* added = section.get();
    // A second section of the same path is still stored, so lookups by number or name can reach it
    // even though the path lookup returns the first.
    m_Sections.push_back(std::move(section));
    // An earlier section of the same path keeps it.
    m_ByPath.emplace(SectionPathKey(added->m_FilePath), added);
    return added;
}

SectionDictionary::Section* SectionDictionary::GetSection(const std::string& path) const
{
    Section* section = FindSection(path);
    if (!section)
        LogWarning("[%s] Can't find ship section in dictionary.\n", path.c_str());
    return section;
}

SectionDictionary::Section* SectionDictionary::FindSectionByKey(int32_t species, int32_t number) const
{
    // The pair 0 and 0 stands for "no section", so number 0 of species 0 cannot be reached through
    // this lookup.
    if (species == 0 && number == 0)
        return nullptr;
    // Walks the list in loading order, so with duplicate numbers the section loaded first is
    // returned.
    for (const auto& section : m_Sections)
        if (section->m_Species == species && section->m_Number == number)
            return section.get();
    return nullptr;
}

SectionDictionary::Section* SectionDictionary::FindSectionByName(const char* name, int32_t species) const
{
    if (!name)
        return nullptr;
    // The same name may occur in several species; only the given one is searched, and the first
    // loaded match wins.
    for (const auto& section : m_Sections)
        if (section->m_Species == species && strcasecmp(section->m_Name.c_str(), name) == 0)
            return section.get();
    return nullptr;
}

SectionDictionary::Section* SectionDictionary::CreateRequestedSection(const std::string& path,
                                                                      int32_t species)
{
    // Asking again for the same path, in any case or separator style, returns the section already
    // present and loads nothing.
    if (Section* section = FindSection(path))
        return section;
    LogDebug("[%s] Creating requested ship section in dictionary.\n", path.c_str());
    // Lowered before loading, so a failed load uses its number up. The numbers may have gaps, but
    // none is given out twice.
    --m_NextRequestedNumber;
    auto section = LoadSectionFile(path, species, m_NextRequestedNumber);
    if (!section)
        return nullptr;
    return AddSection(std::move(section));
}

std::unique_ptr<SectionDictionary::Section>
SectionDictionary::LoadSectionFile(const std::string& path, int32_t species, int32_t number) const
{
    ScriptReader reader;
    if (!reader.Open(path))
        return nullptr;
    ScriptEntry entry;
    for (;;) {
        int status = reader.ReadEntry(entry);
        // Reaching the end without a "shipsection" block counts as failure too, not just a read
        // error.
        if (status != SCRIPT_OK)
            return nullptr;
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue; // top-level key lines mean nothing here
        if (!Is(entry.m_Key, "shipsection")) {
            if (reader.SkipBlock(1) != SCRIPT_OK)
                return nullptr;
            continue;
        }
        auto section = std::make_unique<Section>();
        // This is the position the section will take once AddSection appends it: with 5 sections
        // stored it gets 5. The index is right only if the section is added before another one is
        // loaded.
        section->m_DictionaryIndex = static_cast<int32_t>(m_Sections.size());
        section->m_Species = species;
        section->m_Number = number;
        // Set before the block is parsed, so that a sensor range in the script replaces the
        // default.
        section->m_TacticalSensorRange = s_DefaultTacSensorRange;
        section->m_RebelTacticalSensorRange = s_DefaultTacSensorRange;
        // Only the first "shipsection" block of a file is read. When parsing fails, the
        // half-filled section is released here.
        if (!ParseSectionChunk(reader, *section, status, m_pTechTree))
            return nullptr;
        return section;
    }
}

bool SectionDictionary::ParseSectionChunk(ScriptReader& reader, Section& s, int& status,
                                          const MasterTechTree* techTree)
{
    const std::string& file = reader.GetFileName();
    bool missingArcs = false;
    bool eraGiven = false;
    // The era is held back until the block is closed. Lines may come in any order, and whether the
    // era applies depends on the section type and the autonomous bit.
    int32_t era = 0;
    bool closed = false;
    ScriptEntry entry;
    for (;;) {
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            break;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE) {
            closed = true;
            break;
        }
        const char* key = entry.m_Key;
        const char* value = entry.m_Value;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            if (Is(key, "netforcelimits")) {
                status = s.m_ForceLimits.Parse(reader);
            } else if (Is(key, "dir_thruster")) {
                LogWarning("dir_thruster is no longer supported!\n");
                status = reader.SkipBlock(1);
            } else if (Is(key, "thruster")) {
                s.m_Thrusters.emplace_back();
                status = ReadThruster(reader, s.m_Thrusters.back());
            } else if (Is(key, "mount")) {
                // A bank of its own whose mount count stays 0: only bank blocks count mounts.
                SectionBank bank;
                // Points at the mount appended just below, so the bank has to be filled in first.
                bank.m_FirstMount = static_cast<int32_t>(s.m_Mounts.size());
                s.m_Banks.push_back(bank);
                s.m_Mounts.emplace_back();
                status = ReadMount(reader, s, s.m_Banks.size() - 1, missingArcs);
            } else if (Is(key, "bank")) {
                status = ReadBank(reader, s, missingArcs);
            } else if (Is(key, "option") || Is(key, "optiondef")) {
                status = ReadOptionBlock(reader, s, Is(key, "optiondef"), techTree);
            } else if (Is(key, "anim")) {
                // The section's name is its file's base name, set once the block is read.
                if (s.m_Anims.size() >= static_cast<size_t>(kMaxAnims)) {
                    LogWarning("  [%s] too many concurrent anims (max %u)!\n", PathGetBaseName(file).c_str(),
                               static_cast<unsigned>(kMaxAnims));
                    status = reader.SkipBlock(1);
                } else {
                    SectionAnim anim;
                    status = ParseSectionAnim(anim, reader);
                    // The list size serves as the track. An anim that is refused for its name
                    // leaves the size as it was, so the next one takes that track and the tracks
                    // stay without gaps.
                    AddSectionAnim(s.m_Anims, anim, static_cast<int>(s.m_Anims.size()));
                }
            } else {
                status = reader.SkipBlock(1);
            }
            // A block cut short or unreadable ends the section as well; "closed" is still false
            // then, so the caller drops the result.
            if (status != SCRIPT_OK)
                break;
            continue;
        }

        if (Is(key, "nodesign")) {
            s.m_NoDesign = Bool(value);
        } else if (Is(key, "model")) {
            s.m_Model = value;
        } else if (Is(key, "dam_model")) {
            s.m_DamagedModel = value;
        } else if (Is(key, "mass")) {
            s.m_Mass = Float(value);
        } else if (Is(key, "engine_techera")) {
            eraGiven = true;
            era = TechEraFromName(value);
        } else if (Is(key, "engine_sound")) {
            s.m_EngineSound = value;
        } else if (Is(key, "engine_idle_sound")) {
            s.m_EngineIdleSound = value;
        } else if (Is(key, "socket_fore")) {
            s.m_SocketFore = value;
        } else if (Is(key, "socket_aft")) {
            s.m_SocketAft = value;
        } else if (Is(key, "dam_socket_fore")) {
            s.m_DamagedSocketFore = value;
        } else if (Is(key, "dam_socket_aft")) {
            s.m_DamagedSocketAft = value;
        } else if (Is(key, "death_effect")) {
            s.m_DeathEffect = value;
        } else if (Is(key, "death_area_impact_effect")) {
            s.m_DeathAreaImpactEffect = value;
        } else if (Is(key, "death_dam")) {
            s.m_DeathDamage = Float(value);
        } else if (Is(key, "death_damradius")) {
            s.m_DeathDamageRadius = Float(value);
        } else if (Is(key, "section_type")) {
            SectionTypeFromNameLogged(value, s.m_SectionType);
        } else if (Is(key, "section_class")) {
            ShipClassFromNameLogged(value, s.m_ShipClass);
        } else if (Is(key, "autonomous")) {
            SetBehaviour(s.m_Behaviour, SECTIONBEHAVIOUR_AUTONOMOUS, Bool(value));
        } else if (Is(key, "defence_platform")) {
            SetBehaviour(s.m_Behaviour, SECTIONBEHAVIOUR_DEFENCEPLATFORM, Bool(value));
        } else if (Is(key, "node_cannon_fling")) {
            SetBehaviour(s.m_Behaviour, SECTIONBEHAVIOUR_NODECANNONFLING, Bool(value));
        } else if (Is(key, "node_missile")) {
            SetBehaviour(s.m_Behaviour, SECTIONBEHAVIOUR_NODEMISSILE, Bool(value));
        } else if (Is(key, "node_bore")) {
            SetFlag(s.m_Flags, SECTIONFLAG_NODEBORE, Bool(value));
        } else if (Is(key, "crew")) {
            const int32_t crew = Int(value);
            s.m_Crew = crew < 0 ? 0 : crew;
        } else if (Is(key, "requires")) {
            s.ParsePreqValue(value, techTree);
        } else if (Is(key, "cpoints")) {
            // Adds up over several lines, where most keys overwrite: values of 3 and 4 give 7.
            s.m_CommandPoints += Int(value);
        } else if (Is(key, "cost")) {
            s.m_Cost = Int(value);
            // A negative cost is reported but kept as it is, unlike the capacities below, which
            // are raised to 0.
            if (s.m_Cost < 0)
                LogWarning("SectionDictionary::ParseSectionChunk: Warn: savings cost < 0\n");
        } else if (Is(key, "colonizer_pop")) {
            const int32_t population = Int(value);
            s.m_ColonizerPopulation = population < 1 ? 0 : population;
        } else if (Is(key, "colonizer_infra")) {
            const float infrastructure = Float(value);
            // The script gives a percentage and the section keeps a fraction: 50 becomes 0.5. Zero
            // and negative values become 0.
            s.m_ColonizerInfrastructure = infrastructure > 0.0f ? infrastructure * 0.01f : 0.0f;
        } else if (Is(key, "colonizer_terra")) {
            const float terraforming = Float(value);
            s.m_ColonizerTerraforming = terraforming > 0.0f ? terraforming : 0.0f;
        } else if (Is(key, "gateship")) {
            SetFlag(s.m_Flags, SECTIONFLAG_GATESHIP, Bool(value));
        } else if (Is(key, "refinery")) {
            SetFlag(s.m_Flags, SECTIONFLAG_REFINERY, Bool(value));
        } else if (Is(key, "ramscoop")) {
            SetFlag(s.m_Flags, SECTIONFLAG_RAMSCOOP, Bool(value));
        } else if (Is(key, "aicontrol")) {
            SetFlag(s.m_Flags, SECTIONFLAG_AICONTROL, Bool(value));
        } else if (Is(key, "command_quota")) {
            // Stored at twice the script's value, and the flag tests the doubled figure. A script
            // value of 6 gives 12 and no flag, while 7 gives 14 and sets it.
            s.m_CommandQuota = Int(value) * 2;
            SetFlag(s.m_Flags, SECTIONFLAG_COMMANDQUOTA, s.m_CommandQuota > 12);
        } else if (Is(key, "freighter")) {
            SetFlag(s.m_Flags, SECTIONFLAG_FREIGHTER, Bool(value));
        } else if (Is(key, "prisoner_capacity")) {
            const int32_t capacity = Int(value);
            s.m_PrisonerCapacity = capacity > 0 ? capacity : 0;
            // The flag follows the limited capacity, so a zero or negative value also takes back a
            // flag set by an earlier line. The refueling, repair and mining capacities work the
            // same way.
            SetFlag(s.m_Flags, SECTIONFLAG_PRISONERS, s.m_PrisonerCapacity > 0);
        } else if (Is(key, "refueling_capacity")) {
            const float capacity = Float(value);
            s.m_RefuelingCapacity = capacity > 0.0f ? capacity : 0.0f;
            SetFlag(s.m_Flags, SECTIONFLAG_TANKER, s.m_RefuelingCapacity > 0.0f);
        } else if (Is(key, "repair_capacity")) {
            const float capacity = Float(value);
            s.m_RepairCapacity = capacity > 0.0f ? capacity : 0.0f;
            SetFlag(s.m_Flags, SECTIONFLAG_REPAIR, s.m_RepairCapacity > 0.0f);
        } else if (Is(key, "mining_capacity")) {
            const int32_t capacity = Int(value);
            s.m_MiningCapacity = capacity > 0 ? capacity : 0;
            SetFlag(s.m_Flags, SECTIONFLAG_MINING, s.m_MiningCapacity > 0);
        } else if (Is(key, "mining_rate")) {
            const int32_t rate = Int(value);
            s.m_MiningRate = rate > 0 ? rate : 0;
        } else if (Is(key, "range")) {
            const float range = Float(value);
            s.m_Range = range > 0.0f ? range : 0.0f;
        } else if (Is(key, "health")) {
            const float health = Float(value);
            s.m_Health = health > 0.0f ? health : 0.0f;
        } else if (Is(key, "option")) {
            // A single line gets a builder of its own and so forms its own group, never a default
            // one.
            OptionGroupBuilder(s, false).Add(value, techTree);
        } else if (Is(key, "ftlspeed")) {
            s.m_FtlSpeed = Float(value);
        } else if (Is(key, "nodespeed")) {
            s.m_NodeSpeed = Float(value);
        } else if (Is(key, "scanrange")) {
            s.m_ScanRange = Float(value);
            // Decided from the script's value. The fallback scan range filled in after the block
            // does not raise this flag.
            SetFlag(s.m_Flags, SECTIONFLAG_SCANRANGE, s.m_ScanRange >= kEpsilon);
        } else if (Is(key, "tacticalsensorrange")) {
            s.m_TacticalSensorRange = Float(value);
        } else if (Is(key, "rebelai_scanrange")) {
            s.m_RebelScanRange = Float(value);
        } else if (Is(key, "rebelai_tacticalsensorrange")) {
            s.m_RebelTacticalSensorRange = Float(value);
        } else if (Is(key, "exclude")) {
            // Gathers one entry per line, so repeated keys add to the list instead of replacing
            // it.
            s.m_Excludes.emplace_back(value);
        } else if (Is(key, "preview_ofs")) {
            ParseVec3(value, s.m_PreviewOffset);
        } else if (Is(key, "section_sound")) {
            s.m_SectionSound = value;
        } else if (Is(key, "section_sound_repeat")) {
            s.m_SectionSoundRepeat = Float(value);
        } else if (Is(key, "section_sound_minrange")) {
            s.m_SectionSoundMinRange = Float(value);
        } else if (Is(key, "engine_sound_minrange")) {
            s.m_EngineSoundMinRange = Float(value);
        } else if (Is(key, "section_lod_type")) {
            s.m_LodType = Int(value);
        }
    }

    // A block cut short by the end of the file is not a section.
    if (closed) {
        // These steps combine several keys, so they have to wait until the whole block has been
        // read. An engine section never gets the range flag, even with a range given.
        const bool missionOrCommand =
            s.m_SectionType == SECTION_MISSION || s.m_SectionType == SECTION_COMMAND;
        SetFlag(s.m_Flags, SECTIONFLAG_RANGE, missionOrCommand && std::abs(s.m_Range) >= kEpsilon);
        SetFlag(s.m_Flags, SECTIONFLAG_DEFENCEPLATFORM, s.IsDefencePlatform());
        bool launcher = false;
        // One launcher bank is enough to mark the whole section.
        for (const SectionBank& bank : s.m_Banks)
            launcher = launcher || IsLauncherTurretClass(bank.m_TurretClass);
        SetFlag(s.m_Flags, SECTIONFLAG_LAUNCHER, launcher);

        // Needs both flags in their final state, as the refinery line may stand before the
        // capacity line.
        if ((s.m_Flags & SECTIONFLAG_REFINERY) && !(s.m_Flags & SECTIONFLAG_TANKER)) {
            LogWarning("Ignoring 'refinery'.  It is only valid if 'refueling_capacity' is also specified.\n");
            s.m_Flags &= ~SECTIONFLAG_REFINERY;
        }
        if ((s.m_Flags & SECTIONFLAG_MINING) && s.m_MiningRate == 0) {
            LogWarning("'mining_rate' not specified for mining ship.  Using default value.\n");
            // Replaces a rate that is missing, zero or negative, since negative ones were already
            // stored as 0.
            s.m_MiningRate = 100;
        }

        s.m_FilePath = file;
        s.m_Name = PathGetBaseName(file);
        const std::string label = "SECTIONNAME_" + s.m_Name;
        std::string text;
        // For a base name of "foo" the label is "SECTIONNAME_foo". Without a text the name becomes
        // "@SECTIONNAME_foo", and the constructor looks for that "@" when it lists labels to
        // translate.
        s.m_DisplayName = StringTable::Find(text, label.c_str()) ? text : "@" + label;
        s.m_Abbreviation.clear();
        if (StringTable::Find(text, ("SECTIONNAMEABBR_" + s.m_Name).c_str()))
            s.m_Abbreviation = text;

        SetFlag(s.m_Flags, SECTIONFLAG_COLONIZER, s.m_ColonizerPopulation >= 1);
        // Sums the bank counts, so mounts written directly in the section are left out.
        s.m_TotalMounts = 0;
        for (const SectionBank& bank : s.m_Banks)
            s.m_TotalMounts += bank.m_MountCount;
        // Gives every finished section a positive scan range, whether the key was missing or not
        // above 0.
        if (s.m_ScanRange <= 0.0f)
            s.m_ScanRange = 2.0f;

        SetFlag(s.m_Flags, SECTIONFLAG_SENSORJAM, s.HoldsTech("CCC_SnsJam", techTree));
        const bool cloak = s.HoldsTech("SLD_Clk", techTree);
        const bool intangible = s.HoldsTech("SLD_Intang", techTree);
        // The two exclude each other: a section holding both techs gets neither flag.
        SetFlag(s.m_Flags, SECTIONFLAG_CLOAK, cloak && !intangible);
        SetFlag(s.m_Flags, SECTIONFLAG_INTANGIBLE, intangible && !cloak);
        SetFlag(s.m_Flags, SECTIONFLAG_DEFLECTOR, s.HoldsTech("SLD_Def", techTree));

        if (s.m_ShipClass == SHIPCLASS_CRUISER || s.m_ShipClass == SHIPCLASS_DREADNOUGHT) {
            const std::string& required = ShipClass::Get(s.m_ShipClass).m_RequiredTech;
            // Adds the tech its ship class calls for as a further prerequisite. The check before
            // it avoids a second group when the section already holds that tech.
            if (!required.empty() && !s.HoldsTech(required.c_str(), techTree))
                s.ParsePreqValue(required.c_str(), techTree);
        }

        // The era counts only for engines and autonomous sections, and only 0, 1 and 2 are stored.
        // Otherwise the member keeps its default and a warning is logged, except that a missing
        // era is reported only for engines of playable species.
        if (s.m_SectionType == SECTION_ENGINE || s.IsAutonomous()) {
            if (eraGiven) {
                if (era < 0 || era > 2)
                    LogWarning("'engine_techera' specified for %s is invalid.\n", s.m_FilePath.c_str());
                else
                    s.m_EngineTechEra = era;
            } else if (s.m_SectionType == SECTION_ENGINE && s.m_Species != SPECIES_NPC) {
                LogWarning("'engine_techera' not specified for engine section %s.\n", s.m_FilePath.c_str());
            }
        } else if (eraGiven) {
            LogWarning("'engine_techera' ignored for section %s.\n", s.m_FilePath.c_str());
        }

        // A cruiser engine without a damaged model gets "CruiserEngine.X" from its species' art
        // directory. The socket names set below belong to that art and replace those read from the
        // script; a script that names its own model keeps its own sockets.
        if (s.m_DamagedModel.empty() && s.m_Species != SPECIES_NPC) {
            s.m_DamagedModel = SpeciesInfo::GetDamagedSectionArtDir(s.m_Species) + "/" +
                               DamagedArtClassName(s.m_ShipClass) + DamagedArtTypeName(s.m_SectionType) +
                               ".X";
            if (s.m_SectionType == SECTION_MISSION) {
                s.m_DamagedSocketFore = "CommandNode";
                s.m_DamagedSocketAft = "EngineNode";
            } else if (s.m_SectionType == SECTION_COMMAND) {
                // A command section joins only at its aft end and an engine only at its fore end,
                // so the other socket is left as read.
                s.m_DamagedSocketAft = "CommandNode";
            } else if (s.m_SectionType == SECTION_ENGINE) {
                s.m_DamagedSocketFore = "EngineNode";
            }
        }
    }

    // The sound and arc checks only log and change nothing. They also run for a block that was cut
    // short.
    if ((!s.m_EngineSound.empty() || !s.m_EngineIdleSound.empty()) && s.m_EngineSoundMinRange < kEpsilon)
        LogWarning("[%s] Engine sound min range is 0, sound may not be heard.\n", file.c_str());
    if (!s.m_SectionSound.empty()) {
        if (s.m_SectionSoundMinRange < kEpsilon)
            LogWarning("[%s] Section sound min range is 0, sound may not be heard.\n", file.c_str());
        if (s.m_SectionSoundRepeat < kEpsilon)
            LogWarning("[%s] Section sound repeat time is ~0, weird sound effects may occur!\n",
                       file.c_str());
    }
    if (missingArcs)
        LogWarning("[%s] Turrets missing one or more arc limits.\n", file.c_str());
    // False tells LoadSectionFile to drop the section, whose name, path and derived flags were
    // never set.
    return closed;
}

void RegisterSectionDictionaryLabels()
{
    // __FILE__ has to expand to the file that declares the constant entry above, so this function
    // must stay beside it.
    RegisterConstantsDeclaredIn(__FILE__);
}

void SectionDictionary::ListDesignableSections(int32_t species, int32_t shipClass, const TechTree* techTree,
                                               std::vector<const Section*>& out) const
{
    // The caller's earlier contents are dropped, even when nothing matches. The dictionary keeps
    // ownership of the sections listed, and they come in loading order.
    out.clear();
    for (const std::unique_ptr<Section>& section : m_Sections) {
        if (section->m_NoDesign || section->m_Species != species || section->m_ShipClass != shipClass)
            continue;
        // Without a tech tree the prerequisites are not checked, so the list holds all designable
        // sections of that species and class.
        if (techTree && !techTree->AreRequirementsMet(section->m_Prerequisites))
            continue;
        out.push_back(section.get());
    }
}
