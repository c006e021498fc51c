/*
 * Shows a ship of up to three sections as a live 3D picture that the mouse can turn. The setters
 * record sections and weapons and mark the preview dirty; Rebuild, run from an update or a resize,
 * loads what changed, joins the sections, places the camera and starts the idle animations. Each
 * section keeps a list of mount entries that tie a weapon bank to a frame of the loaded model, and
 * highlighted entries get a particle marker and a firing arc. Frames, markers and sockets point
 * into the models, so they must be dropped or found again when a model goes.
 */
#include "game/ui/controls/ShipPreview.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RefCounted.h"
#include "engine/core/app/Application.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/AnimController.h"
#include "engine/render/AnimSet.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Model.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/SimplePainter.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TurretArc.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/ui/controls/SectionModels.h"
#include "game/ui/controls/ShipIconGenerator.h"

#include <algorithm>
#include <cfloat>

namespace {

// The last mouse x any preview saw; the largest float while none is known.
float s_LastMouseX = FLT_MAX;

const float kArcColour[4] = {70.0f / 255.0f, 100.0f / 255.0f, 130.0f / 255.0f, 1.0f};
// GetMounts returns a reference, so a slot out of range needs an empty list that outlives the
// call.
const std::vector<ShipPreview::MountEntry> kNoMounts;

} // namespace

ShipPreview::ShipPreview()
{
    if (const LightSet* lights = GetDefaultLightSet())
        m_Lights = *lights;
    // As the icons: both of the record's lights shine.
    if (m_Lights.m_NumLights == 0)
        m_Lights.m_NumLights = 2;
    if (EffectLibrary* library = GetEffectLibrary()) {
        if (library->GetEffect(kSceneEffect, &m_pEffect) && m_pEffect)
            m_SceneParams.Bind(m_pEffect);
        else
            LogWarning("ShipPreview: no scene effect \"%s\"\n", kSceneEffect);
    }
    // Particles are set up only with a texture device; the code that spawns, updates or draws them
    // checks the pointer first.
    if (GetTextureDevice())
        m_pParticles = ParticleSystemManager::Create();
    m_LastUpdate = std::chrono::steady_clock::now();
    // A square view until SetViewSize brings the real proportions.
    m_Camera.SetProjection(kFieldOfView, 1.0f, kNearPlane, kFarPlane);
}

ShipPreview::~ShipPreview()
{
    // The markers were spawned by the particle manager and hang on model frames, so they stop
    // first, then the manager goes, then the models.
    ClearMountMarkers();
    ParticleSystemManager::Destroy(&m_pParticles);
    for (SectionSlot& slot : m_Slots)
        ReleaseSlot(slot);
    SafeRelease(m_pEffect);
}

void ShipPreview::ReleaseSlot(SectionSlot& slot)
{
    // Markers are parented to frames of this model and must stop before it is deleted. The entries
    // themselves stay; SetSection clears them.
    for (MountEntry& entry : slot.m_Mounts)
        StopMarker(entry);
    delete slot.m_pAnim;
    slot.m_pAnim = nullptr;
    slot.m_pModel.reset();
    slot.m_bLoaded = false;
    // Both sockets are frames inside the model just released.
    slot.m_pFore = slot.m_pAft = nullptr;
}

float ShipPreview::MarkerScale(int32_t sectionClass)
{
    return sectionClass == 1 ? 2.0f : sectionClass == 2 ? 5.0f : 1.0f;
}

float ShipPreview::ArcSize(int32_t sectionClass)
{
    // Classes 0 to 2 keep the 1 : 2 : 5 proportion of MarkerScale, but another class gets size 0
    // here where the marker gets 1.
    return sectionClass == 0 ? 10.0f : sectionClass == 1 ? 20.0f : sectionClass == 2 ? 50.0f : 0.0f;
}

bool ShipPreview::ShowsFiringArc(const Weapon* weapon)
{
    // An arc needs a weapon that requires a line of sight, does not lay mines and has a range; a
    // bank without a weapon shows none.
    return weapon && (weapon->m_FireControl & FC_REQUIRES_LOS) && weapon->m_PayloadKind != PAYLOAD_MINE &&
           weapon->m_Range != 0.0f;
}

const SectionDictionary::Section* ShipPreview::GetSection(int32_t slot) const
{
    return slot >= 0 && slot < 3 ? m_Slots[slot].m_pSection : nullptr;
}

const std::vector<ShipPreview::MountEntry>& ShipPreview::GetMounts(int32_t slot) const
{
    return slot >= 0 && slot < 3 ? m_Slots[slot].m_Mounts : kNoMounts;
}

Model* ShipPreview::GetModel(int32_t slot) const
{
    return slot >= 0 && slot < 3 ? m_Slots[slot].m_pModel.get() : nullptr;
}

SimplePainter* ShipPreview::GetPainter() const
{
    // A painter set on the preview itself goes before the application's.
    if (m_pPainter)
        return m_pPainter;
    IApplication* application = IApplication::Get();
    return application ? application->GetSimplePainter() : nullptr;
}

void ShipPreview::OnResize(const Rect& rect)
{
    SetViewSize(rect);
}

void ShipPreview::SetViewSize(const Rect& rect)
{
    // A view without height uses aspect 1 and avoids dividing by zero.
    const float aspect = rect.height > 0 ? float(rect.width) / float(rect.height) : 1.0f;
    m_Camera.SetProjection(kFieldOfView, aspect, kNearPlane, kFarPlane);
    // The flag makes Rebuild run in full, but loaded models are kept. The sections are joined
    // again and the camera is placed anew, and markers and highlights are cleared.
    m_bDirty = true;
    Rebuild();
}

void ShipPreview::SetSection(int32_t slot, const SectionDictionary::Section* section)
{
    // Setting the same section again changes nothing, so SetDesign can be called repeatedly
    // without reloading models or losing mounts.
    if (slot < 0 || slot > 2 || m_Slots[slot].m_pSection == section)
        return;
    SectionSlot& s = m_Slots[slot];
    ReleaseSlot(s);
    // The entries point at mounts of the old section, so they go before the new one is stored.
    s.m_Mounts.clear();
    s.m_pSection = section;
    m_bDirty = true;
}

void ShipPreview::SetDesign(const ShipDesign* design)
{
    for (int32_t slot = 0; slot < 3; ++slot) {
        // A null design empties all three slots.
        const SectionDictionary::Section* section = design ? design->GetSection(slot) : nullptr;
        SetSection(slot, section);
        if (!section)
            continue;
        // Each bank's weapon as the design placed it.
        std::vector<const Weapon*> weapons(section->m_Banks.size(), nullptr);
        // Banks without a weapon stay null: weapons for banks 0 and 2 of three give {first, null,
        // second}. Bank numbers outside the section are ignored, and a later weapon for the same
        // bank replaces an earlier one.
        for (const DesignWeapon& weapon : design->m_Weapons)
            if (weapon.m_Slot == slot && weapon.m_Bank >= 0 && size_t(weapon.m_Bank) < weapons.size())
                weapons[size_t(weapon.m_Bank)] = weapon.m_pWeapon;
        SetSectionBanks(slot, weapons);
    }
}

void ShipPreview::SetSectionBanks(int32_t slot, const std::vector<const Weapon*>& weapons)
{
    if (slot < 0 || slot > 2)
        return;
    SectionSlot& s = m_Slots[slot];
    const SectionDictionary::Section* section = s.m_pSection;
    // The list must hold one entry per bank, null allowed. Any other length, or a section without
    // banks, removes the mounts together with their markers.
    if (!section || weapons.empty() || weapons.size() != section->m_Banks.size()) {
        for (MountEntry& entry : s.m_Mounts)
            StopMarker(entry);
        s.m_Mounts.clear();
        return;
    }
    // The entries are laid out once per section; later calls change only the weapons, so
    // highlights and running markers survive.
    if (s.m_Mounts.empty()) {
        s.m_Mounts.resize(section->m_Mounts.size());
        for (size_t b = 0; b < section->m_Banks.size(); ++b) {
            const SectionBank& bank = section->m_Banks[b];
            // A bank covers a run of mounts: first mount 4 and count 3 mean mounts 4, 5 and 6.
            // Indices outside the section's list are skipped.
            for (int32_t m = bank.m_FirstMount; m < bank.m_FirstMount + bank.m_MountCount; ++m) {
                if (m < 0 || size_t(m) >= s.m_Mounts.size())
                    continue;
                s.m_Mounts[size_t(m)].m_Bank = int32_t(b);
                s.m_Mounts[size_t(m)].m_pMount = &section->m_Mounts[size_t(m)];
            }
        }
    }
    // Mounts of one bank share its weapon.
    for (size_t b = 0; b < section->m_Banks.size(); ++b) {
        const SectionBank& bank = section->m_Banks[b];
        for (int32_t m = bank.m_FirstMount; m < bank.m_FirstMount + bank.m_MountCount; ++m)
            if (m >= 0 && size_t(m) < s.m_Mounts.size())
                s.m_Mounts[size_t(m)].m_pWeapon = weapons[b];
    }
    // Has no effect until the model is ready; Draw and ShowBankMarkers resolve again later.
    ResolveMounts(slot);
}

void ShipPreview::ResolveMounts(int32_t slot)
{
    if (slot < 0 || slot > 2 || !m_bReady)
        return;
    SectionSlot& s = m_Slots[slot];
    if (!s.m_pSection || !s.m_pModel)
        return;
    for (MountEntry& entry : s.m_Mounts) {
        if (!entry.m_pMount)
            continue;
        NamedFrame* frame = s.m_pModel->FindFrame(entry.m_pMount->m_Node.c_str(), 5);
        // A node missing from the model is logged and replaced by the model's root, so the mount
        // still has a frame for its marker and arc.
        if (!frame) {
            LogWarningLevel(2, "ShipPreview: Unable to find mount %s for %s %s %s.\n",
                            entry.m_pMount->m_Node.c_str(), SpeciesName(s.m_pSection->m_Species),
                            ShipClassName(s.m_pSection->m_ShipClass), s.m_pSection->m_DisplayName.c_str());
            frame = &s.m_pModel->GetRoot();
        }
        entry.m_pFrame = frame;
    }
}

void ShipPreview::Rebuild()
{
    if (!m_bDirty)
        return;
    for (SectionSlot& slot : m_Slots) {
        // Only slots whose section changed are loaded; the others keep their model and animation
        // state.
        if (!slot.m_pSection || slot.m_bLoaded)
            continue;
        delete slot.m_pAnim;
        slot.m_pAnim = nullptr;
        // Set before the load and whatever its result, so a section without a usable model file is
        // not tried again on each rebuild.
        slot.m_bLoaded = true;
        slot.m_pModel = std::make_unique<Model>();
        if (!slot.m_pSection->m_Model.empty())
            slot.m_pModel->Load(slot.m_pSection->m_Model.c_str(), false, &slot.m_pAnim);
        slot.m_pFore = &FindSocketFrame(*slot.m_pModel, slot.m_pSection->m_SocketFore);
        slot.m_pAft = &FindSocketFrame(*slot.m_pModel, slot.m_pSection->m_SocketAft);
        slot.m_pModel->GetRoot().UpdateWorld();
        slot.m_pModel->ComputeBoundingSphere(slot.m_Bounds);
        // Mount frames belonged to the old model.
        for (MountEntry& entry : slot.m_Mounts)
            entry.m_pFrame = nullptr;
    }
    // The middle section alone decides: with only a fore or aft section the preview is not ready
    // and Draw shows nothing.
    m_bReady = m_Slots[0].m_bLoaded && m_Slots[0].m_pModel;
    if (m_bReady) {
        SectionSlot& middle = m_Slots[0];
        // The middle stays in place. The fore section's aft socket meets its fore socket, and the
        // aft section's fore socket meets its aft socket.
        if (m_Slots[1].m_pSection && m_Slots[1].m_pModel)
            JoinAtSocket(*m_Slots[1].m_pModel, *m_Slots[1].m_pAft, *middle.m_pFore);
        if (m_Slots[2].m_pSection && m_Slots[2].m_pModel)
            JoinAtSocket(*m_Slots[2].m_pModel, *m_Slots[2].m_pFore, *middle.m_pAft);
        int32_t sectionClass = 0;
        for (const SectionSlot& slot : m_Slots)
            if (slot.m_pSection) {
                sectionClass = slot.m_pSection->m_ShipClass;
                break;
            }
        const SectionCameraSetting& setting = GetSectionCameraSetting(sectionClass);
        const Vec3 centre = WorldBoundingSphere(*middle.m_pModel).center;
        m_Target = Vec3(centre.x + setting.m_TargetOffset.x, centre.y + setting.m_TargetOffset.y,
                        centre.z + setting.m_TargetOffset.z);
        // Target and distance are kept in members so that a mouse drag can move the camera through
        // PlaceCamera alone, without a rebuild.
        m_Distance = setting.m_Distance;
        PlaceCamera();
        // Comes after the joins, so the world matrices computed here include the sections' new
        // places.
        for (SectionSlot& slot : m_Slots)
            if (slot.m_pSection && slot.m_pModel) {
                StartIdleAnimations(slot);
                slot.m_pModel->GetRoot().UpdateWorld();
            }
    }
    ApplyPlayerColour();
    // A rebuild ends all highlights, so a caller has to highlight banks after the rebuild that
    // follows a change of section or size.
    ClearMountMarkers();
    m_bDirty = false;
}

void ShipPreview::StartIdleAnimations(SectionSlot& slot)
{
    if (!slot.m_pAnim)
        return;
    bool started = false;
    // Each start-idle animation found in the model runs on its own track at the first of its speed
    // values. Entries for other events, or with names the model does not have, are passed over.
    for (const SectionAnim& anim : slot.m_pSection->m_Anims) {
        int index = -1;
        if (anim.m_Event != ANIMEVENT_STARTIDLE || !slot.m_pAnim->FindAnimSet(anim.m_Name.c_str(), index))
            continue;
        slot.m_pAnim->BindAnimSet(anim.m_Track, slot.m_pAnim->GetAnimSet(index));
        AnimTrackDesc desc;
        desc.m_bEnabled = true;
        desc.m_Speed = float(anim.m_SpeedScale[0]);
        slot.m_pAnim->SetTrackDesc(anim.m_Track, &desc);
        started = true;
    }
    int index = -1;
    // Only when none of the section's own animations started is one named "Idle" tried, on track 0
    // and with the default speed.
    if (!started && slot.m_pAnim->FindAnimSet("Idle", index)) {
        slot.m_pAnim->BindAnimSet(0, slot.m_pAnim->GetAnimSet(index));
        AnimTrackDesc desc;
        desc.m_bEnabled = true;
        slot.m_pAnim->SetTrackDesc(0, &desc);
    }
}

void ShipPreview::PlaceCamera()
{
    const SectionDictionary::Section* middle = m_Slots[0].m_pSection;
    PlaceSectionCamera(m_Camera, m_Target, middle ? middle->m_PreviewOffset : Vec3(0.0f, 0.0f, 0.0f),
                       m_Distance, m_Spin);
}

void ShipPreview::ApplyPlayerColour()
{
    float colour[4];
    ShipIconGenerator::GetLocalPlayerColour(colour);
    const float ghost[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The leading :: below picks the free function; the member of the same name would hide it.
    for (SectionSlot& slot : m_Slots)
        if (slot.m_bLoaded && slot.m_pModel)
            ::ApplyPlayerColour(*slot.m_pModel, colour, ghost);
}

void ShipPreview::Update()
{
    // A steady clock does not jump when the system time is changed, so the elapsed seconds cannot
    // be negative.
    const auto now = std::chrono::steady_clock::now();
    const float seconds = std::chrono::duration<float>(now - m_LastUpdate).count();
    m_LastUpdate = now;
    UpdateBy(seconds);
}

void ShipPreview::UpdateBy(float seconds)
{
    // Draw passes this running time to the effect. Rebuild comes next so that new models are
    // animated in the same step, and the particles go last because their markers hang on frames
    // the animations have just moved.
    m_Time += seconds;
    Rebuild();
    AdvanceAnimations(seconds);
    if (m_pParticles)
        m_pParticles->Update(seconds);
}

void ShipPreview::AdvanceAnimations(float seconds)
{
    for (SectionSlot& slot : m_Slots) {
        if (!slot.m_bLoaded || !slot.m_pModel)
            continue;
        if (slot.m_pAnim) {
            // The order matters: the controller advances, its outputs go into the model's frames,
            // then the world matrices follow from them. Models without animation still get the
            // last step.
            slot.m_pAnim->Advance(seconds, nullptr);
            slot.m_pModel->ApplyAnimOutputs();
        }
        slot.m_pModel->GetRoot().UpdateWorld();
    }
}

void ShipPreview::StopMarker(MountEntry& entry)
{
    if (entry.m_pMarker)
        ParticleSystemHandle::Stop(&entry.m_pMarker);
}

void ShipPreview::ClearMountMarkers()
{
    for (SectionSlot& slot : m_Slots)
        for (MountEntry& entry : slot.m_Mounts) {
            // Clearing the flag removes the arc at the next draw; stopping the marker ends the
            // particle effect.
            entry.m_bHighlighted = false;
            StopMarker(entry);
        }
}

void ShipPreview::HighlightBank(int32_t slot, int32_t bank)
{
    if (slot < 0 || slot > 2)
        return;
    // Highlights add up: banks marked earlier stay marked until ClearMountMarkers. The flag brings
    // the arcs in Draw, the call below the particle markers.
    for (MountEntry& entry : m_Slots[slot].m_Mounts)
        if (entry.m_Bank == bank)
            entry.m_bHighlighted = true;
    ShowBankMarkers(slot, bank);
}

void ShipPreview::HighlightBanks(const uint32_t masks[3])
{
    for (int32_t slot = 0; slot < 3; ++slot) {
        const SectionDictionary::Section* section = m_Slots[slot].m_pSection;
        if (!section)
            continue;
        // One bit per bank: a mask of 5 (binary 101) marks banks 0 and 2. The limit of 32 matches
        // the mask's width, since a shift by 32 or more is undefined.
        for (int32_t bank = 0; bank < int32_t(section->m_Banks.size()) && bank < 32; ++bank) {
            if (!(masks[slot] & (1u << bank)))
                continue;
            for (MountEntry& entry : m_Slots[slot].m_Mounts)
                if (entry.m_Bank == bank)
                    entry.m_bHighlighted = true;
            ShowBankMarkers(slot, bank);
        }
    }
}

void ShipPreview::ShowBankMarkers(int32_t slot, int32_t bank)
{
    if (slot < 0 || slot > 2)
        return;
    SectionSlot& s = m_Slots[slot];
    if (!s.m_pSection || bank < 0 || bank >= int32_t(s.m_pSection->m_Banks.size()))
        return;
    // Frames may still be unset if the weapons came before the model. An entry without one keeps
    // its highlight but gets no marker.
    ResolveMounts(slot);
    for (MountEntry& entry : s.m_Mounts) {
        if (entry.m_Bank != bank)
            continue;
        // A bank highlighted twice gets a fresh marker instead of a second one.
        StopMarker(entry);
        if (!entry.m_pFrame || !m_pParticles)
            continue;
        entry.m_pMarker = m_pParticles->Spawn(kMarkerEffect);
        ParticleSystem* marker = entry.m_pMarker ? entry.m_pMarker->GetSystem() : nullptr;
        if (!marker)
            continue;
        marker->SetParam(kMarkerScaleParam, MarkerScale(s.m_pSection->m_ShipClass));
        // With the mount's frame as parent and an identity offset, the marker sits exactly on the
        // mount and follows its animation.
        marker->SetParent(entry.m_pFrame);
        Mat4Identity(marker->GetToParentMatrix());
        marker->UpdateWorld();
    }
}

bool ShipPreview::OnMouseButton(const MouseButtonEventData& data)
{
    PanelManager* manager = PanelManager::GetCurrent();
    if (data.button != KEY_MOUSE_LEFT && data.button != KEY_MOUSE_RIGHT)
        return true;
    // A press starts a drag only while no panel holds the mouse, and a release ends it only if
    // this panel holds it. Left and right are not told apart: with both down, letting go of either
    // one ends the drag. Without a panel manager the flag alone tracks the drag.
    if (!data.up) {
        if (!manager || !manager->GetCapture()) {
            if (manager)
                manager->SetCapture(this);
            m_bDragging = true;
        }
    } else if (!manager || manager->GetCapture() == this) {
        if (manager)
            manager->ReleaseCapture();
        m_bDragging = false;
    }
    return true;
}

bool ShipPreview::OnMouseMove(const PointEventData& data, int32_t)
{
    const float x = float(data.x);
    // The first move ever seen has no earlier position to measure from, so it only records x.
    if (m_bDragging && s_LastMouseX != FLT_MAX) {
        // Ten pixels to the right add 10 * kSpinPerPixel, and the total stays between -kMaxSpin
        // and kMaxSpin.
        m_Spin = std::clamp(m_Spin + (x - s_LastMouseX) * kSpinPerPixel, -kMaxSpin, kMaxSpin);
        PlaceCamera();
    }
    // Recorded on moves without a drag too, so a new drag starts from the current position and the
    // ship does not jump.
    s_LastMouseX = x;
    return true;
}

void ShipPreview::Draw()
{
    if (!m_bReady)
        return;
    DrawDevice* device = GetTextureDevice();
    if (!device)
        return;
    // The viewport belongs to the whole screen's drawing, so it is saved here and put back at the
    // end.
    Viewport saved;
    device->GetViewport(&saved);
    const Rect& r = GetRect();
    // Negative values become 0 before the conversion, as -5 would turn into a huge unsigned
    // number.
    const Viewport view{uint32_t(std::max(r.x, 0)),
                        uint32_t(std::max(r.y, 0)),
                        uint32_t(std::max(r.width, 0)),
                        uint32_t(std::max(r.height, 0)),
                        0.0f,
                        1.0f};
    device->SetViewport(&view);
    // Clears depth only: what is already on screen stays visible behind the ship, and old depth
    // values cannot hide it.
    device->Clear(nullptr, CLEAR_ZBUFFER);

    m_SceneParams.SetCamera(m_Camera);
    m_SceneParams.SetLights(m_Lights);
    m_SceneParams.SetValue(SceneParams::TIME, &m_Time);
    if (IApplication* application = IApplication::Get()) {
        const DisplayOptions& options = application->GetDisplayOptions();
        m_SceneParams.SetInt(SceneParams::MIN_FILTER, options.m_MinFilter);
        m_SceneParams.SetInt(SceneParams::MAG_FILTER, options.m_MagFilter);
        m_SceneParams.SetInt(SceneParams::MIP_FILTER, options.m_MipFilter);
    }
    // Comes after the camera, lights, time and filters are set, so the effect gets this frame's
    // values.
    if (m_pEffect)
        m_pEffect->SetParams(&m_SceneParams);
    // Counts the arcs of this frame only.
    m_ArcsDrawn = 0;
    for (int32_t i = 0; i < 3; ++i) {
        SectionSlot& slot = m_Slots[i];
        if (!slot.m_bLoaded || !slot.m_pModel || !slot.m_pModel->IsLoaded())
            continue;
        slot.m_pModel->Draw(m_SceneParams, true);
        if (!slot.m_Mounts.empty()) {
            // Mounts may have been set before the model was ready, so their frames are looked up
            // before the arcs need them.
            ResolveMounts(i);
            DrawArcs(slot);
        }
    }
    // Drawn after the three sections, whose depth is in place by then.
    if (m_pParticles)
        m_pParticles->Render(&m_Camera);
    device->SetViewport(&saved);
}

void ShipPreview::DrawArcs(SectionSlot& slot)
{
    SimplePainter* painter = GetPainter();
    if (!painter)
        return;
    const TurretArcStyle style = MakeFiringArcStyle(kArcColour);
    // Draw passes only loaded slots, and a loaded slot has a section.
    const float size = ArcSize(slot.m_pSection->m_ShipClass);
    // When Begin3D fails there is nothing to close, so End3D is skipped as well.
    if (!painter->Begin3D(&m_Camera, nullptr))
        return;
    for (const MountEntry& entry : slot.m_Mounts) {
        if (!entry.m_bHighlighted || !entry.m_pFrame || !entry.m_pMount || !ShowsFiringArc(entry.m_pWeapon))
            continue;
        // The frame's matrix places the arc at the mount, and the mount's two azimuth limits bound
        // its sweep.
        DrawTurretArc(painter, style, entry.m_pFrame->GetToRootMatrix(), size, entry.m_pMount->m_MinAzimuth,
                      entry.m_pMount->m_MaxAzimuth);
        ++m_ArcsDrawn;
    }
    painter->End3D();
}
