#pragma once

#include "layout.h"
#include "layout_pattern.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <utility>

// A layout file made from slips the operator pointed at ("Leer dit label"): on each
// slip the operator says which line holds which part of the row, and the teacher
// writes the layout as TOML text that LayoutFile::read takes like any other.
//
// The layout generalises from the slips instead of naming line numbers: each part
// is found from a text that stands on the slip whatever the recipient (a label on
// the same line such as "Telefoon:", a heading such as "Verzenden naar:", or the
// postcode line, found by its shape), and only an anchor that finds the part's line
// on every taught slip is used. A part of the address block (name, street, place,
// country) is counted from the postcode line where that holds, because a company
// line or "t.a.v." moves the block below a heading, never its lines among
// themselves. The [match] keywords are the supplier's fixed words: the fixed texts
// at the head of the slip (its name, its title, the heading) that every taught slip
// has. The values are split by the format's own rules (take, pattern, split,
// map, [country]), so a taught layout reads as any hand-written one.
namespace LayoutTeacher {

// The parts of a row that the operator points at, one line each.
enum class Part {
    Name,     // FirstName and Surname: "Jan de Vries"
    Address,  // Street, HouseNo and HouseNoSuffix: "Lindelaan 42b"
    Place,    // Postcode and City: "2517 AK Den Haag"
    Country,  // CountryCode by the country's name: "Nederland"
    Email,
    Mobile,  // MobileNumber
};

// Every part, in the order the operator is offered them.
const QList<Part>& parts();

// One taught slip: its lines and the operator's picks.
struct Slip {
    QString fileName;       // without folders, for the layout's comment
    QStringList lines;      // page 1's line texts
    QMap<Part, int> picks;  // the line, 0-based, that each part stands on
};

struct Lesson {
    QString supplier;              // the layout's name, e.g. "Brakel Tuinmeubelen"
    QMap<QString, QString> fixed;  // column -> a fixed text, e.g. CompanyName -> "Brakel"
    QList<Slip> slips;             // at least one, all of the same supplier
    // The layout's priority: above every layout in use that also takes a taught
    // slip (and read it wrongly), so the new one is tried first (priorityOver).
    int priority = 0;
    QStringList before{};  // the names of those layouts, for the file's comment
};

// The priority and the names for Lesson: one above the highest priority of the
// layouts that take any of the slips (none: 0). Each slip is matched within the
// budget, and a layout not told apart when it is spent counts as taking it.
std::pair<int, QStringList> priorityOver(const QList<Layouts::Layout>& inUse, const QList<Slip>& slips,
                                         std::chrono::milliseconds budget = Layouts::MatchBudget::perPage);

// The layout file's text: TOML with comments naming the supplier, the slips and
// `taughtOn`. A part picked on some slips only, or whose line no anchor finds on
// every slip, is left out with a comment saying why, so the text always reads.
// Throws std::invalid_argument for a lesson without slips or a pick beyond its
// slip's lines.
QString layoutText(const Lesson& lesson, const QDate& taughtOn);

// The parts the layout text leaves out because no anchor finds their line on every
// taught slip (a part picked on some slips only counts too).
QList<Part> unanchoredParts(const Lesson& lesson);

// A file name for the supplier's layout, e.g. "brakel_tuinmeubelen.toml": the name
// in small ASCII letters, digits and "_"; "geleerd.toml" when nothing is left.
QString fileNameFor(const QString& supplier);

// The supplier's name as the slip most likely prints it: the first line that no
// part stands on and that holds no digit; empty when there is none.
QString proposedSupplier(const Slip& slip);

}  // namespace LayoutTeacher
