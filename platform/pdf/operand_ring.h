#pragma once

#include "content_lexer.h"
#include "walk_caps.h"

#include <string>
#include <string_view>
#include <vector>

namespace pdf {

struct Operand {
    ContentLexer::Token kind = ContentLexer::Token::End;
    double number = 0;
    std::string text;
};

// A number or string inside an array operand; a string's bytes lie in the
// ring's array text.
struct ArrayElement {
    bool isString = false;
    double number = 0;
    size_t textStart = 0;
    size_t textLength = 0;
};

// The operands before an operator: the last maxOperands of them, in slots whose
// buffers are reused. An array operand's elements are kept apart: only the last
// array read can be the operand of TJ, and it keeps at most maxArrayElements.
// A dictionary operand is skipped and leaves only its kind. Every operand read
// passes through here, so the accessors are inline.
class OperandRing {
public:
    OperandRing() : m_slots(maxOperands) {}

    void push(ContentLexer::Token kind, double number, std::string_view text)
    {
        // When full, the oldest operand's slot takes the new one.
        Operand& slot = m_slots[(m_first + m_count) % maxOperands];
        if (m_count == maxOperands)
            m_first = (m_first + 1) % maxOperands;
        else
            ++m_count;
        slot.kind = kind;
        slot.number = number;
        if (kind == ContentLexer::Token::Name || kind == ContentLexer::Token::String)
            slot.text.assign(text);  // other kinds carry no text; their slots keep a stale one unread
    }

    void clear()
    {
        m_first = 0;
        m_count = 0;
    }

    // The operand `index` of an operator that takes `count`, counted from the
    // end, as Gfx does; null when there are too few.
    const Operand* at(size_t count, size_t index) const
    {
        return m_count >= count ? &m_slots[(m_first + m_count - count + index) % maxOperands] : nullptr;
    }

    bool number(size_t count, size_t index, double& out) const
    {
        const Operand* operand = at(count, index);
        if (!operand || operand->kind != ContentLexer::Token::Number)
            return false;
        out = operand->number;
        return true;
    }

    const std::string* lastOf(ContentLexer::Token kind) const
    {
        const Operand* operand = at(1, 0);
        return operand && operand->kind == kind ? &operand->text : nullptr;
    }

    // Reads the array whose "[" was just read and pushes it: its strings and
    // numbers are kept, nested arrays and anything else inside are skipped.
    void readArray(ContentLexer& lexer);

    // Moves past the dictionary whose "<<" was just read and pushes it.
    void readDictionary(ContentLexer& lexer);

    bool lastIsArray() const { return lastOf(ContentLexer::Token::ArrayStart) != nullptr; }
    const std::vector<ArrayElement>& arrayElements() const { return m_arrayElements; }
    std::string_view arrayText(const ArrayElement& element) const
    {
        return std::string_view(m_arrayText).substr(element.textStart, element.textLength);
    }

private:
    std::vector<Operand> m_slots;
    size_t m_first = 0;
    size_t m_count = 0;
    std::vector<ArrayElement> m_arrayElements;
    std::string m_arrayText;
};

}  // namespace pdf
