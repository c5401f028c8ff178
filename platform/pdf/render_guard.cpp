#include "render_guard.h"

#include "jbig2_extent.h"

#include <poppler/Function.h>
#include <poppler/GfxState.h>
#include <poppler/Dict.h>
#include <poppler/Object.h>

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <optional>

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

template <typename Shading>
std::vector<const Function*> functionsOf(const Shading* shading)
{
    std::vector<const Function*> functions;
    for (int i = 0; i < shading->getNFuncs(); ++i)
        functions.push_back(shading->getFunc(i));
    return functions;
}

// The pieces a dash pattern cuts the path into: its length over the pattern's
// period, in user space, the control points of curves taken as corners (which
// only lengthens it). Zero for a solid line.
double dashPieces(GfxState* state)
{
    double start = 0;
    const std::vector<double>& dash = state->getLineDash(&start);
    double period = 0;
    for (const double piece : dash)
        period += std::abs(piece);
    if (dash.empty() || !(period > 0))
        return 0;
    double length = 0;
    const GfxPath* path = state->getPath();
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* subpath = path->getSubpath(i);
        for (int j = 1; j < subpath->getNumPoints(); ++j)
            length += std::hypot(subpath->getX(j) - subpath->getX(j - 1), subpath->getY(j) - subpath->getY(j - 1));
    }
    const double pieces = length / period * double(dash.size());
    return std::isfinite(pieces) ? pieces : double(maxDrawOperations) + 1;
}

// The /JBIG2Globals of the image's decode parameters (one dictionary, or one
// per filter), as poppler's decoder takes them.
Object jbig2Globals(Dict* image)
{
    if (!image)
        return {};
    const Object parameters = image->lookup("DecodeParms");
    if (parameters.isDict())
        return parameters.dictLookup("JBIG2Globals");
    for (int i = 0; parameters.isArray() && i < parameters.arrayGetLength(); ++i) {
        const Object each = parameters.arrayGet(i);
        if (each.isDict() && each.dictLookup("JBIG2Globals").isStream())
            return each.dictLookup("JBIG2Globals");
    }
    return {};
}

// The bytes the stream gives, or nothing when they are more than `maxBytes`.
std::optional<QByteArray> readAll(Stream* stream, qsizetype maxBytes)
{
    QByteArray bytes;
    unsigned char buffer[16384];
    stream->reset();
    int n = 0;
    while ((n = stream->doGetChars(int(sizeof buffer), buffer)) > 0 && bytes.size() <= maxBytes)
        bytes.append(reinterpret_cast<const char*>(buffer), n);
    stream->close();
    return bytes.size() <= maxBytes ? std::optional(bytes) : std::nullopt;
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

bool RenderGuard::chargeImage(GfxState* state, std::int64_t sourcePixels, Stream* image, Stream* mask, bool inlineImage)
{
    if (!charge())
        return false;
    m_imagePixelsLeft -= sourcePixels;
    if (m_imagePixelsLeft < 0 || devicePixels(state) > double(maxImageDevicePixels))
        refuse(Refusal::TooMuch);
    return m_refusal == Refusal::None && chargeJbig2(image, inlineImage) && (!mask || chargeJbig2(mask, false));
}

bool RenderGuard::chargeJbig2(Stream* image, bool inlineImage)
{
    Stream* filter = image;
    while (filter && filter->getKind() != strJBIG2)
        filter = filter->getNextStream();
    if (!filter)
        return true;
    // Inline data cannot be read twice, once here and once to draw it.
    if (inlineImage) {
        refuse(Refusal::TooMuch);
        return false;
    }
    // The segments are read as poppler reads them: the globals first. Reading
    // the data resets it, as poppler's decoder does again when it draws.
    QByteArray segments;
    const Object globals = jbig2Globals(filter->getDict());
    for (Stream* part : {globals.isStream() ? globals.getStream() : nullptr, filter->getNextStream()}) {
        const std::optional<QByteArray> bytes = part ? readAll(part, maxJbig2Bytes - segments.size()) : QByteArray();
        if (!bytes) {
            refuse(Refusal::TooMuch);
            return false;
        }
        segments += *bytes;
    }
    // One bit a pixel: charged as image pixels of a byte each.
    const Jbig2Extent extent = jbig2Extent(segments);
    m_imagePixelsLeft -= extent.allBitmaps / 8;
    if (extent.unknownRest || extent.largestBitmap / 8 > maxImagePixels || extent.symbols > maxJbig2Symbols
        || m_imagePixelsLeft < 0)
        refuse(Refusal::TooMuch);
    return m_refusal == Refusal::None;
}

bool RenderGuard::shadesCheaply(const std::vector<const Function*>& functions)
{
    // A PostScript function may run any number of operators at each of the
    // page's pixels. Stitched functions are taken as they come: poppler exports
    // nothing that would tell what they stitch.
    return std::none_of(functions.begin(), functions.end(),
                        [](const Function* function) { return function && function->getType() == 4; });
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
    // Splash makes every piece of a dashed line a path of its own first.
    const double pieces = dashPieces(state);
    if (charge(1 + std::int64_t(std::min(pieces, double(maxDrawOperations) + 1))))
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

// A refused fill counts as done; false hands the shading to poppler's own
// subdivision, whose pieces are charged as fills.
bool RenderGuard::functionShadedFill(GfxState* state, GfxFunctionShading* shading)
{
    if (!charge())
        return true;
    return shadesCheaply(functionsOf(shading)) && SplashOutputDev::functionShadedFill(state, shading);
}

bool RenderGuard::axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax)
{
    if (!charge())
        return true;
    return shadesCheaply(functionsOf(shading)) && SplashOutputDev::axialShadedFill(state, shading, tMin, tMax);
}

bool RenderGuard::radialShadedFill(GfxState* state, GfxRadialShading* shading, double tMin, double tMax)
{
    if (!charge())
        return true;
    return shadesCheaply(functionsOf(shading)) && SplashOutputDev::radialShadedFill(state, shading, tMin, tMax);
}

bool RenderGuard::gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading)
{
    return !charge(std::max(shading->getNTriangles(), 1)) || SplashOutputDev::gouraudTriangleShadedFill(state, shading);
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
    if (chargeImage(state, pixels(width, height), str, nullptr, inlineImg))
        SplashOutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
}

void RenderGuard::setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                           bool invert, bool inlineImg, double* baseMatrix)
{
    const bool draws = chargeImage(state, pixels(width, height), str, nullptr, inlineImg);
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
    if (chargeImage(state, pixels(width, height), str, nullptr, inlineImg))
        SplashOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
}

void RenderGuard::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                  GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                                  int maskHeight, bool maskInvert, bool maskInterpolate)
{
    if (chargeImage(state, pixels(width, height) + pixels(maskWidth, maskHeight), str, maskStr))
        SplashOutputDev::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth,
                                         maskHeight, maskInvert, maskInterpolate);
}

void RenderGuard::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                      GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                                      int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate)
{
    if (chargeImage(state, pixels(width, height) + pixels(maskWidth, maskHeight), str, maskStr))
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
