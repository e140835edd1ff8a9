#include "graphics/Light.h"

namespace Graphics
{
    Light::Light() { _materialTypeFlags = LightMaterialType; }

    Light::~Light() {}

    void Light::Update(const System::Time&) {}

    void Light::Draw(Video::Context&, const Camera&, Object::ExternalPtr<MaterialInstance>, float, int, int, int) const {}
}
