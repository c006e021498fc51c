#pragma once
// Vector, matrix and quaternion value types. Matrices are row-major and transform
// row vectors from the left (p' = p x M, translation in row 3). Every stored
// component is a 32-bit float; the routines live in MathOps.h.
#include <cstdint>

class IDataStream;

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    float Length() const;
    // v * (1/|v|) with no guard: a zero vector gives non-finite components.
    void Normalized(Vec3& out) const;

    // x, y, z as three unlabelled floats. Read changes nothing unless all three arrive.
    bool Write(IDataStream& stream) const;
    bool Read(IDataStream& stream);
};

struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    float& operator()(int row, int col) { return m[3 * row + col]; }
    float operator()(int row, int col) const { return m[3 * row + col]; }
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator()(int row, int col) { return m[4 * row + col]; }
    float operator()(int row, int col) const { return m[4 * row + col]; }
};

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    // x, y, z, w as four unlabelled floats. Read changes nothing unless all four arrive.
    bool Write(IDataStream& stream) const;
    bool Read(IDataStream& stream);
};

// Integer rectangle {x, y, width, height}.
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};
