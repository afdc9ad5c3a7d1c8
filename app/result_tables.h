// SPDX-License-Identifier: MIT
// Each tab's results, described once: where each is shown, what names it, in which group box
// and reading order, which number of its calculator's result it shows and how that number is
// written. The window finds its result controls, writes their texts and tells assistive
// technology about them from these tables alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/result_text.h"
#include "calculators/led.h"
#include "calculators/quantity.h"
#include "calculators/rail_code.h"
#include "calculators/regulator.h"
#include "calculators/scale.h"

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
// result). Results are read in the order of the table.
template <class TResult>
struct TTab {
  const char* page;  // the notebook page that holds the tab
  TList<TPlace> inputs;
  TList<TRow<TResult>> results;
};

extern const TTab<Calculators::TScaleResult> kScaleTab;
extern const TTab<Calculators::TRailResult> kRailTab;
extern const TTab<Calculators::TLedResult> kLedTab;
extern const TTab<Calculators::TRegulatorResult> kRegulatorTab;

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
