#pragma once
// The random source of the set-up screens' galaxy previews: one for the whole
// program, seeded from the clocks when the program starts. Previews only draw
// from it (a custom map's seed); no game is ever played on what it gives.
class RandomSource;

RandomSource& GetPreviewRandomSource();
