#pragma once

#include "system/Api.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

namespace IO
{
    class Serializer;
}

namespace Math
{
    // A 4x4 matrix of four rows. Vectors are rows: v x M; the product A * B applies A first, then B.
    class QUENDLE_API Matrix
    {
    public:
        Matrix() = default;
        Matrix(const Vector4& row0, const Vector4& row1, const Vector4& row2, const Vector4& row3)
            : _rows{row0, row1, row2, row3} {}
        // (row0, 0), (row1, 0), (row2, 0), (row3, 1).
        Matrix(const Vector3& row0, const Vector3& row1, const Vector3& row2, const Vector3& row3)
            : _rows{Vector4(row0, Scalar()), Vector4(row1, Scalar()), Vector4(row2, Scalar()), Vector4(row3, Scalar(1.0f))} {}
        Matrix(const Matrix& other) = default;
        Matrix& operator=(const Matrix& other) = default;

        static Matrix Identity()
        {
            return Matrix(Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                          Vector4(0.0f, 0.0f, 0.0f, 1.0f));
        }

        const Vector4& Row0() const { return _rows[0]; }
        const Vector4& Row1() const { return _rows[1]; }
        const Vector4& Row2() const { return _rows[2]; }
        const Vector4& Row3() const { return _rows[3]; }

        // Row i of the result is the sum over j of this[i][j] times other's row j.
        Matrix operator*(const Matrix& other) const
        {
            Matrix result;
            for (int i = 0; i < 4; ++i)
                result._rows[i] = other.Combine(_rows[i]);
            return result;
        }

        // The vector as a point: x row0 + y row1 + z row2 + row3, on all four lanes.
        Vector4 operator*(const Vector3& v) const
        {
            return Vector4(_mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(Lanes::Splat<0>(v), _rows[0]),
                                                            _mm_mul_ps(Lanes::Splat<1>(v), _rows[1])),
                                                 _mm_mul_ps(Lanes::Splat<2>(v), _rows[2])),
                                      _rows[3]));
        }
        // x row0 + y row1 + z row2 + w row3.
        Vector4 operator*(const Vector4& v) const { return Combine(v); }

        Matrix Transpose() const
        {
            __m128 r0 = _rows[0], r1 = _rows[1], r2 = _rows[2], r3 = _rows[3];
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            return Matrix(Vector4(r0), Vector4(r1), Vector4(r2), Vector4(r3));
        }

        // Rows 0 to 2 kept, row 3 = (0, 0, 0, 1).
        Matrix ZeroTranslation() const { return Matrix(_rows[0], _rows[1], _rows[2], Vector4(0.0f, 0.0f, 0.0f, 1.0f)); }

        // The adjugate (transposed cofactors) divided by the determinant. A determinant of exactly 0 counts as 1,
        // so a singular matrix gives its adjugate.
        Matrix Inverse() const;

        bool operator==(const Matrix& other) const
        {
            return _rows[0] == other._rows[0] && _rows[1] == other._rows[1] && _rows[2] == other._rows[2] &&
                   _rows[3] == other._rows[3];
        }
        bool operator!=(const Matrix& other) const { return !(*this == other); }

        // The stored form: the 16 floats row by row, as one run.
        void Serialize(IO::Serializer& serializer);

    private:
        // v.x row0 + v.y row1 + v.z row2 + v.w row3.
        Vector4 Combine(const Vector4& v) const
        {
            return Vector4(_mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(Lanes::Splat<0>(v), _rows[0]),
                                                            _mm_mul_ps(Lanes::Splat<1>(v), _rows[1])),
                                                 _mm_mul_ps(Lanes::Splat<2>(v), _rows[2])),
                                      _mm_mul_ps(Lanes::Splat<3>(v), _rows[3])));
        }

        Vector4 _rows[4];
    };
}
