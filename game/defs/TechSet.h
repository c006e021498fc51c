#pragma once
// Requirement groups of a tech or a ship section. Groups are conditions that all
// must hold; the techs inside one group are alternatives, so the set is met when
// every group holds at least one researched tech. A set without groups is met.
#include <cstddef>
#include <vector>

class Tech;

class TechSet {
public:
    struct Entry {
        Tech* m_pTech = nullptr;
        int m_Group = 0;
    };
    struct Group {
        int m_First = 0; // position of the group's first entry
        int m_Count = 0;
    };

    // Appends a group that starts at the current entry count with no entries.
    void NewGroup();
    // Appends the tech to the last group; logged and ignored without a group.
    void AddTech(Tech* tech);
    bool Contains(const Tech* tech) const;
    // Removes the entry at the position; a group left empty goes with it.
    void RemoveEntry(size_t position);
    void Clear();

    bool IsEmpty() const { return m_Groups.empty(); }
    size_t GetEntryCount() const { return m_Entries.size(); }
    const Entry& GetEntry(size_t position) const { return m_Entries[position]; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    size_t GetGroupCount() const { return m_Groups.size(); }
    int GetGroupSize(size_t group) const { return group < m_Groups.size() ? m_Groups[group].m_Count : 0; }
    // The index-th tech of a group, or null outside the group.
    Tech* GetGroupTech(size_t group, int index) const;

private:
    std::vector<Entry> m_Entries;
    std::vector<Group> m_Groups;
};
