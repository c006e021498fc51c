#pragma once
// The galaxy generator's entry: fills a MapGenParams record from the settings
// with the routine of the settings' shape, tops up the players' start colonies
// and logs how well the map keeps its wanted separation. The record is valid to
// read whatever the result.
#include <cstdint>

class MapGenParams;
struct MapGenSettings;

// Settings asking for more systems are cut to this (node lines index systems in
// 16 bits).
constexpr int32_t kMaxGeneratedSystems = 32767;

// False for the shapes that are not generated (Custom and unknown numbers).
bool StarMapGen(MapGenParams& out, const MapGenSettings& settings);
