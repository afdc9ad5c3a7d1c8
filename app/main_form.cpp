// SPDX-License-Identifier: MIT
// The main window: its frame, buttons and keys around the tabs of the list of tabs.
#include "app/main_form.h"

#include <memory>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "accessibility/accessibles.h"
#include "accessibility/announcements.h"
#include "accessibility/tab_focus.h"
#include "app/entry_rules.h"
#include "app/tabs/tab_list.h"
#include "images/images.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "texts/declarations.h"
#include "texts/translation.h"

TMainForm* MainForm = nullptr;

extern "C" GResource* main_form_get_resource();

namespace {

const Platform::TFormRegistration kRegistration("TMainForm", main_form_get_resource,
                                                "/velmora/app/main_form.ui");

// Keyboard focus order around the pages; each tab orders its own page.
constexpr Tabs::TFocusChain kFocusChains[] = {
    {"MainFormClient", {"QuitButton", "AboutButton", "PageControl", nullptr}},
};

// Ctrl+Page Down and Ctrl+Page Up switch tabs from anywhere in the window. The tabs' own keys
// work only while the focus is on the tabs or inside a page, not on Quit or About, and a spin
// button takes them for its own ends (its last and first values).
gboolean SwitchTabsByKeys(GtkWidget* window, GdkEventKey* event, gpointer pageControl) {
  if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return FALSE;
  int step = 0;
  if (event->keyval == GDK_KEY_Page_Down || event->keyval == GDK_KEY_KP_Page_Down) step = 1;
  if (event->keyval == GDK_KEY_Page_Up || event->keyval == GDK_KEY_KP_Page_Up) step = -1;
  GtkWidget* pages = GTK_WIDGET(pageControl);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  const bool pagesTakeIt = focus && !GTK_IS_SPIN_BUTTON(focus) &&
                           (focus == pages || gtk_widget_is_ancestor(focus, pages));
  if (step == 0 || pagesTakeIt) return FALSE;
  gboolean switched = FALSE;
  g_signal_emit_by_name(pages, "change-current-page", step, &switched);
  return TRUE;
}

constexpr char kFirstFocusGiven[] = "velmora-first-focus-given";

bool FirstFocusGiven(GtkWidget* window) {
  return g_object_get_data(G_OBJECT(window), kFirstFocusGiven) != nullptr;
}

// Gives the focus to the first control of the page in front, unless the user has put it
// somewhere already.
gboolean FocusFirstInput(gpointer form) {
  auto* mainForm = static_cast<TMainForm*>(form);
  GtkWindow* window = mainForm->Window();
  if (!window || gtk_window_get_focus(window)) return FALSE;
  Accessibility::ReportActiveAgain(window);
  GtkNotebook* pages = mainForm->PageControl;
  GtkWidget* page = gtk_notebook_get_nth_page(pages, gtk_notebook_get_current_page(pages));
  if (page) gtk_widget_child_focus(page, GTK_DIR_TAB_FORWARD);
  return FALSE;
}

// GTK puts the focus on the first control of the window (Quit) when it is shown: it is taken
// back until the window is active, so that the window's activation reaches assistive technology
// before any control's focus.
void UnfocusUntilActive(GtkWidget* window, gpointer) {
  if (!FirstFocusGiven(window)) gtk_window_set_focus(GTK_WINDOW(window), nullptr);
}

// The first activation gives the focus, from an idle moment: by then the toolkit has reported
// the activation itself. A screen reader that has only just met the program takes a moment to
// read that report; a focus given at once can come first and the window's title is never
// spoken, so with assistive technology the focus waits a little (not noticeable at the
// keyboard).
void FocusFirstInputWhenActive(GObject* window, GParamSpec*, gpointer form) {
  if (FirstFocusGiven(GTK_WIDGET(window)) || !gtk_window_is_active(GTK_WINDOW(window))) return;
  g_object_set_data(window, kFirstFocusGiven, GINT_TO_POINTER(1));
  constexpr guint kScreenReaderPauseMs = 300;
  if (Accessibility::Loaded()) {
    g_timeout_add_full(G_PRIORITY_HIGH_IDLE, kScreenReaderPauseMs, FocusFirstInput, form, nullptr);
  } else {
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, FocusFirstInput, form, nullptr);
  }
}

// The results of the tab in front as the window shows them, for copying: each result's text
// with its unit, named by its caption; a result that shows nothing is left out, as a screen
// reader leaves it out.
std::vector<Platform::TCopyable> ShownResults(const TMainForm& form) {
  GtkNotebook* pages = form.PageControl;
  GObject* front = G_OBJECT(gtk_notebook_get_nth_page(pages, gtk_notebook_get_current_page(pages)));
  std::vector<Platform::TCopyable> copyable;
  for (const std::unique_ptr<Tabs::TTabUnit>& tab : form.Tabs()) {
    if (form.Find(tab->Page()) != front) continue;
    for (const TShownResult& shown : tab->Shown()) {
      if (shown.text.empty()) continue;
      copyable.push_back({shown.control, shown.caption,
                          shown.unit.empty() ? shown.text : shown.text + ' ' + shown.unit,
                          shown.row});
    }
  }
  return copyable;
}

const Platform::THandlerBinding kOwnHandlers[] = {
    VELMORA_KEY_HANDLER(TMainForm, EditKeyPress),
    VELMORA_NOTIFY_HANDLER(TMainForm, AboutClick),
    VELMORA_NOTIFY_HANDLER(TMainForm, QuitButtonClick),
};

using Platform::SetText;

}  // namespace

const std::vector<Platform::THandlerBinding>& TMainForm::Handlers() {
  static const std::vector<Platform::THandlerBinding> table =
      HandlerTable(Results::ListOf(kOwnHandlers), Tabs::kTabs);
  return table;
}

TMainForm::TMainForm() : TTabbedForm("TMainForm", "MainForm", Handlers(), Tabs::kTabs) {}

void TMainForm::Loaded() {
  QuitButton = Get<GtkButton>("QuitButton");
  AboutButton = Get<GtkButton>("AboutButton");
  PageControl = Get<GtkNotebook>("PageControl");

  GtkWidget* window = GTK_WIDGET(Window());
  Platform::RestrictFrame(Window(), Platform::TFrameButtons::kMinimiseAndClose);
  Tabs::SetFocusChains(*this, Results::ListOf(kFocusChains));
  g_signal_connect(window, "key-press-event", G_CALLBACK(SwitchTabsByKeys), PageControl);
  for (const std::unique_ptr<Tabs::TTabUnit>& tab : Tabs()) tab->Load(*this);
  Platform::EnableCopying(
      Window(), {[this] { return ShownResults(*this); }, "Copier", "Copier les résultats",
                 [](GtkWidget* focus) { Accessibility::Announce(focus, "Résultats copiés"); }});
  Accessibility::AnnounceCurrentTabOnly(PageControl);
  // The window opens with the focus on the first control of the page in front, never on Quit,
  // where Enter would end the program. It is given once the window is active, so that a screen
  // reader hears the window (its title) before the control.
  g_signal_connect_after(window, "show", G_CALLBACK(UnfocusUntilActive), this);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(FocusFirstInputWhenActive), this);

  // A second copy still builds both windows, but shows nothing and ends when first idle.
  if (!Platform::Application.HoldUniqueInstance("Sorvane"))
    Platform::Application.TerminateWhenIdle();
}

// The pictures at the window's scale, each button's picture at its distance from the caption,
// and what the tabs draw at that scale.
void TMainForm::ScaleChanged() {
  Platform::SetPicture(Get<GtkImage>("QuitButtonImage"), Images::kQuitButtonImage,
                       Images::kQuitButtonImage2x, Scale());
  Platform::SetPicture(Get<GtkImage>("AboutButtonImage"), Images::kAboutButtonImage,
                       Images::kAboutButtonImage2x, Scale());
  Platform::UseImageButtonStyle(QuitButton, Scale());
  Platform::UseImageButtonStyle(AboutButton, Scale());
  for (const std::unique_ptr<Tabs::TTabUnit>& tab : Tabs()) tab->ScaleChanged();
}

void TMainForm::FormCreate() {
  ApplyLanguageCatalogues();
  Translate();
  for (const std::unique_ptr<Tabs::TTabUnit>& tab : Tabs()) tab->Create();
}

void TMainForm::Translate() {
  using namespace Declarations;
  SetText(Window(), Text(kMainFormTitle));
  SetText(AboutButton, Text(kAboutString));
  SetText(QuitButton, Text(kQuitString));
  for (const std::unique_ptr<Tabs::TTabUnit>& tab : Tabs()) tab->Translate();
}

void TMainForm::EditKeyPress(GObject*, char32_t& key) {
  key = EntryRules::FilterKey(key);
}

// The about window is found by its class name: the main window does not depend on its code.
void TMainForm::AboutClick(GObject*) {
  if (Platform::TForm* about = Platform::Application.FindForm("TAboutForm")) about->ShowModal();
}

void TMainForm::QuitButtonClick(GObject*) {
  Platform::Application.Terminate();
}
