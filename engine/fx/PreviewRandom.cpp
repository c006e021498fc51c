#include "engine/fx/PreviewRandom.h"

#include "engine/core/RandomSource.h"

namespace {
// Built with the program; the default constructor seeds from the clocks.
RandomSource s_PreviewRandom;
} // namespace

RandomSource& GetPreviewRandomSource()
{
    return s_PreviewRandom;
}
