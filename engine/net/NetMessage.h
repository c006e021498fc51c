#pragma once
// Every message that machines exchange derives from NetMessage. Each class has
// one static NetMessageType record; registering the record gives the class its
// type id, which travels on the wire ahead of the body. Ids are the order of
// registration, so every machine must register the same classes in the same
// order: each message family has one function that offers its records, and
// RegisterAllMessages (MessageRegistration.h) registers them in the one wire
// order at start-up (never static constructors, whose order across files is
// unspecified).
//
// Each record also says who may send the class to the host; the host checks that
// rule once, before any handler (SenderRule.h).
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <memory>
#include <new>

class IDataStream;
class NetMessage;

using NetMessageFactory = NetMessage* (*)();

// Who may send a message class to the host. Messages from the host to its
// clients are never checked: the host speaks for everyone.
enum MessageSender : uint8_t {
    SENDER_HOST,         // only the host sends it; a client that does is dropped
    SENDER_ANY_CLIENT,   // any connected client
    SENDER_PLAYER_OWNER, // the client that runs the player GetActingPlayer names
    SENDER_SLOT_OWNER,   // the client that runs the slot GetActingSlot names
    SENDER_HOST_CLIENT,  // the host machine's own client (its lobby and options)
};

struct NetMessageType {
    NetMessageType(const char* name, NetMessageFactory factory, MessageSender sender)
        : m_pName(name), m_Factory(factory), m_Sender(sender)
    {
    }
    NetMessageType(const NetMessageType&) = delete;
    NetMessageType& operator=(const NetMessageType&) = delete;

    const char* m_pName;
    int32_t m_TypeID = -1; // -1 until registered
    NetMessageFactory m_Factory;
    MessageSender m_Sender;
};

class NetMessage : public ISerializable {
public:
    ~NetMessage() override = default;
    virtual const NetMessageType& GetType() const = 0;

    // The player (SENDER_PLAYER_OWNER) or slot (SENDER_SLOT_OWNER) the message
    // acts for; -1 when it names none. Classes of those rules override one.
    virtual int32_t GetActingPlayer() const { return -1; }
    virtual int32_t GetActingSlot() const { return -1; }
    // A message carried inside this one (a command in NMCommand): the sender
    // must be allowed to send it too.
    virtual const NetMessage* GetWrappedMessage() const { return nullptr; }

    // Destroys a message; null is ignored.
    static void Delete(NetMessage* message) { delete message; }
};

// The message as the class Message when it is one (by registered type id);
// null otherwise.
template <class Message> Message* NetMessageAs(NetMessage* message)
{
    return message && message->GetType().m_TypeID == Message::s_Type.m_TypeID ? static_cast<Message*>(message)
                                                                              : nullptr;
}
template <class Message> const Message* NetMessageAs(const NetMessage* message)
{
    return NetMessageAs<Message>(const_cast<NetMessage*>(message));
}

struct NetMessageDeleter {
    void operator()(NetMessage* message) const { NetMessage::Delete(message); }
};
using NetMessagePtr = std::unique_ptr<NetMessage, NetMessageDeleter>;

// Declares a message class's type record and GetType. In the class body:
//   NET_MESSAGE_TYPE(NMLoad)
// and in one .cpp file, with the class's sender rule:
//   DEFINE_NET_MESSAGE_TYPE(NMLoad, SENDER_HOST)
#define NET_MESSAGE_TYPE(ClassName)                                                                          \
public:                                                                                                      \
    static NetMessageType s_Type;                                                                            \
    const NetMessageType& GetType() const override                                                           \
    {                                                                                                        \
        return s_Type;                                                                                       \
    }                                                                                                        \
    static NetMessage* CreateInstance()                                                                      \
    {                                                                                                        \
        return new (std::nothrow) ClassName();                                                               \
    }

#define DEFINE_NET_MESSAGE_TYPE(ClassName, Sender)                                                           \
    NetMessageType ClassName::s_Type(#ClassName, &ClassName::CreateInstance, Sender);

// The table from type id to class. The process has one (Global); tests may make
// their own.
class NetMessageRegistry {
public:
    static constexpr int32_t kMaxTypes = 256;

    // Gives the record the next id. The first 256 records can be created by id;
    // later ones keep their id but cannot. Registering a record twice keeps its
    // first id.
    int32_t RegisterType(NetMessageType& type);
    // A new message of the class with that id, or null for an unknown id or a
    // failed allocation.
    NetMessage* CreateMessage(int32_t typeID) const;
    const NetMessageType* FindType(int32_t typeID) const;
    int32_t GetCount() const { return m_Count; }
    int32_t GetNextTypeID() const { return m_NextTypeID; }

    static NetMessageRegistry& Global();
    static int32_t Register(NetMessageType& type) { return Global().RegisterType(type); }
    static NetMessage* Create(int32_t typeID) { return Global().CreateMessage(typeID); }

private:
    int32_t m_NextTypeID = 0;
    NetMessageType* m_Table[kMaxTypes] = {};
    int32_t m_Count = 0;
};

// The sender's pattern: the type id (4 bytes on a bit stream), then the body.
bool WriteNetMessage(IDataStream& stream, NetMessage& message);
// The receiver's pattern: reads the id, creates the message and lets it read its
// body. Null for an unknown id (dropped silently) and, on a bit stream, for a body
// that ran past the end of the data (logged).
NetMessagePtr ReadNetMessage(IDataStream& stream,
                             const NetMessageRegistry& registry = NetMessageRegistry::Global());
