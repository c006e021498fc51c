#pragma once
// How a ship group of a battle picks what to do next: each option scores
// itself, the scores get a little random variation so that groups do not all
// act alike, and the best option that agrees to run becomes the current one.
// Options are tried from the best score down until one accepts; the current
// option chosen again goes on when it agrees to.
//
// The variation is drawn from the battle's own seed (CombatSim::GetSeedState),
// one step per option in option order on every choice, so every machine of a
// lockstep battle makes the same choice.
#include <cstddef>
#include <cstdint>
#include <vector>

class ChooserOption {
public:
    // Asked to run: continuing is true when the option is the current one,
    // chosen again. True accepts.
    virtual bool Start(bool continuing) = 0;
    // Stops running (also after refusing to start).
    virtual void Stop() = 0;
    // The raw desirability; the chooser varies it and keeps it within [0, 1].
    virtual float Score() = 0;

protected:
    // The chooser neither owns nor destroys its options.
    ~ChooserOption() = default;
};

// value times a factor in [floor, 2 - floor), from one RandomFloat step of the
// seed, limited to [0, 1] (a value that is not a number gives 0).
float JitterScore(float value, uint32_t& seed, float floor);

class OptionChooser {
public:
    // The seed and the options must outlive the chooser.
    explicit OptionChooser(uint32_t& seed) : m_Seed(seed) {}

    // A null option is ignored.
    void AddOption(ChooserOption* option);
    // A fresh decision; nothing at all without options.
    void Choose();

    int32_t GetCurrent() const { return m_Current; }
    int32_t GetOptionCount() const { return static_cast<int32_t>(m_Options.size()); }
    float GetScore(int32_t index) const { return m_Scores[static_cast<size_t>(index)]; }
    bool IsTried(int32_t index) const { return m_Tried[static_cast<size_t>(index)]; }

    // The steps of a choice.
    void ScoreAll();
    // The untried option of the highest score (the first of equal ones),
    // marked tried; -1 when every option has been tried.
    int32_t PickBest();
    // One option asked; true when another must be tried.
    bool TryNext();
    // Refused (false, nothing called) for an index outside the options.
    bool StartOption(int32_t index, bool continuing);
    void StopOption(int32_t index);

private:
    static constexpr float kJitterFloor = 0.8f;

    uint32_t& m_Seed;
    std::vector<ChooserOption*> m_Options;
    std::vector<float> m_Scores;
    std::vector<bool> m_Tried;
    int32_t m_Current = -1;
};
