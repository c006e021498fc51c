/*
 * Turns a ship design into a small texture and hands out references to it. GetIcon builds a
 * texture key, and only when the texture dictionary has no entry for it does Render run:
 * AssembleShip loads and joins the sections and places the camera, then DrawToTexture draws them.
 * Camera, lights and scene parameters are members reused from one icon to the next, so the steps
 * must run in that order. The constructor publishes the object through a static pointer and
 * registers it with the draw device, whose loss notice drops the kept references.
 */
#include "game/ui/controls/ShipIconGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Model.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/SectionModels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

ShipIconGenerator* s_pGenerator = nullptr;

const char* SlotName(const SectionDictionary::Section* section)
{
    return section ? section->m_DisplayName.c_str() : "NULL";
}

// The first light shines level: its direction loses its vertical (y) part.
void LevelFirstLight(LightSet& lights)
{
    // Works on the direction rather than on the angles: y is dropped, the rest is scaled back to
    // length 1, and the angles are found again from that. A levelled direction of (-0.6, 0, 0.8)
    // gives a pitch of asin(0.8), about 0.927.
    Vec3 d = LightDirection(lights.m_Light1Yaw, lights.m_Light1Pitch);
    d.y = 0.0f;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // A light pointing straight up or down has no level part; it keeps its angles, and the
    // divisions below never see a zero.
    if (length <= 0.0f)
        return;
    d.x /= length;
    d.z /= length;
    // Rounding can leave d.z a hair outside -1 to 1, where asin returns NaN; the clamp prevents
    // that.
    const float pitch = std::asin(std::clamp(d.z, -1.0f, 1.0f));
    // The yaw that points the light along x of the right sign.
    float best = lights.m_Light1Yaw, bestError = 1e30f;
    // The pitch alone leaves the sign of x open, so both quarter-turn yaws are turned back into
    // directions and the one with the smaller squared error wins.
    for (float yaw : {1.5707964f, -1.5707964f}) {
        const Vec3 e = LightDirection(yaw, pitch);
        const float error = (e.x - d.x) * (e.x - d.x) + e.y * e.y + (e.z - d.z) * (e.z - d.z);
        if (error < bestError) {
            bestError = error;
            best = yaw;
        }
    }
    lights.m_Light1Yaw = best;
    lights.m_Light1Pitch = pitch;
}

} // namespace

ShipIconGenerator::ShipIconGenerator(const StrategyClient* client) : m_pClient(client)
{
    // The newest generator becomes the one Get returns.
    s_pGenerator = this;
    if (const LightSet* lights = GetDefaultLightSet())
        m_Lights = *lights;
    // The engine's record names no directional light: the pictures take both
    // of its lights, as the battle's scenes do.
    if (m_Lights.m_NumLights == 0)
        m_Lights.m_NumLights = 2;
    // Without the effect the generator still works: DrawToTexture tests m_pEffect before each use.
    if (EffectLibrary* library = GetEffectLibrary()) {
        if (library->GetEffect(kSceneEffect, &m_pEffect) && m_pEffect)
            m_SceneParams.Bind(m_pEffect);
        else
            LogWarning("ShipIconGenerator: no scene effect \"%s\"\n", kSceneEffect);
    }
    // Remembered so that the destructor unregisters only what was registered.
    if (DrawDevice* device = GetTextureDevice())
        m_bRegistered = device->RegisterClient(this);
}

ShipIconGenerator::~ShipIconGenerator()
{
    ReleaseIcons();
    if (m_bRegistered)
        if (DrawDevice* device = GetTextureDevice())
            device->UnregisterClient(this);
    SafeRelease(m_pEffect);
    // Another generator may have taken the pointer since; clearing it blindly would hide that one
    // from Get.
    if (s_pGenerator == this)
        s_pGenerator = nullptr;
}

ShipIconGenerator* ShipIconGenerator::Get()
{
    return s_pGenerator;
}

void ShipIconGenerator::GetLocalPlayerColour(float out[4])
{
    // White goes in first, so a missing generator, client or player can simply return.
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    const ShipIconGenerator* generator = s_pGenerator;
    const StrategyPlayer* player =
        generator && generator->m_pClient ? generator->m_pClient->GetLocalPlayer() : nullptr;
    if (!player)
        return;
    out[0] = player->m_Color.m_Red;
    out[1] = player->m_Color.m_Green;
    out[2] = player->m_Color.m_Blue;
    out[3] = player->m_Color.m_Alpha;
}

std::string ShipIconGenerator::MakeIconKey(const ShipDesign& design)
{
    // A design without an owner uses id 0 in its key.
    const uint32_t owner = design.m_pOwner ? design.m_pOwner->GetID() : 0;
    const SectionDictionary::Section* first = design.GetSection(0);
    char key[256];
    // The owner id is printed in hex: owner 26, class 1, sections "A" and "B" and no third section
    // give "1a_1_A_B_NULL".
    std::snprintf(key, sizeof(key), "%x_%d_%s_%s_%s", owner, first ? first->m_ShipClass : 0, SlotName(first),
                  SlotName(design.GetSection(1)), SlotName(design.GetSection(2)));
    return key;
}

// Each side is cut on its own: a limit of 100 gives 100 x 100, a limit of 200 gives 200 x 128, and
// 0 leaves 256 x 128.
void ShipIconGenerator::ClampIconSize(int32_t maxTextureSize, int32_t& outWidth, int32_t& outHeight)
{
    outWidth = kIconWidth;
    outHeight = kIconHeight;
    if (maxTextureSize > 0) {
        outWidth = std::min(outWidth, maxTextureSize);
        outHeight = std::min(outHeight, maxTextureSize);
    }
}

RenderTargetTexture* ShipIconGenerator::GetIcon(const ShipDesign* design)
{
    DrawDevice* device = GetTextureDevice();
    if (!design || !device)
        return nullptr;
    TextureKey key;
    key.m_Name = MakeIconKey(*design);
    key.m_MipLevels = -1;
    key.m_Format = TEXTURE_FORMAT_A8R8G8B8;
    key.m_Usage = TEXTURE_USAGE_RENDER_TARGET;
    int32_t w = 0, h = 0;
    ClampIconSize(device->GetDeviceCaps().maxTextureSize, w, h);
    key.m_Width = static_cast<uint16_t>(w);
    key.m_Height = static_cast<uint16_t>(h);
    // Asked before Load, because afterwards a texture that was just created could not be told from
    // one that already holds a picture.
    const bool existed = TextureDictionary::Contains(key);
    auto* icon = new RenderTargetTexture();
    if (!icon->Load(key, true)) {
        LogWarning("ShipIconGenerator::GetIcon: no texture for \"%s\"\n", key.m_Name.c_str());
        return icon; // shows the placeholder
    }
    if (!existed) {
        Render(key.m_Name, *icon, *design);
        // The kept reference is a handle of its own on the shared texture.
        auto* kept = new RenderTargetTexture();
        kept->Load(key, false);
        m_Icons.push_back(kept);
    }
    return icon;
}

bool ShipIconGenerator::Render(const std::string& key, RenderTargetTexture& texture, const ShipDesign& design)
{
    m_Camera.SetProjection(kFieldOfView, float(m_Width) / float(m_Height), kNearPlane, kFarPlane);
    Model models[3];
    AssembleShip(models, design);
    const bool drawn = DrawToTexture(design, models, texture);
    if (!drawn)
        LogWarningLevel(2, "ShipIconGenerator::Render: icon \"%s\" not drawn\n", key.c_str());
    return drawn;
}

// Slot 0 is the middle section and stays where it is; the other two are moved to it. Slots left
// empty are skipped throughout, so their entries in the three-element model array stay unloaded.
void ShipIconGenerator::AssembleShip(Model* models, const ShipDesign& design)
{
    const SectionDictionary::Section* sections[3] = {design.GetSection(0), design.GetSection(1),
                                                     design.GetSection(2)};
    NamedFrame* fore[3] = {nullptr, nullptr, nullptr};
    NamedFrame* aft[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (!sections[i])
            continue;
        if (!sections[i]->m_Model.empty())
            models[i].Load(sections[i]->m_Model.c_str());
        fore[i] = &FindSocketFrame(models[i], sections[i]->m_SocketFore);
        aft[i] = &FindSocketFrame(models[i], sections[i]->m_SocketAft);
        models[i].GetRoot().UpdateWorld();
    }
    // Slot 1 goes in front: its aft socket meets the middle's fore socket. Slot 2 goes behind,
    // with its fore socket at the middle's aft socket. Both joins need the middle section.
    if (sections[0] && sections[1])
        JoinAtSocket(models[1], *aft[1], *fore[0]);
    if (sections[0] && sections[2])
        JoinAtSocket(models[2], *fore[2], *aft[0]);

    const int32_t sectionClass = sections[0] ? sections[0]->m_ShipClass : 0;
    const SectionCameraSetting& setting = GetSectionCameraSetting(sectionClass);
    Vec3 target(0.0f, 0.0f, 0.0f);
    // The camera looks at the centre of the middle section, not of the whole ship; without that
    // section it starts from the origin.
    if (sections[0])
        target = WorldBoundingSphere(models[0]).center;
    target = Vec3(target.x + setting.m_TargetOffset.x, target.y + setting.m_TargetOffset.y,
                  target.z + setting.m_TargetOffset.z);
    // Must be stored before PlaceCamera, which reads it from the member.
    m_CameraDistance = setting.m_Distance;
    PlaceCamera(target, sections[0] ? sections[0]->m_PreviewOffset : Vec3(0.0f, 0.0f, 0.0f));

    float colour[4];
    GetLocalPlayerColour(colour);
    // The joins moved whole sections, so their world matrices are computed again before drawing.
    for (int i = 0; i < 3; ++i) {
        if (!sections[i])
            continue;
        // At rest: the frames as the file places them.
        models[i].GetRoot().UpdateWorld();
        ApplyPlayerColour(models[i], colour);
    }
}

void ShipIconGenerator::PlaceCamera(const Vec3& target, const Vec3& previewOffset)
{
    // The levelled angles replace the stored ones, so a later icon starts from the light this call
    // left behind.
    LevelFirstLight(m_Lights);
    PlaceSectionCamera(m_Camera, target, previewOffset, m_CameraDistance, 0.0f);
}

bool ShipIconGenerator::DrawToTexture(const ShipDesign& design, Model* models, RenderTargetTexture& texture)
{
    // Alpha 0 leaves the area around the ship transparent in the texture.
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!texture.BeginDraw(clear))
        return false;
    m_SceneParams.SetCamera(m_Camera);
    m_SceneParams.SetLights(m_Lights);
    if (IApplication* application = IApplication::Get()) {
        const DisplayOptions& options = application->GetDisplayOptions();
        m_SceneParams.SetInt(SceneParams::MIN_FILTER, options.m_MinFilter);
        m_SceneParams.SetInt(SceneParams::MAG_FILTER, options.m_MagFilter);
        m_SceneParams.SetInt(SceneParams::MIP_FILTER, options.m_MipFilter);
    }
    // Keeps the calls paired: EndPass follows only a BeginPass that succeeded, while End follows
    // Begin in either case.
    bool pass = false;
    if (m_pEffect) {
        m_pEffect->Begin(0);
        pass = m_pEffect->BeginPass(0);
        // The shared lights and camera reach the pool from inside the pass.
        m_pEffect->SetParams(&m_SceneParams);
    }
    for (int i = 0; i < 3; ++i)
        if (design.GetSection(i) && models[i].IsLoaded()) {
            models[i].Draw(m_SceneParams, true);
        }
    if (m_pEffect) {
        if (pass)
            m_pEffect->EndPass();
        m_pEffect->End();
    }
    return texture.EndDraw();
}

void ShipIconGenerator::ReleaseIcons()
{
    for (RenderTargetTexture* icon : m_Icons)
        SafeRelease(icon);
    // Swapping with an empty temporary gives the storage back; clear() would keep the capacity.
    std::vector<RenderTargetTexture*>().swap(m_Icons);
}

void ShipIconGenerator::ReleaseIconsOnClose()
{
    for (RenderTargetTexture*& icon : m_Icons)
        SafeRelease(icon);
    m_Icons.clear();
}
