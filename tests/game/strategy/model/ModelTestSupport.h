#pragma once
// Helpers for the strategy model tests: saving a record into each kind of
// stream and reading it back, and reading a text stream written by hand.
#include "TestSupport.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/BitStream.h"
#include "engine/net/GZFileStream.h"
#include "engine/net/MessageRegistration.h"
#include "game/strategy/model/StrategyMessages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace modeltest {

enum StreamKind { STREAM_TEXT, STREAM_GZ, STREAM_BIT };
inline const std::vector<StreamKind> kAllStreams = {STREAM_TEXT, STREAM_GZ, STREAM_BIT};
inline const char* StreamName(StreamKind kind)
{
    return kind == STREAM_TEXT ? "text" : kind == STREAM_GZ ? "gz" : "bit";
}

// The text form of what the record saves (with the "TXT" line).
// The file is this process's own, so test programs running side by side never
// read each other's records.
inline std::string SaveText(ISerializable& record)
{
    static int s_Count = 0;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("qvtest-record-" + std::to_string(getpid()) + "-" + std::to_string(++s_Count) + ".txt");
    TextFileStream out;
    EXPECT_TRUE(out.OpenWrite(path.string().c_str()));
    record.Save(out);
    EXPECT_TRUE(out.Close());
    std::string text = qvtest::ReadFile(path);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return text;
}

// Reads the record from a text written by hand.
inline void LoadText(ISerializable& record, const std::string& text)
{
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    record.Load(in);
}

// Saves from into a stream of the kind and loads it into to. Call inside a
// ScopedTempDir: the text and gzip forms go through files.
inline void RoundTrip(StreamKind kind, ISerializable& from, ISerializable& to)
{
    switch (kind) {
    case STREAM_TEXT: {
        const std::string text = SaveText(from);
        LoadText(to, text);
        break;
    }
    case STREAM_GZ: {
        GZFileStream out;
        ASSERT_TRUE(out.SetFile("record.gz", "wb"));
        from.Save(out);
        EXPECT_TRUE(out.SetFile(nullptr, nullptr));
        GZFileStream in;
        ASSERT_TRUE(in.SetFile("record.gz", "rb"));
        to.Load(in);
        EXPECT_FALSE(in.HasFailed());
        break;
    }
    case STREAM_BIT: {
        BitStream out;
        from.Save(out);
        BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
        to.Load(in);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(in.GetRemaining(), 0);
        break;
    }
    }
}

// Captures stderr and stdout at a given console verbosity while alive (the
// verbosity is set before the capture starts, so its own line stays out).
class LogCapture {
public:
    explicit LogCapture(unsigned verbosity = 2) : m_Verbosity(SwapVerbosity(verbosity)) {}
    ~LogCapture()
    {
        m_Err.Restore();
        m_Out.Restore();
        SetConsoleVerbosity(m_Verbosity);
    }
    std::string Err() { return m_Err.Text(); }
    std::string Out() { return m_Out.Text(); }
    // What went to stderr, each line without its "Warning: " prefix.
    std::string Warnings()
    {
        const std::string text = Err();
        const std::string prefix = "Warning: ";
        std::string out;
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t newline = text.find('\n', pos);
            const size_t end = newline == std::string::npos ? text.size() : newline + 1;
            std::string line = text.substr(pos, end - pos);
            if (line.rfind(prefix, 0) == 0)
                line = line.substr(prefix.size());
            out += line;
            pos = end;
        }
        return out;
    }

private:
    static unsigned SwapVerbosity(unsigned verbosity)
    {
        const unsigned previous = GetConsoleVerbosity();
        SetConsoleVerbosity(verbosity);
        return previous;
    }

    unsigned m_Verbosity;
    qvtest::CaptureFd m_Err{2};
    qvtest::CaptureFd m_Out{1};
};

// The strategy messages offered and every message registered, once per
// test program.
inline void RegisterStrategyMessagesOnce()
{
    static const bool s_Done = [] {
        OfferStrategyMessages();
        RegisterAllMessages();
        return true;
    }();
    (void)s_Done;
}

} // namespace modeltest
