#pragma once
// The one place that fixes the wire order of every message class. Message ids
// are registration order and travel on the wire, so every machine registers the
// same names in the same order, once at start-up, before any message is created
// or read (tests register their own classes after it).
//
// The ordered list of names lives in MessageRegistration.cpp and nowhere else.
// Families defined above the engine cannot be named here by type, so each
// family offers its classes' records (OfferMessageType) before
// RegisterAllMessages runs; the engine offers its own. A name that nobody
// offered is registered as a named placeholder without a factory: it keeps its
// place, and so every later id, but can never be created.
//
// Append only: a name inserted anywhere but the end shifts the id of every class
// after it. A test pins the ordered names and ids.
#include <cstdint>

struct NetMessageType;

// The number of message classes in the wire order.
constexpr int32_t kWireMessageCount = 105;

// The class name at that position of the wire order (its type id), or null
// outside 0 to kWireMessageCount - 1.
const char* GetWireMessageName(int32_t typeID);

// Offers a family's record for its name in the wire order. False, with a log
// line, for a name that is not in the wire order, for a second record under a
// name already offered, and for an offer that comes after RegisterAllMessages
// registered that name (it stays a placeholder). Offering the same record again
// is harmless.
bool OfferMessageType(NetMessageType& type);

// Registers the whole wire order into the process's registry: the offered
// record of each name, else its placeholder. Offers the engine's own families
// (lockstep, file transfer, network layer) first. Safe to call more than once:
// records that have an id keep it.
void RegisterAllMessages();

// True when the name at that id was registered without an offered record.
bool IsPlaceholderMessage(int32_t typeID);
