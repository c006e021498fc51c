#pragma once
// How the strategy model streams its containers and small embedded records.
// A container travels as one child object under its label: the element count
// as an unlabelled integer, then every element in order (records as unlabelled
// child objects, integers bare). Reading sizes the container from the count
// (a missing count is 0, and a longer container shrinks to it), refuses a
// negative or absurd count (the stream fails, the container is left empty) and
// keeps only the elements that arrived whole.
//
// The pairs wrap the engine's container serializers; they differ only in the
// element type. Reading into a null container skips the stored object.
#include "engine/core/IDataStream.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Serializers.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

struct AllianceState;

// Vectors of records held by value.
template <class Record>
requires std::derived_from<Record, ISerializable>
bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<Record>& container)
{
    RecordVectorSerializer<Record> adapter(container);
    return stream.WriteObject(label, &adapter);
}

template <class Record>
requires std::derived_from<Record, ISerializable>
bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<Record>* container)
{
    if (!container)
        return stream.ReadObject(label, nullptr);
    RecordVectorSerializer<Record> adapter(*container);
    return stream.ReadObject(label, &adapter);
}

// Vectors of 32-bit integers or of strings, each element bare.
bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<int32_t>& container);
bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<int32_t>* container);
bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<std::string>& container);
bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<std::string>* container);

// The alliance entry (group id, alliance word, non-aggression mask) as three
// ints, alone or as a vector of entries (each an unlabelled child object).
bool StreamWriteContainer(IDataStream& stream, const char* label, AllianceState& entry);
bool StreamReadContainer(IDataStream& stream, const char* label, AllianceState* entry);
bool StreamWriteContainer(IDataStream& stream, const char* label, std::vector<AllianceState>& container);
bool StreamReadContainer(IDataStream& stream, const char* label, std::vector<AllianceState>* container);
