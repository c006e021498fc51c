#pragma once
// Every library's texts and constants, lower libraries first: the game's
// start-up calls this before it loads the string table and the constants, and
// so does any tool or benchmark that loads them as the game does. Registration
// is explicit (see engine/core/EngineCoreLabels.h), so a program holds every
// label whatever the linker keeps. Calling it again registers nothing twice.
void RegisterDefinitionLabels();

// The game application library's own texts.
void RegisterGameAppLabels();
