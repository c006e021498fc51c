// The owner colour service with and without a star map view on screen, and the
// weapon technology captions from the shipped string table.
#include "game/ui/starmap/StarMapViewAccess.h"
#include "FakeStarMapView.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/strategy/model/WeaponTechLabels.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SystemDisplayColorTest, OpaqueWhiteWithoutAViewAndTheViewsColourWithOne)
{
    // The active view outlives a single test, so the no-view case clears it explicitly.
    SetActiveStarMapView(nullptr);
    // Starting from zeros shows that the call itself writes all four ones.
    float colour[4] = {0, 0, 0, 0};
    GetSystemDisplayColor(nullptr, colour);
    EXPECT_EQ((std::vector<float>(colour, colour + 4)), (std::vector<float>{1, 1, 1, 1}));

    FakeStarMapView view;
    // Red and alpha get distinct values other than 1, so neither the white fallback nor swapped
    // channels could match.
    view.m_OwnerColour[0] = 0.25f;
    view.m_OwnerColour[3] = 0.5f;
    SetActiveStarMapView(&view);
    GetSystemDisplayColor(nullptr, colour);
    // The view is a local, so it is deregistered before its scope ends.
    SetActiveStarMapView(nullptr);
    EXPECT_EQ((std::vector<float>(colour, colour + 4)), (std::vector<float>{0.25f, 1, 1, 0.5f}));
}

TEST(WeaponTechLabelsTest, ShippedCaptionsLoad)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    // The captions are read only after this load succeeds; a failure ends the test here.
    ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    EXPECT_STREQ(WeaponTechAccuracyCaption(), "Accuracy");
    EXPECT_STREQ(WeaponTechRangeCaption(), "Range");
    FileSystem::Shutdown();
}
