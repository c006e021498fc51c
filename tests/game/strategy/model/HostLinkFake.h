#pragma once
// A host link for the tests of the host's message handlers: it keeps a copy
// of every message sent (its bytes), whom it went to, and the kicked clients.
#include "engine/net/BitStream.h"
#include "engine/net/NetMessage.h"
#include "game/strategy/model/StrategyHostLink.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace modeltest {

class HostLinkFake : public IStrategyHostLink {
public:
    static constexpr int32_t kAll = -100;

    struct Sent {
        int32_t m_To = kAll;
        const NetMessageType* m_pType = nullptr;
        std::vector<uint8_t> m_Bytes;
    };

    void SendTo(int32_t clientId, NetMessage& message) override { Keep(clientId, message); }
    void SendToAll(NetMessage& message) override { Keep(kAll, message); }
    void Kick(int32_t clientId) override { m_Kicked.push_back(clientId); }
    std::string GetClientName(int32_t clientId) const override
    {
        auto it = m_Names.find(clientId);
        return it == m_Names.end() ? std::string() : it->second;
    }
    bool IsHostClient(int32_t clientId) const override { return clientId == m_HostClient; }

    // The names of the sent classes, in order, as "Class>to" ("all" for everyone).
    std::vector<std::string> Trace() const
    {
        std::vector<std::string> out;
        for (const Sent& sent : m_Sent)
            out.push_back(std::string(sent.m_pType->m_pName) + ">" +
                          (sent.m_To == kAll ? std::string("all") : std::to_string(sent.m_To)));
        return out;
    }
    // The i-th message sent, read back into a fresh object of its class.
    template <class Message> std::unique_ptr<Message> Get(size_t i) const
    {
        EXPECT_LT(i, m_Sent.size());
        if (i >= m_Sent.size() || m_Sent[i].m_pType != &Message::s_Type)
            return nullptr;
        auto message = std::make_unique<Message>();
        BitStream in(static_cast<const void*>(m_Sent[i].m_Bytes.data()),
                     static_cast<int32_t>(m_Sent[i].m_Bytes.size()));
        message->Load(in);
        EXPECT_FALSE(in.HasFailed());
        return message;
    }
    // The index of the last message of the class, -1 when none.
    template <class Message> int32_t FindLast() const
    {
        for (size_t i = m_Sent.size(); i-- > 0;)
            if (m_Sent[i].m_pType == &Message::s_Type)
                return static_cast<int32_t>(i);
        return -1;
    }
    template <class Message> int32_t Count() const
    {
        int32_t count = 0;
        for (const Sent& sent : m_Sent)
            count += sent.m_pType == &Message::s_Type ? 1 : 0;
        return count;
    }

    std::vector<Sent> m_Sent;
    std::vector<int32_t> m_Kicked;
    std::map<int32_t, std::string> m_Names;
    int32_t m_HostClient = -1;

private:
    void Keep(int32_t to, NetMessage& message)
    {
        BitStream out;
        message.Save(out);
        EXPECT_FALSE(out.HasFailed()) << message.GetType().m_pName;
        const uint8_t* data = static_cast<const uint8_t*>(out.GetData());
        m_Sent.push_back({to, &message.GetType(), std::vector<uint8_t>(data, data + out.GetSize())});
    }
};

} // namespace modeltest
