/*
 * Ends a page's walk with the same PdfError whichever cap ran out.
 */
#include "walk_caps.h"

#include "text_line_source.h"

namespace pdf {

void WalkCaps::exceeded()
{
    throw PdfError(tooMuchContent);
}

}  // namespace pdf
