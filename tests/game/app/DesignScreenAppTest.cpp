// The ship design screen in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa). The design key opens
// mode 0; clicks, keys and typed characters go through the application's
// event entry. Adding the same composition twice names it, then the name with
// " Mk 2"; the naming field refuses the nine file-name characters and stops
// at 32; a design added and removed in one visit sends no order; leaving
// orders the new designs, which are in the player's list afterwards; Escape
// closes the weapon selector and leaves. QV_TEST_SHOTS=<folder> keeps a
// picture of the screen there.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/combat/session/CombatLobbyScreen.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/SpeciesPicker.h"
#include "game/defs/Tech.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/controls/GroupedDesignList.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/panels/CreateDesignDialog.h"
#include "game/ui/panels/DesignSectionPanel.h"
#include "game/ui/panels/WeaponBanksDialog.h"
#include "game/ui/panels/WeaponSelectorPopup.h"
#include "game/ui/screens/DesignScreen.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace designscreenapp {

using qvtest::ClickAt;
using qvtest::Joined;
using qvtest::PressCommandKey;
using qvtest::PressKey;
using qvtest::RunFramesUntil;

// Clicks the add button and accepts the naming dialog with the text typed
// into its emptied field (nothing typed: the name it offers).
CreateDesignDialog* OpenNamingDialog(Application& application, DesignScreen& design)
{
    LCRButton* add = design.GetAddButton();
    if (!add || !add->IsEnabled())
        return nullptr;
    qvtest::ClickPanel(application, *add);
    application.RunFrame();
    return design.GetOpenDialogs().empty() ? nullptr : design.GetOpenDialogs().back().get();
}

bool AcceptNamingDialog(Application& application, DesignScreen& design, CreateDesignDialog& dialog)
{
    qvtest::ClickPanel(application, dialog.GetOKButton());
    return RunFramesUntil(
        application, [&] { return design.GetOpenDialogs().empty(); }, 5.0);
}

TEST(DesignScreenAppTest, DesignsAreNamedAddedRemovedAndOrderedThroughTheWindow)
{
    const GameSetupParams setup = qvtest::OnePlayerGame("Designs");
    qvtest::WithSinglePlayerGame(
        "Designer",
        [&](Application& application, StarMapScreen&, StrategyClient& shownClient) {
            [[maybe_unused]] StrategyNetworkServer* server = application.GetStrategyServer();
            StrategyClient* client = &shownClient;
            StarMapScreen* screen = StarMapScreen::GetCurrent();
            StrategyPlayer* player = client ? client->GetLocalPlayer() : nullptr;
            if (screen && client && player) {
                application.RunFrame();
                // The design key opens mode 0 with the design screen over the map.
                EXPECT_TRUE(PressCommandKey(application, 14));
                EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_DESIGN);
                DesignScreen& design = *screen->GetDesignScreen();
                EXPECT_EQ(design.GetParent(), screen);
                EXPECT_TRUE(design.HasGame());
                EXPECT_EQ(design.GetSpecies(), player->GetSpeciesIndex());
                EXPECT_EQ(design.GetListedDesigns().size(), player->m_Designs.size());
                for (int i = 0; i < 5; ++i)
                    application.RunFrame();
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/design.tga").c_str(), false);
                const size_t designsBefore = player->m_Designs.size();

                // The name field refuses the nine characters and stops at 32.
                CreateDesignDialog* dialog = OpenNamingDialog(application, design);
                EXPECT_NE(dialog, nullptr) << "a valid composition opens the naming dialog";
                std::string offered;
                if (dialog) {
                    offered = dialog->GetText();
                    EXPECT_FALSE(offered.empty());
                    dialog->SetText("");
                    qvtest::TypeText(application, "Ab\\/:*?\"<>|cd");
                    EXPECT_EQ(dialog->GetEditBox().GetText(), "Abcd");
                    dialog->SetText("");
                    qvtest::TypeText(application, std::string(40, 'x'));
                    EXPECT_EQ(dialog->GetEditBox().GetText(), std::string(32, 'x'));
                    // A blank name keeps the one the design had.
                    dialog->SetText("   ");
                    EXPECT_TRUE(AcceptNamingDialog(application, design, *dialog));
                }
                ASSERT_EQ(design.GetNewDesignCount(), 1u);
                const ShipDesign* first = design.GetListedDesigns().back();
                // The player's starting designs may hold the name already.
                int32_t mark = 1;
                const std::string stem = StripMarkSuffix(first->m_Blueprint.m_Name, mark);
                EXPECT_EQ(first->m_Blueprint.m_Name,
                          MakeUniqueDesignName(offered, first->GetShipClass(), {&player->m_Designs}));
                const std::string firstName = first->m_Blueprint.m_Name;
                EXPECT_EQ(design.GetDesignList().GetSelectedDesign(), first) << "the new design is selected";
                EXPECT_EQ(design.GetRemoveButton(), design.GetScreenBar().GetMainButton());

                // The same composition again: the name with " Mk 2".
                design.SelectDesign(nullptr);
                design.DesignChanged();
                dialog = OpenNamingDialog(application, design);
                if (dialog)
                    EXPECT_TRUE(AcceptNamingDialog(application, design, *dialog));
                ASSERT_EQ(design.GetNewDesignCount(), 2u);
                const std::string second = design.GetListedDesigns().back()->m_Blueprint.m_Name;
                EXPECT_EQ(second, stem + " Mk " + std::to_string(mark + 1));

                // Delete removes the selected new design: it never reaches the game.
                PressKey(application, KEY_DELETE);
                EXPECT_EQ(design.GetNewDesignCount(), 1u);
                EXPECT_EQ(design.GetRemovedDesignCount(), 0u);

                // A bank icon's click opens the weapon selector; Escape closes it and leaves.
                WeaponBanksDialog& banks = design.GetWeaponBanks();
                const WeaponPanel::BankIcon* icon = nullptr;
                for (int32_t row = 0; row < 3 && !icon; ++row)
                    icon = banks.GetWeaponPanel().GetIcon(row, 0);
                EXPECT_NE(icon, nullptr);
                if (icon) {
                    const Rect& r = icon->m_ScreenRect;
                    ClickAt(application, r.x + r.width / 2, r.y + r.height / 2);
                    EXPECT_TRUE(design.IsWeaponPopupShown());
                    for (int i = 0; i < 3; ++i)
                        application.RunFrame();
                    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                        if (DrawDevice* device = application.GetDrawDevice())
                            device->SaveBackBufferToTGA(0, (std::string(shots) + "/design_popup.tga").c_str(),
                                                        false);
                }
                PressKey(application, KEY_ESCAPE);
                EXPECT_FALSE(design.IsWeaponPopupShown());
                EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP) << "Escape left the screen";

                // Leaving ordered the one design still new; the client made it at once.
                EXPECT_EQ(player->m_Designs.size(), designsBefore + 1);
                EXPECT_EQ(player->m_Designs.back()->m_Blueprint.m_Name, firstName);
                EXPECT_EQ(design.GetNewDesignCount(), 0u);
                EXPECT_TRUE(PressCommandKey(application, 14));
                EXPECT_EQ(design.GetListedDesigns().size(), player->m_Designs.size());
                PressKey(application, KEY_ESCAPE);
            }
        },
        &setup);
}

// The battle lobby's design screen (no game: every section and option of the
// species is offered), through the window: the mission drop list's arrow
// picks an autonomous section, which clears command and engine, and the next
// normal one brings them back; a click on stealth armour in one section ticks
// it in all three.
TEST(DesignScreenAppTest, AutonomousMissionsAndTheLinkedOptionThroughTheWindow)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "democombat CombatMissions/Skirmish/OpenSpace.combat\n");
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        auto* lobby = dynamic_cast<CombatLobbyScreen*>(application.GetActivePanelRoot());
        EXPECT_NE(lobby, nullptr);
        if (lobby && RunFramesUntil(application, [&] { return lobby->GetShipSelectButton().IsEnabled(); })) {
            qvtest::ClickPanel(application, lobby->GetShipSelectButton());
            application.RunFrame();
            qvtest::ClickPanel(application, lobby->GetSpeciesPicker().GetSpeciesButton(0));
            EXPECT_TRUE(RunFramesUntil(
                application, [&] { return lobby->GetDesignScreen() != nullptr; }, 10.0));
        }
        ILobbyDesignScreen* shown = lobby ? lobby->GetDesignScreen() : nullptr;
        if (shown) {
            auto& design = dynamic_cast<DesignScreen&>(shown->GetPanel());
            application.RunFrame();
            // Through the mission list's arrow to the first autonomous section.
            DesignSectionPanel& mission = design.GetSectionPanel(0);
            const int32_t command = design.GetSelectedChoice(1);
            const int32_t engine = design.GetSelectedChoice(2);
            EXPECT_GE(command, 0);
            EXPECT_GE(engine, 0);
            const size_t choices = design.GetChoices(0).size();
            for (size_t i = 0; i < choices && !design.IsAutonomousMode(); ++i) {
                qvtest::ClickPanel(application, mission.GetDropList().GetNextButton());
                application.RunFrame();
            }
            EXPECT_TRUE(design.IsAutonomousMode()) << "the species offers an autonomous mission section";
            EXPECT_EQ(design.GetSelectedChoice(1), -1);
            EXPECT_EQ(design.GetSelectedChoice(2), -1);
            for (size_t i = 0; i < choices && design.IsAutonomousMode(); ++i) {
                qvtest::ClickPanel(application, mission.GetDropList().GetNextButton());
                application.RunFrame();
            }
            EXPECT_FALSE(design.IsAutonomousMode());
            EXPECT_EQ(design.GetSelectedChoice(1), command)
                << "a normal mission brings the command section back";
            EXPECT_EQ(design.GetSelectedChoice(2), engine);

            // Stealth armour ticked in the command section goes on all three.
            const Tech* stealth = design.GetLinkedOptions().empty() ? nullptr : design.GetLinkedOptions()[0];
            EXPECT_NE(stealth, nullptr);
            LabeledCheckbox* box = nullptr;
            if (stealth)
                for (const auto& group : design.GetSectionPanel(1).GetOptionList().GetGroups())
                    if (LabeledCheckbox* found = group->FindBox(stealth))
                        box = found;
            EXPECT_NE(box, nullptr);
            bool offeredEverywhere = true;
            for (int32_t slot = 0; slot < 3 && stealth; ++slot)
                offeredEverywhere =
                    offeredEverywhere && design.GetSectionPanel(slot).GetOptionList().OffersOption(stealth);
            EXPECT_TRUE(offeredEverywhere);
            if (box && offeredEverywhere) {
                qvtest::ClickPanel(application, *box);
                for (int32_t slot = 0; slot < 3; ++slot)
                    EXPECT_TRUE(design.GetSectionPanel(slot).GetOptionList().IsOptionChecked(stealth))
                        << slot;
                qvtest::ClickPanel(application, *box);
                for (int32_t slot = 0; slot < 3; ++slot)
                    EXPECT_FALSE(design.GetSectionPanel(slot).GetOptionList().IsOptionChecked(stealth))
                        << slot;
            }
            // Without a game the add button opens no dialog; the lobby takes the ship.
            if (design.GetAddButton())
                qvtest::ClickPanel(application, *design.GetAddButton());
            EXPECT_TRUE(design.GetOpenDialogs().empty());
            EXPECT_EQ(lobby->GetSelection().size(), 1u);
            application.RunFrame();
            PressKey(application, KEY_ESCAPE);
            EXPECT_EQ(lobby->GetDesignScreen(), nullptr) << "Escape leaves the design screen";
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

} // namespace designscreenapp
