/*
 * Plays the battle's opening camera flight and hands over to the tactical view. The constructor
 * settles the anchor where the path is played; OnActivate then draws a path for the local player's
 * species, and StartPath loads its model and animation. OnSimulationTick moves the model's nodes,
 * and UpdateCamera makes the camera follow them. EndIntro, reached by Escape or from the tick,
 * turns the last camera pose into angles and a range for the orbit rig. m_bNodesBound tells
 * whether the path holds the camera, and m_PathEndTime when, in battle time, it has played out.
 */
#include "game/combat/view/NoHUD.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/ScriptReader.h"
#include "engine/fx/OrbitCamera.h"
#include "engine/render/AnimController.h"
#include "engine/render/AnimSet.h"
#include "engine/render/Camera.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/combat/view/CombatScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kCameraFile = "Data/Combat/camera.txt";

// The constant entries below keep the addresses of these fields, and GetPathFamily picks by the
// same index, so the order here, in the entries and in the switch has to agree.
CameraPathFamily s_Families[4];

// Four values per species family.
GlobalConstEntry s_PathEntries[] = {
    GlobalConstEntry(&s_Families[0].m_NumPaths, "HUMAN_CAMERA_NUM_PATHS", ParseConstInt, kCameraFile),
    GlobalConstEntry(&s_Families[0].m_Base, "HUMAN_CAMERA_PATH_BASE", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[0].m_Ext, "HUMAN_CAMERA_PATH_EXT", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[0].m_AnimName, "HUMAN_CAMERA_PATH_ANIM_NAME", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[1].m_NumPaths, "REZID_CAMERA_NUM_PATHS", ParseConstInt, kCameraFile),
    GlobalConstEntry(&s_Families[1].m_Base, "REZID_CAMERA_PATH_BASE", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[1].m_Ext, "REZID_CAMERA_PATH_EXT", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[1].m_AnimName, "REZID_CAMERA_PATH_ANIM_NAME", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[2].m_NumPaths, "REDEDO_CAMERA_NUM_PATHS", ParseConstInt, kCameraFile),
    GlobalConstEntry(&s_Families[2].m_Base, "REDEDO_CAMERA_PATH_BASE", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[2].m_Ext, "REDEDO_CAMERA_PATH_EXT", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[2].m_AnimName, "REDEDO_CAMERA_PATH_ANIM_NAME", ParseConstString,
                     kCameraFile),
    GlobalConstEntry(&s_Families[3].m_NumPaths, "RORU_CAMERA_NUM_PATHS", ParseConstInt, kCameraFile),
    GlobalConstEntry(&s_Families[3].m_Base, "RORU_CAMERA_PATH_BASE", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[3].m_Ext, "RORU_CAMERA_PATH_EXT", ParseConstString, kCameraFile),
    GlobalConstEntry(&s_Families[3].m_AnimName, "RORU_CAMERA_PATH_ANIM_NAME", ParseConstString, kCameraFile),
};

DECLARE_LOCALIZED_STRING(s_WaitingForPlayer, "COMBAT_WAITINGFORPLAYER");
DECLARE_LOCALIZED_STRING(s_WaitingForServer, "COMBAT_WAITINGFORSERVER");

// Up to three numbers separated by blanks or commas.
int32_t ParseFloats(const char* text, float* out, int32_t count)
{
    // Returns how many numbers were read, which callers compare with the count they need. "1, 2 3"
    // gives 3; "1, x" gives 1 and leaves the rest of out as it was.
    int32_t read = 0;
    const char* at = text;
    while (read < count && at && *at) {
        while (*at == ' ' || *at == ',' || *at == '\t')
            ++at;
        if (!*at)
            break;
        char* end = nullptr;
        const float value = std::strtof(at, &end);
        // strtof leaves end at the start when it finds no number; without this break the loop
        // would never move on.
        if (end == at)
            break;
        // strtof also accepts "inf" and "nan", and gives infinity on overflow; such a value ends
        // the reading and is not stored.
        if (!std::isfinite(value))
            return read;
        out[read++] = value;
        at = end;
    }
    return read;
}

// Fills the given position from the keys pos, radius and rot, in any letter case. A value with too
// few numbers leaves its field unchanged, and other keys are ignored.
class IntroPositionHandler : public ScriptHandler {
public:
    explicit IntroPositionHandler(IntroPosition& out) : m_Out(out) {}
    int Handle(ScriptReader& reader) override
    {
        return ForEachScriptValue(reader, [this](const ScriptEntry& entry) {
            float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            if (strcasecmp(entry.m_Key, "pos") == 0) {
                if (ParseFloats(entry.m_Value, values, 3) == 3)
                    m_Out.m_Position = Vec3(values[0], values[1], values[2]);
                else
                    LogWarning("NoHUD: cameraintropos pos \"%s\" is not three numbers\n", entry.m_Value);
            } else if (strcasecmp(entry.m_Key, "radius") == 0) {
                if (ParseFloats(entry.m_Value, values, 1) == 1)
                    m_Out.m_Radius = values[0];
            } else if (strcasecmp(entry.m_Key, "rot") == 0) {
                if (ParseFloats(entry.m_Value, values, 4) == 4) {
                    Quat q(values[0], values[1], values[2], values[3]);
                    // Scaled to unit length so that it is a pure rotation: "0 0 0 2" becomes 0 0 0
                    // 1. A quaternion of almost no length has no direction to keep, so the earlier
                    // orientation stays.
                    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                    if (length > 1e-6f)
                        m_Out.m_Orientation = Quat(q.x / length, q.y / length, q.z / length, q.w / length);
                } else {
                    LogWarning("NoHUD: cameraintropos rot \"%s\" is not four numbers\n", entry.m_Value);
                }
            }
        });
    }

private:
    IntroPosition& m_Out;
};

} // namespace

// Both calls select by __FILE__, so this function has to stay in the same file as the declarations
// it registers.
void RegisterNoHUDLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
    RegisterLabelsDeclaredIn(__FILE__);
}

// The anchor comes from the environment's script if that has the block, else from the reserves'
// intro view for the local player. If neither gives one, or there is no battle, IntroPosition's
// defaults stay.
NoHUD::NoHUD(CombatScreen* screen)
    : CombatView(screen, VIEW_CINEMATIC), m_PathCamera(screen ? screen->GetCamera() : nullptr)
{
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle)
        return;
    bool found = false;
    if (!battle->GetEnvironmentName().empty())
        found = ReadIntroPosition(battle->GetEnvironmentName(), m_IntroStart);
    if (!found) {
        if (const Reserves* reserves = battle->GetReserves()) {
            IntroView view;
            if (reserves->GetIntroView(battle->GetLocalPlayerIndex(), view)) {
                m_IntroStart.m_Position = view.m_Centre;
                m_IntroStart.m_Radius = view.m_Radius;
                m_IntroStart.m_Orientation = view.m_Orientation;
            }
        }
    }
}

// The camera lets go of its nodes first, as they belong to m_PathModel. Implicit destruction would
// run against the order of declaration and take the model before the animation and the camera.
NoHUD::~NoHUD()
{
    m_PathCamera.SetNodes(nullptr, nullptr);
    m_pPathAnimation.reset();
    m_PathModel.Unload();
}

// Species 0 and 5 share a family. Any index outside the cases, such as 4, gives null, and
// StartPath then plays no path.
CameraPathFamily* NoHUD::GetPathFamily(int32_t species)
{
    switch (species) {
    case 0:
    case 5:
        return &s_Families[0];
    case 1:
        return &s_Families[1];
    case 2:
        return &s_Families[2];
    case 3:
        return &s_Families[3];
    default:
        return nullptr;
    }
}

// Mixes the seed with one multiply and add, wrapping in 32 bits, and takes the remainder. Seed 0
// with 3 paths: 1013904223 % 3 is 1, so path 2. With no paths configured the answer is 1, the same
// number StartPath falls back to.
int32_t NoHUD::DrawPathNumber(uint32_t seed, int32_t numPaths)
{
    if (numPaths <= 0)
        return 1;
    const uint32_t mixed = seed * 1664525u + 1013904223u;
    // |x| of the value taken as signed; the most negative value has no positive twin.
    const int64_t x = static_cast<int32_t>(mixed);
    return 1 + static_cast<int32_t>(std::llabs(x) % numPaths);
}

bool NoHUD::ReadIntroPosition(const std::string& path, IntroPosition& out)
{
    // Works on a copy, so out is untouched on failure, and a key the block lacks keeps the value
    // out came in with.
    IntroPosition read = out;
    IntroPositionHandler handler(read);
    bool found = false;
    if (LoadScript(handler, path.c_str(), "cameraintropos", &found) == SCRIPT_NOT_OPENED || !found)
        return false;
    out = read;
    return true;
}

void NoHUD::OnActivate(CombatView* previous)
{
    // A flag left over from an earlier activation would swallow the first right-button release.
    m_bRightDoubleClicked = false;
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    const CombatPlayer* local = battle ? battle->GetLocalCombatPlayer() : nullptr;
    if (!local)
        return;
    StartPath(local->m_Options.m_Species, RandomSeedFromTime());
}

// Clears the old path before anything can fail, so an early return leaves no bound nodes and an
// end time of 0. The intro then waits only for the first wave.
void NoHUD::StartPath(int32_t species, uint32_t seed)
{
    m_bNodesBound = false;
    m_PathEndTime = 0.0f;
    // The nodes belong to the model that is about to be reloaded, so the camera must drop them
    // first.
    m_PathCamera.SetNodes(nullptr, nullptr);
    m_pPathAnimation.reset();
    const CameraPathFamily* family = GetPathFamily(species);
    if (!family) {
        LogPrint(0, " Wrong species!\n");
        return;
    }
    // 2-3.
    const int32_t number = DrawPathNumber(seed, family->m_NumPaths);
    char name[256];
    std::snprintf(name, sizeof(name), "%s%d%s", family->m_Base.c_str(), number, family->m_Ext.c_str());
    m_PathName = name;
    AnimController* controller = nullptr;
    bool loaded = m_PathModel.Load(name, false, &controller);
    // 4.
    if (!loaded) {
        // The fallback is path 1 of the same family: if number 3 was drawn and does not load, the
        // name is built again with 1 in its place.
        LogWarningLevel(2, "Cannot find camera path:  %s\n", name);
        LogWarningLevel(2, "Trying to load %s1%s\n", family->m_Base.c_str(), family->m_Ext.c_str());
        std::snprintf(name, sizeof(name), "%s1%s", family->m_Base.c_str(), family->m_Ext.c_str());
        m_PathName = name;
        controller = nullptr;
        loaded = m_PathModel.Load(name, false, &controller);
        if (!loaded)
            LogWarningLevel(2, "Cannot find default camera path\n");
    }
    // Takes ownership of the controller that Load handed out; it may be null, which the later
    // steps check.
    m_pPathAnimation.reset(controller);
    // 5.
    NamedFrame* cameraNode = loaded ? m_PathModel.FindFrame("CameraNode", 4) : nullptr;
    NamedFrame* targetNode = loaded ? m_PathModel.FindFrame("TargetNode", 4) : nullptr;
    if (!cameraNode || !targetNode) {
        LogPrint(0, "Cannot find CameraNode and/or TargetNode nodes in %s\n", name);
        LogPrint(0, "Cannot find animation %s\n", family->m_AnimName.c_str());
        m_PathEndTime = 0.0f;
        PlaceAtAnchor();
        return;
    }
    // 6.
    m_PathCamera.SetNodes(cameraNode, targetNode);
    // From here IsDrivingCamera answers true and UpdateCamera moves the camera, even if the
    // animation turns out to be missing and the nodes stand still.
    m_bNodesBound = true;
    CombatScreen* screen = GetScreen();
    const float now = screen && screen->GetBattle() ? screen->GetBattle()->GetTime() : 0.0f;
    int index = -1;
    if (m_pPathAnimation && m_pPathAnimation->FindAnimSet(family->m_AnimName.c_str(), index)) {
        AnimSet* set = m_pPathAnimation->GetAnimSet(index);
        m_pPathAnimation->BindAnimSet(0, set);
        AnimTrackDesc desc;
        desc.m_bEnabled = true;
        desc.m_bLoop = false;
        m_pPathAnimation->SetTrackDesc(0, &desc);
        // The track does not loop, so its end is the start plus its duration: started at 1.5 with
        // a 12 second set, the path ends at 13.5.
        m_PathEndTime = now + (set ? set->GetDuration() : 0.0f);
    } else {
        LogPrint(0, "Cannot find animation %s\n", family->m_AnimName.c_str());
        m_PathEndTime = 0.0f;
    }
    // 7.
    PlaceAtAnchor();
}

// Hands the anchor to the path camera as offset and rotation; EndIntro relies on the same two
// values to find the target in the battle.
void NoHUD::PlaceAtAnchor()
{
    m_PathCamera.m_Offset = m_IntroStart.m_Position;
    Mat4FromQuat(m_PathCamera.m_OffsetMatrix, m_IntroStart.m_Orientation);
}

// Only the animation goes; the model stays loaded until the next StartPath or the destructor.
void NoHUD::OnDeactivate()
{
    m_pPathAnimation.reset();
}

void NoHUD::OnSimulationTick()
{
    CombatScreen* screen = GetScreen();
    GameCombatSim* battle = screen ? screen->GetBattle() : nullptr;
    if (!battle)
        return;
    // 1.
    if (m_pPathAnimation) {
        // The order matters: the animation advances, its outputs go to the frames, and only then
        // are the world matrices rebuilt, so the path camera reads nodes of the current step.
        m_pPathAnimation->Advance(battle->GetLastStep(), nullptr);
        m_PathModel.ApplyAnimOutputs();
        m_PathModel.GetRoot().UpdateWorld();
    }
    // 2.
    const ArrivalManager* arrivals = battle->GetArrivalManager();
    // With arrivals, both conditions must hold. An end time of 0, left when no path could be
    // played, is passed as soon as the battle time is above 0.
    if (!arrivals || (arrivals->IsFirstWaveArrived() && battle->GetTime() > m_PathEndTime)) {
        EndIntro();
        if (screen->GetViewIndex() != VIEW_CINEMATIC)
            return;
    }
    // 3. The fade runs on frame time, stepped with the simulation.
    if (m_bFading) {
        // Alpha is the time left times 0.5: 1 at the full 2 seconds, 0.5 with 1 second left. The
        // factor is 1 / kFadeSeconds, so the two must be changed together.
        m_FadeLeft -= screen->GetLastFrameSeconds();
        if (m_FadeLeft <= 0.0f)
            m_bFading = false;
        else
            m_FadeColour[3] = m_FadeLeft * 0.5f;
    }
}

void NoHUD::UpdateCamera(float seconds)
{
    if (m_bNodesBound)
        m_PathCamera.Update();
}

// A plain right click moves on release. A double click orders the sprint on its second press and
// sets the flag, so the release that follows does not replace it with a plain move.
bool NoHUD::OnInput(const InputEvent& event)
{
    if (event.type == InputEventType::Key && event.key.action == KEY_ACTION_PRESSED &&
        event.key.key == KEY_ESCAPE) {
        EndIntro();
        return true;
    }
    if (event.type != InputEventType::MouseButton || event.mouseButton.button != KEY_MOUSE_RIGHT)
        return false;
    const MouseButtonEventData& data = event.mouseButton;
    if (data.up != 0) {
        if (m_bRightDoubleClicked) {
            m_bRightDoubleClicked = false;
            return false;
        }
        Move(data.x, data.y, false);
        return true;
    }
    if (data.isDouble == 0)
        return false;
    m_bRightDoubleClicked = true;
    Move(data.x, data.y, true);
    return true;
}

void NoHUD::Move(int32_t x, int32_t y, bool sprint)
{
    CombatScreen* screen = GetScreen();
    ShipBase* ships[MAX_SELECTION_SIZE];
    // The collected ships serve only to check that there are any to order; the order itself goes
    // through the selection.
    if (!screen || screen->GetSelection().SelectionCollectShips(ships, MAX_SELECTION_SIZE, true) == 0)
        return;
    Vec3 point;
    if (ScreenToBattlePlane(x, y, point))
        screen->GetSelection().MoveTo(point, sprint);
}

bool NoHUD::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, false, out);
}

void NoHUD::EndIntro()
{
    CombatScreen* screen = GetScreen();
    // In the tactical view already, so a second call must not reset the selection and the rig.
    if (!screen || screen->GetViewIndex() == VIEW_TACTICAL)
        return;
    // 1.
    if (OrbitCameraController* rig = screen->GetCameraRig()) {
        rig->SetTransitionTimes(kIntroSmoothing, kIntroSmoothing, kIntroSmoothing);
        screen->GetSelection().Clear();
        screen->GetSelection().SelectNext(false);
        // 2. From the path camera's eye towards its target, placed at the anchor.
        if (m_bNodesBound) {
            const Camera* camera = screen->GetCamera();
            const Vec3 p = camera->GetPosition();
            Vec3 turned;
            // The look target is in the path's own space: it is turned by the anchor's
            // orientation, then shifted by its position. Unturned, (0, 10, 0) with an offset of
            // (100, 0, 0) becomes (100, 10, 0).
            QuatRotateVec(turned, m_PathCamera.m_LookTarget, m_IntroStart.m_Orientation);
            const Vec3 t(turned.x + m_PathCamera.m_Offset.x, turned.y + m_PathCamera.m_Offset.y,
                         turned.z + m_PathCamera.m_Offset.z);
            const Vec3 d(t.x - p.x, t.y - p.y, t.z - p.z);
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            FocusEllipsoid focus;
            focus.m_Centre = t;
            focus.m_Orientation = Quat();
            rig->SetFocus(focus, Vec3(0.0f, 0.0f, 0.0f));
            // Skipped when eye and target coincide, as there is no direction to divide out. Yaw is
            // 0 along +y and grows towards +x; looking down gives a positive pitch: d = (0, 3, -4)
            // has length 5, yaw 0 and pitch asin(0.8), about 0.93. The clamp keeps rounding from
            // pushing asin out of its range.
            if (length > 1e-4f)
                rig->SetAngles(std::atan2(d.x, d.y), std::asin(std::clamp(-d.z / length, -1.0f, 1.0f)));
            rig->SetRange(length - m_IntroStart.m_Radius - 2.0f);
        }
    }
    // Cleared before the switch, so the path camera no longer claims the camera once the tactical
    // view takes over.
    m_bNodesBound = false;
    // 3.
    screen->SetView(VIEW_TACTICAL);
}

void NoHUD::Draw()
{
    CombatScreen* screen = GetScreen();
    if (!screen)
        return;
    const GUIResources* resources = GUIResources::Get();
    // The block is drawn before the overlays, so they stay visible on top of the fade.
    if (m_bFading && resources)
        resources->DrawWhiteBlock(GetRect(), m_FadeColour);
    // The waiting list joins here with the battle client's loading state, which
    // the combat session reports per player.
    screen->DrawOverlays();
}
