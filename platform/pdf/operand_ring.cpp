/*
 * Reads an array or dictionary operand to its matching close and leaves one slot for it in the
 * ring, so the lexer stands behind the whole operand; input that ends early leaves a slot too.
 */
#include "operand_ring.h"

namespace pdf {

void OperandRing::readArray(ContentLexer& lexer)
{
    using Token = ContentLexer::Token;
    m_arrayElements.clear();
    m_arrayText.clear();
    int depth = 1;
    for (Token token = lexer.next(); token != Token::End; token = lexer.next()) {
        if (token == Token::ArrayStart) {
            ++depth;
        } else if (token == Token::ArrayEnd) {
            if (--depth == 0)
                break;
        } else if (depth == 1 && m_arrayElements.size() < maxArrayElements) {
            if (token == Token::Number) {
                m_arrayElements.push_back({false, lexer.number(), 0, 0});
            } else if (token == Token::String) {
                // For [(ab) -5 (c)] the strings get start 0, length 2 and start 2, length 1:
                // offsets, which stay right when m_arrayText reallocates.
                m_arrayElements.push_back({true, 0, m_arrayText.size(), lexer.text().size()});
                m_arrayText += lexer.text();
            }
        }
    }
    push(Token::ArrayStart, 0, {});
}

void OperandRing::readDictionary(ContentLexer& lexer)
{
    using Token = ContentLexer::Token;
    int depth = 1;
    for (Token token = lexer.next(); token != Token::End; token = lexer.next()) {
        if (token == Token::DictStart)
            ++depth;
        else if (token == Token::DictEnd && --depth == 0)
            break;
    }
    push(Token::DictStart, 0, {});
}

}  // namespace pdf
