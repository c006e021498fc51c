#pragma once
// Boarding fights: the parties that reached a ship (assault shuttles and
// boarding pods) fight its crew. Each resolution step pits fighters of the two
// sides against each other with random rolls, writes the crews back, and, when
// one side is left, throws the boarders off or lets them take the ship.
//
// The step runs inside the battle's lockstep update; every random number comes
// from the battle's random source in a fixed order (groups in order, fighters
// of the larger side in order, the larger side's fighter rolling first), so
// every machine of the battle gets the same result. Nothing is kept between
// steps: wounds last only within one step.
#include <cstdint>
#include <vector>

class RandomSource;

// A battle unit that takes part in boarding: the boarded ship or one of the
// boarding parties attached to it. Ships and boarding parties implement it.
class IBoardingUnit {
public:
    static constexpr uint8_t kCrewedFlag = 0x04;   // in the flags byte
    static constexpr uint8_t kCapturedFlag = 0x40; // in the second flags byte

    virtual ~IBoardingUnit() = default;

    virtual int32_t GetOwnerIndex() const = 0;
    virtual int32_t GetCrew() const = 0;
    // The unit's crew setter: falling to 0 or below disables the unit and
    // clears the crewed bit, rising above 0 again undoes both.
    virtual void SetCrew(int32_t crew) = 0;
    // 1 to 5 in use; other values allowed.
    virtual int32_t GetCrewKind() const = 0;
    virtual int32_t GetBoardingMode() const = 0;
    virtual uint8_t GetFlags() const = 0;
    virtual void SetFlags(uint8_t flags) = 0;
    virtual uint8_t GetSecondFlags() const = 0;
    virtual void SetSecondFlags(uint8_t flags) = 0;

    // The boarding parties attached to the unit, in attach order; an entry may be null.
    virtual int32_t GetBoardingPartyCount() const = 0;
    virtual IBoardingUnit* GetBoardingParty(int32_t index) const = 0;
    virtual void DetachBoardingParty(IBoardingUnit* party) = 0;

    // The fight's end for a party taken off the ship: it won (its crew is
    // aboard now) or lost. Both remove the party through the battle.
    virtual void OnBoardingWon(class IBoardingBattle& battle);
    virtual void OnBoardingLost(class IBoardingBattle& battle);

    // Changes the owner and runs the battle's notifications.
    virtual void SetPlayer(int32_t playerIndex) = 0;
    virtual void SetActive(bool active) = 0;
};

// What a boarding step asks of the battle.
class IBoardingBattle {
public:
    enum SpeechEvent : int32_t {
        SPEECH_BOARDERS_MERGED = 110,
        SPEECH_SHIP_CAPTURED = 111,
        SPEECH_BOARDERS_LOST = 112,
        SPEECH_CREW_LOST = 113,
    };

    virtual ~IBoardingBattle() = default;
    virtual RandomSource& GetRandomSource() = 0;
    virtual int32_t GetPlayerCount() const = 0;
    virtual bool AreAllied(int32_t playerA, int32_t playerB) const = 0;
    virtual int32_t GetLocalPlayerIndex() const = 0;
    virtual void PlaySpeechEvent(int32_t event) = 0;
    // Destroys a boarding party that was detached (through the world's
    // deferred destruction).
    virtual void DestroyUnit(IBoardingUnit* unit) = 0;
};

// What one step did, for the battle's logs and for tests.
struct BoardingGroupReport {
    int32_t m_OwnerIndex = 0;
    bool m_bDefender = false;
    int32_t m_Fighters = 0;     // fighters sent in
    int32_t m_Reserve = 0;      // crew kept out of the fight
    int32_t m_FightersLeft = 0; // fighters alive after the fights
};

struct BoardingReport {
    enum Outcome : int32_t { OUTCOME_NOBODY_LEFT = 0, OUTCOME_ONE_SIDE_LEFT = 1, OUTCOME_FIGHT_GOES_ON = 2 };

    std::vector<BoardingGroupReport> m_Groups; // the ship's group first
    std::vector<int32_t> m_Rolls;              // every roll in draw order
    int32_t m_Outcome = OUTCOME_NOBODY_LEFT;
    int32_t m_WinningGroup = -1; // for one side left
};

// Every how many seconds of battle time a boarded ship resolves a step.
constexpr float kBoardingStepSeconds = 5.0f;

// For the ship's update while it has a boarding party attached: true when the
// battle clock has reached the next step's time, which then moves on to the
// clock plus the step interval.
bool IsBoardingStepDue(float battleTime, float& nextStepTime);

// One resolution step for the ship and its attached boarding parties.
BoardingReport ResolveBoarding(IBoardingUnit& ship, IBoardingBattle& battle);

// Bit i set for every combat player i of the battle that is friendly to the
// player: the player itself and its allies. A negative index gives 0; players
// from 32 on have no bit.
uint32_t FriendlyPlayerMask(int32_t player, const IBoardingBattle& battle);

// How well a ship of the class (0 destroyer, 1 cruiser, 2 dreadnought, 3 not
// set) and crew species holds out while boarded: 0.25 to 0.9.
double BoardingDefenceFactor(int32_t shipClass, int32_t species);
// The factor of a boarding unit: its crew kind is the species, its boarding
// mode the ship class.
double ShipBoardingDefenceFactor(const IBoardingUnit& ship);

// The factor a ship's crew-dependent rates use: 1 for a ship that does not
// depend on crew; 1 / its defence factor while boarding parties are attached;
// 2 once captured; else 1 / (crew / the sum of its sections' crew), 10,000,000
// when that fraction is 0 or less. Sections without any crew ask for none: 1.
float ShipCrewPenalty(const IBoardingUnit& ship, bool dependsOnCrew, int32_t sectionCrew);
