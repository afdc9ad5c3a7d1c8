// SPDX-License-Identifier: MIT
// A tab of the main window as one unit: its page, the controls its handlers read, its
// calculator call, its result table and its handlers. The window reaches its tabs only through
// this interface and the list of tabs.
#pragma once

#include <array>
#include <vector>

#include <gtk/gtk.h>

#include "app/result_controls.h"
#include "app/result_tables.h"
#include "platform/form.h"

namespace Tabs {

// Keyboard focus order inside one container of a page, as the tab orders say.
struct TFocusChain {
  const char* container;
  std::array<const char*, 6> children;
};

class TTabUnit {
 public:
  TTabUnit(const TTabUnit&) = delete;
  TTabUnit& operator=(const TTabUnit&) = delete;
  virtual ~TTabUnit() = default;

  // The notebook page that holds the tab, by its design name.
  virtual const char* Page() const = 0;
  // Its inputs, results and decoration, as its table describes them.
  virtual Results::TTabPlaces Places() const = 0;
  // Once the window's description is read: finds the tab's controls and sets up its page
  // beyond the description (focus order, what a screen reader hears).
  virtual void Load(const Platform::TForm& form) = 0;
  // After Load, and again whenever the window's scale changes: what the page draws at the
  // window's scale beyond its description.
  virtual void ScaleChanged() {}
  // Writes the tab's interface texts, as translated.
  virtual void Translate() {}
  // The tab's part of the window's creation: its first results, so that no result shows its
  // design-time text. Tabs run it in the order of the list.
  virtual void Create() = 0;
  // Its results as shown, in reading order.
  virtual std::vector<TShownResult> Shown() const = 0;

 protected:
  TTabUnit() = default;
};

// Sets each container's focus chain, by design names.
void SetFocusChains(const Platform::TForm& form, Results::TList<TFocusChain> chains);

// A tab's inputs and results as a screen reader meets them, from its table: named by their
// captions (and units), each input announcing the results it changes.
void AnnounceTab(const Platform::TForm& form, const Results::TTabPlaces& tab);

// A tab whose calculator gives a TResult: its table, the result controls found from it, and
// the focus order of its page.
template <class TResult>
class TTabOf : public TTabUnit {
 public:
  const char* Page() const final { return table_.page; }
  Results::TTabPlaces Places() const final { return Results::PlacesOf(table_); }
  void Load(const Platform::TForm& form) final {
    results_.Find(form);
    Loaded(form);
    SetFocusChains(form, focusChains_);
    AnnounceTab(form, Places());
  }
  std::vector<TShownResult> Shown() const final { return results_.Shown(); }

 protected:
  TTabOf(const Results::TTab<TResult>& table, Results::TList<TFocusChain> focusChains)
      : table_(table), focusChains_(focusChains), results_(table) {}

  // Finds the tab's own controls and does what its page needs beyond the description.
  virtual void Loaded(const Platform::TForm& form) = 0;

  const TResultControls<TResult>& ResultControls() const { return results_; }

 private:
  const Results::TTab<TResult>& table_;
  Results::TList<TFocusChain> focusChains_;
  TResultControls<TResult> results_;
};

// What the handlers of several tabs read.
inline GtkEntry* ComboEntry(GtkComboBox* combo) {
  return GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo)));
}

inline bool IsTicked(GtkToggleButton* box) {
  return gtk_toggle_button_get_active(box) != FALSE;
}

}  // namespace Tabs
