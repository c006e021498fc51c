// links: engine_render
// Feeds arbitrary bytes to the texture image decoder (DDS headers and blocks,
// and the stb_image formats): it must refuse what it cannot read, never read
// past the end, and hand back exactly width x height pixels.
#include "engine/render/TextureImage.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietFuzzConsole();
    if (size > (1u << 20))
        return 0;
    TextureImage image;
    if (DecodeTextureImage(data, size, image)) {
        if (image.m_Width <= 0 || image.m_Height <= 0 ||
            image.m_Rgba.size() != size_t(image.m_Width) * size_t(image.m_Height) * 4)
            __builtin_trap();
    }
    return 0;
}
