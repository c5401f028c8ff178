#pragma once

#include "layout_folder.h"

class NoticeBar;

// Tells what reading the user's layout files gave, wherever they are read (at the
// start, after a layout is taught): those left out in a red notice, the warnings
// of those used in one that is not red (the file works, but likely not as its
// writer meant), each the first in Dutch and how many more; all of them on the
// console in English.
void tellOfLayoutFiles(NoticeBar* bar, const Layouts::Loaded& loaded);
