#pragma once
// The names an AI gives its ship designs: the names still available, those
// used, and the names assigned to designs (by the design's two-word key).
// The AI's build plans take names from it; its saved form comes with the
// AI's saved state.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AIDesignNameGen {
public:
    using DesignKey = std::pair<int32_t, int32_t>;

    // The names become the available names, the used names are emptied, and
    // the names already assigned move from the available to the used list.
    void SetNames(const std::vector<std::string>& names);
    void Assign(const DesignKey& design, const std::string& name);

    const std::vector<std::string>& GetAvailableNames() const { return m_Available; }
    const std::vector<std::string>& GetUsedNames() const { return m_Used; }
    const std::vector<std::pair<DesignKey, std::string>>& GetAssigned() const { return m_Assigned; }

private:
    std::vector<std::string> m_Available;
    std::vector<std::string> m_Used;
    std::vector<std::pair<DesignKey, std::string>> m_Assigned;
};
