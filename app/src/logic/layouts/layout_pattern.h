#pragma once

#include "errors/zq_failure.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <chrono>

// The regular expressions of layout files and the bounds every match of them keeps,
// so that no pattern, however it backtracks, holds a page up for long:
// - each match may take matchLimit steps of PCRE2's matcher; a pattern's own
//   (*LIMIT_...) options may lower that, never raise it;
// - a text longer than maxTextLength (no label has such a line) is not matched;
// - all the matches of the layouts tried on one page share a MatchBudget.
namespace Layouts {

class Pattern {
public:
    static constexpr int matchLimit = 1000000;
    static constexpr int depthLimit = 1000000;
    static constexpr int heapLimitKiB = 50 * 1024;
    static constexpr qsizetype maxTextLength = 1000;

    // The pattern of the source as a layout file gives it. Throws ZQFailure, the
    // reason about `what` (the key, in quotes), when it does not compile, raises a
    // limit, or switches off PCRE2's compiled matcher with (*NO_JIT).
    static Pattern compile(const QString& source, const QString& what);

    // The match of the text; no match for a text longer than maxTextLength or a
    // match that reaches its limits. Throws MatchBudget::Spent once the budget of
    // the page being matched is spent.
    QRegularExpressionMatch match(const QString& text) const;

    QStringList namedCaptureGroups() const { return m_expression.namedCaptureGroups(); }

private:
    explicit Pattern(QRegularExpression expression) : m_expression(std::move(expression)) {}

    QRegularExpression m_expression;
};

// The time the matches (and keyword searches) of all layouts tried on one page
// may take together, from its making to its end, on this thread. It counts the
// thread's processor time, not the clock on the wall, so that neither a loaded
// machine nor a stopped process spends it. Without one, matches are bounded only
// each by itself.
class MatchBudget {
public:
    static constexpr std::chrono::milliseconds perPage{2000};

    // Thrown by a match, or by the search for a layout's keywords, once the budget
    // is spent.
    class Spent : public ZQFailure {
    public:
        explicit Spent(std::chrono::milliseconds budget);
        // The failure told about a page: the same, naming the layout being tried.
        ZQFailure during(const QString& layoutFileName) const;

    private:
        std::chrono::milliseconds m_budget;
    };

    explicit MatchBudget(std::chrono::milliseconds budget = perPage);
    ~MatchBudget();
    MatchBudget(const MatchBudget&) = delete;
    MatchBudget& operator=(const MatchBudget&) = delete;

    // Throws Spent when the budget of this thread's page is spent.
    static void check();

private:
    std::chrono::milliseconds m_budget;
    std::chrono::nanoseconds m_start;  // the thread's processor time at the making
    MatchBudget* m_outer;
};

}  // namespace Layouts
