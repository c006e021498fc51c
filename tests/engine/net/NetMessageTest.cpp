/*
 * Checks how message classes get their ids, how a message travels as framed bytes, and that the
 * shared wire order stays put. The first two tests build private registries, so ids there start at
 * 0 and depend only on the test. The last two use the global registry and call RegisterAllMessages
 * first, so they don't depend on which test runs before them. A message leaves through
 * WriteFramedMessage into a BitStream and returns through ReadFramedMessage, which looks the id up
 * in a registry to find the factory for the object it then loads.
 */
#include "engine/net/NetMessage.h"

#include "NetTestSupport.h"

#include "engine/net/BitStream.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/NetPackets.h"
#include "engine/net/SyncMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <utility>

namespace {

class NMPing : public NetMessage {
    NET_MESSAGE_TYPE(NMPing)
public:
    int32_t m_Value = 0;
    char m_Text[32] = {};
    // Must read the fields in the order Save writes them. The size passed with m_Text bounds the
    // text to the 32 bytes of the array.
    void Load(IDataStream& s) override
    {
        s.ReadInt("m_Value", m_Value);
        s.ReadString("m_Text", m_Text, sizeof(m_Text));
    }
    void Save(IDataStream& s) override
    {
        s.WriteInt("m_Value", m_Value);
        s.WriteString("m_Text", m_Text);
    }
};
DEFINE_NET_MESSAGE_TYPE(NMPing, SENDER_ANY_CLIENT)

std::string SaveBytes(NetMessage& message)
{
    // Saves the body alone, without the frame's kind and id, so two messages compare equal when
    // their saved fields do.
    BitStream stream;
    message.Save(stream);
    // The explicit length keeps zero bytes inside the body; building the string from a bare
    // pointer would stop at the first one.
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<size_t>(stream.GetSize()));
}

// A factory that makes nothing. It lets a record take up an id in a registry without a real class
// behind it.
NetMessage* NoMessage()
{
    return nullptr;
}

} // namespace

TEST(NetMessageTest, IdsAreRegistrationOrderUpTo256)
{
    NetMessageRegistry registry;
    // A deque never moves its elements when it grows at the end, so the records keep their
    // addresses while the registry refers to them.
    std::deque<NetMessageType> types;
    // One record more than the 256 the registry holds. Only number 103 gets a working factory, so
    // a lookup that was off by one would yield null below.
    for (int i = 0; i < 257; ++i)
        types.emplace_back("Filler", i == 103 ? &NMPing::CreateInstance : &NoMessage, SENDER_ANY_CLIENT);
    nettest::LogCapture quiet;
    // The 257th call returns 256, one past the last valid id, and the count stays at 256. The
    // returned number alone therefore doesn't show that a record was stored.
    for (int i = 0; i < 257; ++i)
        EXPECT_EQ(registry.RegisterType(types[static_cast<size_t>(i)]), i);
    EXPECT_EQ(registry.GetCount(), 256);
    // All records share the name "Filler", so id 5 can only be found through the record itself,
    // not through its name.
    EXPECT_EQ(registry.RegisterType(types[5]), 5) << "a second registration keeps the id";

    NetMessagePtr made(registry.CreateMessage(103));
    ASSERT_NE(made, nullptr);
    // The object reports its own class's record, "NMPing", and not the "Filler" record it was
    // created through.
    EXPECT_STREQ(made->GetType().m_pName, "NMPing");
    // Covers the values next to the valid range 0 to 255 on both sides, and one far outside it.
    for (int id : {-1, 256, 257, 100000})
        EXPECT_EQ(registry.CreateMessage(id), nullptr) << id;
    EXPECT_EQ(registry.CreateMessage(0), nullptr) << "a failed factory yields null";
    // There is nothing to compare here: the step passes if deleting null simply returns.
    NetMessage::Delete(nullptr);
}

TEST(NetMessageTest, WriteAndReadBackThroughTheWirePattern)
{
    NetMessageRegistry registry;
    // Takes id 0, so that the ping gets id 1 and its id shows up in the frame as something other
    // than zeros.
    NetMessageType before("Before", &NoMessage, SENDER_ANY_CLIENT);
    registry.RegisterType(before);
    // The class's own record may already be registered globally; a local copy
    // of the record keeps this test independent of it.
    NetMessageType local("NMPing", &NMPing::CreateInstance, SENDER_ANY_CLIENT);
    // The expected bytes and both reads below rely on id 1, so the test stops here if it differs.
    ASSERT_EQ(registry.RegisterType(local), 1);

    // Reports the local record as its type. WriteFramedMessage is given no registry, so the id it
    // writes has to come from the message's own type record, and here that must be the one
    // registered above.
    struct LocalPing : NMPing {
        const NetMessageType* type;
        const NetMessageType& GetType() const override { return *type; }
    } ping;
    ping.type = &local;
    ping.m_Value = -5;
    std::strcpy(ping.m_Text, "hello");

    BitStream framed;
    ASSERT_TRUE(WriteFramedMessage(framed, ping));
    // The frame opens with two little-endian words: 0xAABBCC02, whose low byte marks the kind of
    // packet, and the id 1. The body written by Save follows.
    EXPECT_EQ(nettest::Hex(framed.GetData(), 8), "02 CC BB AA 01 00 00 00");

    NetMessagePtr read = ReadFramedMessage(framed.GetData(), static_cast<size_t>(framed.GetSize()), registry);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetType().m_pName, "NMPing");
    // Comparing saved bytes covers the number -5 and the text in one step.
    EXPECT_EQ(SaveBytes(*read), SaveBytes(ping));

    nettest::LogCapture log;
    // Only the last byte is missing, so the header is intact and the class is known. The refusal
    // must come from checking the body, which is why the log can name NMPing.
    EXPECT_EQ(ReadFramedMessage(framed.GetData(), static_cast<size_t>(framed.GetSize()) - 1, registry),
              nullptr)
        << "a truncated body is dropped, not read as zeros";
    EXPECT_NE(log.Text().find("ReadNetMessage: NMPing is truncated"), std::string::npos);

    // A well-formed header with id 7, while this registry knows only ids 0 and 1.
    uint8_t unknown[8] = {0x02, 0xCC, 0xBB, 0xAA, 0x07, 0, 0, 0};
    EXPECT_EQ(ReadFramedMessage(unknown, sizeof(unknown), registry), nullptr);
    // Four bytes hold the kind but no id, so the reader must give up before looking for one.
    EXPECT_EQ(ReadFramedMessage(unknown, 4, registry), nullptr);
}

// Ids travel on the wire: every class's place in the one order is fixed, and so
// is who may send each engine class to the host. Names nobody offered keep their
// place as placeholders that can never be created.
TEST(NetMessageTest, AllMessagesRegisterInWireOrder)
{
    RegisterAllMessages();
    RegisterAllMessages(); // a second call changes nothing
    const NetMessageRegistry& registry = NetMessageRegistry::Global();
    // At least, not exactly: the global registry may hold further types after the wire order.
    ASSERT_GE(registry.GetCount(), kWireMessageCount);

    // A sample across the first 88 ids. Adding or dropping a name anywhere before id 87 shifts at
    // least the last entry, and the neighbours 21 and 22, 29 and 30 help to show where the shift
    // began.
    const std::pair<int32_t, const char*> pinned[] = {
        {0, "CombatCommandSetPlayerAI"},
        {21, "CombatCommandSetAEAutoFire"},
        {22, "CNMUpdate"},
        {29, "CNMClientNotResponding"},
        {30, "SNMSlotInit"},
        {44, "SNMJoin"},
        {68, "SNMEndTurn"},
        {86, "SNMTurnInfo"},
        {87, "SNMGenericEvent"},
    };
    for (const auto& [id, name] : pinned) {
        ASSERT_NE(registry.FindType(id), nullptr) << id;
        EXPECT_STREQ(registry.FindType(id)->m_pName, name) << "id " << id;
        EXPECT_STREQ(GetWireMessageName(id), name);
    }
    // Valid ids run from 0 to kWireMessageCount - 1; these are the nearest values outside.
    EXPECT_EQ(GetWireMessageName(-1), nullptr);
    EXPECT_EQ(GetWireMessageName(kWireMessageCount), nullptr);
    for (int32_t id = 0; id < 88; ++id) {
        const NetMessageType* type = registry.FindType(id);
        ASSERT_NE(type, nullptr) << id;
        EXPECT_STREQ(type->m_pName, GetWireMessageName(id));
        // The engine's tests offer none of the game's families.
        EXPECT_TRUE(IsPlaceholderMessage(id)) << type->m_pName;
        // A placeholder is registered as sent by the host, whatever the class of that name would
        // allow.
        EXPECT_EQ(type->m_Sender, SENDER_HOST) << type->m_pName;
        EXPECT_EQ(registry.CreateMessage(id), nullptr) << "a placeholder is never created: " << type->m_pName;
    }

    // Row i describes id 88 + i, so the order of the rows matters: NMLoad is 88 and TNMMessage,
    // the sixteenth, is 103.
    struct Expected {
        const char* name;
        MessageSender sender;
    } expected[] = {
        {"NMLoad", SENDER_HOST},
        {"NMLoadComplete", SENDER_ANY_CLIENT},
        {"NMCommand", SENDER_ANY_CLIENT},
        {"NMSyncCheck", SENDER_ANY_CLIENT},
        {"NMSyncError", SENDER_HOST},
        {"FNMSendNotify", SENDER_HOST},
        {"FNMSendReply", SENDER_ANY_CLIENT},
        {"FNMChunk", SENDER_HOST},
        {"FNMChunkReply", SENDER_ANY_CLIENT},
        {"FNMDone", SENDER_HOST},
        {"FNMDoneReply", SENDER_ANY_CLIENT},
        {"FNMError", SENDER_ANY_CLIENT},
        {"TNMHost", SENDER_ANY_CLIENT},
        {"TNMConnect", SENDER_ANY_CLIENT},
        {"TNMDisconnect", SENDER_ANY_CLIENT},
        {"TNMMessage", SENDER_ANY_CLIENT},
    };
    // After the engine's families, the combat commands added later.
    static_assert(88 + std::size(expected) + 1 == kWireMessageCount);
    // 88 ids, then 16 from the table, put this name at 104, the last of 105.
    EXPECT_STREQ(GetWireMessageName(104), "CombatCommandFleetRally");
    EXPECT_TRUE(IsPlaceholderMessage(104));
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(expected)); ++i) {
        const int32_t id = 88 + i;
        const NetMessageType* type = registry.FindType(id);
        ASSERT_NE(type, nullptr) << id;
        EXPECT_STREQ(type->m_pName, expected[i].name) << "id " << id;
        EXPECT_STREQ(GetWireMessageName(id), expected[i].name);
        EXPECT_EQ(type->m_Sender, expected[i].sender) << type->m_pName;
        EXPECT_FALSE(IsPlaceholderMessage(id));
        NetMessagePtr made(registry.CreateMessage(id));
        ASSERT_NE(made, nullptr) << type->m_pName;
        // Compares addresses, not names, so a record paired with another class's factory is
        // caught.
        EXPECT_EQ(&made->GetType(), type) << "the factory makes its own class";
    }
}

// A family offers its records by name; names outside the order, a second record
// for a name and offers after registration are refused.
TEST(NetMessageTest, OffersAreCheckedAgainstTheWireOrder)
{
    // Registration has to be over before the offers below, since the second refusal depends on
    // coming too late.
    RegisterAllMessages();
    nettest::LogCapture log;
    // The factory is borrowed from NMPing merely to fill the record; a refused offer never gets to
    // call it.
    NetMessageType stranger("NMStranger", &NMPing::CreateInstance, SENDER_ANY_CLIENT);
    EXPECT_FALSE(OfferMessageType(stranger));
    EXPECT_NE(log.Text().find("OfferMessageType: NMStranger is not in the wire order.\n"), std::string::npos);

    // Unlike the stranger, this name has a place in the order, so the timing is the sole reason to
    // refuse it.
    NetMessageType late("SNMChat", &NMPing::CreateInstance, SENDER_ANY_CLIENT);
    EXPECT_FALSE(OfferMessageType(late));
    EXPECT_NE(
        log.Text().find("OfferMessageType: SNMChat offered after registration; it stays a placeholder.\n"),
        std::string::npos);
    EXPECT_TRUE(IsPlaceholderMessage(61));

    EXPECT_TRUE(OfferMessageType(NMLoad::s_Type)) << "the same record again is harmless";
    // Same name as the accepted record but a different object: the check goes by the record's
    // identity.
    NetMessageType second("NMLoad", &NMPing::CreateInstance, SENDER_ANY_CLIENT);
    EXPECT_FALSE(OfferMessageType(second));
    // The refused record must not have replaced the first one at its id.
    EXPECT_EQ(NetMessageRegistry::Global().FindType(88), &NMLoad::s_Type);
}
