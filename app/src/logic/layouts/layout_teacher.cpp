#include "layout_teacher.h"

#include "layout_match.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace LayoutTeacher {

namespace {

// The postcode line by its shape: four digits not starting with 0, a Dutch
// postcode's two capitals if any, then the city's first letter ("2517 AK Den Haag",
// "9000 Gent", "1000 BRUSSEL"), never an order number ("2026-4471").
const QString kPlaceShape = QStringLiteral("^[1-9][0-9]{3}(?: ?[A-Z]{2})?\\s+\\p{L}");
// The postcode of such a line, and what follows it: a Dutch postcode's letters only
// where a space ends them, so "1000 BRUSSEL" gives the Belgian "1000".
const QString kPostcode = QStringLiteral("[1-9][0-9]{3}(?: ?[A-Z]{2}(?=\\s))?");

bool isBlockPart(Part part)
{
    return part == Part::Name || part == Part::Address || part == Part::Place || part == Part::Country;
}

QString partLabel(Part part)
{
    switch (part) {
    case Part::Name: return QStringLiteral("the name");
    case Part::Address: return QStringLiteral("the street and house number");
    case Part::Place: return QStringLiteral("the postcode and city");
    case Part::Country: return QStringLiteral("the country");
    case Part::Email: return QStringLiteral("the e-mail address");
    case Part::Mobile: return QStringLiteral("the mobile number");
    }
    return {};
}

// A text as a regular expression that matches it literally; spaces and colons stay
// as they are, so the file reads.
QString literalPattern(const QString& text)
{
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    QString escaped;
    for (const QChar c : text) {
        if (special.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// A TOML basic string: "...".
QString basicString(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            quoted += c;
    }
    return quoted + u'"';
}

// A regular expression for the file: between single quotes, where backslashes
// stay single, unless it holds a quote or a control character.
QString patternString(const QString& pattern)
{
    const bool literal = std::none_of(pattern.cbegin(), pattern.cend(),
                                      [](QChar c) { return c == u'\'' || c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return literal ? u'\'' + pattern + u'\'' : basicString(pattern);
}

// A text for a comment, which ends at a line break and may hold no control
// character but a tab: those become spaces.
QString commentText(QString text)
{
    for (QChar& c : text) {
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F)
            c = u' ';
    }
    return text;
}

bool hasDigitOrAt(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c == u'@'; });
}

// A line that reads the same on every slip of a supplier, as far as one slip can
// tell: text without digits or "@".
bool isFixedText(const QString& line)
{
    return !line.trimmed().isEmpty() && !hasDigitOrAt(line);
}

// The label a line begins with, before its value: "Telefoon:" of "Telefoon: 06 12",
// "Tel." of "Tel. +31 6 12", "t.a.v." of "t.a.v. Sara Smit" (a label ending in a dot
// is followed by a space, so "sara.smit@x.nl" has none; initials such as "J.P." are
// none either); empty when there is none.
QString labelOf(const QString& line)
{
    static const QRegularExpression reLabel(
        QStringLiteral("^\\s*(?:(\\p{L}[\\p{L}\\- ]{0,30}:)\\s*|(\\p{L}\\.(?:\\p{Ll}\\.){1,4}|\\p{L}{2,12}\\.)\\s+)"
                       "(?=[^\\s:])"));
    const QRegularExpressionMatch m = reLabel.match(line);
    if (!m.hasMatch() || m.capturedEnd(0) >= line.size())
        return {};
    return m.hasCaptured(1) ? m.captured(1) : m.captured(2);
}

// The fixed part of a line for the [match] keywords: the line, its label, or its
// words before the first with a digit ("Pakbon" of "Pakbon 2026-4471").
QString fixedPartOf(const QString& line)
{
    if (isFixedText(line))
        return line.trimmed();
    if (const QString label = labelOf(line); !label.isEmpty())
        return label;
    QStringList words;
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
        if (hasDigitOrAt(word))
            break;
        words << word;
    }
    const QString fixed = words.join(u' ');
    return fixed.size() >= 3 ? fixed : QString();
}

bool isHeading(const QString& line)
{
    return (isFixedText(line) && line.trimmed().endsWith(u':')) || !labelOf(line).isEmpty();
}

struct Anchor {
    QStringList patterns;  // tried in order, as a layout file's list of anchors is
    int offset = 0;        // the part's line minus the anchor's
    int rank = 0;          // the lower the better, before the distance
    QString what;          // for the comment: `the line "Verzenden naar:"`
    bool sameLine() const { return offset == 0 && rank == 0; }
    bool operator==(const Anchor& other) const { return patterns == other.patterns && offset == other.offset; }
    bool isPlace() const { return patterns == QStringList{kPlaceShape}; }
};

// Whether the anchor finds the line as LayoutMatch looks for it: the first of its
// patterns that matches a line gives its first such line.
bool holds(const Anchor& anchor, const QStringList& lines, int line)
{
    const qsizetype searched = std::min(lines.size(), Layouts::LayoutMatch::anchorLines);
    for (const QString& pattern : anchor.patterns) {
        const QRegularExpression re(pattern);
        for (qsizetype i = 0; i < searched; ++i) {
            if (re.match(lines.at(i)).hasMatch())
                return i + anchor.offset == line;
        }
    }
    return false;
}

// Every anchor that finds the part's line on this slip.
QList<Anchor> anchorsOn(const Slip& slip, Part part)
{
    const int line = slip.picks.value(part);
    QList<Anchor> anchors;
    const auto add = [&](const QString& pattern, int offset, int rank, const QString& what) {
        const Anchor anchor{{pattern}, offset, rank, what};
        if (!anchors.contains(anchor) && holds(anchor, slip.lines, line))
            anchors << anchor;
    };
    if (const QString label = labelOf(slip.lines.at(line)); !label.isEmpty())
        add(u'^' + literalPattern(label), 0, 0, u"its own label \"" + label + u'"');
    if (const auto place = slip.picks.constFind(Part::Place); place != slip.picks.cend() && *place != line)
        add(kPlaceShape, line - *place, isBlockPart(part) ? 1 : 2, QStringLiteral("the postcode line"));
    else if (place != slip.picks.cend())
        add(kPlaceShape, 0, 1, QStringLiteral("its shape"));
    if (const auto email = slip.picks.constFind(Part::Email); email != slip.picks.cend())
        add(QStringLiteral("@"), line - *email, 2, QStringLiteral("the line with \"@\""));
    const QList<int> picked = slip.picks.values();
    // An anchor is looked for among the first lines only: a line below them finds
    // nothing, and a page of thousands of lines would cost each of them a search.
    const int searched = int(std::min(slip.lines.size(), Layouts::LayoutMatch::anchorLines));
    for (int i = 0; i < searched; ++i) {
        const QString& text = slip.lines.at(i);
        if (i == line)
            continue;
        if (const QString label = labelOf(text); !label.isEmpty())
            add(u'^' + literalPattern(label), line - i, 2, u"the line \"" + label + u"\u2026\"");
        else if (!picked.contains(i) && isFixedText(text))
            add(u'^' + literalPattern(text) + u'$', line - i, isHeading(text) ? 2 : 3, u"the line \"" + text + u'"');
    }
    return anchors;
}

// Slips that name the part by different labels on its own line ("Mobiel:" on one,
// "Tel." on another that has no "Mobiel:"): the labels as a list, in an order in
// which the first that matches finds the part's line on every slip; nothing when
// a slip has no label there or no order holds.
std::optional<Anchor> labelList(const Lesson& lesson, Part part)
{
    QStringList labels;
    for (const Slip& slip : lesson.slips) {
        const QString label = labelOf(slip.lines.at(slip.picks.value(part)));
        if (label.isEmpty())
            return std::nullopt;
        if (!labels.contains(u'^' + literalPattern(label)))
            labels << u'^' + literalPattern(label);
    }
    if (labels.size() < 2 || labels.size() > 4)  // one is a common anchor already; 4! orders at most
        return std::nullopt;
    std::sort(labels.begin(), labels.end());
    do {
        const Anchor anchor{labels, 0, 0, QStringLiteral("the first of its labels found on the slip")};
        if (std::all_of(lesson.slips.cbegin(), lesson.slips.cend(),
                        [&anchor, part](const Slip& slip) { return holds(anchor, slip.lines, slip.picks.value(part)); }))
            return anchor;
    } while (std::next_permutation(labels.begin(), labels.end()));
    return std::nullopt;
}

// The best anchor that finds the part's line on every slip that has the part;
// nothing when a slip lacks the part or no anchor holds on all.
std::optional<Anchor> anchorOf(const Lesson& lesson, Part part)
{
    if (std::any_of(lesson.slips.cbegin(), lesson.slips.cend(), [part](const Slip& s) { return !s.picks.contains(part); }))
        return std::nullopt;
    QList<Anchor> common = anchorsOn(lesson.slips.first(), part);
    for (qsizetype s = 1; s < lesson.slips.size(); ++s) {
        const QList<Anchor> here = anchorsOn(lesson.slips.at(s), part);
        common.removeIf([&here](const Anchor& a) { return !here.contains(a); });
    }
    if (common.isEmpty())
        return labelList(lesson, part);
    return *std::min_element(common.cbegin(), common.cend(), [](const Anchor& a, const Anchor& b) {
        const auto key = [](const Anchor& x) { return std::tuple(x.rank, std::abs(x.offset), x.offset < 0); };
        return key(a) < key(b);
    });
}

// The labels the part's line begins with on the slips, each once: cut from the line
// before its value is taken, wherever one of them stands there.
QStringList labelsOf(const Lesson& lesson, Part part)
{
    QStringList labels;
    for (const Slip& slip : lesson.slips) {
        const QString label = labelOf(slip.lines.at(slip.picks.value(part)));
        if (!label.isEmpty() && !labels.contains(label))
            labels << label;
    }
    return labels;
}

// The fixed texts at the head of a slip: the lines above its first pick, down to
// the last heading among them (a line between the heading and the recipient may be
// the recipient's company); only the first line when there is no heading.
QStringList headTexts(const Slip& slip)
{
    int first = int(slip.lines.size());
    for (const int line : slip.picks)
        first = std::min(first, line);
    int end = std::min(1, first);
    for (int i = 0; i < first; ++i) {
        if (isHeading(slip.lines.at(i)))
            end = i + 1;
    }
    QStringList texts;
    for (int i = 0; i < end; ++i) {
        const QString fixed = fixedPartOf(slip.lines.at(i));
        if (!fixed.isEmpty() && !texts.contains(fixed))
            texts << fixed;
    }
    return texts;
}

QStringList keywordsOf(const Lesson& lesson)
{
    QStringList keywords = headTexts(lesson.slips.first());
    for (const Slip& slip : lesson.slips) {
        const QStringList texts = headTexts(slip);
        keywords.removeIf([&texts](const QString& k) { return !texts.contains(k); });
    }
    // The supplier's name as the slips print it, in whatever case.
    const QString supplier = lesson.supplier.trimmed();
    if (supplier.isEmpty() || std::any_of(keywords.cbegin(), keywords.cend(), [&supplier](const QString& k) {
            return k.contains(supplier, Qt::CaseInsensitive);
        }))
        return keywords;
    QString printed;
    for (const Slip& slip : lesson.slips) {
        QString here;
        for (const QString& line : slip.lines) {
            if (const qsizetype at = line.indexOf(supplier, 0, Qt::CaseInsensitive); at >= 0) {
                here = line.mid(at, supplier.size());
                break;
            }
        }
        if (here.isEmpty() || (!printed.isEmpty() && here != printed))
            return keywords;
        printed = here;
    }
    return keywords << printed;
}

// The postcode line's shape is a named anchor of [anchors], written once.
const QString kPlaceAnchorName = QStringLiteral("postcode");

QString placeOf(const Anchor& anchor)
{
    QStringList patterns;
    for (const QString& pattern : anchor.patterns)
        patterns << patternString(pattern);
    const QString at = anchor.isPlace() ? QString(u"at = \"" + kPlaceAnchorName + u'"')
        : anchor.patterns.size() == 1   ? QString(u"anchor = " + patterns.first())
                                        : QString(u"anchor = [" + patterns.join(u", ") + u']');
    return at + (anchor.offset ? u", offset = " + QString::number(anchor.offset) : QString());
}

QString lineWord(int count)
{
    return std::abs(count) == 1 ? QStringLiteral("1 line") : QString::number(std::abs(count)) + QStringLiteral(" lines");
}

QString whereComment(Part part, const Anchor& anchor)
{
    const QString where = anchor.offset == 0
        ? QString(u"found by " + anchor.what)
        : lineWord(anchor.offset) + (anchor.offset > 0 ? u" below " : u" above ") + anchor.what;
    QString text = partLabel(part) + u": " + where + u'.';
    text[0] = text.at(0).toUpper();
    return u"# " + commentText(text) + u'\n';
}

// What the country line may say, for CountryCode.
const QString kCountryNames = QStringLiteral(
    "{ \"Nederland\" = \"NL\", \"Netherlands\" = \"NL\", \"Holland\" = \"NL\", \"België\" = \"BE\", \"Belgie\" = \"BE\", "
    "\"Belgique\" = \"BE\", \"Belgium\" = \"BE\", \"Duitsland\" = \"DE\", \"Deutschland\" = \"DE\", "
    "\"Luxemburg\" = \"LU\", \"Luxembourg\" = \"LU\", \"Frankrijk\" = \"FR\", \"France\" = \"FR\" }");

// The [fields] entries of one part, found by the anchor; a label the part's line
// begins with is stripped before its value is taken.
QString fieldLines(Part part, const Anchor& anchor, const QStringList& labels)
{
    QStringList escaped;
    for (const QString& label : labels)
        escaped << literalPattern(label);
    const QString strip = escaped.size() == 1 ? escaped.first() : u"(?:" + escaped.join(u'|') + u')';
    const QString at = placeOf(anchor)
        + (labels.isEmpty() ? QString() : u", strip = " + patternString(u'^' + strip + u"\\s*"));
    const auto entry = [&at](const QString& column, const QString& rest) -> QString {
        return column + u" = { " + at + (rest.isEmpty() ? QString() : u", " + rest) + u" }\n";
    };
    const auto pattern = [](const QString& re) -> QString { return u"pattern = " + patternString(re); };
    const QString required = QStringLiteral("required = true");
    const QString text = whereComment(part, anchor);
    switch (part) {
    case Part::Name:
        return text + entry(QStringLiteral("FirstName"), QStringLiteral("take = \"first_word\""))
            + entry(QStringLiteral("Surname"), QStringLiteral("take = \"all_but_first\", ") + required);
    case Part::Address:
        return text + entry(QStringLiteral("Street"), pattern(QStringLiteral("^(?<value>.+?)\\s+\\d")) + u", " + required)
            + u"# The number's addition (\"42b\", \"7-3\", \"45 bus 2\") goes to HouseNoSuffix.\n"
            + entry(QStringLiteral("HouseNo"),
                    pattern(QStringLiteral("^.+?\\s+(?<value>\\d.*)$")) + u", split = \"house_number\", " + required);
    case Part::Place:
        return text + entry(QStringLiteral("Postcode"), pattern(u"^(?<value>" + kPostcode + u')') + u", " + required)
            + entry(QStringLiteral("City"), pattern(u'^' + kPostcode + u"\\s+(?<value>.+)$") + u", " + required);
    case Part::Country: return text + entry(QStringLiteral("CountryCode"), u"map = " + kCountryNames);
    // The address and the number by their shapes, whatever label stands before them
    // on a slip that was not taught.
    case Part::Email: return text + entry(QStringLiteral("Email"), pattern(QStringLiteral("(?<value>[^\\s:]+@\\S+)")));
    case Part::Mobile:
        return text + entry(QStringLiteral("MobileNumber"), pattern(QStringLiteral("(?<value>\\+?\\d[\\d ()/-]{6,}\\d)")));
    }
    return text;
}

}  // namespace

const QList<Part>& parts()
{
    static const QList<Part> all{Part::Name, Part::Address, Part::Place, Part::Country, Part::Email, Part::Mobile};
    return all;
}

QList<Part> unanchoredParts(const Lesson& lesson)
{
    QList<Part> missing;
    for (const Part part : parts()) {
        const bool picked = std::any_of(lesson.slips.cbegin(), lesson.slips.cend(),
                                        [part](const Slip& s) { return s.picks.contains(part); });
        if (picked && !anchorOf(lesson, part))
            missing << part;
    }
    return missing;
}

QString layoutText(const Lesson& lesson, const QDate& taughtOn)
{
    if (lesson.slips.isEmpty())
        throw std::invalid_argument("a layout is taught from at least one slip");
    QStringList names;
    for (const Slip& slip : lesson.slips) {
        for (const int line : slip.picks) {
            if (line < 0 || line >= slip.lines.size())
                throw std::invalid_argument("a pick lies beyond its slip's lines");
        }
        names << slip.fileName;
    }
    const QString supplier = lesson.supplier.trimmed().isEmpty() ? QStringLiteral("Geleerd label")
                                                                 : lesson.supplier.trimmed();
    QString text;
    text += u"# Packing slips of " + commentText(supplier) + u", taught in the window (\"Leer dit label\") on "
        + taughtOn.toString(QStringLiteral("dd-MM-yyyy")) + u"\n# from " + commentText(names.join(u", ")) + u".\n"
        + u"# Edit it like any layout file, or delete it to forget the layout.\n";
    text += u"name = " + basicString(supplier) + u'\n';
    if (lesson.priority != 0)
        text += u"# Tried before " + commentText(lesson.before.join(u", ")) + u", which also took these slips.\n"
            + u"priority = " + QString::number(lesson.priority) + u'\n';
    text += u"\n[match]\n";
    text += u"# The supplier's fixed words at the head of the slip: slips without them are not its.\n";
    QStringList keywords;
    for (const QString& keyword : keywordsOf(lesson))
        keywords << basicString(keyword);
    text += u"keywords = [" + keywords.join(u", ") + u"]\n";
    QString fields;
    for (auto it = lesson.fixed.cbegin(); it != lesson.fixed.cend(); ++it) {
        if (!it.value().trimmed().isEmpty())
            fields += it.key() + u" = " + basicString(it.value().trimmed()) + u'\n';
    }
    bool countryField = false;
    bool placeAnchor = false;
    for (const Part part : parts()) {
        const std::optional<Anchor> anchor = anchorOf(lesson, part);
        const bool picked = std::any_of(lesson.slips.cbegin(), lesson.slips.cend(),
                                        [part](const Slip& s) { return s.picks.contains(part); });
        if (!anchor) {
            if (picked)
                fields += u"# " + partLabel(part) + u": no text finds its line on every slip; left out.\n";
            continue;
        }
        countryField = countryField || part == Part::Country;
        placeAnchor = placeAnchor || anchor->isPlace();
        fields += fieldLines(part, *anchor, labelsOf(lesson, part));
    }
    if (placeAnchor)
        text += u"\n[anchors]\n# The postcode line, by its shape: four digits, a Dutch postcode's letters, the city.\n"
            + kPlaceAnchorName + u" = " + patternString(kPlaceShape) + u'\n';
    text += u"\n[fields]\n" + fields + u"\n[country]\n";
    if (!countryField)
        text += u"# The country follows from the postcode: \"2517 AK\" is Dutch, \"2000\" Belgian.\n"
                u"from_postcode = true\ndefault = \"NL\"\n";
    text += u"product_codes = { NL = \"3085\", BE = \"6350\" }\n";
    return text;
}

std::pair<int, QStringList> priorityOver(const QList<Layouts::Layout>& inUse, const QList<Slip>& slips,
                                         std::chrono::milliseconds budget)
{
    QList<bool> takes(inUse.size(), false);
    for (const Slip& slip : slips) {
        // One budget for all the layouts on a slip, as the reading has on a page. Once
        // it is spent, the layouts not yet told apart count as taking the slip: the
        // taught layout goes above them and is tried first.
        const Layouts::MatchBudget page(budget);
        for (qsizetype i = 0; i < inUse.size(); ++i) {
            try {
                takes[i] = takes.at(i) || !Layouts::LayoutMatch::refusal(inUse.at(i), slip.fileName, slip.lines);
            } catch (const Layouts::MatchBudget::Spent&) {
                std::fill(takes.begin() + i, takes.end(), true);
                break;
            }
        }
    }
    std::optional<int> highest;
    QStringList names;
    for (qsizetype i = 0; i < inUse.size(); ++i) {
        if (takes.at(i)) {
            highest = std::max(highest.value_or(inUse.at(i).priority), inUse.at(i).priority);
            names << inUse.at(i).name;
        }
    }
    // Layouts of one priority are tried in their files' name order: above is surer.
    return {highest ? std::min(*highest + 1, 10000) : 0, names};
}

QString fileNameFor(const QString& supplier)
{
    QString name;
    for (const QChar c : supplier.normalized(QString::NormalizationForm_KD).toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name += c;
        else if (!c.isMark() && !name.isEmpty() && !name.endsWith(u'_'))
            name += u'_';
    }
    while (name.endsWith(u'_'))
        name.chop(1);
    return (name.isEmpty() ? QStringLiteral("geleerd") : name.left(60)) + QStringLiteral(".toml");
}

QString proposedSupplier(const Slip& slip)
{
    const QList<int> picked = slip.picks.values();
    for (int i = 0; i < slip.lines.size(); ++i) {
        if (!picked.contains(i) && isFixedText(slip.lines.at(i)))
            return slip.lines.at(i).trimmed();
    }
    return {};
}

}  // namespace LayoutTeacher
