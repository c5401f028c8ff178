#pragma once

#include <memory>

class GfxFont;

namespace pdf {

// A PDF matrix [a b c d e f]; points are row vectors, so "m1 then m2" is m1 * m2.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Matrix operator*(const Matrix& m) const
    {
        return {a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
                c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }

    // This matrix after a translation by (tx, ty) in its own space.
    void translate(double tx, double ty)
    {
        e += tx * a + ty * c;
        f += tx * b + ty * d;
    }
};

// The part of the graphics state that places text: what q saves and Q restores.
struct GraphicsState {
    Matrix ctm;
    std::shared_ptr<const GfxFont> font;
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScale = 1;
    double leading = 0;
};

}  // namespace pdf
