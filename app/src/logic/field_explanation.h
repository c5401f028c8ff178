#pragma once

#include <QString>
#include <QStringList>

// Why a file gives what it gives (quorvel-csv --explain): each layout tried, in
// the order the choice tries them, and for the first that did not refuse the file,
// each field with where it came from.
namespace FieldExplanation {

// The lines of text, each ending in a line feed, e.g.
//   layout "Fernhout Textiel" (fernhout.toml): keyword "Afleveradres" not found
//   built-in kv_: the file name does not begin with "kv_"
//   built-in standard: takes it
//     Surname: "Vries" (line 7: "Jan de Vries")
// A layout file's fields are all shown, a required one that came out empty marked
// " [required: missing]"; a failure of the layout that took the file ends the text
// ("  fails: reason").
// fileName has no folders; lines are page 1's.
QString of(const QString& fileName, const QStringList& lines);

}  // namespace FieldExplanation
