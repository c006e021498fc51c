/*
 * Turns section animation sequences into track settings on an animation controller.
 * PlayAnimSequence does the work for one sequence, and the event, gate and weapon functions choose
 * which sequences reach it and in what order. The caller's seed is passed by reference and stepped
 * by each sequence that plays, so changing the order or number of sequences changes all later
 * draws from that seed.
 */
#include "game/combat/entities/SectionAnimSequence.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/AnimController.h"
#include "engine/render/AnimSet.h"
#include "game/combat/entities/ShipConstants.h"

namespace {

// Seconds per frame of the frame ranges.
constexpr float kSectionAnimFrameTime = 0.033333335f;

SectionAnim MakeBuiltInSequence(const char* name, double lowSpeed, double highSpeed, double lastStart,
                                int32_t event, bool forever)
{
    SectionAnim sequence;
    sequence.m_Name = name;
    sequence.m_SpeedScale[0] = lowSpeed;
    sequence.m_SpeedScale[1] = highSpeed;
    sequence.m_StartFrame[1] = lastStart;
    sequence.m_Event = event;
    sequence.m_bForever = forever;
    return sequence;
}

// Unlike PlayEventAnims, this has no built-in sequence to fall back on when the list holds none
// for the event.
void PlayListedSequences(AnimController* controller, uint32_t& seed, const std::vector<SectionAnim>& list,
                         int32_t event)
{
    for (const SectionAnim& sequence : list) {
        if (sequence.m_Event == event)
            PlayAnimSequence(controller, seed, sequence);
    }
}

} // namespace

const SectionAnim* GetBuiltInAnimSequence(int32_t event)
{
    // Built on the first call and kept until the program ends, so the returned pointers stay valid
    // and must not be freed.
    static const SectionAnim s_MineDeploy =
        MakeBuiltInSequence("MineDeploy", 1.0, 1.0, 0.0, ANIMEVENT_DEPLOYMINE, false);
    static const SectionAnim s_RiderDeploy =
        MakeBuiltInSequence("RiderDeploy", 1.0, 1.0, 0.0, ANIMEVENT_DEPLOYRIDER, false);
    static const SectionAnim s_Idle =
        MakeBuiltInSequence("Idle", 0.98, 1.02, SectionAnim::kLastFrame, ANIMEVENT_STARTIDLE, true);
    switch (event) {
    case ANIMEVENT_DEPLOYMINE:
        return &s_MineDeploy;
    case ANIMEVENT_DEPLOYRIDER:
        return &s_RiderDeploy;
    case ANIMEVENT_STARTIDLE:
        return &s_Idle;
    default:
        return nullptr;
    }
}

bool PlayAnimSequence(AnimController* controller, uint32_t& seed, const SectionAnim& sequence)
{
    int index = -1;
    // A null controller takes the same path as a missing set: a warning, false, and an untouched
    // seed.
    if (!controller || !controller->FindAnimSet(sequence.m_Name.c_str(), index)) {
        LogWarning("  [%s] animation set not found.\n", sequence.m_Name.c_str());
        return false;
    }
    AnimSet* set = controller->GetAnimSet(index);
    // The duration is in seconds and the ranges are in frames at 30 per second, so a set of 2
    // seconds ends at frame 60.
    const double lastFrame = static_cast<double>(set->GetDuration()) * 30.0;
    double start[2] = {sequence.m_StartFrame[0], sequence.m_StartFrame[1]};
    for (double& bound : start) {
        // kLastFrame is a marker that can only be resolved here, where the set's length is known.
        if (bound == SectionAnim::kLastFrame)
            bound = lastFrame;
    }
    // Idle's range of 0.98 to 1.02 with a draw of 0.5 gives a speed of 1.0. The draw is made even
    // when both ends are equal, so a sequence that plays steps the seed twice whatever its ranges.
    const double speed = sequence.m_SpeedScale[0] + static_cast<double>(RandomFloat(seed)) *
                                                        (sequence.m_SpeedScale[1] - sequence.m_SpeedScale[0]);
    const double frame = start[0] + static_cast<double>(RandomFloat(seed)) * (start[1] - start[0]);
    AnimTrackDesc desc;
    desc.m_Layer = 0;
    desc.m_Weight = 1.0f;
    desc.m_Speed = static_cast<float>(speed);
    // Back from frames to seconds: frame 45 becomes position 1.5.
    desc.m_Position = static_cast<float>(frame * kSectionAnimFrameTime);
    desc.m_bEnabled = true;
    desc.m_bLoop = sequence.m_bForever;
    controller->BindAnimSet(sequence.m_Track, set);
    controller->SetTrackDesc(sequence.m_Track, &desc);
    return true;
}

void PlayEventAnims(AnimController* controller, uint32_t& seed, const std::vector<SectionAnim>& list,
                    int32_t event)
{
    if (!controller)
        return;
    bool listed = false;
    for (const SectionAnim& sequence : list) {
        if (sequence.m_Event != event)
            continue;
        // Set before playing, so a listed sequence whose set is missing still keeps the built-in
        // one from standing in.
        listed = true;
        PlayAnimSequence(controller, seed, sequence);
    }
    if (listed)
        return;
    const SectionAnim* builtIn = GetBuiltInAnimSequence(event);
    int index = -1;
    // Looked up beforehand because the built-in sequence is optional; PlayAnimSequence would log a
    // warning for a model without it.
    if (builtIn && controller->FindAnimSet(builtIn->m_Name.c_str(), index))
        PlayAnimSequence(controller, seed, *builtIn);
}

void PlayGateDeploy(AnimController* controller, uint32_t& seed, const std::vector<SectionAnim>& list,
                    bool deployed)
{
    SectionAnim gate;
    gate.m_Name = "GateDeploy";
    gate.m_Event = ANIMEVENT_DEPLOYGATE;
    // A gate that starts deployed shows its deployed pose at once.
    const double frame = deployed ? static_cast<double>(SHIP_GATE_DEPLOYED_ANIM_TIME) * 30.0 : 0.0;
    // Equal ends pin the start frame whatever is drawn. A deployed time of 0.5 seconds gives frame
    // 15, which becomes 0.5 seconds again.
    gate.m_StartFrame[0] = frame;
    gate.m_StartFrame[1] = frame;
    PlayAnimSequence(controller, seed, gate);
    // With a null controller the call above has already warned once; this test avoids a further
    // warning for every listed sequence.
    if (controller)
        PlayListedSequences(controller, seed, list, ANIMEVENT_DEPLOYGATE);
}

void PlayWeaponDeploy(AnimController* controller, uint32_t& seed, const std::vector<SectionAnim>& list,
                      const char* name)
{
    SectionAnim weapon;
    // A null name is replaced first, because a string must not be assigned from a null pointer.
    weapon.m_Name = name ? name : "";
    weapon.m_Event = ANIMEVENT_DEPLOYWEAPON;
    PlayAnimSequence(controller, seed, weapon);
    if (controller)
        PlayListedSequences(controller, seed, list, ANIMEVENT_DEPLOYWEAPON);
}
