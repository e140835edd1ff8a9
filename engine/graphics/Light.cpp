#include "graphics/Light.h"

namespace Graphics
{
    Light::Light() { _materialTypeFlags = LightMaterialType; }

    Light::~Light() {}
}
