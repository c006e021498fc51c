#pragma once
// An in-memory IDataStream for tests: floats and byte runs are queued in write
// order with their labels, and reads consume them in the same order. A read
// past the end, or of the wrong kind, fails. Only what the core value types use
// is supported.
#include "engine/core/IDataStream.h"

#include <cstring>
#include <string>
#include <vector>

namespace qvtest {

class MemoryTestStream : public IDataStream {
public:
    struct Record {
        std::string label;
        bool isFloat = false;
        float value = 0.0f;
        std::vector<unsigned char> bytes;
    };

    std::vector<Record> records;
    size_t readPos = 0;

    bool ReadString(const char*, char*, size_t) override { return false; }
    bool ReadBool(const char*, bool&) override { return false; }
    bool ReadInt(const char*, int32_t&, int) override { return false; }
    bool ReadObject(const char*, ISerializable*) override { return false; }
    bool WriteString(const char*, const char*) override { return false; }
    bool WriteBool(const char*, bool) override { return false; }
    bool WriteInt(const char*, int32_t, int) override { return false; }
    bool WriteObject(const char*, ISerializable*) override { return false; }
    bool UsesLabels() const override { return true; }

    bool WriteFloat(const char* label, float value) override
    {
        Record r;
        r.label = label;
        r.isFloat = true;
        r.value = value;
        records.push_back(r);
        return true;
    }
    bool ReadFloat(const char* label, float& value) override
    {
        if (readPos >= records.size() || !records[readPos].isFloat)
            return false;
        value = records[readPos++].value;
        return true;
    }
    bool WriteBytes(const char* label, const void* buffer, size_t count) override
    {
        Record r;
        r.label = label;
        const unsigned char* p = static_cast<const unsigned char*>(buffer);
        r.bytes.assign(p, p + count);
        records.push_back(r);
        return true;
    }
    bool ReadBytes(const char* label, void* buffer, size_t count) override
    {
        if (readPos >= records.size() || records[readPos].isFloat || records[readPos].bytes.size() != count)
            return false;
        std::memcpy(buffer, records[readPos++].bytes.data(), count);
        return true;
    }
};

} // namespace qvtest
