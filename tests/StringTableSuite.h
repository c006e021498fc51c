#pragma once
// A test suite whose tests read the shipped string table: the data tree is
// mounted and the table loaded once for the suite, and both undone after it.
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"

#include <gtest/gtest.h>

namespace qvtest {

class StringTableSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Initialise({DataDir().string()});
        ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    }
    static void TearDownTestSuite()
    {
        FileSystem::Shutdown();
        StringTable::ClearLoadedFlags();
    }
};

} // namespace qvtest
