/*
 * Holds the out-of-line destructor of StartLoop, whose loading behaviour is inherited.
 */
#include "application/StartLoop.h"

StartLoop::~StartLoop() {}
