// SPDX-License-Identifier: MIT
// How a tab's results are described, once, in its table: where each is shown, what names it,
// in which group box and reading order, which number of its calculator's result it shows and
// how that number is written. The window finds its result controls, writes their texts and
// tells assistive technology about them from these tables alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <vector>

#include "app/result_text.h"
#include "calculators/quantity.h"

namespace Results {

// A control as a screen reader meets it, by the design names of the controls involved.
struct TPlace {
  const char* control;
  const char* caption;  // whose text names it; nullptr when its own text does (a check box)
  const char* unit;     // the label after it that holds its unit; nullptr when its text does
  const char* group;    // the group box it sits in; nullptr when it sits on the page
  // What names it when no caption shows beside it (the bands' words fill their row); nullptr
  // otherwise.
  const char* name = nullptr;
};

// One result: its place, the number of the calculator's result it shows, and how.
template <class TResult>
struct TRow {
  TPlace place;
  Calculators::TQuantity TResult::*number;
  TTextForm text;
};

// A constant array seen whole.
template <class T>
struct TList {
  const T* first;
  std::size_t count;

  const T* begin() const { return first; }
  const T* end() const { return first + count; }
  std::size_t size() const { return count; }
  const T& operator[](std::size_t i) const { return first[i]; }
};

template <class T, std::size_t N>
constexpr TList<T> ListOf(const T (&items)[N]) {
  return {items, N};
}

// A tab: its inputs and its results. Every input announces the results in its own group box,
// or all of them when it sits on the page; never itself (each scale entry is the other's
// result). Results are read in the order of the table. A tab may have several group boxes,
// and a result may be shown in a label or in an entry. Every other control of its page that
// shows something (a rule, a picture) is named as decoration: a control in none of these
// would be an input nobody reads or a result never written nor spoken.
template <class TResult>
struct TTab {
  const char* page;  // the notebook page that holds the tab
  TList<TPlace> inputs;
  TList<TRow<TResult>> results;
  TList<const char*> decoration;  // {} when there is none
};

// A tab's controls by design name, whatever its calculator's result: to relate, announce and
// check them.
struct TTabPlaces {
  const char* page;
  std::vector<TPlace> inputs;
  std::vector<TPlace> results;  // in reading order
  TList<const char*> decoration;
};

template <class TResult>
TTabPlaces PlacesOf(const TTab<TResult>& tab) {
  TTabPlaces places{tab.page, {tab.inputs.begin(), tab.inputs.end()}, {}, tab.decoration};
  for (const TRow<TResult>& row : tab.results) places.results.push_back(row.place);
  return places;
}

// The text the row's control shows for this result; nullopt when it keeps the text it has.
template <class TResult>
std::optional<std::string> RowText(const TRow<TResult>& row, const TResult& result) {
  return ResultText(row.text, result.*row.number);
}

// Why the row's control shows no figure, where a limit leaves none; "" where it shows one, or
// shows nothing for want of input.
template <class TResult>
std::string RowLimit(const TRow<TResult>& row, const TResult& result) {
  if (RowText(row, result) != std::string(kNoResult)) return "";
  return LimitText(result.*row.number);
}

}  // namespace Results
