/*
 * Draws the picture shown while a battle loads: two side frames that slide in one after the other,
 * with a planet, names, title and progress bar, or a splash picture cut into two halves. The
 * constructor loads the art once, and the loader then calls ShowProgress or StepSlide again and
 * again. Both run Update, which lays out anew when the root rectangle changes, advances the
 * animation by at most one step and redraws only if one of these happened. Layout computes the
 * resting places, Slide derives the current frame positions from them, and Draw reads the results.
 */
#include "game/combat/view/CombatLoadingScreen.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"
#include "engine/ui/GUIResources.h"
#include "game/combat/session/CombatLoadScreenInfo.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr const char* kGlobals = "Data/globals.txt";
constexpr const char* kSceneEffect = "Render/DefaultScene.fx";
constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kPlanetFov = 73.3f * kDegrees;

// Stays 0 until the constant is read from the globals file, and Draw then gives the player colour
// bars no height.
float s_PlayerColourHeightFactor = 0.0f;
float s_BorderColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float s_DoneColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
GlobalConstEntry s_HeightFactorEntry(&s_PlayerColourHeightFactor, "COMBATLOAD_PLAYERCOLOR_HEIGHTFACTOR",
                                     ParseConstFloat, kGlobals);
// Registered for the loading screen's family of keys; this screen draws without them.
GlobalConstEntry s_BorderColourEntry(s_BorderColour, "COMBATLOAD_BORDERCOLOR", ParseConstColor, kGlobals);
GlobalConstEntry s_DoneColourEntry(s_DoneColour, "COMBATLOAD_DONECOLOR", ParseConstColor, kGlobals);
DECLARE_LOCALIZED_STRING(s_LoadingText, "COMBATLOAD_LOADING");

// Never returns null, so the members filled from it can be dereferenced without a test.
std::unique_ptr<Sprite> LoadSprite(const char* name)
{
    std::unique_ptr<Sprite> sprite;
    if (!CreateSpriteFromTable(name, sprite))
        sprite = std::make_unique<Sprite>(); // an empty sprite draws nothing
    return sprite;
}

int32_t SpriteWidth(const Sprite& sprite)
{
    return sprite.GetRect()[2];
}

int32_t SpriteHeight(const Sprite& sprite)
{
    return sprite.GetRect()[3];
}

// Converts a size made for a screen 768 pixels high to a screen of height h, rounding toward zero:
// 256 becomes 360 at a height of 1080. The product is formed in 64 bits so that it can't overflow
// before the division.
int32_t Scaled(int32_t size, int32_t h)
{
    return static_cast<int32_t>(static_cast<int64_t>(size) * h / 768);
}

bool SameRect(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Takes the interface's default font and changes only its height. The font may come back unloaded;
// TextWidth and LineHeight then give 0, and Draw leaves the text out.
Font MakeFont(int32_t height)
{
    FontDesc desc;
    if (const GUIResources* resources = GUIResources::Get())
        desc.Assign(resources->GetDefaultFontDesc());
    desc.m_Height = height;
    Font font;
    font.Load(desc);
    return font;
}

int32_t TextWidth(const Font& font, const std::string& text)
{
    return font.IsLoaded() ? font.GetTextWidth(text.c_str(), false) : 0;
}

int32_t LineHeight(const Font& font)
{
    return font.IsLoaded() ? font.GetLineHeight() : 0;
}

} // namespace

void RegisterCombatLoadingScreenLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
    RegisterLabelsDeclaredIn(__FILE__);
}

// Reduces the session's information to what the screen shows. Only the first name of each side is
// used, and a side without names gets an empty one. The planet's seed is its value, so the same
// value gives the same seed each time, and any value above 0 counts as population level 1.
CombatLoadingDesc MakeCombatLoadingDesc(const CombatLoadScreenInfo& info)
{
    CombatLoadingDesc desc;
    desc.m_Title = info.m_Title;
    desc.m_bObserver = info.m_bNonCombatant;
    desc.m_Left.m_Name = info.m_OwnSide.empty() ? std::string() : info.m_OwnSide.front();
    std::copy(info.m_OwnColor, info.m_OwnColor + 4, desc.m_Left.m_Colour);
    desc.m_Left.m_Emblem = info.m_OwnBackground;
    desc.m_Right.m_Name = info.m_Enemies.empty() ? std::string() : info.m_Enemies.front();
    std::copy(info.m_OpponentColor, info.m_OpponentColor + 4, desc.m_Right.m_Colour);
    desc.m_Right.m_Emblem = info.m_OpponentBackground;
    desc.m_bHasPlanet = info.m_bHasPlanet;
    if (info.m_bHasPlanet) {
        desc.m_Planet.m_PlanetType = info.m_PlanetSpecies;
        desc.m_Planet.m_PlanetVariant = info.m_PlanetSuitType;
        desc.m_Planet.m_PopulationLevel = info.m_PlanetValue > 0 ? 1 : 0;
        desc.m_Planet.m_Seed = static_cast<uint32_t>(info.m_PlanetValue);
    }
    return desc;
}

CombatLoadingScreen::CombatLoadingScreen(const CombatLoadingDesc& desc, DrawDevice* device,
                                         std::unique_ptr<ICombatLoadBar> bar,
                                         const CombatLoadingSplash& splash, RootRect rootRect, Clock clock)
    : m_pDevice(device), m_pBar(std::move(bar)), m_RootRect(std::move(rootRect)), m_Clock(std::move(clock))
{
    // 1.
    m_pTitleCap = LoadSprite("TITLEBAR_CAP");
    m_pTitleFill = LoadSprite("TITLEBAR_FILL");
    m_TitleFont = MakeFont(36);
    m_NameFont = MakeFont(36);
    m_Title = desc.m_Title;
    m_pHazeCorner = LoadSprite("COMBATLOAD_SCREENHAZE_CORNER");
    m_pHazeHEdge = LoadSprite("COMBATLOAD_SCREENHAZE_HEDGE");
    m_pHazeVEdge = LoadSprite("COMBATLOAD_SCREENHAZE_VEDGE");
    m_pPlayerColour = LoadSprite("COMBATLOAD_PLAYERCOLOR");
    std::copy(desc.m_Left.m_Colour, desc.m_Left.m_Colour + 4, m_LeftColour);
    std::copy(desc.m_Right.m_Colour, desc.m_Right.m_Colour + 4, m_RightColour);
    m_bObserver = desc.m_bObserver;
    m_pObserve = LoadSprite("COMBATLOAD_OBSERVE");
    m_pVersus = LoadSprite("COMBATLOAD_VERSUS");
    m_LeftName = desc.m_Left.m_Name;
    m_RightName = desc.m_Right.m_Name;
    if (!desc.m_Left.m_Emblem.empty())
        m_LeftFrame.Assign(*LoadSprite(desc.m_Left.m_Emblem.c_str()));
    if (!desc.m_Right.m_Emblem.empty())
        m_RightFrame.Assign(*LoadSprite(desc.m_Right.m_Emblem.c_str()));
    m_pPlanetHaze = LoadSprite("COMBATLOAD_PLANETHAZE");
    if (desc.m_bHasPlanet) {
        m_pPlanet = std::make_unique<PlanetSphereView>(desc.m_Planet);
        // The default lights are only a starting point. Dim ambient light and a single white light
        // at a steep pitch of -80 degrees replace their settings, so the planet looks lit from one
        // side.
        if (const LightSet* lights = GetDefaultLightSet())
            m_Lights = *lights;
        m_Lights.m_Ambient[0] = m_Lights.m_Ambient[1] = m_Lights.m_Ambient[2] = 0.1f;
        for (int i = 0; i < 3; ++i)
            m_Lights.m_Light1Diffuse[i] = 1.0f;
        m_Lights.m_Light1Pitch = -80.0f * kDegrees;
        m_Lights.m_NumLights = 1;
        // Without a device, library or effect the pointer stays null and DrawPlanet skips the
        // sphere, while the rest of the screen still works.
        EffectLibrary* library = GetEffectLibrary();
        if (m_pDevice && library && library->GetEffect(kSceneEffect, &m_pSceneEffect) && m_pSceneEffect)
            m_SceneParams.Bind(m_pSceneEffect);
    }
    // 2. The application's splash picture, split down the middle.
    if (!splash.m_File.empty()) {
        // The whole picture is loaded first to learn its real rectangle and to prove that it
        // loads. Until then the frames keep the emblems loaded above, which is what a failed load
        // falls back to. A splash rectangle without a positive width and height means the full
        // picture.
        Sprite whole;
        const bool hasRect = splash.m_Rect[2] > 0 && splash.m_Rect[3] > 0;
        if (whole.Load(splash.m_File, hasRect ? splash.m_Rect : nullptr) && !whole.IsEmpty()) {
            const int32_t* r = whole.GetRect();
            // The right half takes the odd column, so no pixel is lost: a width of 1025 splits
            // into 512 and 513.
            const int32_t leftWidth = r[2] / 2;
            const int32_t left[4] = {r[0], r[1], leftWidth, r[3]};
            const int32_t right[4] = {r[0] + leftWidth, r[1], r[2] - leftWidth, r[3]};
            m_LeftFrame.Load(splash.m_File, left);
            m_RightFrame.Load(splash.m_File, right);
            m_bSplashMode = true;
        } else {
            LogWarning("CombatLoadingScreen: the splash picture \"%s\" did not load; the emblems are shown\n",
                       splash.m_File.c_str());
        }
    }
    // Taken last, so that the time spent loading the art doesn't count toward the first step.
    m_LastStep = Now();
}

CombatLoadingScreen::~CombatLoadingScreen()
{
    m_pBar.reset();
    m_pPlanet.reset();
    // Gives back the effect reference that the constructor got from the library.
    SafeRelease(m_pSceneEffect);
}

// Seconds from the given clock, or from the steady clock if there is none. Only differences
// between two readings are used, and the steady clock never runs backwards when the system time is
// changed.
double CombatLoadingScreen::Now() const
{
    if (m_Clock)
        return m_Clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const Sprite& CombatLoadingScreen::GetEmblemSprite() const
{
    return m_bObserver ? *m_pObserve : *m_pVersus;
}

// Update comes first, so a redraw in this call still shows the bar's earlier value; the new one is
// there for the next draw.
void CombatLoadingScreen::ShowProgress()
{
    Update();
    if (const LoadingProgress* progress = LoadingProgress::Get(); progress && m_pBar)
        m_pBar->SetProgress(progress->GetProgress());
}

// Meant to be called in a loop until it returns true, which happens once the progress has reached
// 1. A call that comes too soon after the last step changes nothing, so the loop may spin faster
// than the animation.
bool CombatLoadingScreen::StepSlide()
{
    Update();
    return m_bSlideDone;
}

// Returns true if the screen was redrawn. Layout must run before Slide, which works from the
// targets it computes.
bool CombatLoadingScreen::Update()
{
    // 1.
    const Rect root = m_RootRect ? m_RootRect() : Rect{0, 0, 1024, 768};
    const bool relaid = !SameRect(root, m_ScreenRect);
    if (relaid)
        Layout(root);
    // 2.
    const double now = Now();
    const bool stepped = now - m_LastStep > kStepSeconds;
    if (stepped) {
        // Set to the current time and not moved on by one interval, so missed steps are not made
        // up. After a long stall in loading the animation goes on from where it stood, one step
        // per call, and doesn't jump to its end.
        m_LastStep = now;
        m_Progress += kStepProgress;
        ++m_Steps;
        if (m_pPlanet)
            m_pPlanet->Spin(kStepProgress);
    }
    if (!stepped && !relaid)
        return false;
    // 3.
    Slide();
    // 4.
    Draw();
    return true;
}

// The left frame travels during the first half of the progress and the right frame during the
// second. On a screen 1024 wide with frames 400 wide, the left one starts at -400 and is at -200
// when t is 0.25; the right one starts at 1024 and is at 824 when t is 0.75, on its way to 624.
void CombatLoadingScreen::Slide()
{
    if (m_bSlideDone)
        return;
    const Rect& r = m_ScreenRect;
    const float t = m_Progress;
    m_LeftFrameRect = m_LeftTarget;
    m_RightFrameRect = m_RightTarget;
    if (t < 0.5f) {
        const int32_t start = r.x - m_LeftTarget.width;
        m_LeftFrameRect.x =
            start + static_cast<int32_t>(static_cast<float>(m_LeftTarget.x - start) * 2.0f * t);
        m_RightFrameRect.x = r.x + r.width;
        // Until its turn comes, the right frame waits at the screen's edge with no width.
        m_RightFrameRect.width = 0;
    } else if (t < 1.0f) {
        const int32_t rightEdge = r.x + r.width;
        m_RightFrameRect.x =
            rightEdge +
            static_cast<int32_t>(static_cast<float>(m_RightTarget.x - rightEdge) * (t - 0.5f) * 2.0f);
    } else {
        // Both frames already got their targets above. From now on this method returns at once,
        // and Layout has to move the frames itself.
        m_bSlideDone = true;
    }
}

void CombatLoadingScreen::Layout(const Rect& screen)
{
    m_ScreenRect = screen;
    const Rect& r = screen;
    const int32_t h = r.height;
    // 1. The title bar.
    const int32_t capWidth = SpriteWidth(*m_pTitleCap);
    // At least a third of the screen and at most all of it: on a width of 1024, a text of 200 with
    // two caps of 32 needs 264 and is widened to 341. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    const int32_t titleWidth = std::clamp(TextWidth(m_TitleFont, m_Title) + 2 * capWidth, r.width / 3,
                                          std::max(r.width / 3, r.width));
    const int32_t titleHeight = std::max(SpriteHeight(*m_pTitleCap), LineHeight(m_TitleFont));
    m_TitleRect = Rect{r.x + (r.width - titleWidth) / 2, r.y + 16, titleWidth, titleHeight};
    // 2. The emblem.
    const int32_t emblemWidth = Scaled(SpriteWidth(*m_pVersus), h);
    const int32_t emblemHeight = Scaled(SpriteHeight(*m_pVersus), h);
    const int32_t line = LineHeight(m_NameFont);
    // The emblem's top lies this far above the bottom edge. With an emblem 100 high and a line of
    // 36 the reserve is 200, which leaves 100 pixels below the emblem, where the loading bar goes.
    const int32_t reserve = std::max({2 * emblemHeight, line, line});
    m_EmblemRect =
        Rect{r.x + (r.width - emblemWidth) / 2, r.y + r.height - reserve, emblemWidth, emblemHeight};
    // 3. The names beside it.
    const int32_t nameTop = std::max(m_EmblemRect.y, m_EmblemRect.y + (emblemHeight - line) / 2);
    // The left name must end one line height before the emblem, so its start depends on its text
    // width. The right name simply begins one line height after the emblem.
    const int32_t leftWidth = TextWidth(m_NameFont, m_LeftName);
    m_LeftNameRect = Rect{m_EmblemRect.x - line - leftWidth, nameTop, leftWidth, line};
    m_RightNameRect =
        Rect{m_EmblemRect.x + emblemWidth + line, nameTop, TextWidth(m_NameFont, m_RightName), line};
    // 4. The side frames.
    if (m_bSplashMode) {
        // The two halves are measured as one picture. Halves of 512 by 768 on a 1920 by 1080
        // screen would need a height of 1440 at full width, so the height becomes 1080 and the
        // width 1440, starting at x 240. The lower bounds of 1 prevent a division by zero for an
        // empty picture.
        const int32_t imageWidth = SpriteWidth(m_LeftFrame) + SpriteWidth(m_RightFrame);
        const int32_t imageHeight = std::max(SpriteHeight(m_LeftFrame), 1);
        // Fitted into the screen keeping the picture's aspect, centred.
        int32_t width = r.width;
        int32_t height =
            static_cast<int32_t>(static_cast<int64_t>(width) * imageHeight / std::max(imageWidth, 1));
        if (height > r.height) {
            height = r.height;
            width = static_cast<int32_t>(static_cast<int64_t>(height) * imageWidth / imageHeight);
        }
        const int32_t x = r.x + (r.width - width) / 2;
        const int32_t y = r.y + (r.height - height) / 2;
        const int32_t leftWidth2 = static_cast<int32_t>(static_cast<int64_t>(width) *
                                                        SpriteWidth(m_LeftFrame) / std::max(imageWidth, 1));
        m_LeftTarget = Rect{x, y, leftWidth2, height};
        // The right half gets what the left one leaves, so rounding can't open a gap between them.
        m_RightTarget = Rect{x + leftWidth2, y, width - leftWidth2, height};
    } else {
        const int32_t lw = Scaled(SpriteWidth(m_LeftFrame), h);
        const int32_t rw = Scaled(SpriteWidth(m_RightFrame), h);
        m_LeftTarget = Rect{r.x, r.y, lw, Scaled(SpriteHeight(m_LeftFrame), h)};
        m_RightTarget = Rect{r.x + r.width - rw, r.y, rw, Scaled(SpriteHeight(m_RightFrame), h)};
    }
    // Slide no longer touches the frames once it is done, so a new screen size has to be applied
    // here.
    if (m_bSlideDone) {
        m_LeftFrameRect = m_LeftTarget;
        m_RightFrameRect = m_RightTarget;
    }
    // 5. The planet's square.
    const int32_t side = static_cast<int32_t>(static_cast<int64_t>(h) * 675 / 768);
    m_PlanetRect = Rect{r.x + (r.width - side) / 2, r.y + (r.height - side) / 2, side, side};
    // 6. The loading bar.
    if (m_pBar)
        m_pBar->Place(r.x + (r.width - r.width * 2 / 5) / 2, r.y + r.height - 40, r.width * 2 / 5);
    // While the frames are still moving, this places them for the new targets without advancing
    // the progress.
    Slide();
}

void CombatLoadingScreen::Draw()
{
    // Counts each call, even one that the device then refuses.
    ++m_DrawCount;
    // The order matters: BeginScene is tried only on a device that isn't lost, and a failed
    // BeginScene returns without the matching EndScene.
    if (!m_pDevice || m_pDevice->IsLost() || !m_pDevice->BeginScene())
        return;
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_pDevice->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL);
    const Rect& r = m_ScreenRect;
    // A splash picture replaces the whole composition, including the names, the title and the
    // loading bar. Otherwise the parts are drawn from back to front, so the side frames cover the
    // planet and the text lies on top.
    if (m_bSplashMode) {
        DrawSpritePart(m_LeftFrame, m_LeftFrameRect, kWhite, 0);
        DrawSpritePart(m_RightFrame, m_RightFrameRect, kWhite, 0);
    } else {
        // The player colour bars, each over its half.
        const int32_t barHeight =
            static_cast<int32_t>(static_cast<float>(r.height) * s_PlayerColourHeightFactor);
        // Centred vertically: a factor of 0.5 at a height of 768 gives a bar of 384 that starts at
        // 192.
        const int32_t barTop = r.y + (r.height - barHeight) / 2;
        DrawSpritePart(*m_pPlayerColour, Rect{r.x, barTop, r.width / 2, barHeight}, m_LeftColour,
                       SPRITE_MIRROR_X);
        DrawSpritePart(*m_pPlayerColour, Rect{r.x + r.width / 2, barTop, r.width - r.width / 2, barHeight},
                       m_RightColour, 0);
        if (m_pPlanet) {
            // The haze reaches past the planet's square by 1/48 of the screen height on each side,
            // 16 pixels at 768, and is drawn first so that it stays behind the sphere.
            const int32_t grow = r.height / 48;
            DrawSpritePart(*m_pPlanetHaze,
                           Rect{m_PlanetRect.x - grow, m_PlanetRect.y - grow, m_PlanetRect.width + 2 * grow,
                                m_PlanetRect.height + 2 * grow},
                           kWhite, 0);
            DrawPlanet();
        }
        DrawSpritePart(m_RightFrame, m_RightFrameRect, kWhite, 0);
        DrawSpritePart(m_LeftFrame, m_LeftFrameRect, kWhite, SPRITE_MIRROR_X);
        // The emblem, fitted into its rectangle and centred.
        const Sprite& emblem = GetEmblemSprite();
        Rect at = m_EmblemRect;
        // Only the observer's sprite can differ in shape from the rectangle. The smaller ratio
        // keeps its proportions: a 100 by 100 sprite in a 200 by 100 rectangle stays 100 by 100
        // and moves 50 to the right. The size test prevents a division by zero.
        if (m_bObserver && SpriteWidth(emblem) > 0 && SpriteHeight(emblem) > 0) {
            const float fit =
                std::min(static_cast<float>(m_EmblemRect.width) / static_cast<float>(SpriteWidth(emblem)),
                         static_cast<float>(m_EmblemRect.height) / static_cast<float>(SpriteHeight(emblem)));
            at.width = static_cast<int32_t>(static_cast<float>(SpriteWidth(emblem)) * fit);
            at.height = static_cast<int32_t>(static_cast<float>(SpriteHeight(emblem)) * fit);
            at.x = m_EmblemRect.x + (m_EmblemRect.width - at.width) / 2;
            at.y = m_EmblemRect.y + (m_EmblemRect.height - at.height) / 2;
        }
        DrawSpritePart(emblem, at, kWhite, 0);
        if (m_NameFont.IsLoaded()) {
            m_NameFont.DrawText(m_LeftName.c_str(), m_LeftNameRect, nullptr, kWhite, true);
            m_NameFont.DrawText(m_RightName.c_str(), m_RightNameRect, nullptr, kWhite, true);
        }
        // The title bar in red, the title in white.
        static const float kTitleRed[4] = {1.0f, 0.0f, 0.0f, 0.7f};
        const int32_t cap = SpriteWidth(*m_pTitleCap);
        const Rect& t = m_TitleRect;
        DrawSpritePart(*m_pTitleCap, Rect{t.x, t.y, cap, t.height}, kTitleRed, 0);
        DrawSpritePart(*m_pTitleCap, Rect{t.x + t.width - cap, t.y, cap, t.height}, kTitleRed,
                       SPRITE_MIRROR_X);
        // The fill covers what the caps leave free, and the max gives it no width when two caps
        // are wider than the bar.
        DrawSpritePart(*m_pTitleFill, Rect{t.x + cap, t.y, std::max(0, t.width - 2 * cap), t.height},
                       kTitleRed, 0);
        if (m_TitleFont.IsLoaded()) {
            const TextAlign centred(1, 1);
            m_TitleFont.DrawText(m_Title.c_str(), t, &centred, kWhite, false);
        }
        if (m_pBar)
            m_pBar->Draw();
    }
    m_pDevice->EndScene();
    m_pDevice->Present();
}

// Runs inside the scene that Draw has opened. The early return comes before the viewport is
// touched, so there is nothing to restore on that path.
void CombatLoadingScreen::DrawPlanet()
{
    if (!m_pPlanet || !m_pSceneEffect || m_PlanetRect.width <= 0 || m_PlanetRect.height <= 0)
        return;
    Viewport saved;
    m_pDevice->GetViewport(&saved);
    Viewport square;
    // The viewport's fields are unsigned, and a negative position would turn into a huge one.
    square.x = static_cast<uint32_t>(std::max(0, m_PlanetRect.x));
    square.y = static_cast<uint32_t>(std::max(0, m_PlanetRect.y));
    square.width = static_cast<uint32_t>(m_PlanetRect.width);
    square.height = static_cast<uint32_t>(m_PlanetRect.height);
    m_pDevice->SetViewport(&square);
    // Clears only the depth, so the haze already drawn stays visible around the sphere.
    m_pDevice->Clear(nullptr, CLEAR_ZBUFFER);
    m_PlanetCamera.SetProjection(kPlanetFov, 1.0f, 1.0f, 5000.0f);
    // The identity matrix puts the camera at the origin. Its matrices are updated before SetCamera
    // hands it to the effect's parameters.
    Mat4Identity(m_PlanetCamera.GetToParentMatrix());
    m_PlanetCamera.UpdateWorld();
    m_PlanetCamera.UpdateView();
    m_SceneParams.SetCamera(m_PlanetCamera);
    m_SceneParams.SetLights(m_Lights);
    m_pSceneEffect->SetParams(&m_SceneParams);
    // The sphere fills most of the square: in front of the camera along +y.
    m_pPlanet->Render(m_PlanetCamera, Vec3(0.0f, PlanetSphereView::kRadius * 2.0f, 0.0f));
    // The frames, the emblem and the text drawn after this use screen coordinates and need the
    // full viewport back.
    m_pDevice->SetViewport(&saved);
}
