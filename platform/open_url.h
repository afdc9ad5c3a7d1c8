// SPDX-License-Identifier: MIT
// Opening a web address in the user's browser.
#pragma once

#include <string>

namespace Platform {

// Starts the user's browser on url without waiting for it. Returns whether one was started.
bool OpenURL(const std::string& url);

}  // namespace Platform
