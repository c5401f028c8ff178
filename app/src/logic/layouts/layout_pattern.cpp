#include "layout_pattern.h"

#include <time.h>

namespace Layouts {

namespace {

// Set first, so that a pattern's own options, which PCRE2 reads after these and
// which override them, can only be checked to lower them.
const QString kLimits = QStringLiteral("(*LIMIT_MATCH=%1)(*LIMIT_DEPTH=%2)(*LIMIT_HEAP=%3)")
                            .arg(Pattern::matchLimit)
                            .arg(Pattern::depthLimit)
                            .arg(Pattern::heapLimitKiB);

thread_local MatchBudget* t_budget = nullptr;

// The limit a (*LIMIT_...) start option sets; 0 for another option.
qint64 ourLimit(QStringView option)
{
    if (option == u"LIMIT_MATCH")
        return Pattern::matchLimit;
    if (option == u"LIMIT_DEPTH" || option == u"LIMIT_RECURSION")
        return Pattern::depthLimit;
    if (option == u"LIMIT_HEAP")
        return Pattern::heapLimitKiB;
    return 0;
}

// Refuses the options at the pattern's start that would loosen its bounds. PCRE2
// reads such options, "(*NAME)" or "(*NAME=digits)", only before anything else;
// every one of the leading run is looked at, whatever its name.
void checkStartOptions(const QString& source, const QString& what)
{
    static const QRegularExpression reOption(QStringLiteral("\\(\\*([A-Z_]+)(?:=([0-9]*))?\\)"));
    for (qsizetype at = 0;;) {
        const QRegularExpressionMatch option = reOption.match(source, at, QRegularExpression::NormalMatch,
                                                              QRegularExpression::AnchorAtOffsetMatchOption);
        if (!option.hasMatch())
            return;
        at = option.capturedEnd();
        const QString name = option.captured(1);
        if (name == u"NO_JIT")
            throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure",
                                               "the regular expression of %1 may not begin with (*NO_JIT), which makes "
                                               "matching many times slower")},
                            {what});
        const qint64 limit = ourLimit(name);
        if (limit == 0)
            continue;
        bool ok = false;
        const qint64 value = option.captured(2).toLongLong(&ok);
        if (!ok || value > limit)
            throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure",
                                               "the regular expression of %1 may not raise the matcher's limit: %2 is "
                                               "more than %3")},
                            {what, option.captured(0), QString::number(limit)});
    }
}

}  // namespace

Pattern Pattern::compile(const QString& source, const QString& what)
{
    checkStartOptions(source, what);
    QRegularExpression expression(kLimits + source);
    if (!expression.isValid())
        throw ZQFailure(
            {QT_TRANSLATE_NOOP("ZQFailure", "the regular expression of %1 is not valid: %2 (at character %3)")},
            {what, expression.errorString(), QString::number(expression.patternErrorOffset() - kLimits.size() + 1)});
    return Pattern(std::move(expression));
}

QRegularExpressionMatch Pattern::match(const QString& text) const
{
    MatchBudget::check();
    if (text.size() > maxTextLength)
        return {};
    return m_expression.match(text);
}

namespace {

QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(double(duration.count()) / 1000.0);
}

}  // namespace

MatchBudget::Spent::Spent(std::chrono::milliseconds budget)
    : ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "trying the layout files on this page took longer than %1 seconds")},
                {seconds(budget)})
    , m_budget(budget)
{
}

ZQFailure MatchBudget::Spent::during(const QString& layoutFileName) const
{
    return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure",
                                        "trying the layout files on this page took longer than %1 seconds; the layout "
                                        "%2 was being tried")},
                     {seconds(m_budget), layoutFileName});
}

namespace {

// The processor time this thread has used (Linux and macOS both keep it). Should
// the system refuse the clock, the monotonic wall clock still bounds a page.
std::chrono::nanoseconds threadTime()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

MatchBudget::MatchBudget(std::chrono::milliseconds budget)
    : m_budget(budget)
    , m_start(threadTime())
    , m_outer(std::exchange(t_budget, this))
{
}

MatchBudget::~MatchBudget()
{
    t_budget = m_outer;
}

void MatchBudget::check()
{
    if (t_budget && threadTime() - t_budget->m_start >= t_budget->m_budget)
        throw Spent(t_budget->m_budget);
}

}  // namespace Layouts
