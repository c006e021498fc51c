#pragma once
// Every ship section of every species: the files listed in each species'
// "_shipsections.txt", read once at start-up, plus files loaded later on
// request. A section is one of the three parts a ship is built from (mission,
// command, engine); its record holds what the file says and the capability
// flags, names and default art derived from it.
#include "engine/core/Math.h"
#include "game/defs/SectionAnim.h"
#include "game/defs/ShipDynamics.h"
#include "game/defs/TechSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class MasterTechTree;
class ScriptReader;
class Tech;
class TechTree;

// What a section's figures ask of the player they are shown to: whether it is
// a rebel computer player. The strategy and the combat players implement it;
// a null player is no rebel.
class SectionPlayer {
public:
    virtual ~SectionPlayer() = default;
    virtual bool IsRebelAI() const = 0;
};

// Capability bits of SectionDictionary::Section::m_Flags.
enum SectionFlags : uint32_t {
    SECTIONFLAG_COLONIZER = 0x1,
    SECTIONFLAG_TANKER = 0x2,
    SECTIONFLAG_REPAIR = 0x4,
    SECTIONFLAG_REFINERY = 0x8,
    SECTIONFLAG_MINING = 0x10,
    SECTIONFLAG_SCANRANGE = 0x20,
    SECTIONFLAG_GATESHIP = 0x40,
    SECTIONFLAG_CLOAK = 0x80,
    SECTIONFLAG_SENSORJAM = 0x100,
    SECTIONFLAG_RANGE = 0x200,
    SECTIONFLAG_DEFENCEPLATFORM = 0x400,
    SECTIONFLAG_LAUNCHER = 0x800,
    SECTIONFLAG_RAMSCOOP = 0x1000,
    SECTIONFLAG_AICONTROL = 0x2000,
    SECTIONFLAG_INTANGIBLE = 0x4000,
    SECTIONFLAG_DEFLECTOR = 0x8000,
    SECTIONFLAG_COMMANDQUOTA = 0x10000,
    SECTIONFLAG_NODEBORE = 0x20000,
    SECTIONFLAG_PRISONERS = 0x40000,
    SECTIONFLAG_FREIGHTER = 0x80000,
};

// Bits of SectionDictionary::Section::m_Behaviour.
enum SectionBehaviour : uint8_t {
    SECTIONBEHAVIOUR_AUTONOMOUS = 0x1,
    SECTIONBEHAVIOUR_DEFENCEPLATFORM = 0x2,
    SECTIONBEHAVIOUR_NODECANNONFLING = 0x4,
    SECTIONBEHAVIOUR_NODEMISSILE = 0x8,
};

struct SectionThruster {
    std::string m_Node;
    float m_Thrust = 0.0f;
    std::string m_Effect;
    std::string m_IdleEffect;
};

// Angles in radians.
struct SectionMount {
    std::string m_Node;
    float m_MinAzimuth = 0.0f;
    float m_MaxAzimuth = 0.0f;
    float m_MinInclination = 0.0f;
    float m_MaxInclination = 0.0f;
};

// A bank's mounts are Mounts[FirstMount] to Mounts[FirstMount + MountCount - 1].
struct SectionBank {
    int32_t m_TurretClass = 0; // standard
    int32_t m_TurretSize = 1;  // small
    int32_t m_FirstMount = 0;
    int32_t m_MountCount = 0;
    std::string m_Weapon; // weapon file path, empty for none
};

class SectionDictionary {
public:
    static constexpr const char* kIndexFileName = "_shipsections.txt";
    static constexpr int kMaxAnims = SectionAnim::kMaxAnims;

    class Section {
    public:
        Section() = default;
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

        // One "requires" value: a tech name, or "grp_" and a tech group name.
        void ParsePreqValue(const char* value, const MasterTechTree* techTree);
        // Rebel computer players see with their own ranges.
        float GetScanRange(const SectionPlayer* player) const
        {
            return IsRebel(player) ? m_RebelScanRange : m_ScanRange;
        }
        float GetTacticalSensorRange(const SectionPlayer* player) const
        {
            return IsRebel(player) ? m_RebelTacticalSensorRange : m_TacticalSensorRange;
        }
        // Flags, with the scan-range bit for a rebel player whose range here is positive.
        uint32_t GetFlags(const SectionPlayer* player) const
        {
            return IsRebel(player) && m_RebelScanRange > 0.0f ? m_Flags | SECTIONFLAG_SCANRANGE : m_Flags;
        }
        // The tech when it exists and is one of the prerequisites, else null.
        Tech* RequiresTech(const char* techName, const MasterTechTree* techTree) const;
        // The tech exists in the tree and is one of the prerequisites.
        bool HoldsTech(const char* techName, const MasterTechTree* techTree) const
        {
            return RequiresTech(techName, techTree) != nullptr;
        }
        bool IsAutonomous() const { return (m_Behaviour & SECTIONBEHAVIOUR_AUTONOMOUS) != 0; }
        bool IsDefencePlatform() const { return (m_Behaviour & SECTIONBEHAVIOUR_DEFENCEPLATFORM) != 0; }
        // The option group holds the tech.
        bool OffersOption(const char* techName) const;

        static bool IsRebel(const SectionPlayer* player) { return player && player->IsRebelAI(); }

        int32_t m_DictionaryIndex = 0;
        int32_t m_Species = 0;
        int32_t m_Number = 0;
        bool m_NoDesign = false;
        std::string m_Model;
        std::string m_DamagedModel;
        float m_Mass = 0.0f;
        ShipDynamics m_ForceLimits;
        int32_t m_EngineTechEra = 0;
        std::string m_EngineSound;
        std::string m_EngineIdleSound;
        std::vector<SectionThruster> m_Thrusters;
        std::string m_SocketFore;
        std::string m_SocketAft;
        std::string m_DamagedSocketFore;
        std::string m_DamagedSocketAft;
        std::string m_FilePath;
        std::string m_DisplayName;
        std::string m_Abbreviation;
        std::string m_Name;
        std::string m_DeathEffect;
        std::string m_DeathAreaImpactEffect;
        float m_DeathDamage = 0.0f;
        float m_DeathDamageRadius = 0.0f;
        std::vector<std::string> m_Excludes;
        int32_t m_SectionType = 0;
        int32_t m_ShipClass = 0;
        TechSet m_Prerequisites;
        uint8_t m_Behaviour = SECTIONBEHAVIOUR_NODECANNONFLING;
        int32_t m_Crew = 20;
        uint32_t m_Flags = 0;
        int32_t m_ColonizerPopulation = 0;
        float m_ColonizerInfrastructure = 0.0f;
        float m_ColonizerTerraforming = 0.0f;
        int32_t m_CommandQuota = 12;
        int32_t m_PrisonerCapacity = 0;
        float m_RefuelingCapacity = 0.0f;
        float m_RepairCapacity = 0.0f;
        int32_t m_MiningCapacity = 0;
        int32_t m_MiningRate = 0;
        float m_Range = 0.0f;
        float m_Health = 0.0f;
        float m_FtlSpeed = 0.0f;
        float m_NodeSpeed = 0.0f;
        float m_ScanRange = 0.0f;
        float m_RebelScanRange = 0.0f;
        float m_TacticalSensorRange = 0.0f;
        float m_RebelTacticalSensorRange = 0.0f;
        int32_t m_TotalMounts = 0;
        int32_t m_CommandPoints = 0;
        int32_t m_Cost = 0;
        std::vector<SectionBank> m_Banks;
        std::vector<SectionMount> m_Mounts;
        TechSet m_Options;
        std::vector<bool> m_OptionIsDefault;
        Vec3 m_PreviewOffset{0.0f, 0.0f, 0.0f};
        std::string m_SectionSound;
        float m_SectionSoundRepeat = 0.0f;
        float m_EngineSoundMinRange = 5.0f;
        float m_SectionSoundMinRange = 5.0f;
        int32_t m_LodType = 0;
        std::vector<SectionAnim> m_Anims;
    };

    // Reads every species' index file and the sections it lists. The tech tree
    // resolves prerequisites and options; it must outlive the dictionary.
    explicit SectionDictionary(const MasterTechTree* techTree);
    ~SectionDictionary();
    SectionDictionary(const SectionDictionary&) = delete;
    SectionDictionary& operator=(const SectionDictionary&) = delete;

    size_t GetCount() const { return m_Sections.size(); }
    Section* GetAt(size_t position) const
    {
        return position < m_Sections.size() ? m_Sections[position].get() : nullptr;
    }
    const std::vector<std::unique_ptr<Section>>& GetSections() const { return m_Sections; }

    // The first section whose FilePath equals the path (case and separators ignored).
    Section* FindSection(const std::string& path) const;
    // As FindSection, with a warning when nothing is found.
    Section* GetSection(const std::string& path) const;
    // The key (0, 0) never names a section.
    Section* FindSectionByKey(int32_t species, int32_t number) const;
    Section* FindSectionByName(const char* name, int32_t species) const;
    // The section of that path, loading its file (with a new negative number) when
    // the dictionary lacks it.
    Section* CreateRequestedSection(const std::string& path, int32_t species);

    // Reads the file's first "shipsection" block into a new record; null when the
    // file does not open, has no such block, or the block is incomplete.
    std::unique_ptr<Section> LoadSectionFile(const std::string& path, int32_t species, int32_t number) const;
    // Reads one block (the reader stands right after its "{"). True when the
    // record is complete; status holds the reader's last status.
    static bool ParseSectionChunk(ScriptReader& reader, Section& section, int& status,
                                  const MasterTechTree* techTree);

    const MasterTechTree* GetTechTree() const { return m_pTechTree; }

    // The sections a designer may choose for that species and ship class, in
    // dictionary order: not kept off the design screens, and with their
    // prerequisites researched in the tree (every one without a tree).
    void ListDesignableSections(int32_t species, int32_t shipClass, const TechTree* techTree,
                                std::vector<const Section*>& out) const;

private:
    void LoadSpecies(int32_t species);
    // Files the section, last in the list, under its path.
    Section* AddSection(std::unique_ptr<Section> section);

    int32_t m_NextRequestedNumber = -1;
    const MasterTechTree* m_pTechTree = nullptr;
    std::vector<std::unique_ptr<Section>> m_Sections;
    // The first section of each path, under the path with case and separators
    // made alike: the automatic battles look sections up by path by the
    // hundred each turn.
    std::unordered_map<std::string, Section*> m_ByPath;
};

// The section's Name, or "" for none.
std::string SectionNameOrEmpty(const SectionDictionary::Section* section);

// The tactical sensor range a section has unless its file says otherwise.
float GetDefaultTacticalSensorRange();
