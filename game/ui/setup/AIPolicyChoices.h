#pragma once
// The choices of the AI policy dialog, in the order the dialog lists them
// (maintain, defend, expand: the values 0, 1, 2), each with its caption and
// its description text from the string table. The dialog's title and
// description texts are registered with them.
#include <cstdint>

struct AIPolicyChoice {
    int32_t m_Value = 0;
    const char* const* m_pCaption = nullptr;
    const char* const* m_pDescription = nullptr;
};

inline constexpr int32_t kAIPolicyChoiceCount = 3;

// The three choices; their texts are filled once the labels are registered.
const AIPolicyChoice* GetAIPolicyChoices();
// The dialog's description text.
const char* GetAIPolicyDialogDescription();

// Registers the dialog's texts (the library's label registration calls it).
void RegisterAIPolicyLabels();
