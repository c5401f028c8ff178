#pragma once
// Entry of the shared widgets.
#include "common/zq_filled_button.h"
#include "common/zq_focus_ring.h"
#include "common/zq_restart_widget.h"
