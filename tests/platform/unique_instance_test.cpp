// SPDX-License-Identifier: MIT
// The display part of the single-instance lock's name: one lock per X server, whatever the
// spelling of its name.
#include "platform/unique_instance.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayKey, NamesTheServerNotTheSpelling) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {":0", "0"},
      {":0.0", "0"},
      {":0.1", "0"},
      {"unix:0", "0"},
      {":12", "12"},
      // The display number as a number.
      {":012", "12"},
      {":00", "0"},
      {"unix:0071.2", "71"},
      {":0000000001", "1"},
      // This machine over TCP: one name for the loopback interface.
      {"localhost:10.0", "localhost_10"},
      {"LocalHost:010", "localhost_10"},
      {"127.0.0.1:10", "localhost_10"},
      {"127.1.2.3:10", "localhost_10"},
      {"::1:10", "localhost_10"},
      {"[::1]:10", "localhost_10"},
      {"127.0.0.1.example.org:10", "127.0.0.1.example.org_10"},
      {"localhost.example.org:10", "localhost.example.org_10"},
      // Another host: its name in lower case.
      {"host.example.org:3", "host.example.org_3"},
      {"Host.Example.ORG:3.1", "host.example.org_3"},
      {"[fe80::1]:5", "_fe80__1__5"},
      {"/tmp/launch-x/org.x:0", "_tmp_launch-x_org.x_0"},
      // Not display names: no guard rather than a lock named after junk.
      {"", ""},
      {"0", ""},
      {":", ""},
      {":x", ""},
      {":1234567890", ""},
      {":0x10", ""},
      {":-1", ""},
      {":+1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Platform::DisplayKey(c.name), c.key);
  }
}

TEST(UniqueInstanceLockPath, OnePrivatePlacePerUserAndDisplay) {
  const std::string path = Platform::UniqueInstanceLockPath("Sorvane", ":7.0");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(path.rfind('/')), "/Sorvane.display-7.lock");
  // The environment's folders never decide the place.
  setenv("XDG_RUNTIME_DIR", "/somewhere", 1);
  setenv("TMPDIR", "/elsewhere", 1);
  EXPECT_EQ(Platform::UniqueInstanceLockPath("Sorvane", "unix:7"), path);
  EXPECT_EQ(Platform::UniqueInstanceLockPath("Sor/vane", ":7"), "");
  EXPECT_EQ(Platform::UniqueInstanceLockPath("Sorvane", "nodisplay"), "");
}

}  // namespace
