/*
 * Defines Description's reflected type, abstract and based on Object::External, and its empty
 * virtual destructor.
 */
#include "entity/Description.h"

REFLECTED_TYPE_DEFINE_ABSTRACT(Description, Object::External);

Description::~Description() {}
