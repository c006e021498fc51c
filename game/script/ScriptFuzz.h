#pragma once
// The fuzz harness of the script API, shared by the fuzz target
// (fuzz/GameScriptFuzz.cpp) and the regular tests that feed it a corpus of
// hostile scripts. Each input runs as Lua source in a fresh game script state
// with the API, over a small game made by hand (players, systems, fleets,
// ships and designs in a strategy client's view, no data files) with its
// client pushed. The script may call fuzz_DeleteFleet() to delete the view's
// first fleet while it still holds handles to it.
#include <cstddef>
#include <cstdint>

// False when the run broke an invariant the game relies on: the script
// client stack or the Lua stack left unbalanced. Errors, stops and refused
// allocations of the script itself are ordinary outcomes (true).
bool FuzzGameScript(const uint8_t* data, size_t size);
