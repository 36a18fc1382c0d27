// orthonormalize.cpp -- Orthonormalize, which squares up the rotation block of a matrix
#include "landscape/landscape.h"

#include <math.h>

namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 Cross(Vec3 p, Vec3 q)
{
    return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

Vec3 Normalized(Vec3 v)
{
    const float length = static_cast<float>(
        sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z));
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace

// The columns of the 3 x 3 block are the axes. Column 1 keeps its direction,
// column 2 is rebuilt from column 3 and column 1 (so a skew of column 2 goes
// away), and column 3 from the two new ones. Row 4 and column 4 stay.
D3DMATRIX& Orthonormalize(D3DMATRIX& matrix)
{
    const Vec3 column1{matrix._11, matrix._21, matrix._31};
    const Vec3 column3{matrix._13, matrix._23, matrix._33};
    const Vec3 x = Normalized(column1);
    const Vec3 y = Normalized(Cross(column3, x));
    const Vec3 z = Normalized(Cross(x, y));
    matrix._11 = x.x;
    matrix._21 = x.y;
    matrix._31 = x.z;
    matrix._12 = y.x;
    matrix._22 = y.y;
    matrix._32 = y.z;
    matrix._13 = z.x;
    matrix._23 = z.y;
    matrix._33 = z.z;
    return matrix;
}
