// SPDX-License-Identifier: MIT
// Start-up benchmark: starts the program, a plain C reference window with the same controls,
// a bare one-label window and any other programs named, many times each and interleaved, on the
// current X display (a private Xvfb with a window manager: scripts/bench), and prints medians,
// ranges and ratios.
//
// What is measured, per start:
//   map time       fork() to the MapNotify of the program's top-level frame, read from X
//                  events (SubstructureNotify on the root window), never by polling;
//   RSS, private dirty   /proc/PID/smaps_rollup, 300 ms after the map;
//   instructions   under valgrind --tool=callgrind with --dump-before=XMapWindow: callgrind
//                  writes a dump just before every XMapWindow call; the dumps present when
//                  the top-level window's MapNotify arrives add up to the instructions from
//                  exec to its map request ("to map"). The program then runs on for 3 s (its
//                  first frame, and any work it left for after the map) and is ended with
//                  SIGTERM, on which callgrind writes its last dump: all the dumps add up to
//                  the instructions from exec to idle ("to idle"), so work moved after the
//                  map still counts.
// Prints figures and the targets beside them; never fails on a figure.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct TProgram {
  std::string name;
  std::string path;
};

struct TSample {
  double mapMs = 0;
  double rssMiB = 0;
  double privateDirtyMiB = 0;
};

struct TOptions {
  int rounds = 30;
  int warmup = 2;
  int callgrindRuns = 3;
  int settleMs = 300;
  int idleMs = 3000;               // after the map, until the start counts as idle
  std::string profiles;            // folder for one whole callgrind profile per program, to map
  std::vector<TProgram> programs;  // floor, reference, then the programs compared
};

// The targets, printed beside the figures; a missed target is reported, never fatal.
struct TTarget {
  const char* what;
  double limit;
};
constexpr std::array<TTarget, 6> kTargets = {{
    {"instructions until map, to the reference", 0.85},
    {"map time, to the reference", 1.0},
    {"RSS, to the reference", 1.1},
    {"private dirty, MiB", 4.0},
    {"instructions until map, to the bare window", 1.4},
    {"map time, to the bare window", 1.1},
}};
static_assert(kTargets.size() == 6);

// The program compared with the least any program on its windows costs: its two descriptions
// read by GtkBuilder and the main window shown, nothing else. Its name on the command line.
constexpr char kBuilderOnly[] = "builder-only";
constexpr TTarget kIdleTarget = {"instructions until idle, to builder-only", 1.0};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "startup_bench: %s\n", message.c_str());
  std::exit(2);
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A fresh private runtime folder per start: the program's single-instance lock lives there,
// so a start never meets the lock of the one before it.
std::string NewRuntimeDir(const std::string& base) {
  std::string pattern = base + "/run.XXXXXX";
  if (!mkdtemp(pattern.data())) Fail("mkdtemp: " + std::string(std::strerror(errno)));
  return pattern;
}

pid_t Start(const std::vector<std::string>& argv, const std::string& runtimeDir,
            const std::string& logPath) {
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (log >= 0) dup2(log, STDERR_FILENO);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

class TXWatcher {
 public:
  TXWatcher() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) Fail("no X display (run under scripts/with-xvfb, or use scripts/bench)");
    // The programs started must not inherit our connection.
    fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
    root_ = DefaultRootWindow(display_);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
    XSync(display_, False);
    Drain();
  }
  ~TXWatcher() { XCloseDisplay(display_); }

  bool HasWindowManager() {
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display_, root_, check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &rest, &data) == Success &&
                       count == 1;
    if (data) XFree(data);
    return found;
  }

  // Waits for the first top-level window of pid to be mapped; returns the time of the event
  // and the mapped window (the window manager's frame), or nothing if pid ended or the time
  // ran out.
  std::optional<std::pair<Clock::time_point, Window>> WaitForMap(pid_t pid,
                                                                 Clock::duration timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != MapNotify || event.xmap.event != root_ || event.xmap.override_redirect) {
          continue;
        }
        const Clock::time_point at = Clock::now();
        if (OwnerOf(event.xmap.window, 3) == pid) return std::make_pair(at, event.xmap.window);
      }
      if (waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, 50);
    }
    return std::nullopt;
  }

  // Waits until the frame has gone, so that no event of this start is taken for the next one.
  void WaitForUnmap(Window frame, Clock::duration timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if ((event.type == UnmapNotify && event.xunmap.window == frame) ||
            (event.type == DestroyNotify && event.xdestroywindow.window == frame)) {
          return;
        }
      }
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, 50);
    }
  }

  void Drain() {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

 private:
  // The _NET_WM_PID of the window or of a window below it (the frame holds the client).
  pid_t OwnerOf(Window window, int depth) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &rest, &data) == Success &&
        data && count == 1 && format == 32) {
      pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    if (pid != 0 || depth == 0) return pid;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &childCount)) return 0;
    for (unsigned int i = 0; i < childCount && pid == 0; ++i) pid = OwnerOf(children[i], depth - 1);
    if (children) XFree(children);
    return pid;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  Atom pidAtom_ = None;
};

// Rss and Private_Dirty of a running process, in MiB.
std::pair<double, double> Memory(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  double rssKiB = 0;
  double dirtyKiB = 0;
  while (in >> key) {
    std::string rest;
    if (key == "Rss:") {
      in >> rssKiB;
    } else if (key == "Private_Dirty:") {
      in >> dirtyKiB;
    }
    std::getline(in, rest);
  }
  return {rssKiB / 1024.0, dirtyKiB / 1024.0};
}

// Ends the program with SIGTERM; after waitMs without an end, with SIGKILL.
void Stop(pid_t pid, int waitMs = 2000) {
  kill(pid, SIGTERM);
  for (int i = 0; i < waitMs / 10; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<TSample> TimedStart(TXWatcher& x, const TProgram& program, const std::string& work,
                                  int settleMs) {
  const std::string runtime = NewRuntimeDir(work);
  const std::string log = work + "/last.log";
  const Clock::time_point forkedAt = Clock::now();
  const pid_t pid = Start({program.path}, runtime, log);
  const auto mapped = x.WaitForMap(pid, std::chrono::seconds(20));
  if (!mapped) {
    Stop(pid);
    std::fprintf(stderr, "%s did not map a window; its messages:\n%s\n", program.name.c_str(),
                 ReadFile(log).c_str());
    return std::nullopt;
  }
  TSample sample;
  sample.mapMs = Ms(mapped->first - forkedAt);
  std::this_thread::sleep_until(mapped->first + std::chrono::milliseconds(settleMs));
  std::tie(sample.rssMiB, sample.privateDirtyMiB) = Memory(pid);
  Stop(pid);
  x.WaitForUnmap(mapped->second, std::chrono::seconds(3));
  x.Drain();
  fs::remove_all(runtime);
  return sample;
}

// The cost line of a callgrind dump ("summary:" in the header, "totals:" at the end).
std::optional<double> CallgrindTotal(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    for (const char* key : {"summary:", "totals:"}) {
      if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + std::strlen(key), nullptr);
    }
  }
  return std::nullopt;
}

// The callgrind dumps written so far: out.1, out.2, ... (one before each XMapWindow call).
int DumpsWritten(const std::string& dumps) {
  int n = 0;
  while (fs::exists(dumps + "/out." + std::to_string(n + 1))) ++n;
  return n;
}

// Instructions of one start, in millions.
struct TCounted {
  double toMap = 0;
  double toIdle = 0;
};

// Instructions from exec to the map request of the top-level window, and from exec to idle (3 s
// after the map). Under --dump-before=XMapWindow callgrind writes one dump before each
// XMapWindow call (GDK maps a few internal windows too, the top-level window last); the dumps
// present when the window's MapNotify arrives cover everything up to its map request. Each dump
// holds what ran since the one before it; the last one, written when SIGTERM ends the program,
// holds what ran after the map.
//
// With profile set, the program runs without dumps instead; its one dump, from exec to idle, is
// copied there for callgrind_annotate.
std::optional<TCounted> CountedStart(TXWatcher& x, const TProgram& program, const std::string& work,
                                     const std::string& profile, int idleMs) {
  const std::string runtime = NewRuntimeDir(work);
  const std::string dumps = work + "/callgrind";
  fs::remove_all(dumps);
  fs::create_directories(dumps);
  const std::string log = work + "/callgrind.log";
  std::vector<std::string> argv = {"valgrind", "--tool=callgrind", "--dump-instr=no",
                                   "--log-file=" + log, "--callgrind-out-file=" + dumps + "/out"};
  if (profile.empty()) argv.push_back("--dump-before=XMapWindow");
  argv.push_back(program.path);
  const pid_t pid = Start(argv, runtime, work + "/last.log");
  const auto mapped = x.WaitForMap(pid, std::chrono::seconds(240));
  const int parts = DumpsWritten(dumps);
  if (mapped) std::this_thread::sleep_until(mapped->first + std::chrono::milliseconds(idleMs));
  // Callgrind writes its last dump on the way out: give it time.
  Stop(pid, 60000);
  if (mapped) x.WaitForUnmap(mapped->second, std::chrono::seconds(3));
  x.Drain();
  fs::remove_all(runtime);
  if (!mapped || (profile.empty() && parts == 0)) {
    std::fprintf(stderr, "%s: no map under callgrind; valgrind said:\n%s\n", program.name.c_str(),
                 ReadFile(log).c_str());
    return std::nullopt;
  }
  TCounted counted;
  if (!profile.empty()) {
    fs::create_directories(profile);
    fs::copy_file(dumps + "/out", profile + "/" + program.name + ".callgrind",
                  fs::copy_options::overwrite_existing);
    counted.toIdle = CallgrindTotal(dumps + "/out").value_or(0) / 1e6;
    return counted;
  }
  // The dump written at the end is "out", beside the numbered ones.
  const std::optional<double> last = CallgrindTotal(dumps + "/out");
  if (!last) {
    std::fprintf(stderr, "%s: callgrind wrote no dump at the end; valgrind said:\n%s\n",
                 program.name.c_str(), ReadFile(log).c_str());
    return std::nullopt;
  }
  counted.toIdle = *last / 1e6;
  const int all = DumpsWritten(dumps);
  for (int part = 1; part <= all; ++part) {
    const double instructions = CallgrindTotal(dumps + "/out." + std::to_string(part)).value_or(0);
    if (part <= parts) counted.toMap += instructions / 1e6;
    counted.toIdle += instructions / 1e6;
  }
  return counted;
}

struct TStats {
  double median = 0, min = 0, max = 0;
};

TStats Stats(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

std::string Cell(const TStats& s, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f]", decimals, s.median, decimals, s.min,
                decimals, s.max);
  return text;
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  auto number = [&](int& i) {
    if (i + 1 >= argc) Fail(std::string(argv[i]) + " needs a value");
    return std::atoi(argv[++i]);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds") {
      options.rounds = number(i);
    } else if (arg == "--warmup") {
      options.warmup = number(i);
    } else if (arg == "--callgrind") {
      options.callgrindRuns = number(i);
    } else if (arg == "--settle-ms") {
      options.settleMs = number(i);
    } else if (arg == "--idle-ms") {
      options.idleMs = number(i);
    } else if (arg == "--profiles" && i + 1 < argc) {
      options.profiles = argv[++i];
    } else if (arg.find('=') != std::string::npos) {
      const std::size_t eq = arg.find('=');
      options.programs.push_back({arg.substr(0, eq), fs::absolute(arg.substr(eq + 1))});
    } else {
      Fail(
          "usage: startup_bench [--rounds N] [--warmup N] [--callgrind N] [--settle-ms MS] "
          "[--idle-ms MS] [--profiles DIR] floor=PATH reference=PATH NAME=PATH...");
    }
  }
  if (options.programs.size() < 3) Fail("give the floor, the reference and at least one program");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  TXWatcher x;
  if (!x.HasWindowManager()) {
    std::fprintf(stderr,
                 "startup_bench: no window manager on this display; figures would differ "
                 "from a desktop's\n");
  }
  std::string work = (fs::temp_directory_path() / "velmora-startup.XXXXXX").string();
  if (!mkdtemp(work.data())) Fail("mkdtemp failed");

  const std::size_t count = options.programs.size();
  std::vector<std::vector<TSample>> samples(count);
  // Interleaved, the order turning each round, so that drifts of the machine hit every program.
  for (int round = -options.warmup; round < options.rounds; ++round) {
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t p = (k + static_cast<std::size_t>(round + options.warmup)) % count;
      const std::optional<TSample> sample =
          TimedStart(x, options.programs[p], work, options.settleMs);
      if (!sample) Fail(options.programs[p].name + " failed to start");
      if (round >= 0) samples[p].push_back(*sample);
    }
  }
  std::vector<std::vector<double>> instructions(count);
  std::vector<std::vector<double>> toIdle(count);
  for (int run = 0; run < options.callgrindRuns; ++run) {
    for (std::size_t p = 0; p < count; ++p) {
      const std::optional<TCounted> counted =
          CountedStart(x, options.programs[p], work, {}, options.idleMs);
      if (!counted) continue;
      instructions[p].push_back(counted->toMap);
      toIdle[p].push_back(counted->toIdle);
    }
  }
  if (!options.profiles.empty()) {
    for (const TProgram& program : options.programs) {
      CountedStart(x, program, work, options.profiles, options.idleMs);
    }
  }
  fs::remove_all(work);

  std::vector<TStats> mapMs(count), rss(count), dirty(count), instr(count), idle(count);
  for (std::size_t p = 0; p < count; ++p) {
    std::vector<double> m, r, d;
    for (const TSample& s : samples[p]) {
      m.push_back(s.mapMs);
      r.push_back(s.rssMiB);
      d.push_back(s.privateDirtyMiB);
    }
    mapMs[p] = Stats(m);
    rss[p] = Stats(r);
    dirty[p] = Stats(d);
    instr[p] = Stats(instructions[p]);
    idle[p] = Stats(toIdle[p]);
  }

  const char* modules = std::getenv("GTK_MODULES");
  const char* lang = std::getenv("LANG");
  std::printf(
      "Start-up: %d interleaved starts of each program (after %d warm-up rounds), "
      "%d callgrind run(s) each.\nGTK_MODULES=%s LANG=%s. Median [min-max].\n\n",
      options.rounds, options.warmup, options.callgrindRuns, modules ? modules : "",
      lang ? lang : "");
  std::printf("%-14s %-22s %-22s %-22s %-26s %-26s\n", "", "map time (ms)", "RSS (MiB)",
              "private dirty (MiB)", "instructions to map (M)", "instructions to idle (M)");
  for (std::size_t p = 0; p < count; ++p) {
    std::printf("%-14s %-22s %-22s %-22s %-26s %-26s\n", options.programs[p].name.c_str(),
                Cell(mapMs[p], 1).c_str(), Cell(rss[p], 1).c_str(), Cell(dirty[p], 2).c_str(),
                instructions[p].empty() ? "-" : Cell(instr[p], 1).c_str(),
                toIdle[p].empty() ? "-" : Cell(idle[p], 1).c_str());
  }

  constexpr std::size_t kFloor = 0;
  constexpr std::size_t kReference = 1;
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\nRatios of medians          ");
  for (std::size_t p = 0; p < count; ++p) {
    if (p != kReference) std::printf("  %-12s", options.programs[p].name.c_str());
  }
  std::printf("\n");
  const struct {
    const char* what;
    const std::vector<TStats>* stats;
    std::size_t base;
  } kRows[] = {{"instructions / reference", &instr, kReference},
               {"map time / reference", &mapMs, kReference},
               {"RSS / reference", &rss, kReference},
               {"private dirty / reference", &dirty, kReference},
               {"instructions / bare window", &instr, kFloor},
               {"map time / bare window", &mapMs, kFloor}};
  for (const auto& row : kRows) {
    std::printf("%-27s", row.what);
    for (std::size_t p = 0; p < count; ++p) {
      if (p == kReference) continue;
      std::printf("  %-12.3f", ratio((*row.stats)[p].median, (*row.stats)[row.base].median));
    }
    std::printf("\n");
  }
  std::printf("(the floor, %s, is the least any GTK 2 window costs)\n",
              options.programs[kFloor].name.c_str());
  const auto builderOnly =
      std::find_if(options.programs.begin(), options.programs.end(),
                   [](const TProgram& program) { return program.name == kBuilderOnly; });
  const std::size_t kBuilder = static_cast<std::size_t>(builderOnly - options.programs.begin());
  if (kBuilder < count) {
    std::printf("\nInstructions to idle / %s:\n", kBuilderOnly);
    for (std::size_t p = 0; p < count; ++p) {
      if (p == kBuilder) continue;
      std::printf("  %-12s %.3f\n", options.programs[p].name.c_str(),
                  ratio(idle[p].median, idle[kBuilder].median));
    }
  }

  std::printf("\nTargets (reported, never enforced):\n");
  for (std::size_t p = kReference + 1; p < count; ++p) {
    const double measured[] = {ratio(instr[p].median, instr[kReference].median),
                               ratio(mapMs[p].median, mapMs[kReference].median),
                               ratio(rss[p].median, rss[kReference].median),
                               dirty[p].median,
                               ratio(instr[p].median, instr[kFloor].median),
                               ratio(mapMs[p].median, mapMs[kFloor].median)};
    static_assert(std::size(measured) == kTargets.size());
    for (std::size_t t = 0; t < kTargets.size(); ++t) {
      const bool missing = (t == 0 || t == 4) && instructions[p].empty();
      std::printf("  %-12s %-42s %8.3f  target <= %.2f  %s\n", options.programs[p].name.c_str(),
                  kTargets[t].what, measured[t], kTargets[t].limit,
                  missing                            ? "not measured"
                  : measured[t] <= kTargets[t].limit ? "met"
                                                     : "MISSED");
    }
    if (kBuilder < count && p != kBuilder) {
      const double toBuilder = ratio(idle[p].median, idle[kBuilder].median);
      std::printf("  %-12s %-42s %8.3f  target <= %.2f  %s\n", options.programs[p].name.c_str(),
                  kIdleTarget.what, toBuilder, kIdleTarget.limit,
                  toIdle[p].empty() || toIdle[kBuilder].empty() ? "not measured"
                  : toBuilder <= kIdleTarget.limit              ? "met"
                                                                : "MISSED");
    }
  }
  return 0;
}
