#pragma once

#include "math/Vector2.h"

// The components of a 2-D vector, for the terrain generator tests' expectations.
inline float X(const Math::Vector2& v) { return v.AsFloat2()[0]; }
inline float Y(const Math::Vector2& v) { return v.AsFloat2()[1]; }
