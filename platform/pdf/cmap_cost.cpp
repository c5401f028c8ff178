#include "cmap_cost.h"

#include "pdf_chars.h"
#include "walk_caps.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace pdf {

namespace {

// poppler's costs, in bytes: a mapping kept in the font's code table, a mapping
// to several characters (an entry of its own, a separate allocation and the
// characters), one node of an encoding CMap's lookup tree (256 entries of 16
// bytes), and the walk over one node's entries that each range makes.
constexpr qsizetype tableMappingCost = 4;
constexpr qsizetype stringMappingCost = 48;
constexpr qsizetype vectorCost = 256 * 16;
constexpr qsizetype blockWalkCost = 256;

// The tokens of a character map as poppler's tokenizer cuts them: white space and
// comments apart, "<...>" one token without its white space, "[" and "]" alone,
// anything else up to the next white space or delimiter; at most 255 bytes kept.
class Tokens {
public:
    explicit Tokens(const QByteArray& data) : m_at(data.constData()), m_end(data.constData() + data.size()) {}

    bool next(std::string& token)
    {
        token.clear();
        bool comment = false;
        for (;; ++m_at) {
            if (m_at == m_end)
                return false;
            if (comment)
                comment = *m_at != '\n' && *m_at != '\r';
            else if (*m_at == '%')
                comment = true;
            else if (!PdfChars::isWhite(*m_at))
                break;
        }
        const char first = *m_at++;
        token += first;
        if (first == '(') {
            for (bool escaped = false; m_at != m_end;) {
                const char c = *m_at++;
                keep(token, c);
                if (!escaped && c == ')')
                    break;
                escaped = !escaped && c == '\\';
            }
        } else if (first == '<') {
            while (m_at != m_end) {
                const char c = *m_at++;
                if (!PdfChars::isWhite(c))
                    keep(token, c);
                if (c == '>')
                    break;
            }
        } else if (first != '[' && first != ']') {
            while (m_at != m_end && PdfChars::isRegular(*m_at))
                keep(token, *m_at++);
        }
        return true;
    }

private:
    static void keep(std::string& token, char c)
    {
        if (token.size() < 255)
            token += c;
    }

    const char* m_at;
    const char* m_end;
};

bool isHexToken(const std::string& token)
{
    return token.size() >= 2 && token.front() == '<' && token.back() == '>';
}

// The code a "<...>" token writes, as poppler reads it: false when a character
// is not a hexadecimal digit; wraps past 32 bits as poppler's does.
bool hexCode(const std::string& token, std::uint32_t& code)
{
    if (!isHexToken(token))
        return false;
    code = 0;
    for (size_t i = 1; i + 1 < token.size(); ++i) {
        const int digit = PdfChars::hexValue(token[i]);
        if (digit < 0)
            return false;
        code = (code << 4) | std::uint32_t(digit);
    }
    return true;
}

// What one mapping to the characters of `target` costs.
qsizetype mappingCost(const std::string& target)
{
    const qsizetype digits = qsizetype(target.size()) - 2;
    return digits <= 4 ? tableMappingCost : stringMappingCost + digits;
}

// Charges `count` mappings of `each` bytes.
void chargeMappings(std::uint64_t count, qsizetype each, WalkCaps& caps)
{
    // Capped before multiplying: anything past the cap throws the same way.
    caps.chargeContent(qsizetype(std::min<std::uint64_t>(count, std::uint64_t(maxContentBytes) + 1)) * each);
}

// The lookup-tree nodes an encoding CMap holds, each by the code bytes that lead
// to it.
using Vectors = std::unordered_set<std::uint64_t>;

// poppler's addCIDs: the node path of every 256-code block from start to end.
void addCids(std::uint32_t start, std::uint32_t end, unsigned bytes, Vectors& vectors, WalkCaps& caps)
{
    if (bytes > 4)
        return;
    const std::uint32_t lastBlock = end & 0xffffff00u;
    // poppler's block counter wraps past the last block and never ends.
    if (lastBlock == 0xffffff00u)
        caps.chargeContent(maxContentBytes + 1);
    for (std::uint64_t block = start & 0xffffff00u; block <= lastBlock; block += 0x100) {
        caps.chargeContent(blockWalkCost);
        for (unsigned level = bytes - 1; level >= 1; --level) {
            const std::uint64_t path = (std::uint64_t(bytes - level) << 32) | (block >> (8 * level));
            if (vectors.insert(path).second)
                caps.chargeContent(vectorCost);
        }
    }
}

// The code a cid block's "<...>" token writes, as poppler's sscanf("%x") reads
// it: the leading hexadecimal digits.
std::uint32_t scannedCode(const std::string& token)
{
    std::uint32_t code = 0;
    for (size_t i = 1; i < token.size(); ++i) {
        const int digit = PdfChars::hexValue(token[i]);
        if (digit < 0)
            break;
        code = (code << 4) | std::uint32_t(digit);
    }
    return code;
}

// Whether poppler reads the token as a code of whole bytes, and how many.
bool codeBytes(const std::string& token, unsigned& bytes)
{
    if (token.size() < 4 || token.size() % 2 != 0 || token.front() != '<')
        return false;
    bytes = unsigned(token.size() - 2) / 2;
    return true;
}

void addEncodingRanges(const QByteArray& cmap, Vectors& vectors, WalkCaps& caps)
{
    Tokens tokens(cmap);
    std::string tok1;
    std::string tok2;
    std::string tok3;
    tokens.next(tok1);
    while (tokens.next(tok2)) {
        if (tok2 == "usecmap" || tok1 == "/WMode") {
            tokens.next(tok1);
        } else if (tok2 == "begincidchar") {
            while (tokens.next(tok1) && tok1 != "endcidchar") {
                if (!tokens.next(tok2) || tok2 == "endcidchar")
                    break;
                unsigned bytes = 0;
                if (isHexToken(tok1) && codeBytes(tok1, bytes)) {
                    const std::uint32_t code = scannedCode(tok1);
                    addCids(code, code, bytes, vectors, caps);
                }
            }
            tokens.next(tok1);
        } else if (tok2 == "begincidrange") {
            while (tokens.next(tok1) && tok1 != "endcidrange") {
                if (!tokens.next(tok2) || tok2 == "endcidrange" || !tokens.next(tok3) || tok3 == "endcidrange")
                    break;
                unsigned bytes = 0;
                if (tok2.front() == '<' && tok1.size() == tok2.size() && codeBytes(tok1, bytes))
                    addCids(scannedCode(tok1), scannedCode(tok2), bytes, vectors, caps);
            }
            tokens.next(tok1);
        } else {
            tok1 = tok2;
        }
    }
}

}  // namespace

void chargeToUnicodeMap(const QByteArray& cmap, unsigned maxCode, WalkCaps& caps)
{
    Tokens tokens(cmap);
    std::string tok1;
    std::string tok2;
    std::string tok3;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    tokens.next(tok1);
    while (tokens.next(tok2)) {
        if (tok2 == "usecmap") {
            tokens.next(tok1);
        } else if (tok2 == "beginbfchar" || tok2 == "begincidchar") {
            const std::string end = tok2 == "beginbfchar" ? "endbfchar" : "endcidchar";
            while (tokens.next(tok1) && tok1 != end) {
                if (!tokens.next(tok2) || tok2 == end)
                    break;
                if (hexCode(tok1, first))
                    caps.chargeContent(end == "endbfchar" ? mappingCost(tok2) : tableMappingCost);
            }
            tokens.next(tok1);
        } else if (tok2 == "beginbfrange" || tok2 == "begincidrange") {
            const std::string end = tok2 == "beginbfrange" ? "endbfrange" : "endcidrange";
            while (tokens.next(tok1) && tok1 != end) {
                if (!tokens.next(tok2) || tok2 == end || !tokens.next(tok3) || tok3 == end)
                    break;
                if (!hexCode(tok1, first) || !hexCode(tok2, last))
                    continue;
                first = std::min<std::uint32_t>(first, maxCode);
                last = std::min<std::uint32_t>(last, maxCode);
                const std::uint64_t count = first <= last ? std::uint64_t(last) - first + 1 : 0;
                if (end == "endcidrange") {
                    chargeMappings(count, tableMappingCost, caps);
                } else if (tok3 == "[") {
                    // One mapping an element, as long as the range lasts; the rest
                    // reads as further entries.
                    for (std::uint64_t i = 0; tokens.next(tok1) && i < count && tok1 != "]"; ++i) {
                        if (isHexToken(tok1))
                            caps.chargeContent(mappingCost(tok1));
                    }
                } else if (isHexToken(tok3)) {
                    chargeMappings(count, mappingCost(tok3), caps);
                }
            }
            tokens.next(tok1);
        } else {
            tok1 = tok2;
        }
    }
}

void chargeEncodingCMaps(const QList<QByteArray>& chain, WalkCaps& caps)
{
    Vectors vectors;
    for (auto map = chain.crbegin(); map != chain.crend(); ++map) {
        // A CMap of its own, holding a copy of every node of the one it uses.
        caps.chargeContent(vectorCost * qsizetype(1 + vectors.size()));
        addEncodingRanges(*map, vectors, caps);
    }
}

}  // namespace pdf
