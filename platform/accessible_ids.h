// SPDX-License-Identifier: MIT
// Design names for widgets and for assistive technology.
#pragma once

#include <glib-object.h>

namespace Platform {

// Gives a control of a description its builder id (its design name) as widget name and as
// accessible id. The accessible is named when it is made, which only assistive technology
// asks for; one made already is named at once. Objects that are not widgets are left alone.
void NameWidget(GObject* object);

}  // namespace Platform
