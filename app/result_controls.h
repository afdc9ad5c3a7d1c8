// SPDX-License-Identifier: MIT
// A tab's result controls, found from its table, and where their texts are written.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "app/result_tables.h"
#include "platform/controls.h"
#include "platform/form.h"

// A result as the window shows it: its control, its caption's text, its own text, and its
// unit's text when a label beside it holds the unit ("" otherwise).
struct TShownResult {
  GtkWidget* control;
  std::string caption;
  std::string text;
  std::string unit;
};

template <class TResult>
class TResultControls {
 public:
  explicit TResultControls(const Results::TTab<TResult>& tab) : tab_(tab) {}

  const Results::TTab<TResult>& Tab() const { return tab_; }

  // Finds the result controls in the form, once its description is read.
  void Find(const Platform::TForm& form) {
    controls_.clear();
    for (const Results::TRow<TResult>& row : tab_.results) {
      controls_.push_back(GTK_WIDGET(form.Find(row.place.control)));
    }
  }

  // The control of the result shown there (null when no row shows one there).
  GtkWidget* Control(const char* id) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      if (std::strcmp(tab_.results[i].place.control, id) == 0) return controls_[i];
    }
    return nullptr;
  }

  // Writes the results' texts in reading order; with a group box's name, only those in it.
  void Show(const TResult& result, const char* group = nullptr) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      const Results::TRow<TResult>& row = tab_.results[i];
      if (group && (!row.place.group || std::strcmp(group, row.place.group) != 0)) continue;
      if (const std::optional<std::string> text = Results::RowText(row, result)) {
        if (GTK_IS_ENTRY(controls_[i])) {
          Platform::SetText(GTK_ENTRY(controls_[i]), *text);
        } else {
          Platform::SetText(GTK_LABEL(controls_[i]), *text);
        }
      }
    }
  }

  // Every result as shown, in reading order.
  std::vector<TShownResult> Shown(const Platform::TForm& form) const {
    std::vector<TShownResult> shown;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      const Results::TPlace& place = tab_.results[i].place;
      shown.push_back({controls_[i],
                       place.caption ? ShownText(GTK_WIDGET(form.Find(place.caption))) : "",
                       ShownText(controls_[i]),
                       place.unit ? ShownText(GTK_WIDGET(form.Find(place.unit))) : ""});
    }
    return shown;
  }

 private:
  // The text a control shows: a label's, a button's (a radio button as caption) or an entry's.
  static std::string ShownText(GtkWidget* control) {
    const gchar* text = nullptr;
    if (GTK_IS_LABEL(control)) {
      text = gtk_label_get_text(GTK_LABEL(control));
    } else if (GTK_IS_BUTTON(control)) {
      text = gtk_button_get_label(GTK_BUTTON(control));
    } else if (GTK_IS_ENTRY(control)) {
      text = gtk_entry_get_text(GTK_ENTRY(control));
    }
    return text ? text : "";
  }

  const Results::TTab<TResult>& tab_;
  std::vector<GtkWidget*> controls_;  // by row
};
