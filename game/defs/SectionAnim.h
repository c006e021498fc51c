#pragma once
// The animation sequences a section definition lists in its "anim" blocks:
// which animation set of the section's model plays, how fast, from which
// frame, on which event, and whether it loops. The battle plays them
// (game/combat/entities/SectionAnimSequence.h).
#include <cstdint>
#include <string>
#include <vector>

class ScriptReader;

// Events a sequence is played on; -1 for none.
enum AnimEvent : int32_t {
    ANIMEVENT_NONE = -1,
    ANIMEVENT_DEPLOYGATE = 0,
    ANIMEVENT_DEPLOYMINE = 1,
    ANIMEVENT_DEPLOYRIDER = 2,
    ANIMEVENT_STARTIDLE = 3,
    ANIMEVENT_DEPLOYWEAPON = 4,
};

struct SectionAnim {
    // A section keeps this many sequences; each plays on the controller track
    // of its position in the list.
    static constexpr int kMaxAnims = 3;
    // A start frame of this value stands for the set's last frame.
    static constexpr double kLastFrame = 1.7976931348623157e308;

    std::string m_Name; // the animation set of the model
    int32_t m_Track = 0;
    double m_SpeedScale[2] = {1.0, 1.0};
    double m_StartFrame[2] = {0.0, 0.0};
    int32_t m_Event = ANIMEVENT_NONE;
    bool m_bForever = false;
};

// Reads one "anim" block (the reader stands right after its "{"); returns the
// reader's status.
int ParseSectionAnim(SectionAnim& anim, ScriptReader& reader);
// Appends the anim, tagged with count, when it has a name no entry of the list
// has and count is below SectionAnim::kMaxAnims.
bool AddSectionAnim(std::vector<SectionAnim>& list, const SectionAnim& anim, int count);
// The event of that name (any case), -1 when unknown.
int32_t AnimEventFromName(const char* text);
// One or two numbers separated by blanks; a single number fills both values.
// An empty text leaves both.
void ParseRange(const char* text, double out[2]);
// As ParseRange, where "end" (any case) stands for SectionAnim::kLastFrame.
void ParseFrameRange(const char* text, double out[2]);
// The first sequence of that name (any case), or null.
const SectionAnim* FindAnimSequence(const std::vector<SectionAnim>& list, const char* name);
