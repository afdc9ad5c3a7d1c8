// SPDX-License-Identifier: MIT
// A form whose pages are tab units.
#include "app/tabs/tabbed_form.h"

namespace Tabs {

// The form's own rows come first, then each tab's rows in list order. The copy is flat: handler
// names are not compared here.
std::vector<Platform::THandlerBinding> TTabbedForm::HandlerTable(
    Results::TList<Platform::THandlerBinding> own, Results::TList<TTabKind> tabs) {
  std::vector<Platform::THandlerBinding> table(own.begin(), own.end());
  for (const TTabKind& tab : tabs) {
    const Results::TList<Platform::THandlerBinding> rows = tab.handlers();
    table.insert(table.end(), rows.begin(), rows.end());
  }
  return table;
}

TTabbedForm::TTabbedForm(std::string className, std::string windowId,
                         const std::vector<Platform::THandlerBinding>& handlers,
                         Results::TList<TTabKind> tabs)
    : TForm(std::move(className), std::move(windowId), handlers.data(), handlers.size()) {
  // The tabs are made in list order after TForm is built, so Tabs() keeps the page order and
  // Tab<T> returns the first unit of type T.
  for (const TTabKind& tab : tabs) tabs_.push_back(tab.make());
}

}  // namespace Tabs
