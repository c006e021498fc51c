// The keyed, counted cache shared by textures, meshes, fonts and sounds: its
// hooks run once per life of an entry, and leftovers are reported in key order.
#include "engine/core/ResourceDictionary.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The two things the dictionary asks of a key here: an order, which also decides when two keys are
// the same, and a text for the leftover report.
struct NameKey {
    std::string m_Name;
    bool operator<(const NameKey& other) const { return m_Name < other.m_Name; }
    std::string ToString() const { return "key:" + m_Name; }
};

struct Thing {
    int m_Value = 0;
};

// Counts hook calls instead of loading anything. Each creation returns the address of the one
// m_Storage member, so DestroyResource has nothing to free and the pointer must not outlive the
// dictionary.
class CountingDictionary : public ResourceDictionary<NameKey, Thing> {
public:
    explicit CountingDictionary(const char* name) : ResourceDictionary(name) {}
    int m_Creates = 0;
    int m_Destroys = 0;
    bool m_bFail = false;
    // Starts at a value that no test passes, so a recorded parameter proves that the creation hook
    // ran.
    intptr_t m_LastParam = -1;

protected:
    Thing* CreateResource(const NameKey&, intptr_t param) override
    {
        m_LastParam = param;
        // Null is how a hook reports failure. The return comes before the counter, so m_Creates
        // counts successes only.
        if (m_bFail)
            return nullptr;
        ++m_Creates;
        return &m_Storage;
    }
    void DestroyResource(Thing*) override { ++m_Destroys; }

private:
    Thing m_Storage;
};

} // namespace

TEST(ResourceDictionaryTest, SharesOneResourceAndRunsEachHookOnce)
{
    CountingDictionary dictionary("Test Dictionary");
    int count = -1;
    Thing* first = dictionary.Acquire(NameKey{"a"}, 7, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(dictionary.m_LastParam, 7);
    Thing* second = dictionary.Acquire(NameKey{"a"}, 0, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(dictionary.m_Creates, 1);

    // Two acquires need two releases: the first only lowers the count, and the second destroys the
    // resource and removes the key.
    EXPECT_TRUE(dictionary.Release(NameKey{"a"}));
    EXPECT_EQ(dictionary.m_Destroys, 0);
    EXPECT_TRUE(dictionary.Contains(NameKey{"a"}));
    EXPECT_TRUE(dictionary.Release(NameKey{"a"}));
    EXPECT_EQ(dictionary.m_Destroys, 1);
    EXPECT_FALSE(dictionary.Contains(NameKey{"a"}));
    EXPECT_FALSE(dictionary.Release(NameKey{"a"})) << "a key never (or no longer) held";
}

TEST(ResourceDictionaryTest, FailedCreationAddsNothingAndTriesAgain)
{
    CountingDictionary dictionary("Test Dictionary");
    dictionary.m_bFail = true;
    // Preset to -1 so that the 0 seen afterwards must have been written by the failed Acquire.
    int count = -1;
    EXPECT_EQ(dictionary.Acquire(NameKey{"x"}, 0, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(dictionary.Contains(NameKey{"x"}));
    dictionary.m_bFail = false;
    EXPECT_NE(dictionary.Acquire(NameKey{"x"}, 0, nullptr), nullptr);
    EXPECT_TRUE(dictionary.Release(NameKey{"x"}));
}

TEST(ResourceDictionaryTest, LeftoversAreReportedInKeyOrderWithoutUnloading)
{
    // Descriptor 2 is standard error, where the report goes. The inner scope ends while the
    // capture is active, because the report is written on destruction.
    qvtest::CaptureFd capture(2);
    int destroys = 0;
    {
        CountingDictionary dictionary("Test Dictionary");
        // Acquired in reverse alphabetical order, so a report in insertion order would fail.
        dictionary.Acquire(NameKey{"zeta"}, 0, nullptr);
        dictionary.Acquire(NameKey{"alpha"}, 0, nullptr);
        destroys = dictionary.m_Destroys;
    }
    const std::string text = capture.Text();
    capture.Restore();
    EXPECT_EQ(destroys, 0);
    const size_t leak = text.find("Potential memory leak: Test Dictionary has unfreed entries!");
    const size_t alpha = text.find("  key:alpha");
    const size_t zeta = text.find("  key:zeta");
    ASSERT_NE(leak, std::string::npos) << text;
    ASSERT_NE(alpha, std::string::npos) << text;
    ASSERT_NE(zeta, std::string::npos) << text;
    EXPECT_LT(leak, alpha);
    EXPECT_LT(alpha, zeta);

    qvtest::CaptureFd unnamed(2);
    {
        // A null name is replaced by a placeholder, which the report then uses too.
        CountingDictionary dictionary(nullptr);
        EXPECT_EQ(dictionary.GetName(), "<unnamed instance dictionary>");
        dictionary.Acquire(NameKey{"b"}, 0, nullptr);
    }
    EXPECT_NE(unnamed.Text().find("<unnamed instance dictionary> has unfreed entries"), std::string::npos);
}
