// SPDX-License-Identifier: MIT
// Time of the four calculator handlers on the real main window (needs a display: run under
// scripts/with-xvfb, or scripts/bench). Each handler well under 20 us is the target; prints
// figures, never fails.
//
// Two figures per handler:
//   <Handler>/input_changes   one input of the tab changes as a user's action would change it
//                             (text set, item picked), which emits the toolkit's signal and runs
//                             the handler through the form's trampoline; the results change,
//                             so the labels are really rewritten. Inputs alternate between two
//                             values.
//   <Handler>/same_inputs     the handler called directly on unchanged inputs: reads, computes,
//                             finds every label already right.
// Layout and drawing that the toolkit later does in its idle handlers are not counted.
// Before them, once: the first switch to each page, from the switch until the page is laid out
// and drawn (target: under 5 ms).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>

#include "about/about_form.h"
#include "app/main_form.h"
#include "app/tabs/led_tab.h"
#include "app/tabs/rail_tab.h"
#include "app/tabs/regulator_tab.h"
#include "app/tabs/scale_tab.h"
#include "platform/application.h"

namespace {

GObject* Control(const char* id) {
  return MainForm->Find(id);
}

void PumpPending() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Lets the toolkit catch up on the layout and drawing queued by the timed changes, every so
// often, so that queues do not grow without bound; not timed.
void CatchUp(benchmark::State& state, std::size_t i) {
  if ((i & 1023) != 0) return;
  state.PauseTiming();
  PumpPending();
  state.ResumeTiming();
}

void SetText(const char* id, const char* text) {
  GObject* control = Control(id);
  GtkEntry* entry = GTK_IS_COMBO_BOX(control) ? GTK_ENTRY(gtk_bin_get_child(GTK_BIN(control)))
                                              : GTK_ENTRY(control);
  gtk_entry_set_text(entry, text);
}

void Pick(const char* id, int index) {
  gtk_combo_box_set_active(GTK_COMBO_BOX(Control(id)), index);
}

// Typed real sizes in metres: two values whose model sizes differ.
constexpr std::array<const char*, 2> kRealSizes = {"12.5", "3.75"};
static_assert(kRealSizes.size() == 2);

void BM_ScaleChange_InputChanges(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    SetText("RealEdit", kRealSizes[i & 1]);
    CatchUp(state, ++i);
  }
  SetText("RealEdit", "");
}
BENCHMARK(BM_ScaleChange_InputChanges)->Name("ScaleChange/input_changes");

void BM_CodeChange_InputChanges(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    Pick("CodeComboBox", (i & 1) ? 3 : 2);
    CatchUp(state, ++i);
  }
  Pick("CodeComboBox", 2);
}
BENCHMARK(BM_CodeChange_InputChanges)->Name("CodeChange/input_changes");

void BM_LedChange_InputChanges(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    Pick("LedColorComboBox", (i & 1) ? 4 : 1);
    CatchUp(state, ++i);
  }
  Pick("LedColorComboBox", 1);
}
BENCHMARK(BM_LedChange_InputChanges)->Name("LedChange/input_changes");

// The supply voltage typed into the editable list: its entry's text changes.
void BM_LedChange_VoltageTyped(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    SetText("LedVoltageComboBox", (i & 1) ? "9" : "12");
    CatchUp(state, ++i);
  }
  SetText("LedVoltageComboBox", "12");
}
BENCHMARK(BM_LedChange_VoltageTyped)->Name("LedChange/voltage_typed");

void BM_RegulChange_InputChanges(benchmark::State& state) {
  SetText("CurrentRegulEdit", "20");
  std::size_t i = 0;
  for (auto _ : state) {
    SetText("VoltageRegulEdit", (i & 1) ? "5" : "12");
    CatchUp(state, ++i);
  }
  SetText("VoltageRegulEdit", "");
  SetText("CurrentRegulEdit", "");
}
BENCHMARK(BM_RegulChange_InputChanges)->Name("RegulChange/input_changes");

template <class TTab, void (TTab::*Handler)(GObject*)>
void BM_SameInputs(benchmark::State& state) {
  SetText("VoltageRegulEdit", "12");
  SetText("CurrentRegulEdit", "20");
  SetText("RealEdit", "12.5");
  std::size_t i = 0;
  for (auto _ : state) {
    (MainForm->Tab<TTab>().*Handler)(nullptr);
    CatchUp(state, ++i);
  }
  SetText("VoltageRegulEdit", "");
  SetText("CurrentRegulEdit", "");
  SetText("RealEdit", "");
}
BENCHMARK(BM_SameInputs<Tabs::TScaleTab, &Tabs::TScaleTab::ScaleChange>)
    ->Name("ScaleChange/same_inputs");
BENCHMARK(BM_SameInputs<Tabs::TRailTab, &Tabs::TRailTab::CodeChange>)
    ->Name("CodeChange/same_inputs");
BENCHMARK(BM_SameInputs<Tabs::TLedTab, &Tabs::TLedTab::LedChange>)->Name("LedChange/same_inputs");
BENCHMARK(BM_SameInputs<Tabs::TRegulatorTab, &Tabs::TRegulatorTab::RegulChange>)
    ->Name("RegulChange/same_inputs");

// Each page switched to for the first time, as a user's click on its tab would, timed until
// the toolkit has nothing left to lay out or draw; then back to the first page.
void PrintFirstSwitches() {
  GtkNotebook* notebook = GTK_NOTEBOOK(Control("PageControl"));
  std::printf("First switch to each page, until laid out and drawn; target: under 5 ms.\n");
  for (int page = 1; page < gtk_notebook_get_n_pages(notebook); ++page) {
    const auto start = std::chrono::steady_clock::now();
    gtk_notebook_set_current_page(notebook, page);
    PumpPending();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf(
        "  %-28s %6.2f ms\n",
        gtk_notebook_get_tab_label_text(notebook, gtk_notebook_get_nth_page(notebook, page)),
        took.count());
  }
  gtk_notebook_set_current_page(notebook, 0);
  PumpPending();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  using Platform::Application;
  Application.SetTitle("Velmora.qz");
  if (!Application.Initialize(&argc, &argv)) return 1;
  Application.CreateForm(MainForm);
  Application.CreateForm(AboutForm);
  MainForm->Show();
  // The window mapped and laid out, as when the user acts on it.
  for (int i = 0; i < 500 && !gtk_widget_get_mapped(GTK_WIDGET(MainForm->Window())); ++i) {
    PumpPending();
    g_usleep(2000);
  }
  PumpPending();
  PrintFirstSwitches();
  std::printf("Handler time on the real main window; target: each well under 20 us.\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Application.DestroyForms();
  return 0;
}
