#pragma once
// Labels and constants that register from static objects in files the game
// does not call into yet: the linker would leave those files, and their
// labels, out of the executable, and the string table's check for missing
// texts would miss them. Whatever loads the string table and the constants
// as the game does (the game itself, the benchmarks) calls this first.
void RegisterDefinitionLabels();
