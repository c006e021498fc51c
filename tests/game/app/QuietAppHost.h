#pragma once
// An application for StrategyApp tests that does nothing and answers none:
// flags kept, no network, no battles, clock at m_Now. Tests derive from it
// and override what they watch.
#include "game/app/StrategyApp.h"

#include <cstdint>

namespace apptest {

class QuietAppHost : public IStrategyAppHost {
public:
    uint32_t GetStrategyFlags() const override { return m_Flags; }
    void SetStrategyFlags(uint32_t flags) override { m_Flags = flags; }
    IStrategyNetworkClient* GetStrategyNetworkClient() override { return m_pNetwork; }
    SyncServer* GetCombatServer() override { return nullptr; }
    SyncClient* GetCombatClient() override { return nullptr; }
    bool HostCombatGame(int32_t, const CombatLaunchRequest&, float) override { return false; }
    bool JoinCombatGame(const StringTriple&, const char*) override { return false; }
    void SetPendingFlag() override {}
    void RunScriptHook(int32_t) override {}
    void PlayLeaveSound() override {}
    void RefreshGlobalState() override {}
    IProcessingDialog* GetProcessingDialog() override { return nullptr; }
    double GetClockSeconds() override { return m_Now; }
    void SleepMilliseconds(int32_t) override {}
    int32_t GetStrategyHostingMode() const override { return m_HostingMode; }

    uint32_t m_Flags = 0;
    int32_t m_HostingMode = -1;
    double m_Now = 0.0;
    IStrategyNetworkClient* m_pNetwork = nullptr;
};

} // namespace apptest
