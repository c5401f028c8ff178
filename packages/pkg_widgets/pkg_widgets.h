#pragma once
// Entry of the shared widgets.
#include "common/zq_restart_widget.h"
