#pragma once

#include "io/SerializerType.h"
#include "math/Matrix.h"
#include "math/Quaternion.h"
#include "math/Transform3.h"
#include "math/Vector3.h"

namespace Math
{
    // A rotation followed by a translation: the form in which scene objects, bones and animation keys are stored
    // and interpolated. The default is the identity. The product A * B applies A first, then B.
    class Transform
    {
    public:
        Transform() = default;
        Transform(const Quaternion& rotation, const Vector3& translation) : _rotation(rotation), _translation(translation) {}
        // The rotation of the transform's right, forward and up rows, and its offset.
        explicit Transform(const Transform3& transform)
            : _rotation(transform.Right(), transform.Forward(), transform.Up()), _translation(transform.Offset()) {}
        Transform(const Transform& other) = default;
        Transform& operator=(const Transform& other) = default;

        static Transform Identity() { return Transform(); }

        const Quaternion& Rotation() const { return _rotation; }
        const Vector3& Offset() const { return _translation; }

        Vector3 Rotate(const Vector3& v) const { return _rotation.Rotate(v); }
        // The point rotated, then translated.
        Vector3 operator*(const Vector3& v) const { return Vector3(_mm_add_ps(_rotation.Rotate(v), _translation)); }

        // This first, then other: (A * B)(v) = B(A(v)).
        Transform operator*(const Transform& other) const
        {
            return Transform(other._rotation * _rotation, other * _translation);
        }

        Transform Inverse() const
        {
            const Quaternion conjugate = _rotation.Inverse();
            return Transform(conjugate, conjugate.Rotate(-_translation));
        }

        // The rotation by Quaternion::Lerp, the translation linearly.
        Transform Lerp(const Transform& other, const Scalar& t) const
        {
            return Transform(_rotation.Lerp(other._rotation, t), _translation.Lerp(other._translation, t));
        }

        // Rows 0 to 2 of the rotation matrix with 0 in lane 3, then (translation, 1).
        Matrix AsMatrix() const
        {
            Vector3 right, forward, up;
            _rotation.GetRows(right, forward, up);
            return Matrix(right, forward, up, _translation);
        }
        Transform3 AsTransform3() const
        {
            Vector3 right, forward, up;
            _rotation.GetRows(right, forward, up);
            return Transform3(right, forward, up, _translation);
        }

        // The transform whose forward (the image of +y) is the unit direction and whose translation is the position.
        static Transform FromDirection(const Vector3& direction, const Vector3& position)
        {
            Vector3 right, up;
            Detail::FrameFromDirection(direction, right, up);
            return Transform(Quaternion(right, direction, up), position);
        }
        static Transform FromLookAt(const Vector3& eye, const Vector3& target)
        {
            return FromDirection((target - eye).Normalize(), eye);
        }
        // Angles in degrees, as Quaternion::FromYawPitch and FromYawPitchRoll.
        static Transform FromYawPitchOffset(const Scalar& yaw, const Scalar& pitch, const Vector3& offset)
        {
            return Transform(Quaternion::FromYawPitch(yaw, pitch), offset);
        }
        static Transform FromYawPitchRollOffset(const Scalar& yaw, const Scalar& pitch, const Scalar& roll,
                                                const Vector3& offset)
        {
            return Transform(Quaternion::FromYawPitchRoll(yaw, pitch, roll), offset);
        }

        // The rotation on all four lanes, the translation on x, y and z.
        bool operator==(const Transform& other) const
        {
            return _rotation == other._rotation && _translation == other._translation;
        }
        bool operator!=(const Transform& other) const { return !(*this == other); }

        // The stored form: the rotation's four floats, then the translation's three.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            _rotation.Serialize(serializer);
            _translation.Serialize(serializer);
        }

    private:
        Quaternion _rotation;
        Vector3 _translation;
    };
}
