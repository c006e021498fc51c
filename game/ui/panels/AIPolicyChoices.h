#pragma once
// The choices of the AI policy dialog, in the order the dialog lists them
// (maintain, defend, expand: the values 0, 1, 2), each with its caption (the
// policy's name, registered with the strategy messages) and its description
// text from the string table. The dialog's title and description texts are
// registered here with the choices' descriptions.
#include <cstdint>

inline constexpr int32_t kAIPolicyChoiceCount = 3;

// The value of the choice at that place; -1 outside the list.
int32_t GetAIPolicyChoiceValue(int32_t index);
// The caption and the description of the choice of that value; "" for none.
const char* GetAIPolicyCaption(int32_t value);
const char* GetAIPolicyDescription(int32_t value);
// The dialog's title and description texts.
const char* GetAIPolicyDialogTitle();
const char* GetAIPolicyDialogDescription();

// Registers the dialog's texts (the library's label registration calls it).
void RegisterAIPolicyLabels();
