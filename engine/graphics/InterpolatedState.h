#pragma once

#include "io/SerializerType.h"
#include "math/Scalar.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "volume/Box.h"

#include <concepts>

namespace Graphics
{
    // The values an interpolated pair can hold.
    template <typename T>
    concept InterpolatedValue = std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, Math::Vector3> ||
                                std::same_as<T, Volume::Box> || std::same_as<T, Math::Transform>;

    // The values of the last two update steps: the current one, then the previous one. Both start at the value
    // type's default: 0, the zero vector, the empty box (min 1e8, max -1e8) or the identity transform.
    template <InterpolatedValue T>
    class InterpolatedStateT
    {
    public:
        InterpolatedStateT() : _current(), _previous() {}
        // Both halves get the value.
        InterpolatedStateT(const T& value) : _current(value), _previous(value) {}
        InterpolatedStateT(const InterpolatedStateT& other) = default;
        InterpolatedStateT& operator=(const InterpolatedStateT& other) = default;

        // A new step: the previous value becomes the current one, the current one the given value.
        void Next(const T& value)
        {
            _previous = _current;
            _current = value;
        }
        // Both halves become the value: no blend until the next change.
        void Snap(const T& value)
        {
            _current = value;
            _previous = value;
        }

        const T& Current() const { return _current; }
        const T& Previous() const { return _previous; }
        operator const T&() const { return _current; }

        // The current transform equals the argument: rotation on all four lanes, translation on x, y and z.
        bool operator==(const Math::Transform& value) const
            requires std::same_as<T, Math::Transform>
        {
            return _current == value;
        }

        // The stored form: the current rotation (4 floats) and translation (3 floats), then the previous ones.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
            requires std::same_as<T, Math::Transform>
        {
            _current.Serialize(serializer);
            _previous.Serialize(serializer);
        }

    protected:
        T _current;
        T _previous;
    };

    // The drawing side of a pair: the value seen at a fraction t of the step from the previous value to the
    // current one.
    template <InterpolatedValue T>
    class InterpolatedState : public InterpolatedStateT<T>
    {
    public:
        InterpolatedState() = default;
        InterpolatedState(const T& value) : InterpolatedStateT<T>(value) {}
        InterpolatedState(const InterpolatedStateT<T>& other) : InterpolatedStateT<T>(other) {}
        InterpolatedState(const InterpolatedState& other) = default;
        InterpolatedState& operator=(const InterpolatedState& other) = default;

        // Numbers: (1 - t) previous + t current. Vectors: (current - previous) t + previous. Transforms: the
        // previous one blended toward the current one along the shorter arc. Boxes are not blended: the union of
        // the two covers every position in between, which is what culling needs.
        T Lerp(float t) const
        {
            const T& current = this->_current;
            const T& previous = this->_previous;
            if constexpr (std::same_as<T, float>)
                return (1.0f - t) * previous + t * current;
            else if constexpr (std::same_as<T, double>)
                return (1.0 - static_cast<double>(t)) * previous + static_cast<double>(t) * current;
            else if constexpr (std::same_as<T, Math::Vector3>)
                return (current - previous) * Math::Scalar(t) + previous;
            else if constexpr (std::same_as<T, Math::Transform>)
                return previous.Lerp(current, Math::Scalar(t));
            else
            {
                Volume::Box result(current);
                result.Extend(previous);
                return result;
            }
        }
    };
}
