#pragma once
// The fleets gathered at one place, with a summary per player index of what
// each player has there: how many fleets and how many ships. Add keeps the
// order the fleets were given in.
#include <cstdint>
#include <vector>

class StarFleet;

class FleetGroup {
public:
    static constexpr int32_t kPlayerSlots = 14;

    struct PlayerSummary {
        int32_t m_Fleets = 0;
        int32_t m_Ships = 0;
    };

    void Reset();
    // A null fleet is skipped; a fleet without an owner counts in no summary.
    void Add(StarFleet* fleet);

    const std::vector<StarFleet*>& GetFleets() const { return m_Fleets; }
    int32_t GetCount() const { return static_cast<int32_t>(m_Fleets.size()); }
    // The summary of a player index; an empty one outside 0-13.
    PlayerSummary GetSummary(int32_t playerIndex) const;

private:
    std::vector<StarFleet*> m_Fleets;
    PlayerSummary m_Summaries[kPlayerSlots];
};
