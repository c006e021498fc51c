#pragma once
// Lifetime of Lua interpreter states. The application owns one full state for
// its own scripts; scripts that come with maps, scenarios or saved games run in
// sandboxed states that cannot reach files, processes or native libraries.
struct lua_State;

class ScriptState {
public:
    ScriptState() = default;
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    // The application's state: base, table, io, string, math, debug and package
    // (loadlib), opened in that order. Ends the process when Lua cannot start.
    void Create();
    // A state for untrusted scripts: base, table, string and math only, without
    // dofile, loadfile, load and binary chunks. False with a log line on failure.
    bool CreateSandboxed();
    void Close();

    lua_State* Get() const { return m_pState; }

private:
    lua_State* m_pState = nullptr;
};
