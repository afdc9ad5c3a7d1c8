// SPDX-License-Identifier: MIT
// Runs the real program as a separate process and reads its windows through AT-SPI.
#include "tests/process/process_harness.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

#include <gio/gio.h>

// The test process's own environment, copied by ChildEnvironment as the base that every child
// starts from.
extern char** environ;

namespace ProcessHarness {

namespace {

using Clock = std::chrono::steady_clock;

// GTK 2's accessibility modules: gail makes accessibles of the widgets, atk-bridge puts them
// on the AT-SPI bus.
constexpr char kGtkModules[] = "gail:atk-bridge";
// Checked with access() before the bus is set up, and written as the Exec line of the registry's
// service file, so that the bus daemon can start it when the registry name is first called.
constexpr char kRegistryDaemon[] = "/usr/libexec/at-spi2-registryd";
// No path given: Spawn runs it through execvpe, which searches PATH.
constexpr char kBusDaemon[] = "dbus-daemon";
// A D-Bus call that gets no answer in this time fails instead of blocking the test.
constexpr int kCallTimeoutMs = 3000;
// A whole reading of a window, or a search for one control, ends after this time.
constexpr int kOperationMs = 10000;
// Bounds the walks over a window, whatever the program shows.
constexpr int kMaxDepth = 40;
// Walk takes one unit from a shared budget for each node it visits, and FindById counts each node
// it pops. A window with more nodes than this is read only in part instead of without end.
constexpr int kMaxNodes = 5000;

// The polling pause used by Reap (2 ms) and WaitUntil (10 ms).
void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The environment of a child: ours, with the changes applied in order.
std::vector<std::string> ChildEnvironment(const std::vector<TVariable>& changes) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) entries.emplace_back(*e);
  // Changes apply in order, and each one first drops every entry that begins with NAME=, so a
  // later change to the same name wins. A nullopt value leaves the variable unset. For example,
  // {LANG, nullopt} strips LANG=fr_FR.UTF-8 and adds nothing.
  for (const TVariable& change : changes) {
    const std::string prefix = change.name + "=";
    for (auto it = entries.begin(); it != entries.end();) {
      // erase returns the next iterator, so the loop moves on by itself only when nothing was
      // erased. The prefix ends in '=', so LANG= matches LANG but not LANGUAGE.
      it = it->compare(0, prefix.size(), prefix) == 0 ? entries.erase(it) : it + 1;
    }
    if (change.value) entries.push_back(prefix + *change.value);
  }
  return entries;
}

// The pointers point into the given strings, so that vector must outlive the result and must not
// be resized. The trailing nullptr ends the array, as execvpe expects.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// An anonymous file for a child's output: read back by the test, gone when closed.
int AnonymousFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/velmora-output.XXXXXX";
  // O_CLOEXEC keeps this descriptor out of other children. Spawn's dup2 onto 1 or 2 gives the
  // intended child a copy without that flag.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  // Once unlinked, only the open descriptor holds the file, so it disappears when the last copy
  // closes. On failure, -1 is returned and ReadAll gives an empty string.
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

// pread from offset 0 reads everything written so far and leaves the file position alone. That
// position is shared with the child's stdout or stderr, so moving it would disturb the child's
// writes. Reading stops at end of file or on any error.
std::string ReadAll(int fd) {
  std::string content;
  if (fd < 0) return content;
  char buffer[4096];
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return content;
}

// Starts argv[0] (searched in PATH) in its own process group, with the given environment and
// working directory; stdin from /dev/null, stdout and stderr to the given descriptors, and
// extraFd (when not -1) as its descriptor 3. The child is killed if the test dies.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment,
            const std::string& workingDirectory, int outFd, int errFd, int extraFd,
            std::string& error) {
  // Built before fork, so the child only uses memory that already exists. argv and environment are
  // parameters taken by value, so these pointers stay valid for the whole call.
  std::vector<char*> args = CStrings(argv);
  std::vector<char*> env = CStrings(environment);
  // Opened before fork, so the child needs only dup2 on it.
  const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Taken before fork so the child can check whether its parent died before PR_SET_PDEATHSIG was
  // set.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    if (nullFd >= 0) ::close(nullFd);
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent had already ended, the death signal would never come and the child would have
    // been reparented, so getppid differs and the child leaves at once.
    if (::getppid() != parent) ::_exit(127);
    if (nullFd >= 0) ::dup2(nullFd, 0);
    // dup2 gives the new descriptor without close-on-exec, so 0–3 survive execvpe while the
    // O_CLOEXEC originals do not.
    if (outFd >= 0) ::dup2(outFd, 1);
    if (errFd >= 0) ::dup2(errFd, 2);
    if (extraFd >= 0) ::dup2(extraFd, 3);
    ::close_range(extraFd >= 0 ? 4 : 3, ~0U, 0);
    // A failed chdir exits with 127, the same status as a program that cannot run. The message
    // goes to the redirected stderr, where Stderr() reads it back.
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) {
      static const char kMessage[] = "harness: cannot enter the working directory\n";
      (void)!::write(2, kMessage, sizeof kMessage - 1);
      ::_exit(127);
    }
    ::execvpe(args[0], args.data(), env.data());
    // Reached only when execvpe fails, for example when the program is not found in PATH.
    static const char kMessage[] = "harness: cannot run the program\n";
    (void)!::write(2, kMessage, sizeof kMessage - 1);
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also here, so that a kill of the group can never miss it
  // The parent no longer needs /dev/null once the child holds its own copy.
  if (nullFd >= 0) ::close(nullFd);
  return pid;
}

// Waits for a child to end; its status as a shell reports it, or nullopt on time-out.
std::optional<int> Reap(pid_t pid, int timeoutMs) {
  // Polls with WNOHANG every 2 ms, so a time-out of 0 checks just once. The status maps as a shell
  // shows it: the exit code, or 128 plus the signal number, so SIGKILL (9) gives 137. Any other
  // status gives -1.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return -1;
    }
    if (r < 0 && errno != EINTR) return -1;  // not our child any more
    if (Clock::now() >= deadline) return std::nullopt;
    SleepMs(2);
  }
}

// Errors from remove are ignored and 0 keeps nftw going, so a tree is removed as far as it can be.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

void RemoveTree(const std::string& path) {
  // FTW_DEPTH visits contents before their directory, so each directory is already empty when it
  // is removed. FTW_PHYS removes a symbolic link itself without following it. An empty path, such
  // as a bus that never made its directory, does nothing.
  if (!path.empty()) ::nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The base comes from baseVariable, or /tmp when that is unset or empty. mkdtemp replaces the six
// X's in place and creates the directory with mode 0700. Throws on failure.
std::string MakeTemporaryDirectory(const char* stem, const char* baseVariable = "TMPDIR") {
  const char* dir = std::getenv(baseVariable);
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/" + stem + ".XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  return pattern;
}

// Creates or truncates, then loops because write may write fewer bytes than asked. EINTR is
// retried, and a write of 0 bytes counts as a failure so the loop cannot spin forever.
void WriteFile(const std::string& path, const std::string& content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("write " + path + ": " + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// Creates the directory at each slash but never the last part of the path. The search starts at
// index 1, so a leading slash does not yield an empty path. Errors are ignored: existing
// directories pass, and a real failure shows when the file is opened. For example,
// /t/x/Languages/a.po makes /t, /t/x and /t/x/Languages.
void MakeParents(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0755);
  }
}

// The private accessibility bus of this test binary: a D-Bus daemon of its own, on which the
// AT-SPI registry is started on demand. Started once, on first use; ended at exit.
class TAccessibilityBus {
 public:
  // A function-local static: the first accessible TProgram starts the bus, and its destructor runs
  // at process exit.
  static TAccessibilityBus& Instance() {
    static TAccessibilityBus bus;
    return bus;
  }

  // When false, Error() gives the reason.
  bool Ready() const { return ready_; }
  const std::string& Address() const { return address_; }
  const std::string& Error() const { return error_; }
  GDBusConnection* Connection() const { return connection_; }

  // The test's connection closes before the daemon is stopped. kill(-pid_) signals the daemon's
  // whole process group, which Spawn set up: SIGTERM first, then SIGKILL if it has not ended
  // within 2 s.
  ~TAccessibilityBus() {
    if (connection_) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    if (pid_ > 0) {
      ::kill(-pid_, SIGTERM);
      if (!Reap(pid_, 2000)) {
        ::kill(-pid_, SIGKILL);
        Reap(pid_, 2000);
      }
    }
    // Removes the socket, configuration, service file and log together.
    RemoveTree(dir_);
  }

 private:
  // A failure is kept in error_ instead of being thrown, so Ready stays false and each accessible
  // TProgram gets the same message.
  TAccessibilityBus() {
    try {
      Start();
    } catch (const std::exception& e) {
      error_ = e.what();
    }
  }

  void Start() {
    if (::access(kRegistryDaemon, X_OK) != 0) {
      throw std::runtime_error(std::string(kRegistryDaemon) + " is missing (package at-spi2-core)");
    }
    // In the private runtime directory that scripts/with-xvfb removes, even after a kill.
    dir_ = MakeTemporaryDirectory("velmora-a11y", "XDG_RUNTIME_DIR");
    // The listening socket inside the private directory. The configuration below points the daemon
    // at it.
    address_ = "unix:path=" + dir_ + "/bus";
    ::mkdir((dir_ + "/services").c_str(), 0755);
    // An activation file: a call with auto-start to org.a11y.atspi.Registry makes the daemon run
    // kRegistryDaemon.
    WriteFile(dir_ + "/services/org.a11y.atspi.Registry.service",
              "[D-BUS Service]\nName=org.a11y.atspi.Registry\nExec=" +
                  std::string(kRegistryDaemon) + "\n");
    // A bus of type accessibility that listens only on that socket, uses EXTERNAL authentication
    // and the service directory above, and whose default policy allows any send, name ownership
    // and eavesdropping.
    WriteFile(dir_ + "/bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n"
              "  <type>accessibility</type>\n"
              "  <listen>" +
                  address_ +
                  "</listen>\n"
                  "  <auth>EXTERNAL</auth>\n"
                  "  <servicedir>" +
                  dir_ +
                  "/services</servicedir>\n"
                  "  <policy context=\"default\">\n"
                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                  "    <allow eavesdrop=\"true\"/>\n"
                  "    <allow own=\"*\"/>\n"
                  "  </policy>\n"
                  "</busconfig>\n");
    // The daemon's stdout and stderr, read back only if it fails to start. If the open fails, log
    // is -1 and Spawn leaves the child the test's own outputs.
    const int log = ::open((dir_ + "/bus.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    int ready[2];
    // --print-address=3 makes the daemon write its address on descriptor 3, which Spawn maps to
    // this pipe's write end.
    if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The registry, started by the daemon, finds the bus through this variable.
    std::string spawnError;
    pid_ = Spawn(
        {kBusDaemon, "--nofork", "--config-file=" + dir_ + "/bus.conf", "--print-address=3"},
        ChildEnvironment({{"AT_SPI_BUS_ADDRESS", address_}}), "", log, log, ready[1], spawnError);
    ::close(ready[1]);
    // The daemon has its copies now, so the test's copy is closed.
    if (log >= 0) ::close(log);
    // Spawn gives -1 when fork fails. A failed exec shows later as no address on the pipe.
    if (pid_ <= 0) {
      ::close(ready[0]);
      throw std::runtime_error("cannot start " + std::string(kBusDaemon) + ": " + spawnError);
    }
    // The daemon prints its address once it listens.
    pollfd waiting{ready[0], POLLIN, 0};
    // Zeroed, and the read takes at most one byte less than its size, so the text always stays
    // terminated.
    char line[512] = {};
    // Waits up to 10 s. The test's write end was closed above, so a daemon that exits gives end of
    // file (n == 0) instead of a hang. A time-out, an error or end of file all give n <= 0.
    const int polled = ::poll(&waiting, 1, 10000);
    const ssize_t n = polled > 0 ? ::read(ready[0], line, sizeof line - 1) : -1;
    ::close(ready[0]);
    // The log explains the failure, for example a refused configuration.
    if (n <= 0) {
      std::string log_text;
      const int logFd = ::open((dir_ + "/bus.log").c_str(), O_RDONLY | O_CLOEXEC);
      log_text = ReadAll(logFd);
      if (logFd >= 0) ::close(logFd);
      throw std::runtime_error("the accessibility bus did not start (package dbus-daemon): " +
                               log_text);
    }
    // The test's own connection to the same bus.
    GError* error = nullptr;
    // MESSAGE_BUS_CONNECTION makes GIO register with the daemon and get a unique name, which the
    // daemon needs before it routes calls to other names.
    connection_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection_) {
      const std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      throw std::runtime_error("cannot connect to the accessibility bus: " + message);
    }
    // Keeps the test process alive if the daemon closes this connection.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    // Set last, so Ready is true only after every step has succeeded.
    ready_ = true;
  }

  // The test's own reference, released in the destructor.
  GDBusConnection* connection_ = nullptr;
  std::string dir_;
  std::string address_;
  std::string error_;
  // The daemon's pid, which is also its process group; -1 until it is spawned.
  pid_t pid_ = -1;
  bool ready_ = false;
};

// ---- AT-SPI over D-Bus ----
// Plain D-Bus calls with a time limit each, without libatspi: its client dispatches incoming
// events inside its own blocking calls and can dead-lock there, and its cache can show an old
// text. Here every reading asks the program itself.

// A remote accessible object: the bus name of its program and its object path.
struct TRef {
  // The unique bus name of the program's connection, as the registry lists it.
  std::string bus;
  std::string path;
};

// AT-SPI state numbers (AtspiStateType).
constexpr unsigned kStateSensitive = 24;
// Bit positions in the state words that HasState splits apart.
constexpr unsigned kStateShowing = 25;
constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
// The root accessible of an application; the registry answers at the same path with the list of
// applications.
constexpr char kRootPath[] = "/org/a11y/atspi/accessible/root";
constexpr char kRegistry[] = "org.a11y.atspi.Registry";

// nullptr when the bus is not ready, and Call then fails at once.
GDBusConnection* Connection() {
  return TAccessibilityBus::Instance().Connection();
}

// The end of the current reading or search: calls after it fail at once, so that a program
// that stops answering costs one call's time-out, not one per control.
Clock::time_point operationDeadline = Clock::time_point::max();

// A scoped limit: it sets the shared deadline kOperationMs ahead and clears it when it ends. Since
// the destructor sets no deadline at all instead of restoring an earlier one, only one may be
// alive at a time.
class TOperation {
 public:
  TOperation() { operationDeadline = Clock::now() + std::chrono::milliseconds(kOperationMs); }
  ~TOperation() { operationDeadline = Clock::time_point::max(); }
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;
};

// One method call; nullptr when it fails or gets no answer in time.
GVariant* Call(const TRef& ref, const char* interface, const char* method, GVariant* parameters,
               const char* replyType, bool autoStart = false) {
  GDBusConnection* connection = Connection();
  const auto now = Clock::now();
  if (!connection || now >= operationDeadline) {
    // Parameters from g_variant_new are floating. Sinking and then dropping the reference frees
    // them, as the call would have consumed them.
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    return nullptr;
  }
  // At most kCallTimeoutMs, and no more than the time left plus 1 ms. For example, 1200 ms left
  // gives 1201. The +1 keeps the limit positive when under a millisecond remains.
  int timeoutMs = kCallTimeoutMs;
  if (operationDeadline != Clock::time_point::max()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(operationDeadline - now).count();
    timeoutMs = static_cast<int>(std::min<long long>(timeoutMs, left + 1));
  }
  GError* error = nullptr;
  // G_VARIANT_TYPE(replyType) makes GIO reject a reply of any other type, giving nullptr.
  // NO_AUTO_START means a call to a name no one owns fails at once instead of starting a service.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, ref.bus.c_str(), ref.path.c_str(), interface, method, parameters,
      G_VARIANT_TYPE(replyType),
      autoStart ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr,
      &error);
  // A program that timed out once is not asked again in this operation.
  if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    operationDeadline = Clock::now();
  }
  g_clear_error(&error);
  // The caller owns the reply; callers here wrap it in TVariant.
  return reply;
}

// Owns one reference to a possibly null value and drops it at the end of the scope.
struct TVariant {
  GVariant* value;
  explicit TVariant(GVariant* v) : value(v) {}
  ~TVariant() {
    if (value) g_variant_unref(value);
  }
  TVariant(const TVariant&) = delete;
  TVariant& operator=(const TVariant&) = delete;
  explicit operator bool() const { return value != nullptr; }
};

// &s and &o borrow strings from the array; they are copied into TRef while the array is still
// alive.
std::vector<TRef> RefsIn(GVariant* array) {
  std::vector<TRef> refs;
  GVariantIter iter;
  g_variant_iter_init(&iter, array);
  const gchar* bus = nullptr;
  const gchar* path = nullptr;
  while (g_variant_iter_next(&iter, "(&s&o)", &bus, &path)) refs.push_back({bus, path});
  return refs;
}

// Empty on any failure, so a node that stops answering is seen as a leaf.
std::vector<TRef> Children(const TRef& ref) {
  TVariant reply(Call(ref, kAccessible, "GetChildren", nullptr, "(a(so))"));
  if (!reply) return {};
  TVariant array(g_variant_get_child_value(reply.value, 0));
  return RefsIn(array.value);
}

// Properties.Get replies with a boxed variant, which is unwrapped here. A non-string value, a
// failed call and an empty value all give an empty string.
std::string StringProperty(const TRef& ref, const char* name) {
  TVariant reply(Call(ref, "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", kAccessible, name), "(v)"));
  if (!reply) return {};
  TVariant boxed(g_variant_get_child_value(reply.value, 0));
  TVariant value(g_variant_get_variant(boxed.value));
  return g_variant_is_of_type(value.value, G_VARIANT_TYPE_STRING)
             ? g_variant_get_string(value.value, nullptr)
             : std::string();
}

std::string StringReply(const TRef& ref, const char* interface, const char* method,
                        GVariant* parameters = nullptr) {
  TVariant reply(Call(ref, interface, method, parameters, "(s)"));
  if (!reply) return {};
  const gchar* text = nullptr;
  g_variant_get(reply.value, "(&s)", &text);
  return text ? text : "";
}

// Nodes with an empty id are skipped by Walk and never match in FindById.
std::string IdOf(const TRef& ref) {
  return StringProperty(ref, "AccessibleId");
}
std::string NameOf(const TRef& ref) {
  return StringProperty(ref, "Name");
}
std::string RoleOf(const TRef& ref) {
  return StringReply(ref, kAccessible, "GetRoleName");
}

// States come as 32-bit words, with state n at bit n % 32 of word n / 32, so showing (25) is bit
// 25 of word 0. A missing word or a failed call reads as unset.
bool HasState(const TRef& ref, unsigned state) {
  TVariant reply(Call(ref, kAccessible, "GetState", nullptr, "(au)"));
  if (!reply) return false;
  TVariant words(g_variant_get_child_value(reply.value, 0));
  const std::size_t word = state / 32;
  if (word >= g_variant_n_children(words.value)) return false;
  guint32 bits = 0;
  g_variant_get_child(words.value, word, "u", &bits);
  return (bits >> (state % 32)) & 1u;
}

bool HasInterface(const TRef& ref, const char* interface) {
  TVariant reply(Call(ref, kAccessible, "GetInterfaces", nullptr, "(as)"));
  if (!reply) return false;
  TVariant names(g_variant_get_child_value(reply.value, 0));
  for (std::size_t i = 0, n = g_variant_n_children(names.value); i < n; ++i) {
    const gchar* name = nullptr;
    g_variant_get_child(names.value, i, "&s", &name);
    if (name && std::strcmp(name, interface) == 0) return true;
  }
  return false;
}

// A drop-down list's items are the entries of its popup menu, its child of role menu; the
// selected one is the list's selected child.
void ReadItems(const TRef& combo, const std::vector<TRef>& children, TAccessible& into) {
  // Only the first child with role menu is read.
  for (const TRef& child : children) {
    if (RoleOf(child) != "menu") continue;
    for (const TRef& item : Children(child)) into.items.push_back(NameOf(item));
    break;
  }
  // Asks for selected child 0. When nothing is selected the answer is the null object path, and
  // selected is left as it was.
  TVariant chosen(Call(combo, "org.a11y.atspi.Selection", "GetSelectedChild",
                       g_variant_new("(i)", 0), "((so))"));
  if (!chosen) return;
  TVariant pair(g_variant_get_child_value(chosen.value, 0));
  const gchar* bus = nullptr;
  const gchar* path = nullptr;
  g_variant_get(pair.value, "(&s&o)", &bus, &path);
  if (!path || std::strcmp(path, "/org/a11y/atspi/null") == 0) return;
  // The position of the selected child within its own parent.
  TVariant index(Call({bus, path}, kAccessible, "GetIndexInParent", nullptr, "(i)"));
  if (index) g_variant_get(index.value, "(i)", &into.selected);
}

// Only nodes with a non-empty AccessibleId enter the snapshot, keyed by that id, so a repeated id
// writes into the same entry.
void Walk(const TRef& node, TSnapshot& snapshot, int depth, int& budget) {
  // One budget is shared by the whole walk and counts every visited node, whether it has an id or
  // not.
  if (depth > kMaxDepth || --budget < 0) return;
  const std::string id = IdOf(node);
  // Fetched before the node's own fields, so ReadItems can reuse them.
  const std::vector<TRef> children = Children(node);
  bool combo = false;
  if (!id.empty()) {
    TAccessible& control = snapshot.controls[id];
    control.id = id;
    control.role = RoleOf(node);
    control.name = NameOf(node);
    // Offsets 0 and -1 ask for the whole text.
    if (HasInterface(node, "org.a11y.atspi.Text")) {
      TVariant text(
          Call(node, "org.a11y.atspi.Text", "GetText", g_variant_new("(ii)", 0, -1), "(s)"));
      const gchar* value = nullptr;
      if (text) g_variant_get(text.value, "(&s)", &value);
      control.text = value ? value : "";
    }
    control.showing = HasState(node, kStateShowing);
    control.sensitive = HasState(node, kStateSensitive);
    // Only showing controls get screen extents; others keep their default coordinates.
    if (control.showing && HasInterface(node, "org.a11y.atspi.Component")) {
      // On the screen (coordinate type 0).
      TVariant box(Call(node, "org.a11y.atspi.Component", "GetExtents", g_variant_new("(u)", 0u),
                        "((iiii))"));
      if (box) {
        g_variant_get(box.value, "((iiii))", &control.x, &control.y, &control.width,
                      &control.height);
      }
    }
    combo = control.role == "combo box";
    if (combo) ReadItems(node, children, control);
  }
  for (const TRef& child : children) {
    // The items of a list were read with the list.
    if (combo && RoleOf(child) == "menu") continue;
    Walk(child, snapshot, depth + 1, budget);
  }
}

// The first node below root (itself included) whose id is id, searched depth first.
std::optional<TRef> FindById(const TRef& root, const std::string& id) {
  // Children are pushed in reverse so the first child is popped first, which matches a recursive
  // preorder. The budget limits the number of popped nodes.
  std::vector<TRef> pending{root};
  for (int budget = kMaxNodes; !pending.empty() && budget > 0; --budget) {
    const TRef node = pending.back();
    pending.pop_back();
    if (IdOf(node) == id) return node;
    std::vector<TRef> children = Children(node);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return std::nullopt;
}

}  // namespace

// Checks the condition before each deadline test, so it runs at least once even with a time-out of
// 0. Polls every 10 ms and returns true as soon as the condition holds.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    SleepMs(10);
  }
}

// ---- TSnapshot ----

std::string TSnapshot::Name(const std::string& id) const {
  // A missing control gives "<no id>", so a failed comparison names the missing id.
  const auto it = controls.find(id);
  return it == controls.end() ? "<no " + id + ">" : it->second.name;
}

std::string TSnapshot::Text(const std::string& id) const {
  const auto it = controls.find(id);
  return it == controls.end() ? "<no " + id + ">" : it->second.text;
}

std::vector<std::string> TSnapshot::Items(const std::string& id) const {
  const auto it = controls.find(id);
  // A missing control gives a single "<no id>" item instead of an empty list, so it is never taken
  // for a list without items.
  return it == controls.end() ? std::vector<std::string>{"<no " + id + ">"} : it->second.items;
}

int TSnapshot::Selected(const std::string& id) const {
  const auto it = controls.find(id);
  // -2 marks a missing control.
  return it == controls.end() ? -2 : it->second.selected;
}

// ---- TTemporaryDirectory ----

TTemporaryDirectory::TTemporaryDirectory() : path_(MakeTemporaryDirectory("velmora-test")) {}

// Removes the whole tree, including everything written into it.
TTemporaryDirectory::~TTemporaryDirectory() {
  RemoveTree(path_);
}

void TTemporaryDirectory::Write(const std::string& relative, const std::string& content) const {
  const std::string path = *this / relative;
  // Creates missing parents first, so nested paths like Languages/x.po work in a fresh directory.
  MakeParents(path);
  WriteFile(path, content);
}

void TTemporaryDirectory::MakeDirectory(const std::string& relative) const {
  const std::string path = *this / relative;
  MakeParents(path);
  // EEXIST is accepted, so repeated calls succeed.
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    throw std::runtime_error("mkdir " + path + ": " + std::strerror(errno));
  }
}

void TTemporaryDirectory::MakeFifo(const std::string& relative) const {
  const std::string path = *this / relative;
  MakeParents(path);
  // Unlike MakeDirectory, an existing path is an error.
  if (::mkfifo(path.c_str(), 0644) != 0) {
    throw std::runtime_error("mkfifo " + path + ": " + std::strerror(errno));
  }
}

void TTemporaryDirectory::Remove(const std::string& relative) const {
  RemoveTree(*this / relative);
}

// ---- TProgram ----

TProgram::TProgram(const TLaunch& launch) : accessible_(launch.accessible) {
  // The accessibility changes come first and the launch's own after, so a test setting the same
  // name wins. Removing NO_AT_BRIDGE lets atk-bridge load. Without a ready bus it returns before
  // spawning, with error_ set.
  std::vector<TVariable> changes;
  if (accessible_) {
    TAccessibilityBus& bus = TAccessibilityBus::Instance();
    if (!bus.Ready()) {
      error_ = bus.Error();
      return;
    }
    changes = {{"GTK_MODULES", std::string(kGtkModules)},
               {"AT_SPI_BUS_ADDRESS", bus.Address()},
               {"NO_AT_BRIDGE", std::nullopt}};
  }
  changes.insert(changes.end(), launch.environment.begin(), launch.environment.end());
  // Kept open for the object's whole life, so output can be read at any time, even after exit.
  stdoutFd_ = AnonymousFile();
  stderrFd_ = AnonymousFile();
  std::vector<std::string> argv{launch.program};
  argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
  // With -1 as extraFd, the child closes every descriptor from 3 up.
  pid_ = Spawn(argv, ChildEnvironment(changes), launch.workingDirectory, stdoutFd_, stderrFd_, -1,
               error_);
}

// Kills and reaps before closing, so no child outlives its object; output cannot be read after
// this.
TProgram::~TProgram() {
  Kill();
  if (stdoutFd_ >= 0) ::close(stdoutFd_);
  if (stderrFd_ >= 0) ::close(stderrFd_);
}

// A pid can be reaped only once, so the status is cached when it is seen. A Reap with 0 checks
// without waiting.
bool TProgram::Running() {
  if (pid_ <= 0 || status_) return false;
  status_ = Reap(pid_, 0);
  return !status_;
}

// A time-out leaves status_ empty, so a later call waits again.
std::optional<int> TProgram::WaitForExit(int timeoutMs) {
  if (pid_ <= 0) return std::nullopt;
  if (!status_) status_ = Reap(pid_, timeoutMs);
  return status_;
}

// Kills the group and the pid itself, so the child is reached even if it has left its group. Then
// it reaps for up to 5 s.
void TProgram::Kill() {
  if (pid_ <= 0 || status_) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  status_ = Reap(pid_, 5000);
}

// Rereads the whole file each time, so the result includes everything written so far.
std::string TProgram::Stdout() const {
  return ReadAll(stdoutFd_);
}
std::string TProgram::Stderr() const {
  return ReadAll(stderrFd_);
}

// Cached after the first match. The registry's children are each application's root. Each one is
// matched by asking the bus daemon for the process id behind its unique name. Fails until the
// program has registered.
bool TProgram::FindApplication() {
  if (!applicationBus_.empty()) return true;
  // The registry lists every program on the bus; it is started on the first call.
  TVariant reply(
      Call({kRegistry, kRootPath}, kAccessible, "GetChildren", nullptr, "(a(so))", true));
  if (!reply) return false;
  TVariant array(g_variant_get_child_value(reply.value, 0));
  for (const TRef& app : RefsIn(array.value)) {
    // This goes to the bus daemon itself, which knows the peer process of every connection.
    TVariant pid(Call({"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                      "GetConnectionUnixProcessID", g_variant_new("(s)", app.bus.c_str()), "(u)"));
    guint32 value = 0;
    if (pid) g_variant_get(pid.value, "(u)", &value);
    if (static_cast<pid_t>(value) == pid_) {
      applicationBus_ = app.bus;
      return true;
    }
  }
  return false;
}

// The object path of a top-level accessible with this id that is showing, or empty. The operation
// started here also bounds FindApplication's calls.
std::string TProgram::FindWindow(const std::string& windowId) {
  if (!accessible_ || !Running()) return {};
  TOperation operation;
  if (!FindApplication()) return {};
  for (const TRef& window : Children({applicationBus_, kRootPath})) {
    if (IdOf(window) == windowId && HasState(window, kStateShowing)) return window.path;
  }
  return {};
}

// Stops early when the program ends, and then gives false even if the window was seen in that same
// check.
bool TProgram::WaitForWindow(const std::string& windowId, int timeoutMs) {
  bool ended = false;
  const bool found = WaitUntil(
      [&] {
        const bool shown = !FindWindow(windowId).empty();
        ended = !Running();
        return shown || ended;
      },
      timeoutMs);
  return found && !ended;
}

// Also true once the program has ended, since FindWindow is then empty.
bool TProgram::WaitForWindowGone(const std::string& windowId, int timeoutMs) {
  return WaitUntil([&] { return FindWindow(windowId).empty(); }, timeoutMs);
}

// FindWindow's operation has ended before this one starts, so the walk gets the full kOperationMs.
// A missing window gives an empty snapshot.
TSnapshot TProgram::Read(const std::string& windowId) {
  TSnapshot snapshot;
  const std::string window = FindWindow(windowId);
  if (window.empty()) return snapshot;
  TOperation operation;
  int budget = kMaxNodes;
  Walk({applicationBus_, window}, snapshot, 0, budget);
  return snapshot;
}

// Rereads the whole window every 10 ms until the condition holds or the program ends. The last
// snapshot is returned even on time-out, so callers check its fields themselves.
TSnapshot TProgram::ReadUntil(const std::string& windowId,
                              const std::function<bool(const TSnapshot&)>& condition,
                              int timeoutMs) {
  TSnapshot snapshot;
  WaitUntil(
      [&] {
        snapshot = Read(windowId);
        return condition(snapshot) || !Running();
      },
      timeoutMs);
  return snapshot;
}

// Runs action 0 of the control and gives true only when the program reports success.
bool TProgram::Press(const std::string& windowId, const std::string& controlId) {
  const std::string window = FindWindow(windowId);
  if (window.empty()) return false;
  TOperation operation;
  const std::optional<TRef> control = FindById({applicationBus_, window}, controlId);
  if (!control) return false;
  TVariant done(
      Call(*control, "org.a11y.atspi.Action", "DoAction", g_variant_new("(i)", 0), "(b)"));
  gboolean ok = FALSE;
  if (done) g_variant_get(done.value, "(b)", &ok);
  return ok;
}

}  // namespace ProcessHarness
