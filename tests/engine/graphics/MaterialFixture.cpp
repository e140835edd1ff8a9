/*
 * Defines the probe image's reflected type outside the header, over its generated-image base.
 */
#include "MaterialFixture.h"

namespace MaterialFixture
{
    REFLECTED_TYPE_DEFINE(ProbeGeneratedImage, Graphics::GeneratedImageBuffer);
}
