/*
 * Checks MaySend, which decides whether a client may send a message from the rule in the message's
 * type, the client's record and an optional resolver. The fake resolvers answer the ownership
 * questions from fixed addresses, so the rules run without a network or a game. On a refusal the
 * last argument points at the type whose rule was broken; after an allowed message it is null. The
 * second test wraps messages in one another, where the wrapper's rule and the inner message's rule
 * must both pass.
 */
#include "engine/net/SenderRule.h"

#include "engine/net/NetClientRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A message of any rule that names a player and a slot, and may wrap another.
class RuleMessage : public NetMessage {
public:
    explicit RuleMessage(const NetMessageType& type) : m_pType(&type) {}
    const NetMessageType& GetType() const override { return *m_pType; }
    int32_t GetActingPlayer() const override { return m_Player; }
    int32_t GetActingSlot() const override { return m_Slot; }
    const NetMessage* GetWrappedMessage() const override { return m_pInner; }
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}

    // Kept as a pointer, so the type given to the constructor must outlive the message; the
    // file-scope types below do.
    const NetMessageType* m_pType;
    // -1 names no player, and likewise no slot below; an owner rule refuses such a message even
    // from client "A".
    int32_t m_Player = -1;
    int32_t m_Slot = -1;
    // Not owned: a test must keep the inner message alive for as long as the wrapper is used.
    const NetMessage* m_pInner = nullptr;
};

// Client "A" runs player 2 and slot 5; nobody else runs anything.
class FakeResolver : public IMessageSenderResolver {
public:
    bool RunsPlayer(const NetClientRecord& client, int32_t player) const override
    {
        return client.m_Address == "A" && player == 2;
    }
    bool RunsSlot(const NetClientRecord& client, int32_t slot) const override
    {
        return client.m_Address == "A" && slot == 5;
    }
    bool IsHostClient(const NetClientRecord& client) const override { return client.m_Address == "H"; }
};

// A resolver that knows players and slots but not the host's client.
class PlayerOnlyResolver : public IMessageSenderResolver {
public:
    // Says yes for any client and leaves IsHostClient to the interface's own default, so the
    // refusal at the end of the first test can come only from that default.
    bool RunsPlayer(const NetClientRecord&, int32_t) const override { return true; }
    bool RunsSlot(const NetClientRecord&, int32_t) const override { return true; }
};

// These types have static storage, so a test can compare the reported pointer with their
// addresses.
NetMessageType s_Host("HostOnly", nullptr, SENDER_HOST);
NetMessageType s_Any("AnyClient", nullptr, SENDER_ANY_CLIENT);
NetMessageType s_Player("PlayerOwned", nullptr, SENDER_PLAYER_OWNER);
NetMessageType s_Slot("SlotOwned", nullptr, SENDER_SLOT_OWNER);
NetMessageType s_HostClient("HostClientOnly", nullptr, SENDER_HOST_CLIENT);

} // namespace

TEST(SenderRuleTest, EachRuleAgainstTheClientThatSentIt)
{
    NetClientRecord a, b, h;
    a.m_Address = "A";
    b.m_Address = "B";
    h.m_Address = "H";
    FakeResolver resolver;
    struct Case {
        const NetMessageType* type;
        // Null stands for a sender without a record, which even the any-client rule refuses.
        const NetClientRecord* from;
        int32_t player, slot;
        // False passes a null resolver. The any-client rule still allows then, while the two owner
        // rules and the host-client rule refuse because nobody can confirm the claim.
        bool withResolver;
        bool allowed;
    } cases[] = {
        {&s_Host, &a, -1, -1, true, false},        {&s_Any, &a, -1, -1, true, true},
        {&s_Any, &b, -1, -1, false, true},         {&s_Any, nullptr, -1, -1, true, false},
        {&s_Player, &a, 2, -1, true, true},        {&s_Player, &b, 2, -1, true, false},
        {&s_Player, &a, 3, -1, true, false},       {&s_Player, &a, -1, -1, true, false},
        {&s_Player, &a, 2, -1, false, false},      {&s_Player, &a, -1, 5, true, false},
        {&s_Slot, &a, -1, 5, true, true},          {&s_Slot, &b, -1, 5, true, false},
        {&s_Slot, &a, 2, -1, true, false},         {&s_Slot, &a, -1, 5, false, false},
        {&s_HostClient, &h, -1, -1, true, true},   {&s_HostClient, &a, 2, 5, true, false},
        {&s_HostClient, &h, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        RuleMessage message(*c.type);
        message.m_Player = c.player;
        message.m_Slot = c.slot;
        const NetMessageType* broken = nullptr;
        EXPECT_EQ(MaySend(c.from, message, c.withResolver ? &resolver : nullptr, broken), c.allowed)
            << c.type->m_pName << " from " << (c.from ? c.from->m_Address : "null") << " player " << c.player
            << " slot " << c.slot;
        // Comparing addresses proves which rule refused, not just that something did.
        EXPECT_EQ(broken, c.allowed ? nullptr : c.type);
    }
    // A resolver that does not name the host's client refuses the host-client rule.
    PlayerOnlyResolver playersOnly;
    RuleMessage fromHost(s_HostClient);
    const NetMessageType* broken = nullptr;
    EXPECT_FALSE(MaySend(&h, fromHost, &playersOnly, broken));
    EXPECT_STREQ(MessageSenderName(SENDER_HOST_CLIENT), "the host's own client");
}

TEST(SenderRuleTest, AWrappedMessageMustPassItsOwnRule)
{
    NetClientRecord a;
    a.m_Address = "A";
    FakeResolver resolver;
    RuleMessage wrapper(s_Any), inner(s_Player);
    wrapper.m_pInner = &inner;
    const NetMessageType* broken = nullptr;

    inner.m_Player = 2;
    EXPECT_TRUE(MaySend(&a, wrapper, &resolver, broken));
    // "A" does not run player 3. The wrapper's any-client rule still passes, so the refusal must
    // name the inner type and not the wrapper's.
    inner.m_Player = 3;
    EXPECT_FALSE(MaySend(&a, wrapper, &resolver, broken));
    EXPECT_EQ(broken, &s_Player) << "the wrapped message's rule refused it";

    RuleMessage hostInside(s_Host);
    wrapper.m_pInner = &hostInside;
    EXPECT_FALSE(MaySend(&a, wrapper, &resolver, broken)) << "a client cannot smuggle a host message";

    // A chain deeper than any real message is refused outright.
    std::vector<std::unique_ptr<RuleMessage>> chain;
    // Each message wraps the one made before it, so the last is the outermost of ten. All of them
    // carry the any-client rule and the sender is known, so only the depth can cause the refusal.
    for (int i = 0; i < 10; ++i) {
        chain.push_back(std::make_unique<RuleMessage>(s_Any));
        if (i > 0)
            chain[static_cast<size_t>(i)]->m_pInner = chain[static_cast<size_t>(i) - 1].get();
    }
    EXPECT_FALSE(MaySend(&a, *chain.back(), &resolver, broken));
}
