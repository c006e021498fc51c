#pragma once
// A list of names a player can be given (badges, avatars), with the default
// name that stands for "none chosen" and one "available" bit per name. The
// server takes a player's badge and avatar from the lists of its species.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class RandomSource;

class ChoiceList {
public:
    explicit ChoiceList(std::string defaultName = std::string()) : m_DefaultName(std::move(defaultName)) {}

    // The badges of the species (0 to 5) in table order, leaving out the ones
    // a profile has to earn; any other species gives an empty list. The
    // default badge is "".
    void BuildBadges(int32_t species);
    // The avatars of the species (0 to 5) in table order; the default avatar
    // is "".
    void BuildAvatars(int32_t species);

    int32_t GetCount() const { return static_cast<int32_t>(m_Names.size()); }
    int32_t GetFreeCount() const;

    // Takes the first entry of exactly that name (case matters): false when
    // there is none or it is already taken.
    bool Take(const std::string& name);
    // Takes the k-th free entry, k drawn from 0 to free - 1 with one draw of
    // the random source, and returns its name; the default name, drawing
    // nothing, without a random source or a free entry.
    std::string TakeRandom(RandomSource* random);

    std::string m_DefaultName;
    std::vector<std::string> m_Names;
    std::vector<bool> m_Available;
};
