// The battle's weapon icon panel drawn on an offscreen GL device with the
// shipped icon pictures and colours: a charging bank's border split at its
// readiness, a bank outside the group's selection dimmed, and the clicks
// that arm, toggle and add banks to the group.
#include "game/combat/view/WeaponIconPanel.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/ui/controls/WeaponIcon.h"
#include "platform/Window.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Window, device and read-back share this size, so a panel rectangle's coordinates index the
// pixels directly and a frame holds 256 * 224 = 57344 of them.
constexpr int kWidth = 256;
constexpr int kHeight = 224;
// Its banks become the icons of group 0. The tests take icons 0 and 1, so the section has to
// supply at least two.
const char kPointDefence[] = "Species/Human/sections/CRPointDefence.shipsection";

// Records the notifications the panel sends its parent.
class ParentPanel : public Panel {
public:
    // The data arrives untyped and is cast without a check, so only a WeaponIconPanel may have
    // this object as its parent. A copy is stored, which keeps the record valid after the sender's
    // call returns.
    bool OnNotify(Panel* /*sender*/, const void* data) override
    {
        m_Heard.push_back(*static_cast<const WeaponIconPanel::Notification*>(data));
        return true;
    }
    // In order of arrival; the click test compares it row by row.
    std::vector<WeaponIconPanel::Notification> m_Heard;
};

class WeaponIconPanelDrawTest : public ::testing::Test {
protected:
    // The order carries the dependencies: the window before the device made on it, the file system
    // before the definitions read through it, the device before the libraries that take it. A
    // failed ASSERT leaves SetUp; gtest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("weapon icon panel test", kWidth, kHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), kWidth, kHeight, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            qvtest::LogCapture quiet(0);
            GlobalConsts::LoadAll();
            m_pDefinitions = std::make_unique<GameDefinitions>();
            ASSERT_TRUE(m_pDefinitions->LoadGameDefinitions());
        }
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitSprites(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        ASSERT_TRUE(CreateGUIResources());
        qvtest::LogCapture quiet(0);
        // The panel is built on dictionaries and a weapon table obtained from m_pDefinitions, so
        // the definitions have to outlive it.
        m_pPanel = std::make_unique<WeaponIconPanel>(m_pDefinitions->GetSectionDictionary(),
                                                     m_pDefinitions->GetWeaponDictionary(),
                                                     m_pDefinitions->GetDefaultWeaponTable(), nullptr);
        m_pPanel->SetParent(&m_Parent);
        WeaponPanel& layout = m_pPanel->GetLayout();
        ASSERT_EQ(layout.AddWeaponIcon(0, kPointDefence), 0);
        layout.SetGroupSelection(0, 0);
        m_pLaser = m_pDefinitions->GetWeaponDictionary()->FindWeapon("Weapons/las_red.weapon");
        ASSERT_NE(m_pLaser, nullptr);
        for (int32_t i = 0; i < layout.GetIconCount(0); ++i) {
            WeaponPanel::BankIcon* icon = layout.GetIcon(0, i);
            // One weapon for the whole group: the click test relies on this when it expects arming
            // one bank to highlight the other icons too.
            icon->m_pWeapon = m_pLaser;
            icon->m_Icon.Clear();
        }
    }
    void TearDown() override
    {
        // Undoes SetUp from the far end: the panel goes while its resources and definitions still
        // exist, the device only after the libraries set up on it, and the window last.
        m_pPanel.reset();
        DestroyGUIResources();
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownTextureSystem();
        ShutdownEffectLibrary();
        m_pDefinitions.reset();
        FileSystem::Shutdown();
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // Draws the panel once and leaves the result in m_Pixels for ExpectColour. An ASSERT in here
    // returns from Frame alone, so the calling test carries on after a failure.
    void Frame()
    {
        // Black adds nothing to a blended channel, so a dimmed border can be checked as a plain
        // fraction of its colour.
        static const float kBlack[4] = {0, 0, 0, 1};
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
        m_pPanel->Draw();
        m_Device->EndScene();
        m_Pixels = qvtest::ReadBackBuffer(m_Device);
        // A full-sized buffer keeps the coordinates used by the tests within range.
        ASSERT_EQ(m_Pixels.m_Argb.size(), size_t(kWidth * kHeight));
    }
    // The colour's 0-255 channels scaled, within 2 of the pixel's.
    void ExpectColour(int x, int y, const float* colour, float scale) const
    {
        const uint32_t rgb = m_Pixels.Rgb(x, y);
        // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7. The colour 60 230 90 at
        // scale 0.5 expects 30, 115 and 45, so a red of 28 to 32 passes. Alpha is not compared.
        const int channels[3] = {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(channels[c], colour[c] * scale * 255.0f, 2.0f) << x << "," << y << " channel " << c;
    }
    MouseButtonEventData Button(const Rect& r, int32_t button, bool up) const
    {
        // Four pixels in from the corner, so the point lies on the icon and not on its edge. The
        // third value is 1 for a release and 0 for a press; a click takes one event of each.
        return MouseButtonEventData{r.x + 4, r.y + 4, up ? 1 : 0, button, 0};
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    // A plain pointer: SetUp creates the device and TearDown has to release it.
    DrawDevice* m_Device = nullptr;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    ParentPanel m_Parent;
    std::unique_ptr<WeaponIconPanel> m_pPanel;
    // Borrowed from the weapon dictionary, so it is valid only until m_pDefinitions is reset.
    const Weapon* m_pLaser = nullptr;
    qvtest::BackBufferPixels m_Pixels;
};

TEST_F(WeaponIconPanelDrawTest, ChargingBorderIsSplitAtItsReadinessAndBanksOutsideTheGroupAreDimmed)
{
    WeaponPanel& layout = m_pPanel->GetLayout();
    WeaponPanel::BankIcon* charging = layout.GetIcon(0, 0);
    WeaponPanel::BankIcon* outside = layout.GetIcon(0, 1);
    // The split falls at 32 * (1 - 0.25) = 24 rows from the top of a 32 pixel icon: dim above,
    // full below. The loops further down sample rows 1 to 22 and 25 to 29 and so keep clear of the
    // boundary.
    charging->m_Readiness = 0.25f;
    charging->m_bHasSolution = true;
    outside->m_Readiness = 1.0f;
    // ~2u clears bit 1 alone: icon 1 leaves group 0 while icon 0 stays in it.
    m_pPanel->SetGroupMask(0, ~2u);
    ASSERT_FALSE(WeaponIconPanel::IsDisabled(*charging));
    // The row offsets checked below are worked out for this height.
    ASSERT_EQ(charging->m_ScreenRect.height, 32);
    Frame();

    float solution[4] = {};
    float noSolution[4] = {};
    ParseConstColor(solution, "60 230 90 255");
    ParseConstColor(noSolution, "230 190 60 255");
    const Rect a = charging->m_ScreenRect;
    // The frame's left column: three quarters at half colour, then the rest whole.
    for (int y = a.y + 1; y < a.y + 23; y += 3)
        ExpectColour(a.x + 1, y, solution, 0.5f);
    for (int y = a.y + 25; y < a.y + 31; y += 2)
        ExpectColour(a.x + 1, y, solution, 1.0f);
    const Rect b = outside->m_ScreenRect;
    // This bank is fully ready, so its column has no split and one scale covers it: 230 190 60 at
    // 0.7 gives 161, 133 and 42.
    for (int y = b.y + 1; y < b.y + 31; y += 5)
        ExpectColour(b.x + 1, y, noSolution, 0.7f);
    // Inside the frame the unknown picture leaves the inside of its diamond black.
    EXPECT_LT(m_Pixels.Rgb(a.x + 16, a.y + 13) & 0xF0F0F0u, 0x101010u);
    // The destroyer's silhouette behind the bands, in half grey.
    const float hull[4] = {235.0f / 255.0f, 240.0f / 255.0f, 250.0f / 255.0f, 1.0f};
    ExpectColour(WeaponPanel::GetWidth() / 2, WeaponPanel::GetHeight() - 30, hull, 0.5f);
    // A copy of the frame for a person to look at, when asked for.
    if (const char* keep = std::getenv("QV_KEEP_WEAPON_PANEL_FRAME"))
        std::filesystem::copy_file("frame.tga", keep, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(WeaponIconPanelDrawTest, ClicksArmToggleAndAddToTheGroupAsTheParentHears)
{
    WeaponPanel& layout = m_pPanel->GetLayout();
    WeaponPanel::BankIcon* manual = layout.GetIcon(0, 0);
    WeaponPanel::BankIcon* toggled = layout.GetIcon(0, 1);
    // The two flags decide what a left click does: the manual bank enters or leaves fire mode, the
    // toggleable one is switched on or off.
    manual->m_bManualFire = true;
    toggled->m_bToggleable = true;
    const Rect a = manual->m_ScreenRect;
    const Rect b = toggled->m_ScreenRect;

    m_pPanel->OnMouseButton(Button(a, KEY_MOUSE_LEFT, false));
    m_pPanel->OnMouseButton(Button(a, KEY_MOUSE_LEFT, true));
    EXPECT_TRUE(m_pPanel->IsFireMode());
    for (int32_t i = 0; i < layout.GetIconCount(0); ++i)
        EXPECT_TRUE(layout.GetIcon(0, i)->m_bHighlighted) << "every icon of the armed weapon lights";
    // Pressed on one icon and released on another: nothing.
    m_pPanel->OnMouseButton(Button(a, KEY_MOUSE_LEFT, false));
    m_pPanel->OnMouseButton(Button(b, KEY_MOUSE_LEFT, true));
    // A full click on the second icon. Had the mismatched release before it toggled the bank, this
    // one would switch it back off and the next check would fail.
    m_pPanel->OnMouseButton(Button(b, KEY_MOUSE_LEFT, false));
    m_pPanel->OnMouseButton(Button(b, KEY_MOUSE_LEFT, true));
    EXPECT_TRUE(toggled->m_bSwitchedOn);
    // Right click on a bank already in the group changes nothing.
    m_pPanel->OnMouseButton(Button(b, KEY_MOUSE_RIGHT, false));
    m_pPanel->OnMouseButton(Button(b, KEY_MOUSE_RIGHT, true));
    // Mask 1 holds icon 0 only, so the right click that follows has to add bit 1, giving 1 | 2 =
    // 3.
    m_pPanel->SetGroupMask(0, 1u);
    m_pPanel->OnMouseButton(Button(b, KEY_MOUSE_RIGHT, false));
    m_pPanel->OnMouseButton(Button(b, KEY_MOUSE_RIGHT, true));
    EXPECT_EQ(m_pPanel->GetGroupMask(0), 3u);
    // A second click on the armed bank leaves fire mode and takes the highlight away again.
    m_pPanel->OnMouseButton(Button(a, KEY_MOUSE_LEFT, false));
    m_pPanel->OnMouseButton(Button(a, KEY_MOUSE_LEFT, true));
    EXPECT_FALSE(m_pPanel->IsFireMode());
    EXPECT_FALSE(manual->m_bHighlighted);

    // Each row is kind, group and icon. The first and last rows are the two clicks on the manual
    // bank, the second is the toggle; the press and release on different icons would show up as an
    // extra row between the first two.
    const std::vector<std::vector<int32_t>> expected = {
        {4, 0, 0}, {3, 0, 1}, {1, 0, 1}, {0, 0, 0}, {4, 0, 0}};
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(m_Parent.m_Heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m_Parent.m_Heard[i].m_Kind, expected[i][0]) << i;
        EXPECT_EQ(m_Parent.m_Heard[i].m_Group, expected[i][1]) << i;
        EXPECT_EQ(m_Parent.m_Heard[i].m_Icon, expected[i][2]) << i;
    }
    // Only the separator is looked for, so the wording of the tooltip can change without breaking
    // the test.
    EXPECT_NE(WeaponIconPanel::TooltipText(*toggled).find(", "), std::string::npos);
}

TEST_F(WeaponIconPanelDrawTest, AWeaponIconButtonTakesItsBorderFromItsCheckedState)
{
    WeaponIcon icon;
    icon.SetWeapon(m_pDefinitions->GetWeaponDictionary(), -12345);
    EXPECT_EQ(icon.GetPreferredWidth(), 32) << "the border picture's size";
    // With the corner at 20,20 the pixel read below, 21,36, lies in the second column of the left
    // border, halfway down (20 + 16).
    icon.SetRect(Rect{20, 20, 32, 32});
    float on[4] = {};
    float off[4] = {};
    ParseConstColor(on, "120 220 140 255");
    ParseConstColor(off, "110 130 160 255");
    // The same icon is drawn in both states, so the second pass also shows that the border changes
    // back when the check is removed.
    for (bool checked : {true, false}) {
        icon.SetChecked(checked);
        static const float kBlack[4] = {0, 0, 0, 1};
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
        // Frame would draw the panel, so the scene is built here by hand, with the lone icon drawn
        // inside a sprite batch of its own.
        Sprite::BeginBatch();
        icon.DrawAlpha(1.0f);
        Sprite::EndBatch();
        m_Device->EndScene();
        m_Pixels = qvtest::ReadBackBuffer(m_Device);
        ASSERT_EQ(m_Pixels.m_Argb.size(), size_t(kWidth * kHeight));
        ExpectColour(21, 36, checked ? on : off, 1.0f);
    }
}

} // namespace
