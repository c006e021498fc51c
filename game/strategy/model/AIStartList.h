#pragma once
// The host's list of computer players waiting for a machine to run their AI.
// While the host's first client is in the game, each waiting player whose
// record exists and that passes the host's start test goes to that client in
// one SNMRunAI and leaves the list.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IStrategyHostLink;

class AIStartList {
public:
    struct Entry {
        int32_t m_PlayerId = 0;
        std::string m_SaveName; // the saved game the AI reads its data from; "" none
        bool m_bFlag = false;   // passed to the AI's start
    };

    // A player already waiting keeps one entry, the newer one.
    void Add(int32_t playerId, const std::string& saveName, bool flag);
    void Remove(int32_t playerId);
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

    // Sends the first client (-1: none in the game yet, nothing is sent) one
    // message per waiting player that mayStart accepts, in list order, and
    // drops those from the list. Returns the number sent.
    int32_t SendWaiting(IStrategyHostLink& link, int32_t firstClientId,
                        const std::function<bool(int32_t playerId)>& mayStart);

private:
    std::vector<Entry> m_Entries;
};
