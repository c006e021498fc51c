// The scripts' attribute table and the battle launch messages: their stream
// forms, the sync record and the formatting of a message.
#include "game/strategy/model/AttribMap.h"
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/model/LaunchMessage.h"

#include <gtest/gtest.h>

using namespace modeltest;

TEST(AttribMapTest, SetGetAndRemove)
{
    AttribMap map;
    // Set takes C strings and Get returns a pointer to the stored text, or null when the key is
    // absent. A second Set on the same key overwrites the value.
    map.Set("wave", "3");
    ASSERT_NE(map.Get("wave"), nullptr);
    EXPECT_EQ(*map.Get("wave"), "3");
    map.Set("wave", "4");
    EXPECT_EQ(*map.Get("wave"), "4");
    // A null value removes the entry, so Get gives null afterwards and not a pointer to an empty
    // text.
    map.Set("wave", nullptr);
    EXPECT_EQ(map.Get("wave"), nullptr);
    // A null key is ignored by Set, which leaves the count at 0, and Get answers it with null.
    map.Set(nullptr, "x");
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.Get(nullptr), nullptr);
}

TEST(AttribMapTest, SavesInKeyOrderAndLoadsInEveryStream)
{
    AttribMap map;
    map.Set("b", "two");
    map.Set("a", "one");
    // An empty value is a real entry, unlike a null one, and has to come back from the streams as
    // such.
    map.Set("empty", "");
    AttribMapStreamer from(map);
    const std::string text = SaveText(from);
    // "b" was set before "a", yet the text holds "one" ahead of "two": the saved order follows the
    // keys, not the calls.
    EXPECT_LT(text.find("a"), text.find("one"));
    EXPECT_LT(text.find("one"), text.find("two"));

    qvtest::ScopedTempDir dir;
    for (StreamKind kind : kAllStreams) {
        AttribMap loaded;
        // A load replaces what the table held. Merging would leave four entries where the saved
        // table has three.
        loaded.Set("stale", "gone after the load");
        AttribMapStreamer to(loaded);
        RoundTrip(kind, from, to);
        EXPECT_EQ(loaded.GetEntries(), map.GetEntries()) << StreamName(kind);
    }
}

TEST(AttribMapTest, DamagedTablesFailTheStream)
{
    struct Case {
        const char* text;
        int32_t entries;
        bool failed;
    };
    // After the header comes the count, then key and value in turn. Counts of 0 and -4 both load
    // as an empty table without failing, while 2000000 is refused. In the last text the second key
    // has no value, so the first pair stays and the stream fails.
    const Case cases[] = {
        {"TXT\n0\n", 0, false},
        {"TXT\n-4\n", 0, false},
        {"TXT\n2000000\n", 0, true},
        {"TXT\n2\n\"a\"\n\"1\"\n\"b\"\n", 1, true},
    };
    for (const Case& c : cases) {
        AttribMap map;
        map.Set("stale", "x");
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(c.text, strlen(c.text)));
        qvtest::CaptureFd err(2);
        map.Load(in);
        EXPECT_EQ(map.GetCount(), c.entries) << c.text;
        EXPECT_EQ(in.HasFailed(), c.failed) << c.text;
    }
}

TEST(AttribMapTest, SyncRecordSumsFirstCharacters)
{
    AttribMap a, b;
    a.Set("key", "value1");
    // The two values differ from their second character on, and the records still agree. Equal
    // records therefore do not prove equal tables.
    b.Set("key", "vXlue1");
    EXPECT_EQ(a.SyncLogState(), b.SyncLogState());
    AttribMap c;
    c.Set("key", "");
    EXPECT_EQ(c.SyncLogState(), uint32_t('k'));
    EXPECT_NE(a.SyncLogState(), c.SyncLogState());
}

TEST(LaunchMessageTest, StreamsAndFormats)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    qvtest::WriteFile("Strings.csv", "TEST_LAUNCH_CRIPPLED,%s ships [%s] crippled%s.\n");
    ASSERT_TRUE(StringTable::LoadStrings("Strings.csv"));

    LaunchMessage message;
    EXPECT_EQ(message.m_Kind, -1);
    message.m_Kind = 0;
    message.m_Player = 0x1234;
    message.m_Label = "TEST_LAUNCH_CRIPPLED";
    message.m_Arguments = {"3"};
    char buffer[64];
    // The template has three places and the message one argument, so the other two are filled with
    // nothing.
    EXPECT_STREQ(message.Format(buffer, sizeof(buffer)), "3 ships [] crippled.");
    // A size of 6 leaves room for five characters and the terminator.
    EXPECT_STREQ(message.Format(buffer, 6), "3 shi");

    for (StreamKind kind : kAllStreams) {
        LaunchMessage loaded;
        loaded.m_Arguments = {"stale", "stale"};
        RoundTrip(kind, message, loaded);
        EXPECT_EQ(loaded.m_Kind, 0) << StreamName(kind);
        EXPECT_EQ(loaded.m_Player, 0x1234);
        EXPECT_EQ(loaded.m_Label, "TEST_LAUNCH_CRIPPLED");
        EXPECT_EQ(loaded.m_Arguments, message.m_Arguments);

        LaunchMessage empty;
        empty.m_Label = "X";
        // Loading an empty list must also clear the old arguments.
        loaded.m_Arguments = {"stale"};
        RoundTrip(kind, empty, loaded);
        EXPECT_TRUE(loaded.m_Arguments.empty()) << StreamName(kind);
    }
    // The string table and the file system are reached through static calls, so their state would
    // otherwise carry over into later tests.
    StringTable::ClearLoadedFlags();
    FileSystem::Shutdown();
}

TEST(LaunchMessageTest, TextListCutShortFails)
{
    std::vector<std::string> texts = {"stale"};
    TextListStreamer streamer(texts);
    const std::string text = "TXT\n3\n\"a\"\n";
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    qvtest::CaptureFd err(2);
    streamer.Load(in);
    EXPECT_TRUE(in.HasFailed());
    // The count promises three texts and one follows: it is kept, the stale one is gone and the
    // stream is marked failed.
    EXPECT_EQ(texts, std::vector<std::string>{"a"});
}
