// The system markers over the particle manager, on the shipped effects.
#include "game/ui/starmap/SystemMarkerSet.h"
#include "FakeStarMapView.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/ParticleTracker.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SystemMarkerSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        // Created after the file system is up, because the effects shown by the markers are loaded
        // from the data directory.
        m_pManager = ParticleSystemManager::Create();
        m_System.m_Position = Vec3(3.0f, 4.0f, 5.0f);
        m_System.m_Colour = StarColour{0.2f, 0.3f, 0.4f, 1.0f};
    }
    void TearDown() override
    {
        // A test may have made its own local view the active one, and that view is gone by now.
        // Clearing the pointer keeps later code from reaching it. The manager is then destroyed
        // while the file system still exists, the reverse of the setup.
        SetActiveStarMapView(nullptr);
        ParticleSystemManager::Destroy(&m_pManager);
        FileSystem::Shutdown();
    }

    // Copies the four channels of the emitter's first tracker, so an earlier result stays as it
    // was when the effect is recoloured. The emitter and its tracker 0 must exist.
    static std::vector<float> Colour(ParticleSystem* effect, int emitter)
    {
        const float* c = effect->GetEmitter(emitter)->GetTracker(0)->GetColor();
        return std::vector<float>(c, c + 4);
    }

    ParticleSystemManager* m_pManager = nullptr;
    StarSystem m_System;
};

TEST_F(SystemMarkerSetTest, EverySlotShowsItsShippedEffectAndSlotsOutsideAreIgnored)
{
    SystemMarkerSet markers(m_pManager, &m_System);
    for (int32_t slot : {-1, 12}) {
        markers.Show(slot, true);
        EXPECT_FALSE(markers.IsShown(slot));
        EXPECT_EQ(markers.GetEffect(slot), nullptr);
    }
    // Checked before any valid slot is shown, so the 0 proves that the ignored slots created no
    // effect in the manager.
    EXPECT_EQ(m_pManager->GetTotalInstanceCount(), 0);
    for (int32_t slot = 0; slot < SystemMarkerSet::kSlotCount; ++slot) {
        markers.Show(slot, true);
        ASSERT_TRUE(markers.IsShown(slot)) << SystemMarkerSet::kEffectFiles[slot];
        // Row 3 of the matrix holds the translation and column 1 is y, so 4.0 is the y of the
        // system's position from the setup.
        EXPECT_FLOAT_EQ(markers.GetEffect(slot)->GetToParentMatrix()(3, 1), 4.0f);
    }
    EXPECT_EQ(markers.GetEffect(SystemMarkerSet::SLOT_SUN)->GetEmitterCount(),
              SystemMarkerSet::kSunEmitterCount);
    markers.Show(SystemMarkerSet::SLOT_RALLY, false);
    EXPECT_FALSE(markers.IsShown(SystemMarkerSet::SLOT_RALLY));
    // One slot was already hidden just above, so this also covers stopping a set in which not
    // every slot is shown.
    markers.StopAll();
    for (int32_t slot = 0; slot < SystemMarkerSet::kSlotCount; ++slot)
        EXPECT_FALSE(markers.IsShown(slot));
}

TEST_F(SystemMarkerSetTest, OwnershipSlotsTakeTheOwnersColourOnlyWhenOwned)
{
    FakeStarMapView view;
    view.m_OwnerColour[0] = 0.5f;
    view.m_OwnerColour[1] = 0.0f;
    SetActiveStarMapView(&view);
    SystemMarkerSet markers(m_pManager, &m_System);

    markers.Show(SystemMarkerSet::SLOT_OWNED, true);
    // Taken while the system has no owner. The fake view already offers its owner colour at this
    // point, and the marker must not use it.
    std::vector<float> own = Colour(markers.GetEffect(SystemMarkerSet::SLOT_OWNED), 0);
    EXPECT_NE(own, (std::vector<float>{0.5f, 0.0f, 1.0f, 1.0f})); // unowned: the effect's own colour

    StrategyPlayer owner;
    m_System.m_pOwner = &owner;
    // Changing the owner does not recolour a marker that is already shown; this call does. The
    // enemy slot below is shown while the owner is set and takes the colour without a refresh.
    markers.RefreshColors();
    EXPECT_EQ(Colour(markers.GetEffect(SystemMarkerSet::SLOT_OWNED), 0),
              (std::vector<float>{0.5f, 0.0f, 1.0f, 1.0f}));
    markers.Show(SystemMarkerSet::SLOT_ENEMY, true);
    EXPECT_EQ(Colour(markers.GetEffect(SystemMarkerSet::SLOT_ENEMY), 0),
              (std::vector<float>{0.5f, 0.0f, 1.0f, 1.0f}));
    // The owner is a local of this test while the system belongs to the fixture and outlives it,
    // so the pointer is cleared before it can dangle.
    m_System.m_pOwner = nullptr;

    // Parameter 2 and the first trackers follow the stored settings, also for later shown slots.
    markers.SetOwnershipParameter(0.25f);
    markers.SetOwnershipMarkers(true);
    markers.Show(SystemMarkerSet::SLOT_NOTE, true);
    markers.Show(SystemMarkerSet::SLOT_HOME, true);
    // The owned slot was already shown when the parameter was set and the note slot came later.
    // Both must read 0.25, so the value is applied at once and also stored.
    EXPECT_FLOAT_EQ(markers.GetEffect(SystemMarkerSet::SLOT_OWNED)->GetParam(2), 0.25f);
    EXPECT_FLOAT_EQ(markers.GetEffect(SystemMarkerSet::SLOT_NOTE)->GetParam(2), 0.25f);
    EXPECT_TRUE(markers.GetEffect(SystemMarkerSet::SLOT_HOME)->GetEmitter(0)->GetTracker(0)->IsVisible());
    markers.SetOwnershipMarkers(false);
    EXPECT_FALSE(markers.GetEffect(SystemMarkerSet::SLOT_HOME)->GetEmitter(0)->GetTracker(0)->IsVisible());

    markers.SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    // The colour was set before this slot was shown, so it too has to be remembered until then.
    markers.Show(SystemMarkerSet::SLOT_GATE, true);
    EXPECT_EQ(Colour(markers.GetEffect(SystemMarkerSet::SLOT_GATE), 0),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(SystemMarkerSetTest, SunColoursAndHighlight)
{
    SystemMarkerSet markers(m_pManager, &m_System);
    markers.Show(SystemMarkerSet::SLOT_SUN, true);
    ParticleSystem* sun = markers.GetEffect(SystemMarkerSet::SLOT_SUN);
    EXPECT_EQ(Colour(sun, 0), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(Colour(sun, 2), (std::vector<float>{0.8863f, 0.5294f, 0.1641f, 1.0f}));
    // Emitters 1 and 6 take the colour of the system, as set up by the fixture, while the values
    // of 0, 2 and 3 are fixed.
    EXPECT_EQ(Colour(sun, 1), (std::vector<float>{0.2f, 0.3f, 0.4f, 1.0f})); // the star's colour
    EXPECT_EQ(Colour(sun, 6), (std::vector<float>{0.2f, 0.3f, 0.4f, 1.0f}));
    EXPECT_TRUE(sun->GetEmitter(0)->GetTracker(0)->IsVisible());

    markers.SetSunHighlight(true);
    // The highlight overrides fixed and star-coloured emitters alike with the same dark grey and
    // also hides the first tracker of emitter 0.
    for (int e = 0; e < SystemMarkerSet::kSunEmitterCount; ++e)
        EXPECT_EQ(Colour(sun, e), (std::vector<float>{0.1f, 0.1f, 0.1f, 1.0f})) << e;
    EXPECT_FALSE(sun->GetEmitter(0)->GetTracker(0)->IsVisible());
    markers.SetSunHighlight(false);
    // Switching the highlight off must bring back each emitter's own colour; emitter 3 is checked
    // here, which was not looked at before.
    EXPECT_EQ(Colour(sun, 3), (std::vector<float>{0.9843f, 0.902f, 0.8f, 1.0f}));
    markers.SetSunParameter(0.5f);
    EXPECT_FLOAT_EQ(sun->GetParam(2), 0.5f);
}

} // namespace
