// SPDX-License-Identifier: MIT
// What every tab unit does with its table: focus order and announcements.
#include "app/tabs/tab.h"

#include "accessibility/announcements.h"
#include "base/glib_ptr.h"
#include "platform/controls.h"

namespace Tabs {

// For each chain, the named children, skipping null slots, go into a list in array order. The
// handle frees only the list cells when the iteration ends, after SetFocusOrder has used them.
void SetFocusChains(const Platform::TForm& form, Results::TList<TFocusChain> chains) {
  for (const TFocusChain& chain : chains) {
    Base::TGlibList children;
    for (const char* child : chain.children) {
      // The handle releases its cells to g_list_append and adopts the head it returns, which is a
      // new head when the list was empty.
      if (child) children.reset(g_list_append(children.release(), form.Find(child)));
    }
    Platform::SetFocusOrder(GTK_CONTAINER(form.Find(chain.container)), children.get());
  }
}

void AnnounceTab(const Platform::TForm& form, const Results::TTabPlaces& tab) {
  // A null design name gives a null widget, so a place without a caption, unit or group passes
  // null for it.
  auto widget = [&form](const char* id) { return id ? GTK_WIDGET(form.Find(id)) : nullptr; };
  auto captioned = [&widget](const Results::TPlace& place) {
    return Accessibility::TCaptioned{widget(place.control), widget(place.caption),
                                     widget(place.unit), widget(place.group), place.name};
  };
  std::vector<Accessibility::TCaptioned> inputs;
  for (const Results::TPlace& input : tab.inputs) inputs.push_back(captioned(input));
  std::vector<Accessibility::TCaptioned> results;
  for (const Results::TPlace& result : tab.results) results.push_back(captioned(result));
  Accessibility::AnnounceResults(inputs, results);
}

}  // namespace Tabs
