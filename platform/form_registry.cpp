// SPDX-License-Identifier: MIT
// The form registry: descriptions (and creations) by form class name.
#include "platform/form_registry.h"

#include <cstring>
#include <map>
#include <utility>

#include "base/glib_ptr.h"

namespace Platform {
namespace {

struct TDescriptionSource {
  GResource* (*bundle)();
  std::string path;
  void (*create)();
};

// Function-local so that registrations from any translation unit's static initialisers find
// it constructed.
std::map<std::string, TDescriptionSource>& Registry() {
  static std::map<std::string, TDescriptionSource> registry;
  return registry;
}

}  // namespace

TFormRegistration::TFormRegistration(const char* className, GResource* (*bundle)(),
                                     const char* resourcePath, void (*create)()) {
  // A class name registered again replaces its earlier entry, since the map's assignment
  // overwrites it.
  Registry()[className] = TDescriptionSource{bundle, resourcePath, create};
}

// Returns an empty string when the class is unregistered or its resource path is not in the
// bundle; TForm::Create then aborts through g_error.
std::string FormDescription(const std::string& className) {
  const auto found = Registry().find(className);
  if (found == Registry().end()) return {};
  const Base::TGlibBytes bytes(g_resource_lookup_data(
      found->second.bundle(), found->second.path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return std::string(data, size);
}

bool CreateRegisteredForm(const std::string& className) {
  const auto found = Registry().find(className);
  // False for an unknown class, or for one registered with a null creation function.
  if (found == Registry().end() || !found->second.create) return false;
  found->second.create();
  return true;
}

// Collects every handler="…" attribute value in order of first appearance, without repeats:
// handler="A", then "B", then "A" gives {A, B}. An attribute with no closing quote ends the scan.
std::vector<std::string> HandlerNamesInDescription(const std::string& xml) {
  std::vector<std::string> names;
  static constexpr char kAttribute[] = "handler=\"";
  for (std::size_t at = xml.find(kAttribute); at != std::string::npos;
       at = xml.find(kAttribute, at)) {
    at += std::strlen(kAttribute);
    const std::size_t end = xml.find('"', at);
    if (end == std::string::npos) break;
    std::string name = xml.substr(at, end - at);
    bool seen = false;
    for (const std::string& n : names) seen = seen || n == name;
    if (!seen) names.push_back(std::move(name));
    // The next search starts at the closing quote.
    at = end;
  }
  return names;
}

}  // namespace Platform
