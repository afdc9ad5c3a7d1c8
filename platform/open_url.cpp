// SPDX-License-Identifier: MIT
// Opening a web address in the user's browser, through GIO's default handler.
#include "platform/open_url.h"

#include <gtk/gtk.h>

#include "base/glib_ptr.h"

namespace Platform {

bool OpenURL(const std::string& url) {
  GError* error = nullptr;
  const gboolean started = gtk_show_uri(nullptr, url.c_str(), GDK_CURRENT_TIME, &error);
  const Base::TGlibError owned(error);
  if (owned) g_debug("cannot open %s: %s", url.c_str(), owned->message);
  return started != FALSE;
}

}  // namespace Platform
