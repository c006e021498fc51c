#pragma once
// The names an AI gives its ship designs: the names still available, those
// used, and the names assigned to designs (by the design's two-word key).
// The AI's build plans take names from it; its saved form comes with the
// AI's saved state.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class RandomSource;

class AIDesignNameGen {
public:
    using DesignKey = std::pair<int32_t, int32_t>;

    // The names become the available names, the used names are emptied, and
    // the names already assigned move from the available to the used list.
    void SetNames(const std::vector<std::string>& names);
    void Assign(const DesignKey& design, const std::string& name);
    // Replaces the assigned names (a saved state read back); Reconcile follows.
    void SetAssigned(std::vector<std::pair<DesignKey, std::string>> assigned)
    {
        m_Assigned = std::move(assigned);
    }
    // Every assigned name still available moves to the used list (once):
    // after the names are given and after a saved state is read.
    void Reconcile();
    // The design's name: its assigned one, else a random available one,
    // which becomes assigned and used; when the last available name is
    // given, the used names become available again. "" for an empty key, no
    // random source or no names.
    std::string NameFor(const DesignKey& key, RandomSource* random);

    const std::vector<std::string>& GetAvailableNames() const { return m_Available; }
    const std::vector<std::string>& GetUsedNames() const { return m_Used; }
    const std::vector<std::pair<DesignKey, std::string>>& GetAssigned() const { return m_Assigned; }

private:
    std::vector<std::string> m_Available;
    std::vector<std::string> m_Used;
    std::vector<std::pair<DesignKey, std::string>> m_Assigned;
};
