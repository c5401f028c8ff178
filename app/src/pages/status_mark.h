#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The mark before a file's row. Each status has a shape of its own as well as a
// colour, so that the statuses stay apart without colour (red-green colour
// blindness, a grey print of the screen): a grey ring while waiting, a check in a
// green circle, "!" in an amber triangle, a cross in a red square, a dash in a
// grey circle for a file left out.
namespace StatusMark {

// Side of the mark in device-independent pixels.
constexpr int size = 16;

// status: "pending", "ok", "warning", "error" or "leftout"; any other text gives
// the pending mark.
const QIcon& icon(const QString& status);

// The colour the mark is filled with (for "pending", the ring's). Chosen to stay
// apart for red-green colour blindness: a blue-leaning green, amber, and a red
// darker than the amber; grey for waiting and left out.
QColor colour(const QString& status);

}  // namespace StatusMark
