#pragma once
// The game's catalogue of technologies, read once at start-up from the tech file
// and never changed afterwards: every tech, the branches that lead from one tech
// to the next (research cost and odds per species), the requirement groups of
// each tech and the named tech groups. Each player's tree is built over it.
#include "game/defs/Tech.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class MemoryFile;
class ScriptReader;

class MasterTechTree {
public:
    static constexpr const char* kFileName = "TechTree/MasterTechList.tech";

    // Reads the tech file through the file system; a missing file gives an
    // empty catalogue.
    MasterTechTree();
    explicit MasterTechTree(const std::string& path);
    // Reads a tech file already in memory; the name appears in messages.
    MasterTechTree(const std::string& name, MemoryFile* data);
    ~MasterTechTree();
    MasterTechTree(const MasterTechTree&) = delete;
    MasterTechTree& operator=(const MasterTechTree&) = delete;

    // By name, letter case aside.
    Tech* FindTech(std::string_view name) const;
    Tech* FindTechByName(std::string_view name) const { return FindTech(name); }
    // The tech whose m_Index is the index, or null outside 0 to count - 1.
    Tech* GetTech(int index) const;
    int GetTechCount() const { return static_cast<int>(m_TechsByIndex.size()); }
    TechBranch* FindBranchByName(const std::string& name) const;
    // The branch from one tech to another, both given by m_Index.
    TechBranch* FindBranch(int fromIndex, int toIndex) const;
    TechGroup* FindGroup(const std::string& name) const;
    // The from-techs of every branch that leads to the tech, in branch-name order.
    void ListBranchSources(const Tech* tech, std::vector<Tech*>& out) const;

    const std::vector<Tech*>& GetRootTechs() const { return m_RootTechs; }
    // Techs in the order the file names them.
    const std::vector<std::unique_ptr<Tech>>& GetTechsInFileOrder() const { return m_Techs; }
    // Branches in file order.
    const std::vector<std::unique_ptr<TechBranch>>& GetBranches() const { return m_Branches; }
    const std::vector<TechBranch*>& GetBranchesByName() const { return m_BranchesByName; }
    const std::vector<std::unique_ptr<TechGroup>>& GetGroups() const { return m_TechGroups; }

    // The family check asks the sprite table whether a family's icon exists.
    // Without a test (no sprite table in this process) the icons are not checked.
    using SpriteNameTest = bool (*)(const char* name);
    static void SetSpriteNameTest(SpriteNameTest test);

private:
    void Build(ScriptReader& reader);
    void ReadNames(ScriptReader& reader);
    void ReadFields(ScriptReader& reader);
    void ReadTechFields(ScriptReader& reader);
    void ApplyField(Tech& tech, const char* key, const char* value, const std::string& file);
    void ReadSubBlock(ScriptReader& reader, Tech& tech, const char* block);
    void AddBranch(Tech& tech, const char* text);
    void AddToGroup(Tech& tech, const std::string& groupName);
    void ResolveGroupRequirements();
    void BreakCycles();
    void ReportUnlocalized() const;
    void CheckFamilies();

    std::vector<std::unique_ptr<TechGroup>> m_TechGroups; // sorted by name
    std::vector<std::unique_ptr<Tech>> m_Techs;           // file order
    std::vector<Tech*> m_TechsByIndex;                    // sorted by name
    // Names are looked up all through every turn: hashed, letter case aside,
    // each name holding the first tech of that name in index order.
    struct NoCaseHash {
        size_t operator()(std::string_view name) const;
    };
    struct NoCaseEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string_view, Tech*, NoCaseHash, NoCaseEqual> m_TechsByName;
    std::vector<std::unique_ptr<TechBranch>> m_Branches; // file order
    std::vector<TechBranch*> m_BranchesByName;
    std::vector<Tech*> m_RootTechs;
    std::map<std::string, std::vector<std::string>> m_PendingGroupRequirements;
};
