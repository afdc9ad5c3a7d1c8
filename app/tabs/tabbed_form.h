// SPDX-License-Identifier: MIT
// A form whose pages are tab units, made from a list of tabs; and how a tab's handlers are
// bound by name in the form's description.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/result_tables.h"
#include "app/tabs/tab.h"
#include "platform/form.h"

namespace Tabs {

// One line of a list of tabs: how the tab is made, and the rows it adds to the form's handler
// table.
struct TTabKind {
  std::unique_ptr<TTabUnit> (*make)();
  Results::TList<Platform::THandlerBinding> (*handlers)();
};

template <class T>
std::unique_ptr<TTabUnit> MakeTab() {
  return std::make_unique<T>();
}

// The list's line for tab unit T.
template <class T>
constexpr TTabKind Kind() {
  return {&MakeTab<T>, &T::Handlers};
}

class TTabbedForm : public Platform::TForm {
 public:
  // The tabs, in the order of the list (that of the pages).
  const std::vector<std::unique_ptr<TTabUnit>>& Tabs() const { return tabs_; }

  // The tab of unit T; a form without one is a build fault.
  template <class T>
  T& Tab() const {
    for (const std::unique_ptr<TTabUnit>& tab : tabs_) {
      if (auto* found = dynamic_cast<T*>(tab.get())) return *found;
    }
    g_error("%s has no tab of that kind", ClassName().c_str());
  }

  // A form's handler table: its own rows, then each tab's, in the order of the list.
  static std::vector<Platform::THandlerBinding> HandlerTable(
      Results::TList<Platform::THandlerBinding> own, Results::TList<TTabKind> tabs);

 protected:
  // handlers: the whole table, as HandlerTable makes it; it outlives the form.
  TTabbedForm(std::string className, std::string windowId,
              const std::vector<Platform::THandlerBinding>& handlers,
              Results::TList<TTabKind> tabs);

 private:
  std::vector<std::unique_ptr<TTabUnit>> tabs_;
};

// Calls a tab's handler on the tab of the form that received the signal.
template <class T, void (T::*Method)(GObject*)>
void TabNotifyThunk(Platform::TForm* form, GObject* sender) {
  (static_cast<TTabbedForm*>(form)->Tab<T>().*Method)(sender);
}

}  // namespace Tabs

// clang-format off
#define VELMORA_TAB_HANDLER(Tab, Method) \
  Platform::THandlerBinding { #Method, &Tabs::TabNotifyThunk<Tab, &Tab::Method>, nullptr }
// clang-format on
