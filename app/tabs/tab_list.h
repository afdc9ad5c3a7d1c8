// SPDX-License-Identifier: MIT
// The main window's tabs.
#pragma once

#include "app/result_tables.h"
#include "app/tabs/tabbed_form.h"

namespace Tabs {

// In the order of the window's pages.
extern const Results::TList<TTabKind> kTabs;

}  // namespace Tabs
