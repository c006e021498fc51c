#pragma once
// Lifetime of Lua interpreter states. The application owns one full state for
// its own scripts; scripts that come with maps, scenarios or saved games run in
// sandboxed states that cannot reach files, processes or native libraries.
//
// A sandboxed state runs script code from outside the program, so it is kept
// on a short leash that behaves the same on every machine: its own allocator
// refuses to grow past a memory cap, and every run through RunText, RunFile
// or CallFunction counts the Lua instructions it executes and stops at a
// budget. Both count, never time, so a stop falls on the same instruction
// everywhere and lockstep games stay in step. A refused allocation or a stop
// is an ordinary Lua error: the run logs one line and returns false, and the
// state stays usable for the next run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct lua_State;

class ScriptState {
public:
    ScriptState();
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    // The application's state: base, table, io, string, math, debug and package
    // (loadlib), opened in that order. Ends the process when Lua cannot start.
    void Create();
    // The memory a sandboxed state may hold, and the Lua instructions one run
    // may execute.
    static constexpr size_t kSandboxMemoryCap = size_t{64} << 20;
    static constexpr int64_t kSandboxInstructionBudget = 50'000'000;

    // A state for untrusted scripts: base, table, string and math only, without
    // dofile, loadfile, load and binary chunks, on its own capped allocator.
    // The game-state setup (SetGameStateSetup) then runs on it. False with a
    // log line on failure (the state is closed again).
    bool CreateSandboxed(size_t memoryCap = kSandboxMemoryCap);
    void Close();

    lua_State* Get() const { return m_pState; }

    // The function that makes a sandboxed state a game script state (the
    // script API registers itself through it); null for none. False from it
    // fails the creation.
    using GameStateSetup = bool (*)(lua_State* state);
    static void SetGameStateSetup(GameStateSetup setup);

    // The instruction budget of each later run; 0 or less means none.
    void SetInstructionBudget(int64_t budget) { m_InstructionBudget = budget; }
    int64_t GetInstructionBudget() const { return m_InstructionBudget; }
    // The bytes the state holds now (0 for a state not made by CreateSandboxed).
    size_t GetMemoryUsed() const;

    // Runs source text as a chunk named chunkName. Precompiled chunks are
    // refused. False, with one log line naming the entry and the error, when
    // it does not load, raises an error, runs out of memory or is stopped.
    bool RunText(const char* text, size_t length, const char* chunkName);
    bool RunText(const std::string& text, const char* chunkName)
    {
        return RunText(text.data(), text.size(), chunkName);
    }
    // Runs a script file read through the game's file system.
    bool RunFile(const std::string& path);
    // Calls the global function without arguments. False without a log line
    // when there is no such function; otherwise as RunText.
    bool CallFunction(const char* name);
    // Whether the state has a global function of that name.
    bool HasFunction(const char* name) const;

    // The allocator's and the counting hook's record (ScriptState.cpp).
    struct Limits;

private:
    // Runs the function on top of the stack under the budget; logs failures.
    bool RunProtected(const char* entry);

    lua_State* m_pState = nullptr;
    std::unique_ptr<Limits> m_pLimits;
    int64_t m_InstructionBudget = kSandboxInstructionBudget;
};
