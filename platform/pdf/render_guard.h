#pragma once

#include <poppler/SplashOutputDev.h>

#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <vector>

namespace pdf {

// The caps on one page's drawing, besides those its text walk meets first. A
// label draws a few hundred glyphs and paths, an image or two and no nesting;
// these leave room for pages far larger.
inline constexpr std::int64_t maxDrawOperations = 500'000;        // paths, glyphs, forms, tiles, groups, saved states
inline constexpr std::int64_t maxImagePixels = 64'000'000;        // decoded, each time an image is drawn
inline constexpr std::int64_t maxImageDevicePixels = 16'000'000;  // one image scaled onto the page, before clipping
inline constexpr int maxGroupDepth = 8;                           // each a bitmap up to the page's size
inline constexpr int maxSavedStates = 1024;                       // each a copy of the state and its clip
inline constexpr qsizetype maxJbig2Bytes = 16 * 1024 * 1024;      // an image's JBIG2 segments, read before it is drawn
inline constexpr qint64 maxJbig2Symbols = 1'000'000;

// poppler's Splash output with a watch on what the drawing costs. poppler's
// drawing has no caps of its own: a form or Type 3 glyph may nest a hundred
// deep, each level drawing the next many times; an image mask may be scaled to
// a bitmap of billions of pixels. Each operation is charged here before Splash
// does it; past a cap (or past the deadline) the guard refuses: it does the
// operation not at all or at no cost, tells poppler to skip forms, Type 3
// glyphs, images and patterns from then on, and stops the drawing at its next
// check (abortCheck, which poppler calls every few operators). What was drawn
// by then is thrown away by the caller, who tells why. Single operations that
// poppler does not interrupt are bounded before they start: the triangles of a
// mesh, the pieces of a dashed line, the bitmaps JBIG2 data declares; a
// shading through a PostScript function, which may cost any time at each pixel,
// is coloured by poppler's own subdivision, with a few thousand evaluations.
class RenderGuard final : public SplashOutputDev {
public:
    enum class Refusal { None, TooMuch, TookTooLong };

    RenderGuard(SplashColorPtr paperColor, std::chrono::steady_clock::time_point deadline);

    Refusal refusal() const { return m_refusal; }

    // For Page::createGfx: whether the drawing should stop now.
    static bool abortCheck(void* guard);

    bool needNonText() override { return m_refusal == Refusal::None; }
    bool useDrawForm() override { return m_refusal != Refusal::None; }
    void drawForm(Ref) override {}  // only once refused: the form is skipped
    void beginForm(Ref ref) override;

    void saveState(GfxState* state) override;
    void restoreState(GfxState* state) override;

    void stroke(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void clip(GfxState* state) override;
    void eoClip(GfxState* state) override;
    void clipToStrokePath(GfxState* state) override;
    bool tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* catalog, GfxTilingPattern* tPat, const double* mat,
                           int x0, int y0, int x1, int y1, double xStep, double yStep) override;
    bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override;
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax) override;
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double tMin, double tMax) override;
    bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override;

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override;
    bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, CharCode code, const Unicode* u,
                        int uLen) override;

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert, bool interpolate,
                       bool inlineImg) override;
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                                  bool inlineImg, double* baseMatrix) override;
    void unsetSoftMaskFromImageMask(GfxState* state, double* baseMatrix) override;
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                         bool interpolate, Stream* maskStr, int maskWidth, int maskHeight, bool maskInvert,
                         bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) override;

    void beginTransparencyGroup(GfxState* state, const double* bbox, GfxColorSpace* blendingColorSpace, bool isolated,
                                bool knockout, bool forSoftMask) override;
    void endTransparencyGroup(GfxState* state) override;

private:
    // Charges `count` operations; false once the guard has refused.
    bool charge(std::int64_t count = 1);
    // Charges an image of these source pixels, scaled by the current matrix,
    // and the bitmaps its JBIG2 data, if any, declares.
    bool chargeImage(GfxState* state, std::int64_t sourcePixels, Stream* image, Stream* mask = nullptr,
                     bool inlineImage = false);
    bool chargeJbig2(Stream* image, bool inlineImage);
    // Whether Splash may colour the shading pixel by pixel.
    bool shadesCheaply(const std::vector<const Function*>& functions);
    void refuse(Refusal why);

    std::chrono::steady_clock::time_point m_deadline;
    Refusal m_refusal = Refusal::None;
    std::int64_t m_operationsLeft = maxDrawOperations;
    std::int64_t m_imagePixelsLeft = maxImagePixels;
    int m_groupDepth = 0;
    int m_savedStates = 0;
    // Whether each setSoftMaskFromImageMask not yet unset was drawn, so that
    // only a drawn one is unset (they nest through patterns).
    std::vector<bool> m_imageMaskSoftMasks;
};

}  // namespace pdf
