#pragma once
// A computer player's AI keeps private data in a saved game: one "CD" object
// per entry of the file's "CDT" key table, after the game summary and the
// simulation. The key of a computer player's entry is made from its network
// id; a re-created AI reads its own entry back and skips everyone else's.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/AICustomDataTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class IDataStream;
class IStrategyClient;

// Longest key of a custom data entry, without the terminator.
constexpr size_t kAIAgentKeyLength = 511;
// "Player.<network id as %08i>.AIAgent" and ".TurnCommands2", cut to fit the
// buffer (size counts the terminator). Nothing is written to a null buffer or
// one of size 1 or less.
void AIAgentDataName(uint32_t playerId, char* buffer, size_t size);
void TurnCommandsDataName(uint32_t playerId, char* buffer, size_t size);
// The same for the player of the client (id 0 when it has none); nothing
// happens without a client.
void AIAgentDataName(const IStrategyClient* client, char* buffer, size_t size);
void TurnCommandsDataName(const IStrategyClient* client, char* buffer, size_t size);

// One AI's request for its saved data: its key and the object the data is
// read into (the AI makes it; null when the AI keeps none).
struct AICustomDataRequest {
    std::string m_Key;
    std::unique_ptr<ISerializable> m_pData;
};

// Reads a saved game from its start: skips "Summary" and "Sim", reads the
// "CDT" table and then the "CD" objects in table order, reading the one whose
// key equals the request's (exactly) into its object and skipping the others.
// True only when that entry was found and read whole. False without touching
// the object when the request has none, the file has no table or the key is
// not in it; false with a log line when the file is damaged (the stream has
// then failed and the object may hold part of the data: do not use it).
bool ReadAICustomData(IDataStream& stream, const std::string& key, ISerializable* object);
bool ReadAICustomData(IDataStream& stream, AICustomDataRequest& request);
