/*
 * Converts colours between RGB and hue, saturation and value through the six 60-degree sectors of
 * the hue circle; inputs come by value, so a caller may pass the same variables as outputs.
 */
#include "engine/fx/HsvColor.h"

#include <cmath>

void RgbToHsv(float red, float green, float blue, float& outHue, float& outSaturation, float& outValue)
{
    // Red wins ties for the largest, then green.
    float largest = red;
    int largestChannel = 0;
    if (green > largest) {
        largest = green;
        largestChannel = 1;
    }
    if (blue > largest) {
        largest = blue;
        largestChannel = 2;
    }
    const float smallest = std::fmin(red, std::fmin(green, blue));
    outValue = largest;
    if (largest == 0.0f) {
        outSaturation = 0.0f;
        // HsvToRgb still turns this into black, because saturation 0 returns there before the hue
        // is read.
        outHue = -1.0f;
        return;
    }
    const float range = largest - smallest;
    outSaturation = range / largest;
    if (range == 0.0f) {
        outHue = 0.0f; // grey: no hue to speak of
        return;
    }
    // The largest channel sets the base 0, 2 or 4 and the other two shift it by at most 1. Red 1,
    // green 0.5, blue 0 gives 0.5, or 30 degrees; red 1, green 0, blue 0.5 gives -30, which wraps
    // to 330.
    float hue = 0.0f;
    if (largestChannel == 0)
        hue = (green - blue) / range;
    else if (largestChannel == 1)
        hue = (blue - red) / range + 2.0f;
    else
        hue = (red - green) / range + 4.0f;
    hue *= 60.0f;
    if (hue < 0.0f)
        hue += 360.0f;
    outHue = hue;
}

void HsvToRgb(float& outRed, float& outGreen, float& outBlue, float hue, float saturation, float value)
{
    if (saturation == 0.0f) {
        outRed = outGreen = outBlue = value;
        return;
    }
    // 360 and beyond would fall into a seventh sector and come out magenta.
    if (!std::isfinite(hue))
        hue = 0.0f;
    hue = std::fmod(hue, 360.0f);
    if (hue < 0.0f)
        hue += 360.0f;
    const float scaled = hue * 0.016666668f;
    float sector = std::floor(scaled);
    // Adding 360 to a tiny negative hue can round to 360 itself, which is sector 6. Held at 5 with
    // f limited to 1, it gives the same colour as hue 0.
    if (sector > 5.0f)
        sector = 5.0f;
    const float f = std::fmin(scaled - sector, 1.0f);
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - saturation * f);
    const float t = value * (1.0f - saturation * (1.0f - f));
    // Hue 210 at full saturation and value scales to about 3.5: sector 3 with f = 0.5, giving 0,
    // 0.5, 1.
    switch (static_cast<int>(sector)) {
    case 0:
        outRed = value, outGreen = t, outBlue = p;
        break;
    case 1:
        outRed = q, outGreen = value, outBlue = p;
        break;
    case 2:
        outRed = p, outGreen = value, outBlue = t;
        break;
    case 3:
        outRed = p, outGreen = q, outBlue = value;
        break;
    case 4:
        outRed = t, outGreen = p, outBlue = value;
        break;
    default:
        outRed = value, outGreen = p, outBlue = q;
        break;
    }
}
