// SPDX-License-Identifier: MIT
// The main window's tabs: the one list the window, its handler table, what a screen reader
// hears, copying and the tests take them from. A new tab is its unit and one line here.
#include "app/tabs/tab_list.h"

#include "app/tabs/grade_tab.h"
#include "app/tabs/led_tab.h"
#include "app/tabs/rail_tab.h"
#include "app/tabs/regulator_tab.h"
#include "app/tabs/scale_tab.h"

namespace Tabs {
namespace {

constexpr TTabKind kMainWindowTabs[] = {
    Kind<TScaleTab>(), Kind<TRailTab>(), Kind<TLedTab>(), Kind<TRegulatorTab>(), Kind<TGradeTab>(),
};

}  // namespace

constexpr Results::TList<TTabKind> kTabs = Results::ListOf(kMainWindowTabs);

}  // namespace Tabs
