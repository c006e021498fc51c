#pragma once
// The engine core's texts and constants. Each library with any has one such
// function, calling the registration function of each of its files that
// declares texts or constants; start-up calls the libraries' functions, lower
// libraries first, before the string table and the constants are loaded.
// Calling one again registers nothing twice.
void RegisterEngineCoreLabels();
