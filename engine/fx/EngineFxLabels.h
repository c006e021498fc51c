#pragma once
// Registers the texts and tunable constants this library declares; start-up
// calls it before the string table and the constant files load.
void RegisterEngineFxLabels();
