#include "inline_image.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace pdf {

namespace {

enum class Entry { Other, Width, Height, BitsPerComponent, ColorSpace, ImageMask, Filter };

// Inline images may spell their keys in full or abbreviated.
Entry entryOf(std::string_view key)
{
    if (key == "W" || key == "Width")
        return Entry::Width;
    if (key == "H" || key == "Height")
        return Entry::Height;
    if (key == "BPC" || key == "BitsPerComponent")
        return Entry::BitsPerComponent;
    if (key == "CS" || key == "ColorSpace")
        return Entry::ColorSpace;
    if (key == "IM" || key == "ImageMask")
        return Entry::ImageMask;
    if (key == "F" || key == "Filter")
        return Entry::Filter;
    return Entry::Other;
}

// Components per pixel of a colour space given by name, or of an array whose
// first element is `name`; 0 when unknown (a name from the page's resources).
int componentsOf(std::string_view name, bool inArray)
{
    if (name == "G" || name == "DeviceGray" || (inArray && name == "CalGray"))
        return 1;
    if (name == "RGB" || name == "DeviceRGB" || (inArray && (name == "CalRGB" || name == "Lab")))
        return 3;
    if (name == "CMYK" || name == "DeviceCMYK")
        return 4;
    if (inArray && (name == "I" || name == "Indexed"))
        return 1;
    return 0;
}

bool isWholeAndPositive(double value)
{
    return value >= 1 && value == std::floor(value);
}

struct ImageEntries {
    double width = 0;
    double height = 0;
    double bitsPerComponent = 0;
    int components = 0;
    bool mask = false;
    bool filtered = false;

    void setNumber(Entry entry, double value)
    {
        if (entry == Entry::Width)
            width = value;
        else if (entry == Entry::Height)
            height = value;
        else if (entry == Entry::BitsPerComponent)
            bitsPerComponent = value;
    }

    // A name value, or the first name in an array value.
    void setName(Entry entry, std::string_view name, bool inArray)
    {
        if (entry == Entry::ColorSpace)
            components = componentsOf(name, inArray);
        else if (entry == Entry::Filter)
            filtered = true;
    }

    // The length of the data when unfiltered and fully described. A length too
    // large to be exact is larger than any content the walk accepts.
    std::optional<size_t> dataLength() const
    {
        const double bits = mask ? 1 : bitsPerComponent;
        const int perPixel = mask ? 1 : components;
        if (filtered || perPixel == 0 || !isWholeAndPositive(width) || !isWholeAndPositive(height)
            || !(bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16))
            return std::nullopt;
        const double length = std::ceil(width * perPixel * bits / 8) * height;
        constexpr double exactLimit = 1e15;
        if (length > exactLimit)
            return std::numeric_limits<size_t>::max();
        return size_t(length);
    }
};

}  // namespace

void skipInlineImage(ContentLexer& lexer)
{
    using Token = ContentLexer::Token;
    ImageEntries image;
    Entry entry = Entry::Other;
    bool awaitingValue = false;  // a key was read, its value comes next
    int depth = 0;               // arrays and dictionaries open inside a value
    bool arrayHead = false;      // the next token is the first inside a value's array
    for (Token token = lexer.next(); token != Token::End; token = lexer.next()) {
        if (token == Token::Operator && lexer.text() == "ID") {
            lexer.skipInlineImageData(image.dataLength());
            return;
        }
        if (depth > 0) {
            if (arrayHead && token == Token::Name)
                image.setName(entry, lexer.text(), true);
            arrayHead = false;
            if (token == Token::ArrayStart || token == Token::DictStart)
                ++depth;
            else if (token == Token::ArrayEnd || token == Token::DictEnd)
                --depth;
            continue;
        }
        if (!awaitingValue) {
            if (token == Token::Name) {
                entry = entryOf(lexer.text());
                awaitingValue = true;
            }
            continue;
        }
        awaitingValue = false;
        switch (token) {
        case Token::Number: image.setNumber(entry, lexer.number()); break;
        case Token::Name: image.setName(entry, lexer.text(), false); break;
        case Token::Operator:
            if (entry == Entry::ImageMask)
                image.mask = lexer.text() == "true";
            break;
        case Token::ArrayStart:
            depth = 1;
            arrayHead = true;
            break;
        case Token::DictStart: depth = 1; break;
        case Token::String:
        case Token::ArrayEnd:
        case Token::DictEnd:
        case Token::End: break;
        }
    }
}

}  // namespace pdf
