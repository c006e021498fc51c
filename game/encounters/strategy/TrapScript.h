#pragma once
// The "traps" extra script of the non-player actor: hidden traps in systems
// nobody owns. A new galaxy gets one with a chance of 0.1 times the encounter
// rate per unowned system. The first ship that tries a trap's triggering
// action there (colonise for a crow's nest, mine or refine for a gravity trap)
// arms it with that kind and is stopped; at the end of the turn's processing
// every armed trap becomes a battle of its kind at its system. A colony
// founded in a trapped system by any means removes the trap.
//
// Saved as "traps" (system "sys", armed kind "trgenc"). Every machine runs it
// alike: its draws are the server's, in system and trap order.
#include "game/encounters/strategy/EncounterScript.h"

#include <cstdint>
#include <vector>

class StarSystem;
class StrategyServer;

struct TrapType {
    int32_t m_Kind = 0;
    // ORed into a trapped system's encounter flag word.
    int32_t m_Flag = 0;
    // The ship actions that arm a trap with this kind.
    std::vector<int32_t> m_Actions;
};

struct TrapRecord {
    int32_t m_SystemId = 0;   // "sys"
    int32_t m_ArmedKind = -1; // "trgenc": -1 while not armed
    template <class F> void Fields(F& f)
    {
        f.Int("sys", m_SystemId);
        f.Int("trgenc", m_ArmedKind);
        // Older games also saved the trap's encounter and trigger; both are
        // rebuilt from the armed kind.
        int32_t ignored = 0;
        f.Legacy().Int("enc", ignored);
        f.Legacy().Int("trg", ignored);
    }
};

class TrapScript : public EncounterScript {
public:
    // The server the script acts on; null uses the running game's.
    explicit TrapScript(StrategyServer* server = nullptr);

    void AttachServer(StrategyServer* server) override
    {
        if (server)
            m_pServer = server;
    }
    void Save(IDataStream& stream) override;
    // Reads "traps" whole, then writes the trap list to the debug log.
    void Load(IDataStream& stream) override;

    // 6: PlaceTraps; 7: SpringTraps; 20: every armed trap is dropped.
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override;
    // The server's action hook reaches the traps here.
    void HookShipAction(StarShip* ship, int32_t action, bool& ioHandled) override
    {
        InterceptShipAction(ship, action, &ioHandled);
    }
    void RemoveTrap(StarSystem* system) override;

    void PlaceTraps();
    // Sets *handled true when the ship's action arms (or meets) the trap of its
    // system; the server then does not carry the action out.
    virtual void InterceptShipAction(StarShip* ship, int32_t action, bool* handled);
    void SpringTraps();
    void LogTraps() const;

    const std::vector<TrapType>& GetTrapTypes() const { return m_TrapTypes; }
    const std::vector<TrapRecord>& GetTraps() const { return m_Traps; }
    // The trap of the system, or null.
    TrapRecord* FindTrap(int32_t systemId);

private:
    StrategyServer* Server() const;
    const TrapType* FindTrapType(int32_t kind) const;

    StrategyServer* m_pServer = nullptr;
    std::vector<TrapType> m_TrapTypes;
    std::vector<TrapRecord> m_Traps;
};
