#pragma once
// A stream of labelled values. Text and gzip streams store and check the labels;
// the bit stream is positional and ignores them (UsesLabels tells which).
// Every operation returns true on success.
//
// A read that runs past the end of the data, meets data that was cut or damaged,
// or a write that cannot be stored marks the stream failed, and it stays failed.
// A read whose label is simply absent does not: older data may lack a field. On
// the labelled streams that includes a labelled field after the last one stored
// (a saved game's optional custom data table); a cut inside an object still
// fails, as its end is missing.
// Loaders read into fresh objects and replace the live state only when the
// stream has not failed once the whole read is over.
#include <cstddef>
#include <cstdint>

class ISerializable;
class WrittenForm;

class IDataStream {
public:
    virtual bool ReadString(const char* label, char* buffer, size_t capacity) = 0;
    virtual bool ReadBool(const char* label, bool& value) = 0;
    virtual bool ReadFloat(const char* label, float& value) = 0;
    // bitCount is -1 for all 32 bits; every stream stores the full 32 bits.
    virtual bool ReadInt(const char* label, int32_t& value, int bitCount = -1) = 0;
    // A null object skips the stored object whole.
    virtual bool ReadObject(const char* label, ISerializable* object) = 0;
    virtual bool WriteString(const char* label, const char* text) = 0;
    virtual bool WriteBool(const char* label, bool value) = 0;
    virtual bool WriteFloat(const char* label, float value) = 0;
    virtual bool WriteInt(const char* label, int32_t value, int bitCount = -1) = 0;
    virtual bool WriteObject(const char* label, ISerializable* object) = 0;
    virtual bool ReadBytes(const char* label, void* buffer, size_t count) = 0;
    virtual bool WriteBytes(const char* label, const void* buffer, size_t count) = 0;
    virtual ~IDataStream() = default;
    virtual bool UsesLabels() const = 0;

    // Kept forms of child objects (WrittenForm). A stream that writes a
    // child's fields the same wherever the child stands names that form of
    // writing (not 0); the others, by default, keep none.
    virtual uint32_t GetWrittenFormKind() const { return 0; }
    // Writes the child as WriteObject does. A form holding bytes (taken on a
    // stream of this kind) stands for the object's fields, which are not
    // walked; an empty one receives the bytes of the walked fields where the
    // stream can give them.
    virtual bool WriteObjectForm(const char* label, ISerializable* object, WrittenForm&)
    {
        return WriteObject(label, object);
    }

    // Switches the missing-label warning off for the next lookup only: a loader
    // calls it before reading a field that older data may lack. Streams turn the
    // warning back on after every lookup.
    void SuppressMissingLabelWarning() { m_bWarnMissingLabel = false; }

    bool HasFailed() const { return m_bFailed; }
    // Loaders call this when the values they read cannot belong to data that was
    // written whole (a count out of range, a required field missing): Load
    // returns nothing, so the stream carries the failure to the caller.
    void MarkFailed() { m_bFailed = true; }

protected:
    bool m_bWarnMissingLabel = true;
    bool m_bFailed = false;
};
