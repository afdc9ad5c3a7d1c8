// SPDX-License-Identifier: MIT
// Owning handles for what GLib hands over: memory to g_free, GObject references, and the few
// other GLib types the program holds. Each releases its object once, on every way out of a
// scope, exceptions included. GLib only: pure units may use it without GTK's include paths.
#pragma once

#include <memory>
#include <string>

#include <glib-object.h>

namespace Base {

// Deleters, as types: a unique_ptr with one of them is the size of a plain pointer.
struct TGFree {
  void operator()(void* memory) const noexcept { g_free(memory); }
};
struct TGStrvFree {
  void operator()(gchar** strings) const noexcept { g_strfreev(strings); }
};
struct TGErrorFree {
  void operator()(GError* error) const noexcept { g_error_free(error); }
};
struct TGBytesUnref {
  void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};
struct TGListFree {
  void operator()(GList* list) const noexcept { g_list_free(list); }
};
struct TGSListFree {
  void operator()(GSList* list) const noexcept { g_slist_free(list); }
};
struct TGMainLoopUnref {
  void operator()(GMainLoop* loop) const noexcept { g_main_loop_unref(loop); }
};
struct TGObjectUnref {
  void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

// Memory GLib allocated, given back with g_free: a text (gchar) or any block.
template <class T>
using TGlibPtr = std::unique_ptr<T, TGFree>;
using TGlibString = TGlibPtr<gchar>;
// A NULL-terminated array of texts (g_strsplit and the like).
using TGlibStrv = std::unique_ptr<gchar*, TGStrvFree>;
using TGlibError = std::unique_ptr<GError, TGErrorFree>;
using TGlibBytes = std::unique_ptr<GBytes, TGBytesUnref>;
// The list cells only; the elements belong to someone else.
using TGlibList = std::unique_ptr<GList, TGListFree>;
using TGlibSList = std::unique_ptr<GSList, TGSListFree>;
using TGlibMainLoop = std::unique_ptr<GMainLoop, TGMainLoopUnref>;

// One reference to a GObject, adopted from a function that returns a new one. Moving hands it
// over; destruction gives it back.
template <class T>
using TObjectRef = std::unique_ptr<T, TGObjectUnref>;

// A g_free'd text as a std::string, freed even when the copy cannot be made; NULL gives "".
inline std::string TakeString(gchar* text) {
  const TGlibString owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace Base
