// SPDX-License-Identifier: MIT
// Opening a web address in the user's browser, through GIO's default handler.
#include "platform/open_url.h"

#include <gtk/gtk.h>

namespace Platform {

bool OpenURL(const std::string& url) {
  GError* error = nullptr;
  const gboolean started = gtk_show_uri(nullptr, url.c_str(), GDK_CURRENT_TIME, &error);
  if (error) {
    g_debug("cannot open %s: %s", url.c_str(), error->message);
    g_error_free(error);
  }
  return started != FALSE;
}

}  // namespace Platform
