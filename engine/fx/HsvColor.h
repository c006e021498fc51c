#pragma once
// Colour conversions the star map uses for its surface colours. Channels are
// 0..1; hue is in degrees (0..360), -1 for black.

// Saturation is 0 for any grey; a grey other than black gets hue 0.
void RgbToHsv(float red, float green, float blue, float& outHue, float& outSaturation, float& outValue);
// A hue outside 0..360 is taken modulo 360 (and a non-finite hue as 0).
void HsvToRgb(float& outRed, float& outGreen, float& outBlue, float hue, float saturation, float value);
