/*
 * Adapts the calls of a data stream to callers that hold pointers, small integers or standard
 * strings. Reads of plain values go through a local temporary that is copied out after the stream
 * reports success. A null destination or source does not suppress the stream call, so the sequence
 * of fields stays the same either way.
 */
#include "engine/core/StreamHelpers.h"

bool StreamReadObject(IDataStream& stream, const char* label, ISerializable* object)
{
    return stream.ReadObject(label, object);
}

bool StreamWriteObject(IDataStream& stream, const char* label, ISerializable* object)
{
    return stream.WriteObject(label, object);
}

bool StreamReadBool(IDataStream& stream, const char* label, bool* value)
{
    // Starting from the present value means that a stream which reports success without storing
    // anything changes nothing.
    bool temp = value ? *value : false;
    bool found = stream.ReadBool(label, temp);
    if (found && value)
        *value = temp;
    return found;
}

bool StreamWriteBool(IDataStream& stream, const char* label, const bool* value)
{
    // A null source is written as false rather than skipped.
    return stream.WriteBool(label, value ? *value : false);
}

bool StreamReadFloat(IDataStream& stream, const char* label, float* value)
{
    float temp = value ? *value : 0.0f;
    bool found = stream.ReadFloat(label, temp);
    if (found && value)
        *value = temp;
    return found;
}

bool StreamWriteFloat(IDataStream& stream, const char* label, const float* value)
{
    return stream.WriteFloat(label, value ? *value : 0.0f);
}

namespace {

// Shared body of the three integer reads. The cast makes no range check and keeps the low bits:
// 300 read for an int8_t is stored as 44.
template <typename T> bool ReadNarrowed(IDataStream& stream, const char* label, T* value, int bitCount)
{
    int32_t temp = value ? static_cast<int32_t>(*value) : 0;
    bool found = stream.ReadInt(label, temp, bitCount);
    if (found && value)
        *value = static_cast<T>(temp);
    return found;
}

} // namespace

bool StreamReadInt8(IDataStream& stream, const char* label, int8_t* value, int bitCount)
{
    return ReadNarrowed(stream, label, value, bitCount);
}

bool StreamReadInt16(IDataStream& stream, const char* label, int16_t* value, int bitCount)
{
    return ReadNarrowed(stream, label, value, bitCount);
}

bool StreamReadInt32(IDataStream& stream, const char* label, int32_t* value, int bitCount)
{
    return ReadNarrowed(stream, label, value, bitCount);
}

bool StreamWriteInt8(IDataStream& stream, const char* label, int8_t value, int bitCount)
{
    return stream.WriteInt(label, static_cast<int32_t>(value), bitCount);
}

bool StreamWriteInt16(IDataStream& stream, const char* label, int16_t value, int bitCount)
{
    return stream.WriteInt(label, static_cast<int32_t>(value), bitCount);
}

bool StreamWriteInt32(IDataStream& stream, const char* label, int32_t value, int bitCount)
{
    return stream.WriteInt(label, value, bitCount);
}

bool StreamReadFloatPair(IDataStream& stream, float& first, float& second)
{
    // The pair is one value: a stream that ends inside it (where a bit stream
    // hands out zeros) leaves both as they were.
    float a = first, b = second;
    // When the first read fails, the second is not attempted.
    if (!stream.ReadFloat(nullptr, a) || !stream.ReadFloat(nullptr, b))
        return false;
    first = a;
    second = b;
    return true;
}

bool StreamWriteFloatPair(IDataStream& stream, float first, float second)
{
    // Both writes are made before the results are combined; joining the calls themselves with &&
    // would skip the second float after a failed first.
    bool a = stream.WriteFloat(nullptr, first);
    bool b = stream.WriteFloat(nullptr, second);
    return a && b;
}

bool StreamReadStdString(IDataStream& stream, const char* label, std::string& text)
{
    char buffer[kStreamStringCapacity];
    // Terminated up front so that the assignment below sees an empty string if the stream reports
    // success but stores nothing.
    buffer[0] = '\0';
    if (!stream.ReadString(label, buffer, sizeof(buffer)))
        return false;
    text = buffer;
    return true;
}

bool StreamWriteStdString(IDataStream& stream, const char* label, const std::string& text)
{
    // Passed as a C string, so the stream sees the text only up to its first zero byte.
    return stream.WriteString(label, text.c_str());
}

bool StreamReadColor(IDataStream& stream, const char* label, float* rgba)
{
    int32_t packed = 0;
    if (!stream.ReadInt(label, packed, -1))
        return false;
    // For 0x80FF4000 the results are about 1.0 red, 0.25 green, 0 blue and 0.5 alpha. With a null
    // rgba the integer has still been read.
    if (rgba) {
        uint32_t bits = static_cast<uint32_t>(packed);
        const float scale = 0.003921569f;
        rgba[0] = static_cast<float>((bits >> 16) & 0xFF) * scale;
        rgba[1] = static_cast<float>((bits >> 8) & 0xFF) * scale;
        rgba[2] = static_cast<float>(bits & 0xFF) * scale;
        rgba[3] = static_cast<float>((bits >> 24) & 0xFF) * scale;
    }
    return true;
}
