#pragma once
// Free helpers over IDataStream for fixed-width integers, float pairs, strings
// and packed colours. Reads store into the destination only when the stream
// found the value; every helper returns what the stream call returned.
#include "engine/core/IDataStream.h"

#include <cstdint>
#include <string>

class ISerializable;

// Records read strings through a buffer of this size, so a stored string holds
// at most 1023 characters.
constexpr size_t kStreamStringCapacity = 1024;

bool StreamReadObject(IDataStream& stream, const char* label, ISerializable* object);
bool StreamWriteObject(IDataStream& stream, const char* label, ISerializable* object);

bool StreamReadBool(IDataStream& stream, const char* label, bool* value);
bool StreamWriteBool(IDataStream& stream, const char* label, const bool* value);
bool StreamReadFloat(IDataStream& stream, const char* label, float* value);
bool StreamWriteFloat(IDataStream& stream, const char* label, const float* value);

// Read into a 32-bit temporary and narrow on success (a null destination only
// consumes the value).
bool StreamReadInt8(IDataStream& stream, const char* label, int8_t* value, int bitCount = -1);
bool StreamReadInt16(IDataStream& stream, const char* label, int16_t* value, int bitCount = -1);
bool StreamReadInt32(IDataStream& stream, const char* label, int32_t* value, int bitCount = -1);
// Sign-extend to 32 bits and write.
bool StreamWriteInt8(IDataStream& stream, const char* label, int8_t value, int bitCount = -1);
bool StreamWriteInt16(IDataStream& stream, const char* label, int16_t value, int bitCount = -1);
bool StreamWriteInt32(IDataStream& stream, const char* label, int32_t value, int bitCount = -1);

// The two floats of a pair, unlabelled; both change only when both were read.
bool StreamReadFloatPair(IDataStream& stream, float& first, float& second);
bool StreamWriteFloatPair(IDataStream& stream, float first, float second);

// Reads through a kStreamStringCapacity buffer; text changes only on success.
bool StreamReadStdString(IDataStream& stream, const char* label, std::string& text);
bool StreamWriteStdString(IDataStream& stream, const char* label, const std::string& text);

// A colour packed as 0xAARRGGBB in one integer; rgba receives four floats
// (red, green, blue, alpha), each byte / 255.
bool StreamReadColor(IDataStream& stream, const char* label, float* rgba);
