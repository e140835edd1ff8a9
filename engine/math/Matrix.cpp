/*
 * Computes the inverse of a 4x4 matrix in scalar arithmetic, with one SSE division per row at the
 * end, and passes the matrix through a serializer. Both methods copy the rows into a local run of
 * 16 floats, element (i, j) at 4 * i + j. The inverse is returned as a new matrix, while
 * serialization writes the run back into the rows.
 */
#include "math/Matrix.h"

#include "io/Serializer.h"

#include <cstring>

namespace Math
{
    Matrix Matrix::Inverse() const
    {
        float m[16];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m[i * 4 + j] = _rows[i].AsFloat4()[j];

        // Element k of a is the cofactor of element k of the transpose, i.e. the adjugate laid out row by row.
        float a[16];
        // Element 4 * j + i of a leaves out row i and column j of m, with a minus sign when i + j
        // is odd. Each group of four assignments fills one column of a and so shares the left-out
        // row.
        a[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
               m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
        a[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
               m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
        a[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
               m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
        // For an identity matrix with row 3 = (3, 0, 0, 1), only -m[12] * m[5] * m[10] is nonzero
        // here, so the inverse moves by -3.
        a[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
                m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
        a[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
               m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
        a[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
               m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
        a[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
               m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
        a[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
                m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
        a[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
               m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
        a[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
               m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
        a[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
                m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
        a[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
                m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
        // Every term of a[3], a[7] and a[11] has a factor from column 3 of rows 0 to 2, so a
        // matrix with zeros there keeps them in its inverse.
        a[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
               m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
        a[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
               m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
        a[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
                m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
        a[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
                m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

        // Expansion along row 0, whose cofactors are column 0 of a. The diagonal (2, 4, 5, 1)
        // gives a[0] = 20 and determinant 40, so the first element becomes 0.5.
        float determinant = m[0] * a[0] + m[1] * a[4] + m[2] * a[8] + m[3] * a[12];
        // The test is exact: a tiny determinant still divides and may overflow the result to
        // infinity.
        if (determinant == 0.0f)
            determinant = 1.0f;
        const __m128 divisor = _mm_set1_ps(determinant);
        // Unaligned loads, because a float array need not start on a 16-byte boundary.
        return Matrix(Vector4(_mm_div_ps(_mm_loadu_ps(a + 0), divisor)), Vector4(_mm_div_ps(_mm_loadu_ps(a + 4), divisor)),
                      Vector4(_mm_div_ps(_mm_loadu_ps(a + 8), divisor)), Vector4(_mm_div_ps(_mm_loadu_ps(a + 12), divisor)));
    }

    void Matrix::Serialize(IO::Serializer& serializer)
    {
        // The four rows lie 16 bytes apart: they are gathered into one run of 16 floats and scattered back.
        float values[16];
        // Gathered before the call, so that the serializer finds the current elements in the
        // array.
        for (int i = 0; i < 4; ++i)
            std::memcpy(values + 4 * i, _rows[i].AsFloat4(), 4 * sizeof(float));
        serializer.Serialize(16, values);
        for (int i = 0; i < 4; ++i)
            std::memcpy(_rows[i].AsFloat4(), values + 4 * i, 4 * sizeof(float));
    }
}
