#pragma once

// The window speaks Dutch: its texts and the failures it shows come from the Dutch
// translation that the build compiles into the program (quorvel_nl.qm). Installed
// once per process, at the first call; only the window calls it, so the console,
// the logs and the command-line tool keep their English.
namespace WindowTranslation {

// Installs the translation; does nothing when it is installed already. Returns
// false when the compiled-in translation cannot be loaded.
bool ensureInstalled();

}  // namespace WindowTranslation
