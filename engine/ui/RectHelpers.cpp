/*
 * Integer rectangle arithmetic with no shared state: each function works only on its arguments.
 * Some return a new rectangle, while IntersectRect and FitRectAspect rewrite their first argument
 * in place.
 */
#include "engine/ui/RectHelpers.h"

#include <algorithm>

Rect CenterRectIn(const Rect& rect, const Rect& outer)
{
    return Rect{outer.x + (outer.width - rect.width) / 2, outer.y + (outer.height - rect.height) / 2,
                rect.width, rect.height};
}

Rect ClampRectInside(const Rect& rect, const Rect& outer)
{
    Rect result = rect;
    if (result.x + result.width > outer.x + outer.width)
        result.x = outer.x + outer.width - result.width;
    if (result.y + result.height > outer.y + outer.height)
        result.y = outer.y + outer.height - result.height;
    result.x = std::max(result.x, outer.x);
    result.y = std::max(result.y, outer.y);
    return result;
}

int32_t InsetRect(Rect* out, const Rect& rect, int32_t dx, int32_t dy)
{
    // Works on a copy, so out may point at rect itself. The axes are independent: {10, 10, 20, 6}
    // inset by 4 and 4 gives {14, 10, 12, 0}.
    Rect result = rect;
    result.width = rect.width - 2 * dx;
    if (result.width <= 0)
        result.width = 0;
    else
        result.x = rect.x + dx;
    result.height = rect.height - 2 * dy;
    if (result.height <= 0)
        result.height = 0;
    else
        result.y = rect.y + dy;
    if (out)
        *out = result;
    return result.width;
}

bool IntersectRect(Rect& a, const Rect& b)
{
    if (!(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height))
        return false;
    // The far edges must be taken before a.x and a.y change, as they depend on the old values.
    const int32_t right = std::min(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    a.x = std::max(a.x, b.x);
    a.y = std::max(a.y, b.y);
    a.width = right - a.x;
    a.height = bottom - a.y;
    return true;
}

void FitRectAspect(Rect& rect, const Rect& outer)
{
    rect.x = outer.x;
    rect.y = outer.y;
    if (rect.width != 0 && rect.height != 0) {
        // The height rect would have at outer's full width. For outer 100x100, 200x100 gives 50
        // and becomes 100x50; 100x200 gives 200, too tall, and becomes 50x100. The result is not
        // centred.
        const float fitted = float(outer.width) / float(rect.width) * float(rect.height);
        if (fitted <= float(outer.height)) {
            rect.width = outer.width;
            rect.height = int32_t(fitted);
        } else {
            rect.width = int32_t(float(rect.width) * float(outer.height) / float(rect.height));
            rect.height = outer.height;
        }
    } else if (rect.width == 0 && rect.height != 0) {
        rect.height = outer.height;
    } else if (rect.width != 0) {
        rect.width = outer.width;
    }
}
