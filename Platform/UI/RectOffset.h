#pragma once

namespace zarvel {

template <class T>
class FieldTable;

// Space kept free inside a rectangle's edges, in canvas units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }

    static void Describe(FieldTable<RectOffset>& t);
};

}  // namespace zarvel
