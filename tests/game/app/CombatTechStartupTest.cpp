// The game's start-up reads the combat technology variables from the data
// tree, so a battle finds the shipped values and not the built-in ones.
#include "engine/core/app/Application.h"
#include "game/app/Application.h"
#include "game/strategy/model/CombatTechVars.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>

namespace {

TEST(CombatTechStartup, StartUpReadsTheShippedVariables)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "");
    CombatTechVars::SetVariables(CombatTechVariables());
    ASSERT_LT(CombatTechVars::GetCloakSpeedMod(), 0.0f);

    Application application;
    StartupInfo info;
    info.m_ShowCommand = 0;
    ASSERT_TRUE(application.Startup(info));
    // The shipped file slows a cloaked ship; the built-in value would speed it up.
    EXPECT_GT(CombatTechVars::GetCloakSpeedMod(), 0.0f);
    EXPECT_GT(CombatTechVars::GetShieldHealth(CombatTechVars::FindByName("SLD_MkOne").m_Low, 0, 0), 0.0f);
    application.Shutdown();
    CombatTechVars::SetVariables(CombatTechVariables());
}

} // namespace
