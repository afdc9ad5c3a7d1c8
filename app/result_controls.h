// SPDX-License-Identifier: MIT
// A tab's result controls, found from its table, and where their texts are written.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "accessibility/announcements.h"
#include "accessibility/captions.h"
#include "app/result_tables.h"
#include "platform/controls.h"
#include "platform/form.h"

// A result as the window shows it: its control, its caption's text, its own text, and its
// unit's text when a label beside it holds the unit ("" otherwise). The caption stands alone,
// as a line of a parts list must: on a tab whose results lie in several group boxes, whose
// captions repeat, a result is captioned with its group's title first ("Régulation de
// tension : Résistance conseillée").
struct TShownResult {
  GtkWidget* control;
  std::string caption;
  std::string text;
  std::string unit;
  std::vector<GtkWidget*> row = {};  // its caption and unit controls, where it has them
};

template <class TResult>
class TResultControls {
 public:
  explicit TResultControls(const Results::TTab<TResult>& tab) : tab_(tab) {}

  const Results::TTab<TResult>& Tab() const { return tab_; }

  // Finds the result controls, their captions and units in the form, once its description is
  // read.
  void Find(const Platform::TForm& form) {
    auto widget = [&form](const char* id) { return id ? GTK_WIDGET(form.Find(id)) : nullptr; };
    rows_.clear();
    for (const Results::TRow<TResult>& row : tab_.results) {
      rows_.push_back({widget(row.place.control), widget(row.place.caption), widget(row.place.unit),
                       widget(row.place.group), row.place.name});
    }
  }

  // The control of the result shown there (null when no row shows one there).
  GtkWidget* Control(const char* id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (std::strcmp(tab_.results[i].place.control, id) == 0) return rows_[i].control;
    }
    return nullptr;
  }

  // Writes the results' texts in reading order; with a group box's name, only those in it.
  void Show(const TResult& result, const char* group = nullptr) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const Results::TRow<TResult>& row = tab_.results[i];
      if (group && (!row.place.group || std::strcmp(group, row.place.group) != 0)) continue;
      const std::optional<std::string> text = Results::RowText(row, result);
      if (!text) continue;
      GtkWidget* control = rows_[i].control;
      if (GTK_IS_ENTRY(control)) {
        Platform::SetText(GTK_ENTRY(control), *text);
      } else {
        Platform::SetText(GTK_LABEL(control), *text);
      }
      Accessibility::SayWhy(control, Results::RowLimit(row, result));
    }
  }

  // Every result as shown, in reading order (to copy a tab's results, say).
  std::vector<TShownResult> Shown() const {
    std::vector<TShownResult> shown;
    const bool groups = std::any_of(rows_.begin(), rows_.end(), [this](const TFound& row) {
      return row.group != rows_.front().group;
    });
    for (const TFound& row : rows_) {
      std::string caption = row.caption ? Accessibility::ShownText(row.caption)
                            : row.name  ? row.name
                                        : "";
      if (groups && row.group) {
        const gchar* title = gtk_frame_get_label(GTK_FRAME(row.group));
        std::string group = title ? title : "";
        // The title's blanks are the frame's spacing, not words.
        group.erase(0, group.find_first_not_of(' '));
        group.erase(group.find_last_not_of(' ') + 1);
        caption = group + " : " + caption;
      }
      std::vector<GtkWidget*> beside;
      for (GtkWidget* widget : {row.caption, row.unit}) {
        if (widget) beside.push_back(widget);
      }
      shown.push_back({row.control, std::move(caption), Accessibility::ShownText(row.control),
                       row.unit ? Accessibility::ShownText(row.unit) : "", std::move(beside)});
    }
    return shown;
  }

 private:
  struct TFound {
    GtkWidget* control;
    GtkWidget* caption;  // null when the result has none
    GtkWidget* unit;     // null when its text carries its unit
    GtkWidget* group;    // null on the page
    const char* name;    // names it when no caption does
  };

  const Results::TTab<TResult>& tab_;
  std::vector<TFound> rows_;  // by row of the table
};
