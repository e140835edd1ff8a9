/*
 * Registers the abstract configuration type and defines its virtual destructor.
 */
#include "ui/DialogControllerConfig.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(DialogControllerConfig, Object::External);

    DialogControllerConfig::~DialogControllerConfig() {}
}
