#pragma once
// The message composer's state: a composition is a list of steps (recipients,
// kind, then the kind's target and, for kinds that lapse, an expiry), each
// offering a list of choices; choosing one advances to the next step, Back
// undoes the last choice, and a complete composition builds the message.
// The composer page shows the steps' choices as icons.
#include "game/strategy/model/CommMessage.h"

#include <cstdint>
#include <memory>
#include <vector>

class StrategyClient;

// One step of a composition: the choice type (CommChoice::Type), the filler
// of its choices and the function that writes the chosen one into the message
// (none for the kind step).
struct ComposeStep {
    using Filler = void (*)(const StrategyClient& client, std::vector<CommChoice>& out);
    using Apply = void (*)(const StrategyClient& client, CommMessage& message, const CommChoice& choice);
    int32_t m_ChoiceType = 0;
    Filler m_Filler = nullptr;
    Apply m_Apply = nullptr;
};

class CommComposer {
public:
    static constexpr int32_t kFixedSteps = 2;

    // The two fixed steps, the first one's choices filled.
    explicit CommComposer(const StrategyClient& client);

    void FillChoices();
    // Takes the choice of the current step; the kind appends its steps.
    bool Choose(int32_t index);
    // Undoes the last choice; back at the kind step the kind's steps go.
    bool Back();
    bool IsComplete() const { return m_CurrentStep >= static_cast<int32_t>(m_Steps.size()); }
    // The message of a complete composition, null when incomplete or invalid.
    std::unique_ptr<CommMessage> BuildMessage() const;
    void Reset();
    // The chosen kind, CommMessage::kNoMessageKind before the kind is chosen.
    int32_t GetChosenKind() const;

    const std::vector<ComposeStep>& GetSteps() const { return m_Steps; }
    const std::vector<CommChoice>& GetChosen() const { return m_Chosen; }
    const std::vector<CommChoice>& GetChoices() const { return m_Choices; }
    int32_t GetCurrentStep() const { return m_CurrentStep; }
    const StrategyClient& GetClient() const { return m_Client; }

private:
    void AddKindSteps(int32_t kind);

    const StrategyClient& m_Client;
    std::vector<ComposeStep> m_Steps;
    std::vector<CommChoice> m_Chosen;
    std::vector<CommChoice> m_Choices;
    int32_t m_CurrentStep = 0;
    int32_t m_FirstStep = 0;
};

// The choice lists of the steps, as the composer fills them.
void FillRecipientChoices(const StrategyClient& client, std::vector<CommChoice>& out);
void FillKindChoices(const StrategyClient& client, std::vector<CommChoice>& out);
void FillExpiryChoices(const StrategyClient& client, std::vector<CommChoice>& out);
void FillPlayerChoices(const StrategyClient& client, std::vector<CommChoice>& out);
// The systems of one of the kinds' sets, by category then name.
void FillSystemChoices(const StrategyClient& client, int32_t set, std::vector<CommChoice>& out);
