#pragma once

#include <QString>

#include <optional>

// A house number and its addition as Dutch and Belgian addresses write them. One
// rule for the layout files' split = "house_number" and for the review's hint.
namespace HouseNumber {

struct Parts {
    QString number;    // "12"
    QString addition;  // "a", "A", "3", "2", "bus 4"
};

// "12a", "12 A", "12-3", "12/2", "12 bus 4" give "12" and "a", "A", "3", "2",
// "bus 4": a number not starting with 0, then one to three letters, or "-" or "/"
// and up to four digits or letters (the separator left out), or "bus" and a number
// or letter ("bus" kept). Nothing for a number without an addition ("12"), for
// "12 bus" and for anything else.
std::optional<Parts> split(const QString& houseNo);

}  // namespace HouseNumber
