#pragma once
// The colours the server can still hand out to the players of a game: the
// player colour table's entries in table order (reserved ones left out), one
// "free" bit each. A preset colour is taken by its code; the others are drawn
// from the server's random source, so every machine hands out the same ones.
#include "game/defs/PlayerColor.h"

#include <cstdint>
#include <vector>

class RandomSource;

class PlayerColorPool {
public:
    // Every entry of the player colour table that is not reserved, all free;
    // the default colour is the application's.
    void BuildFromTable();

    int32_t GetCount() const { return static_cast<int32_t>(m_Colors.size()); }
    int32_t GetFreeCount() const;

    // Takes the first entry whose four code bytes equal the colour's: false
    // when there is none or it is already taken.
    bool Take(const PlayerColor& color);
    // Takes the k-th free entry, k drawn from 0 to free - 1 with one draw of
    // the random source; the default colour, drawing nothing, without a random
    // source or a free entry.
    PlayerColor TakeRandom(RandomSource* random);
    // Takes the first entry still free, in table order (the previews' players
    // take the table's colours in turn); the default colour without one.
    PlayerColor TakeFirstFree();

    PlayerColor m_Default;
    std::vector<PlayerColor> m_Colors;
    std::vector<bool> m_Available;
};

// The index of the k-th set flag, k drawn from 0 to (set flags - 1), whose
// flag is then cleared; -1, drawing nothing, without a source or a set flag.
int32_t TakeRandomFreeEntry(std::vector<bool>& available, RandomSource* random);
