#include "game/strategy/server/SystemNameGenerator.h"

#include "engine/core/RandomSource.h"

SystemNameGenerator::SystemNameGenerator(const char* path)
{
    (void)path;
}

std::string SystemNameGenerator::GetName(RandomSource& random, int32_t species)
{
    (void)random;
    (void)species;
    return std::string();
}
