#pragma once

#include <string_view>

namespace pdf {

// The operators the walk acts on; every other operator is Other. Looked up once
// per operator read, so the lookup is inline.
enum class Op {
    Other,
    SaveState,           // q
    RestoreState,        // Q
    Concat,              // cm
    BeginText,           // BT
    CharSpacing,         // Tc
    WordSpacing,         // Tw
    HorizontalScale,     // Tz
    Leading,             // TL
    Font,                // Tf
    MoveText,            // Td
    MoveTextSetLeading,  // TD
    TextMatrix,          // Tm
    NextLine,            // T*
    Show,                // Tj
    NextLineShow,        // '
    ShowArray,           // TJ
    Draw,                // Do
    BeginImage,          // BI
};

inline Op operatorOf(std::string_view op)
{
    if (op.size() == 1) {
        switch (op[0]) {
        case 'q': return Op::SaveState;
        case 'Q': return Op::RestoreState;
        case '\'': return Op::NextLineShow;
        default: return Op::Other;
        }
    }
    if (op.size() != 2)
        return Op::Other;
    if (op[0] == 'T') {
        switch (op[1]) {
        case 'c': return Op::CharSpacing;
        case 'w': return Op::WordSpacing;
        case 'z': return Op::HorizontalScale;
        case 'L': return Op::Leading;
        case 'f': return Op::Font;
        case 'd': return Op::MoveText;
        case 'D': return Op::MoveTextSetLeading;
        case 'm': return Op::TextMatrix;
        case '*': return Op::NextLine;
        case 'j': return Op::Show;
        case 'J': return Op::ShowArray;
        default: return Op::Other;
        }
    }
    if (op == "cm")
        return Op::Concat;
    if (op == "BT")
        return Op::BeginText;
    if (op == "Do")
        return Op::Draw;
    if (op == "BI")
        return Op::BeginImage;
    return Op::Other;
}

}  // namespace pdf
