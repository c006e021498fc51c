/*
 * Sends formatted warnings to a collecting sink, then removes the sink and captures stderr to see
 * where they go instead.
 */
#include "platform/system/PlatformLog.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>

namespace {

std::string s_Received;

void CollectingSink(const char* text)
{
    s_Received += text;
}

TEST(PlatformLogTest, WarningsGoToTheInstalledSinkOrToStderr)
{
    s_Received.clear();
    platform::SetLogSink(CollectingSink);
    platform::LogWarning("SingleInstance::Acquire: cannot open %s: %d\n", "/run/x.lock", 13);
    // Of the 1500 characters, 1023 reach the sink.
    platform::LogWarning("%s", std::string(1500, 'a').c_str());
    EXPECT_EQ(s_Received, "SingleInstance::Acquire: cannot open /run/x.lock: 13\n" + std::string(1023, 'a'));

    platform::SetLogSink(nullptr);
    qvtest::CaptureFd err(2);
    platform::LogWarning("back on %s\n", "stderr");
    // The prefix appears on stderr only; the sink got the bare text.
    EXPECT_EQ(err.Text(), "Warning: back on stderr\n");
    EXPECT_EQ(s_Received.size(), 53u + 1023u);
}

} // namespace
