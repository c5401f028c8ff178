#pragma once
// Entry of the UI-bound utilities: the navigator key and the file opener.
#include "navigation/navigator_key.h"
#include "utils/zq_file_open.h"
