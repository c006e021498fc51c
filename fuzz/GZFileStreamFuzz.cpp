// links: engine_net engine_core
// The compressed saved-game reader over arbitrary files: gzip or plain (zlib reads
// a file without a gzip header as it is, so both layers are exercised).
#include "FuzzInput.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "engine/net/GZFileStream.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Every kind of field, with a nested child that is read once and skipped once.
struct FuzzRecord : ISerializable {
    int m_Depth = 0;
    void Load(IDataStream& s) override
    {
        int32_t i = 0;
        float f = 0;
        bool b = false;
        char text[64];
        uint8_t raw[16];
        s.ReadInt("i", i);
        s.ReadFloat("f", f);
        s.ReadBool("b", b);
        s.ReadString("s", text, sizeof(text));
        s.ReadBytes("r", raw, sizeof(raw));
        s.ReadBytes(nullptr, nullptr, 9);
        if (m_Depth < 4) {
            FuzzRecord child;
            child.m_Depth = m_Depth + 1;
            s.ReadObject("c", &child);
        }
        s.ReadObject("k", nullptr);
        s.ReadInt("missing", i);
    }
    void Save(IDataStream&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SetConsoleVerbosity(0), true);
    (void)quiet;
    if (FuzzTempFolder().empty())
        return 0;
    static const std::string path = FuzzTempFolder() + "/input.gz";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    GZFileStream stream;
    if (stream.SetFile(path.c_str(), "rb")) {
        FuzzRecord record;
        stream.ReadObject(nullptr, &record);
        record.Load(stream);
    }
    stream.SetFile(nullptr, nullptr);
    unlink(path.c_str());
    return 0;
}
