#pragma once

// The window speaks Dutch: its texts and the failures it shows come from the Dutch
// translation that the build compiles into the program (quorvel_nl.qm), and Qt's
// own texts (the file dialog, standard buttons) from Qt's Dutch translation
// (qtbase_nl.qm, installed with Qt's translations). Installed once per process, at
// the first call; only the window calls it, so the console, the logs and the
// command-line tool keep their English.
namespace WindowTranslation {

// Installs both translations; does nothing for one installed already. Returns
// false when either cannot be loaded.
bool ensureInstalled();

}  // namespace WindowTranslation
