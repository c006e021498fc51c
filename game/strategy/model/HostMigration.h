#pragma once
// The host's side of moving a game to a new host: whether a transfer of the
// saved game runs, to which clients, and the dialog shown meanwhile. The
// network server polls IsDone in its update.
#include "game/strategy/model/HostMigrationDialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HostMigration {
public:
    enum State : int32_t {
        STATE_IDLE = 0,
        STATE_TRANSFERRING = 1,
    };

    // One client that takes part in the transfer.
    struct Participant {
        int32_t m_ClientId = 0;
        bool m_bPending = false;
    };

    // refreshFlag: the application's byte that asks the screens to refresh;
    // may be null.
    explicit HostMigration(uint8_t* refreshFlag = nullptr) : m_pRefreshFlag(refreshFlag) {}

    // Back to idle: no reference, no file, counters 0, the dialog destroyed;
    // then asks the screens to refresh. The participants stay listed.
    void Reset();
    // True unless a transfer runs and a taking-part client is still pending.
    bool IsDone() const;
    // True when no taking-part client still has its pending flag set; the
    // server's readiness checks ask it.
    bool NoClientPending() const;

    void SetState(int32_t state) { m_State = state; }
    int32_t GetState() const { return m_State; }
    void SetReference(int32_t reference) { m_Reference = reference; }
    int32_t GetReference() const { return m_Reference; }
    void SetFileName(const std::string& fileName) { m_FileName = fileName; }
    const std::string& GetFileName() const { return m_FileName; }
    void SetCounters(int32_t first, int32_t second)
    {
        m_FirstCounter = first;
        m_SecondCounter = second;
    }
    int32_t GetFirstCounter() const { return m_FirstCounter; }
    int32_t GetSecondCounter() const { return m_SecondCounter; }
    std::vector<Participant>& GetParticipants() { return m_Participants; }
    void SetDialog(std::unique_ptr<HostMigrationDialog> dialog) { m_pDialog = std::move(dialog); }
    HostMigrationDialog* GetDialog() const { return m_pDialog.get(); }

private:
    int32_t m_State = STATE_IDLE;
    int32_t m_Reference = 0;
    std::string m_FileName;
    int32_t m_FirstCounter = 0;
    int32_t m_SecondCounter = 0;
    std::vector<Participant> m_Participants;
    std::unique_ptr<HostMigrationDialog> m_pDialog;
    uint8_t* m_pRefreshFlag = nullptr;
};
