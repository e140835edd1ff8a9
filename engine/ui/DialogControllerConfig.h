#pragma once

#include "object/External.h"
#include "system/Api.h"

namespace UI
{
    // The configuration a dialog resource hands to one of its controllers: an abstract resource with no fields of
    // its own. The game derives one class per kind of configuration (its file version, stored form and
    // reconstruction); a controller reads it by downcasting the pointer it is given.
    class QUENDLE_API DialogControllerConfig : public Object::External
    {
        REFLECTED_TYPE(DialogControllerConfig);

    public:
        DialogControllerConfig() = default;
        DialogControllerConfig(const DialogControllerConfig& source) = default;
        DialogControllerConfig& operator=(const DialogControllerConfig& source) = default;
        ~DialogControllerConfig() override;
    };
}
