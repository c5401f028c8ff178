#include "render_guard.h"

#include <poppler/GfxState.h>

#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

// How many device pixels the unit square covers under the current matrix: the
// size of the bitmap Splash scales an image into before it clips. Zero when
// the matrix is not finite, since Splash then draws nothing.
double devicePixels(GfxState* state)
{
    const double* m = state->getCTM();
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(m[i]))
            return 0;
    }
    return (std::abs(m[0]) + std::abs(m[2]) + 1) * (std::abs(m[1]) + std::abs(m[3]) + 1);
}

std::int64_t pixels(int width, int height)
{
    return std::int64_t(std::max(width, 0)) * std::max(height, 0);
}

}  // namespace

RenderGuard::RenderGuard(SplashColorPtr paperColor, std::chrono::steady_clock::time_point deadline)
    : SplashOutputDev(splashModeXBGR8, 4, false, paperColor)
    , m_deadline(deadline)
{
}

bool RenderGuard::abortCheck(void* guard)
{
    auto* const self = static_cast<RenderGuard*>(guard);
    if (self->m_refusal == Refusal::None && std::chrono::steady_clock::now() > self->m_deadline)
        self->refuse(Refusal::TookTooLong);
    return self->m_refusal != Refusal::None;
}

void RenderGuard::refuse(Refusal why)
{
    if (m_refusal == Refusal::None)
        m_refusal = why;
}

bool RenderGuard::charge(std::int64_t count)
{
    if (m_refusal != Refusal::None)
        return false;
    m_operationsLeft -= count;
    if (m_operationsLeft < 0)
        refuse(Refusal::TooMuch);
    // The clock is read at each operation (some tens of nanoseconds): poppler
    // asks abortCheck only after a dozen operators of one stream, which forms
    // or glyphs nested in short streams never reach.
    else if (std::chrono::steady_clock::now() > m_deadline)
        refuse(Refusal::TookTooLong);
    return m_refusal == Refusal::None;
}

bool RenderGuard::chargeImage(GfxState* state, std::int64_t sourcePixels)
{
    if (!charge())
        return false;
    m_imagePixelsLeft -= sourcePixels;
    if (m_imagePixelsLeft < 0 || devicePixels(state) > double(maxImageDevicePixels))
        refuse(Refusal::TooMuch);
    return m_refusal == Refusal::None;
}

void RenderGuard::beginForm(Ref)
{
    charge();
}

void RenderGuard::saveState(GfxState* state)
{
    // The state is saved whatever the guard says: poppler pairs it with a restore.
    if (++m_savedStates > maxSavedStates)
        refuse(Refusal::TooMuch);
    charge();
    SplashOutputDev::saveState(state);
}

void RenderGuard::restoreState(GfxState* state)
{
    m_savedStates = std::max(m_savedStates - 1, 0);
    SplashOutputDev::restoreState(state);
}

void RenderGuard::stroke(GfxState* state)
{
    if (charge())
        SplashOutputDev::stroke(state);
}

void RenderGuard::fill(GfxState* state)
{
    if (charge())
        SplashOutputDev::fill(state);
}

void RenderGuard::eoFill(GfxState* state)
{
    if (charge())
        SplashOutputDev::eoFill(state);
}

void RenderGuard::clip(GfxState* state)
{
    if (charge())
        SplashOutputDev::clip(state);
}

void RenderGuard::eoClip(GfxState* state)
{
    if (charge())
        SplashOutputDev::eoClip(state);
}

void RenderGuard::clipToStrokePath(GfxState* state)
{
    if (charge())
        SplashOutputDev::clipToStrokePath(state);
}

bool RenderGuard::tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* catalog, GfxTilingPattern* tPat,
                                    const double* mat, int x0, int y0, int x1, int y1, double xStep, double yStep)
{
    // Splash may hand the tiles back to poppler, which then draws each one as a
    // form: charged by their number either way. A refused fill counts as done.
    const std::int64_t tiles = std::int64_t(std::max(x1 - x0, 0)) * std::max(y1 - y0, 0);
    if (!charge(std::max<std::int64_t>(tiles, 1)))
        return true;
    return SplashOutputDev::tilingPatternFill(state, gfx, catalog, tPat, mat, x0, y0, x1, y1, xStep, yStep);
}

bool RenderGuard::functionShadedFill(GfxState* state, GfxFunctionShading* shading)
{
    return !charge() || SplashOutputDev::functionShadedFill(state, shading);
}

bool RenderGuard::axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax)
{
    return !charge() || SplashOutputDev::axialShadedFill(state, shading, tMin, tMax);
}

bool RenderGuard::radialShadedFill(GfxState* state, GfxRadialShading* shading, double tMin, double tMax)
{
    return !charge() || SplashOutputDev::radialShadedFill(state, shading, tMin, tMax);
}

bool RenderGuard::gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading)
{
    return !charge() || SplashOutputDev::gouraudTriangleShadedFill(state, shading);
}

void RenderGuard::drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                           CharCode code, int nBytes, const Unicode* u, int uLen)
{
    if (charge())
        SplashOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
}

bool RenderGuard::beginType3Char(GfxState* state, double x, double y, double dx, double dy, CharCode code,
                                 const Unicode* u, int uLen)
{
    // true: the glyph counts as drawn already, and poppler skips its procedure.
    return !charge() || SplashOutputDev::beginType3Char(state, x, y, dx, dy, code, u, uLen);
}

void RenderGuard::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                                bool interpolate, bool inlineImg)
{
    // poppler steps over a skipped inline image's data by itself.
    if (chargeImage(state, pixels(width, height)))
        SplashOutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
}

void RenderGuard::setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                           bool invert, bool inlineImg, double* baseMatrix)
{
    const bool draws = chargeImage(state, pixels(width, height));
    m_imageMaskSoftMasks.push_back(draws);
    if (draws)
        SplashOutputDev::setSoftMaskFromImageMask(state, ref, str, width, height, invert, inlineImg, baseMatrix);
}

void RenderGuard::unsetSoftMaskFromImageMask(GfxState* state, double* baseMatrix)
{
    const bool drawn = m_imageMaskSoftMasks.empty() || m_imageMaskSoftMasks.back();
    if (!m_imageMaskSoftMasks.empty())
        m_imageMaskSoftMasks.pop_back();
    if (drawn)
        SplashOutputDev::unsetSoftMaskFromImageMask(state, baseMatrix);
}

void RenderGuard::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                            GfxImageColorMap* colorMap, bool interpolate, const int* maskColors, bool inlineImg)
{
    if (chargeImage(state, pixels(width, height)))
        SplashOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
}

void RenderGuard::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                  GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                                  int maskHeight, bool maskInvert, bool maskInterpolate)
{
    if (chargeImage(state, pixels(width, height) + pixels(maskWidth, maskHeight)))
        SplashOutputDev::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth,
                                         maskHeight, maskInvert, maskInterpolate);
}

void RenderGuard::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                      GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                                      int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate)
{
    if (chargeImage(state, pixels(width, height) + pixels(maskWidth, maskHeight)))
        SplashOutputDev::drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth,
                                             maskHeight, maskColorMap, maskInterpolate);
}

void RenderGuard::beginTransparencyGroup(GfxState* state, const double* bbox, GfxColorSpace* blendingColorSpace,
                                         bool isolated, bool knockout, bool forSoftMask)
{
    // poppler ends every group it begins, so a refused one is begun too, on a
    // box of one point: a bitmap of a pixel or four instead of the page's.
    if (++m_groupDepth > maxGroupDepth)
        refuse(Refusal::TooMuch);
    const double point[4] = {bbox[0], bbox[1], bbox[0], bbox[1]};
    SplashOutputDev::beginTransparencyGroup(state, charge() ? bbox : point, blendingColorSpace, isolated, knockout,
                                            forSoftMask);
}

void RenderGuard::endTransparencyGroup(GfxState* state)
{
    m_groupDepth = std::max(m_groupDepth - 1, 0);
    SplashOutputDev::endTransparencyGroup(state);
}

}  // namespace pdf
