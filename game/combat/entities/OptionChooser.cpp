/*
 * A choice scores the options once, then asks them one at a time until one accepts or none is
 * left. Options, scores and tried marks sit in three parallel vectors under one index, and the
 * index of the running option carries over to the next choice.
 */
#include "game/combat/entities/OptionChooser.h"

#include "engine/core/Random.h"

float JitterScore(float value, uint32_t& seed, float floor)
{
    const float r = RandomFloat(seed);
    // With a floor of 0.8 the factor runs from 0.8 to 1.2, so r = 0.5 leaves a score as it is.
    const float v = value * (floor + r * ((2.0f - floor) - floor));
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

void OptionChooser::AddOption(ChooserOption* option)
{
    if (!option)
        return;
    m_Options.push_back(option);
    m_Scores.push_back(0.0f);
    m_Tried.push_back(false);
}

void OptionChooser::Choose()
{
    if (m_Options.empty())
        return;
    for (size_t i = 0; i < m_Tried.size(); ++i)
        m_Tried[i] = false;
    ScoreAll();
    while (TryNext()) {
    }
}

void OptionChooser::ScoreAll()
{
    for (size_t i = 0; i < m_Options.size(); ++i)
        m_Scores[i] = JitterScore(m_Options[i]->Score(), m_Seed, kJitterFloor);
}

int32_t OptionChooser::PickBest()
{
    int32_t best = -1;
    // Scores are at least 0 after the jitter, so starting at -1 lets an option that scored 0 still
    // be picked.
    float bestScore = -1.0f;
    for (size_t i = 0; i < m_Options.size(); ++i) {
        if (!m_Tried[i] && m_Scores[i] > bestScore) {
            best = static_cast<int32_t>(i);
            bestScore = m_Scores[i];
        }
    }
    if (best != -1)
        m_Tried[static_cast<size_t>(best)] = true;
    return best;
}

bool OptionChooser::TryNext()
{
    const int32_t a = PickBest();
    if (a == -1)
        return false;
    if (a == m_Current) {
        if (StartOption(m_Current, true))
            return false;
        StopOption(m_Current);
        m_Current = -1;
        return true;
    }
    // The old option stops before the new one is asked. If the new one refuses, the old one may
    // still win a later turn, but then starts with continuing false.
    StopOption(m_Current);
    if (StartOption(a, false)) {
        m_Current = a;
        return false;
    }
    StopOption(a);
    m_Current = -1;
    return true;
}

bool OptionChooser::StartOption(int32_t index, bool continuing)
{
    if (index < 0 || index >= GetOptionCount() || !m_Options[static_cast<size_t>(index)])
        return false;
    return m_Options[static_cast<size_t>(index)]->Start(continuing);
}

void OptionChooser::StopOption(int32_t index)
{
    if (index < 0 || index >= GetOptionCount() || !m_Options[static_cast<size_t>(index)])
        return;
    m_Options[static_cast<size_t>(index)]->Stop();
}
