#pragma once
// The plague records of a star system: SystemPlague for kinds 0 to 4 (an
// infection that grows, kills and may be contained) and VaruSystemPlague for
// kind 5 (a Varu infestation). The system creates them, runs them once per turn
// and applies their outputs; the records never change the system themselves.
#include "engine/core/ISerializable.h"
#include "game/defs/PlagueTypes.h"

#include <cstdint>
#include <memory>

class PlaguePlayer;
class PlagueSystem;

class SystemPlague : public ISerializable {
public:
    SystemPlague(PlagueSystem* system, int32_t kind);
    ~SystemPlague() override = default;

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    virtual bool HaltsGrowth() const { return m_Params.m_bHaltsGrowth; }
    virtual bool GetFlagB() const { return m_Params.m_bFlagB; }
    virtual float GetSpreadChance() const { return m_Params.m_SpreadChance; }
    virtual float GetGrowthRate() const { return m_Params.m_GrowthRate; }
    // One turn of the plague. Each output may be null; deaths and drag start at
    // 0 and ended at false.
    virtual void AdvanceTurn(int32_t* deaths, float* drag, bool* ended);
    virtual void Infect(float amount, PlaguePlayer* player);
    virtual bool IsTakenOver() const;
    virtual void ClampToPopulation();

    // Wrapping sum of the kind, the infecting players' mask, the system's id and
    // the causing player's id, each written to the current sync log.
    uint32_t ComputeChecksum() const;

    int32_t GetType() const { return m_Type; }
    PlagueSystem* GetSystem() const { return m_pSystem; }
    PlaguePlayer* GetCausedBy() const { return m_pCausedBy; }
    uint32_t GetCausedByFlags() const { return m_CausedByFlags; }
    const PlagueParams& GetParams() const { return m_Params; }
    int32_t GetContainmentCounter() const { return m_ContainmentCounter; }
    int32_t GetTurns() const { return m_Turns; }
    int32_t GetInfected() const { return m_Infected; }
    void SetInfected(int32_t infected) { m_Infected = infected; }

    int32_t m_Type = PLAGUE_BASIC;
    uint32_t m_CausedByFlags = 0;

protected:
    // Keeps the infecting player: the first one becomes the cause; a different
    // one clears it (several players share the blame). Every player's bit is kept.
    void RecordInfectingPlayer(PlaguePlayer* player);
    // The system's population, 0 without a system.
    int32_t Population() const;
    const char* SystemName() const;
    // Saved references: the system's and the causing player's network ids.
    template <class F> void ReferenceFields(F& f);

    PlagueSystem* m_pSystem = nullptr;
    PlaguePlayer* m_pCausedBy = nullptr;
    PlagueParams m_Params;
    int32_t m_ContainmentCounter = 0;
    int32_t m_Turns = 0;
    int32_t m_Infected = 0;
};

class VaruSystemPlague : public SystemPlague {
public:
    explicit VaruSystemPlague(PlagueSystem* system);

    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    bool HaltsGrowth() const override { return true; }
    bool GetFlagB() const override { return false; }
    float GetSpreadChance() const override { return 0.0f; }
    float GetGrowthRate() const override { return 0.0f; }
    void AdvanceTurn(int32_t* deaths, float* drag, bool* ended) override;
    void Infect(float amount, PlaguePlayer* player) override;
    bool IsTakenOver() const override;
    void ClampToPopulation() override;

    double GetVaruCount() const { return m_VaruCount; }
    float GetDrain() const { return m_Drain; }
    void SetVaruCount(double count) { m_VaruCount = count; }
    void SetDrain(float drain) { m_Drain = drain; }

private:
    double m_VaruCount = 0.0;
    float m_Drain = 0.0f;
};

// A new record with nothing infected for kinds 0 to 5; null for any other kind.
std::unique_ptr<SystemPlague> CreateSystemPlague(PlagueSystem* system, int32_t kind);
