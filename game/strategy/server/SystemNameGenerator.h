#pragma once
// The names a new galaxy's systems are given: a general list and one list per
// species, read from the system name file. Names are drawn without repetition
// from the server's random source; a list drawn dry starts again with the
// numerals " II", " III", ... after its names.
#include <cstdint>
#include <string>
#include <vector>

class RandomSource;

class SystemNameGenerator {
public:
    static constexpr const char* kDefaultFile = "Data/Strategy/systemnames.txt";

    // Reads the file; one that cannot be read leaves every list empty.
    explicit SystemNameGenerator(const char* path);

    // A name of the species' list (0 to 5), or of the general list when that
    // is empty or the species is -1; "System %03d" when both are empty.
    std::string GetName(RandomSource& random, int32_t species);
};
