#pragma once
// The battle's bolts: projectiles that are not entities (no network id, no
// think, no body). The battle keeps them in a list of its own, in the order
// they were fired, and moves each once per update, keeping the next one
// before each move so a bolt may remove itself. A removed bolt goes back to
// the list's pool: once a battle has warmed up its guns fire without
// allocating. The munitions install the factory that makes the bolts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GameCombatSim;
class PayloadEdict;

class BoltBase {
public:
    BoltBase() = default;
    virtual ~BoltBase() = default;
    BoltBase(const BoltBase&) = delete;
    BoltBase& operator=(const BoltBase&) = delete;

    // Into flight, fresh from the pool: the edict that fired it and the
    // distance after which it expires.
    virtual void Begin(GameCombatSim& battle, const std::shared_ptr<PayloadEdict>& edict, float range) = 0;
    // Out of flight: its effect stops and its edict is let go.
    virtual void End() = 0;
    virtual void Update(GameCombatSim& battle, float dt) = 0;
    virtual uint32_t SyncLogState() const = 0;

    BoltBase* GetNext() const { return m_pNext; }
    bool IsInFlight() const { return m_bInFlight; }

private:
    friend class BoltList;
    BoltBase* m_pNext = nullptr;
    BoltBase* m_pPrev = nullptr;
    bool m_bInFlight = false;
};

using BoltFactory = std::unique_ptr<BoltBase> (*)();

class BoltList {
public:
    // Installed once at start-up by the munitions.
    static void SetFactory(BoltFactory factory);
    static bool HasFactory();

    BoltList() = default;
    ~BoltList();
    BoltList(const BoltList&) = delete;
    BoltList& operator=(const BoltList&) = delete;

    // Appends a bolt in flight; null, with a log line, without an edict or
    // without a factory.
    BoltBase* Create(GameCombatSim& battle, const std::shared_ptr<PayloadEdict>& edict, float range);
    // Unlinks the bolt and returns it to the pool; a bolt not in flight is
    // left alone.
    void Remove(BoltBase* bolt);
    // Every bolt leaves flight (the battle's end).
    void Clear();
    // Each bolt in list order, the next kept before each call.
    void Update(GameCombatSim& battle, float dt);

    BoltBase* GetFirst() const { return m_pHead; }
    size_t GetCount() const { return m_Count; }
    // Bolts made so far, in flight or pooled.
    size_t GetMadeCount() const { return m_All.size(); }
    uint32_t SyncLogState() const;

private:
    BoltBase* m_pHead = nullptr;
    BoltBase* m_pTail = nullptr;
    size_t m_Count = 0;
    std::vector<std::unique_ptr<BoltBase>> m_All;
    std::vector<BoltBase*> m_Free;
};
