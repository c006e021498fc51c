#include "game/strategy/model/BattleSessionKey.h"

#include <sodium.h>

#include <cstdio>

std::string MakeBattleSessionKey()
{
    // Safe to call again; randombytes_random works even when it failed.
    static const bool s_Ready = sodium_init() >= 0;
    (void)s_Ready;
    char key[16];
    std::snprintf(key, sizeof(key), "%08X", static_cast<unsigned>(randombytes_random()));
    return key;
}
