// Finding, activating and closing other programs' windows on a real X server of the test's own
// (Xvfb), once without a window manager and once with openbox managing the windows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/TextCodec.h"
#include "platform/TopWindows.h"

// Tests FindTopWindow, ActivateTopWindow and CloseTopWindow against a private Xvfb, each test
// running twice through the bool parameter: once with no window manager and once with openbox.
// SetUp starts Xvfb on a random display and connects to it with xcb; in the managed run it also
// starts openbox and waits until openbox manages the root. TearDown undoes all of this in reverse
// order and restores DISPLAY. Tests build windows with MakeWindow from a WindowSpec and then poll
// X properties through WaitUntil, because the server and the manager act asynchronously. A
// separate test expects every call to answer false when no display can be reached.
extern char** environ;

namespace discmenu {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Default wait for WaitUntil and NextClientMessage; CloseCanWaitForTheWindowToGo also passes it to
// CloseTopWindow as its wait.
constexpr int kWaitMs = 5000;

// Returns the first executable "dir/name" along PATH, or an empty string when none is found. An
// empty segment, such as one after a trailing colon, is tried as "/" + name.
std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t i = 0;
  // The bound is <= rather than < so that the last segment, which has no colon after it, is also
  // tried; after it, i becomes size + 1.
  while (i <= dirs.size()) {
    std::size_t j = dirs.find(':', i);
    if (j == std::string::npos) j = dirs.size();
    const std::string candidate = dirs.substr(i, j - i) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    i = j + 1;
  }
  return {};
}

// Busy-polls on the calling thread every 10 ms. The condition is checked before the deadline, so a
// zero timeout still evaluates it once.
template <class Condition>
bool WaitUntil(Condition condition, int timeoutMs = kWaitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A program started for the test: ended with SIGTERM (SIGKILL when it lingers) and reaped when
// the test ends, however it ends; it also dies with the test process.
class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // Stop is idempotent, so an explicit Stop followed by destruction signals the child only once.
  ~Process() { Stop(); }

  // `keepFd` stays open in the program under the number `keepAs`.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             int keepFd = -1, int keepAs = -1) {
    // The pointers borrow from argv and env, which stay alive until execve.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // The descriptor is close-on-exec, but dup2 onto 0 to 2 gives copies without the flag. The
    // child keeps them as stdio while the original closes at exec.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::dup2(devNull, 0);
      ::dup2(devNull, 1);
      ::dup2(devNull, 2);
      // dup2 of a descriptor onto itself would leave its close-on-exec flag set, so that case
      // clears the flag with fcntl instead. Example: the Xvfb pipe end from pipe2 is usually not
      // 9, so dup2 copies it to 9 without the flag.
      if (keepFd >= 0) {
        if (keepFd == keepAs)
          ::fcntl(keepAs, F_SETFD, 0);
        else
          ::dup2(keepFd, keepAs);
      }
      ::execve(args[0], args.data(), envp.data());
      ::_exit(127);
    }
    ::close(devNull);
    // Only the fork is reported. A failed exec shows up only as the child exiting with 127.
    return pid_ > 0;
  }

  // Sends SIGTERM and reaps for up to 3000 ms. If the child is still alive, it is killed with
  // SIGKILL and reaped blocking. pid_ is then cleared, so later calls return at once.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const bool ended = WaitUntil([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, 3000);
    if (!ended) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  // True while waitpid reports no state change. A child that has ended is reaped by this call.
  bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

// Copies the environment, dropping each entry whose name (the text before the first '=') is
// overridden, then appends the overrides. Example: {DISPLAY: ":31234"} drops "DISPLAY=:0" and adds
// "DISPLAY=:31234".
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!overrides.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  return env;
}

// What a test program's window is given.
struct WindowSpec {
  // Every member has a default, so tests name only the fields they need in designated
  // initialisers.
  std::optional<std::string> netWmName = {};  // UTF-8
  std::optional<std::string> wmName = {};
  bool wmNameUtf8 = false;  // WM_NAME typed UTF8_STRING instead of STRING (Latin-1)
  // An unmapped or override-redirect window is never managed, so MakeWindow does not wait for the
  // manager to take it.
  bool mapped = true;
  bool overrideRedirect = false;
  xcb_window_t transientFor = XCB_WINDOW_NONE;
  bool deleteProtocol = false;
};

// The parameter selects the managed run; INSTANTIATE_TEST_SUITE_P runs both values.
class TopWindowsTest : public ::testing::TestWithParam<bool> {
 protected:
  bool WithWindowManager() const { return GetParam(); }

  void SetUp() override {
    const std::string xvfb = FindProgram("Xvfb");
    ASSERT_FALSE(xvfb.empty()) << "prerequisite missing: Xvfb (scripts/setup.sh installs it)";
    // Kept so that TearDown can restore DISPLAY, which SetUp overwrites.
    if (const char* d = std::getenv("DISPLAY")) savedDisplay_ = d;
    // mkdtemp fills in the X's in place; the directory is openbox's home and is removed in
    // TearDown.
    std::string pattern = (fs::temp_directory_path() / "topwin-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;

    // A display number of its own, drawn at random: servers that search for the first free
    // number themselves race with each other when tests run side by side (one server's clean-up
    // can remove the socket of the next one on that number).
    std::mt19937 random(static_cast<unsigned>(::getpid()) * 7919u +
                        static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    // Collects what Xvfb writes on fd 9: the display number followed by a newline once the server
    // is ready.
    std::string number;
    // Up to 30 random numbers are tried; the loop stops as soon as a whole line has been read.
    for (int attempt = 0; attempt < 30 && number.find('\n') == std::string::npos; ++attempt) {
      // The candidate falls in 30000 to 59999.
      const int candidate = 30000 + static_cast<int>(random() % 30000);
      if (fs::exists("/tmp/.X" + std::to_string(candidate) + "-lock") ||
          fs::exists("/tmp/.X11-unix/X" + std::to_string(candidate)))
        continue;
      int fds[2];
      // The pipe is close-on-exec so that the read end does not leak into Xvfb; Start moves the
      // write end to fd 9 without the flag.
      ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      const bool started = xserver_.Start({xvfb, ":" + std::to_string(candidate), "-displayfd", "9",
                                           "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                                          EnvironmentWith({}), fds[1], 9);
      ::close(fds[1]);
      // Cleared so that partial output from a failed attempt does not join the next one.
      number.clear();
      const auto deadline = Clock::now() + std::chrono::seconds(10);
      // Reads one byte per 100 ms poll for up to 10 s. A read of 0 bytes means Xvfb closed the
      // pipe (it exited), which ends the loop.
      while (started && Clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        if (::read(fds[0], &c, 1) != 1) break;
        number.push_back(c);
      }
      ::close(fds[0]);
      // A server that gave no full line is stopped before the next number is tried; Stop resets
      // the Process so that Start can be used again.
      if (number.find('\n') == std::string::npos) xserver_.Stop();
    }
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not report its display";
    // Example: output "31234\n" gives ":31234".
    display_ = ":" + number.substr(0, number.find('\n'));
    ::setenv("DISPLAY", display_.c_str(), 1);

    conn_ = xcb_connect(display_.c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(conn_));
    // The root of the server's first (and only) screen.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;

    if (WithWindowManager()) {
      const std::string openbox = FindProgram("openbox");
      ASSERT_FALSE(openbox.empty())
          << "prerequisite missing: openbox (scripts/setup.sh installs it)";
      // HOME and the XDG directories point into the temporary home, so openbox keeps its
      // configuration and cache there.
      ASSERT_TRUE(
          windowManager_.Start({openbox, "--sm-disable"},
                               EnvironmentWith({{"DISPLAY", display_},
                                                {"HOME", home_.string()},
                                                {"XDG_CONFIG_HOME", (home_ / "config").string()},
                                                {"XDG_CACHE_HOME", (home_ / "cache").string()}})));
      // Up and managing: it has announced itself, published its (empty) client list and
      // redirects the root's children.
      ASSERT_TRUE(WaitUntil([&] {
        // Each check asks the server again and re-interns the atoms on every poll.
        return Word(root_, "_NET_SUPPORTING_WM_CHECK").has_value() &&
               HasProperty(root_, "_NET_CLIENT_LIST") && RedirectsRoot();
      })) << "openbox did not start";
    }
  }

  // Disconnects first, then stops the manager, then its server.
  void TearDown() override {
    if (conn_) xcb_disconnect(conn_);
    windowManager_.Stop();
    xserver_.Stop();
    if (savedDisplay_)
      ::setenv("DISPLAY", savedDisplay_->c_str(), 1);
    else
      ::unsetenv("DISPLAY");
    // Removal errors are ignored.
    std::error_code ignored;
    if (!home_.empty()) fs::remove_all(home_, ignored);
  }

  // Interns with only_if_exists false, so an unknown name is created; each call is a round trip.
  xcb_atom_t Atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  // The first 32-bit item of a property, if it is set.
  std::optional<uint32_t> Word(xcb_window_t window, const char* property) {
    // A long_length of 1 asks for a single 32-bit item.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            conn_,
            xcb_get_property(conn_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
            nullptr),
        &std::free);
    // The value length is in bytes, so fewer than 4 means the property is empty or unset.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
      return std::nullopt;
    return *static_cast<uint32_t*>(xcb_get_property_value(reply.get()));
  }

  // The atoms a window's _NET_WM_STATE holds.
  std::vector<xcb_atom_t> NetWmState(xcb_window_t window) {
    // Reads at most 64 atoms.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
            nullptr),
        &std::free);
    // An unset property replies with format 0, which gives an empty list.
    if (!reply || reply->format != 32) return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // Bytes divided by 4 gives the number of atoms.
    return std::vector<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
  }

  // A length of 0 fetches only the type; type NONE means the property is not set.
  bool HasProperty(xcb_window_t window, const char* property) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            conn_,
            xcb_get_property(conn_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr),
        &std::free);
    return reply && reply->type != XCB_ATOM_NONE;
  }

  bool RedirectsRoot() {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, root_), nullptr),
        &std::free);
    // all_event_masks is the union over all clients. Only one client can hold
    // SUBSTRUCTURE_REDIRECT on the root, so the bit shows a manager is in place.
    return reply && (reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
  }

  std::optional<uint8_t> MapState(xcb_window_t window) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr),
        &std::free);
    // There is no reply when the window does not exist.
    if (!reply) return std::nullopt;
    return reply->map_state;
  }

  // A round trip: once its reply arrives, the server has processed every earlier request on this
  // connection.
  void Sync() { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

  xcb_window_t Focus() {
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr), &std::free);
    return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
  }

  // Writes format-8 bytes, with no terminator, replacing any earlier value.
  void SetText(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string& text) {
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, property, type, 8, uint32_t(text.size()),
                        text.data());
  }

  // A 200x100 child of the root at (10, 10), with properties set from the spec before it is
  // mapped.
  xcb_window_t MakeWindow(const WindowSpec& spec) {
    const xcb_window_t w = xcb_generate_id(conn_);
    // The value list holds only override-redirect, matching the single mask bit passed below.
    const uint32_t values[] = {spec.overrideRedirect ? 1u : 0u};
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, w, root_, 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      values);
    if (spec.netWmName) SetText(w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), *spec.netWmName);
    if (spec.wmName)
      SetText(w, XCB_ATOM_WM_NAME,
              spec.wmNameUtf8 ? Atom("UTF8_STRING") : xcb_atom_t(XCB_ATOM_STRING), *spec.wmName);
    if (spec.transientFor != XCB_WINDOW_NONE)
      xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR,
                          XCB_ATOM_WINDOW, 32, 1, &spec.transientFor);
    if (spec.deleteProtocol) {
      const xcb_atom_t deleteWindow = Atom("WM_DELETE_WINDOW");
      xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32,
                          1, &deleteWindow);
    }
    if (spec.mapped) xcb_map_window(conn_, w);
    // Makes sure the properties and the map have reached the server, so another connection, such
    // as the one FindTopWindow uses, sees them.
    Sync();
    if (spec.mapped && !spec.overrideRedirect && WithWindowManager()) {
      // Managed: the window manager has shown it and marked it.
      EXPECT_TRUE(WaitUntil([&] {
        NudgeWindowManager();
        // WM_STATE 1 is the ICCCM normal state, which the manager sets once it has taken the
        // window.
        return Word(w, "WM_STATE") == 1u;
      })) << "the window manager did not take the window";
    }
    return w;
  }

  // Openbox can leave a request that reached it while it was starting unhandled until its next
  // event; a property change on the root (which it watches) gives it that event.
  void NudgeWindowManager() {
    // The value is irrelevant; only the change notification matters, and the property name is
    // private to the tests.
    const uint32_t value = 0;
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, root_, Atom("_DISCMENU_TEST_NUDGE"),
                        XCB_ATOM_CARDINAL, 32, 1, &value);
    xcb_flush(conn_);
  }

  // Waits until the window manager reports `window` active; without one, until the server has
  // handled what was asked.
  void WaitActive(xcb_window_t window) {
    if (WithWindowManager()) {
      EXPECT_TRUE(WaitUntil([&] { return Word(root_, "_NET_ACTIVE_WINDOW") == window; }));
    } else {
      Sync();
    }
  }

  // The next ClientMessage this client receives, waiting a few seconds at most.
  std::optional<xcb_client_message_event_t> NextClientMessage() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (Clock::now() < deadline) {
      // Drains the queued events and frees each one; events other than ClientMessages are
      // discarded.
      while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(e, &std::free);
        // The top bit of response_type marks events delivered through SendEvent, which is how a
        // delete request arrives.
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
          return *reinterpret_cast<xcb_client_message_event_t*>(e);
      }
      // Waits up to 50 ms for data on the connection before draining again.
      pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
      ::poll(&p, 1, 50);
    }
    return std::nullopt;
  }

  Process xserver_;
  Process windowManager_;
  // nullopt means DISPLAY was unset before the test.
  std::optional<std::string> savedDisplay_;
  std::string display_;
  fs::path home_;
  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

// Turns FindTopWindow's out parameter into an optional: nullopt when it answers false.
std::optional<TopWindowId> Find(const std::string& titleCp1251) {
  TopWindowId found = 0;
  if (!FindTopWindow(titleCp1251, found)) return std::nullopt;
  return found;
}

TEST_P(TopWindowsTest, FindsVisibleOwnerlessWindowsByTitle) {
  std::map<std::string, xcb_window_t> w;
  // The two names differ, so the rows can tell which of the two is read.
  w["help"] = MakeWindow({.netWmName = "Помощь", .wmName = "Other name"});
  w["latin"] = MakeWindow({.wmName = "Help Viewer"});
  w["latin1Sign"] = MakeWindow({.wmName = "Disc \xA9 2005"});
  w["utf8WmName"] = MakeWindow({.wmName = "Справка", .wmNameUtf8 = true});
  w["upper"] = MakeWindow({.netWmName = "ПОМОЩЬ"});
  w["long"] = MakeWindow({.netWmName = std::string(130, 'X')});
  // The unmapped, transient, override-redirect and untitled windows are distractors that no query
  // may find.
  MakeWindow({.netWmName = "hidden window", .mapped = false});
  MakeWindow({.netWmName = "dialog", .transientFor = w["help"]});
  MakeWindow({.netWmName = "popup", .overrideRedirect = true});
  MakeWindow({});  // untitled

  struct Row {
    std::string query;
    const char* expected;  // nullptr: no window
  };
  // Each row pairs a query with the key of the window it must find. The long rows show that a
  // 130-character title is found by 127 characters of it but not by all 130.
  const Row rows[] = {
      {Cp1251Text("Помощь"), "help"},
      {"other name", nullptr},  // _NET_WM_NAME wins over WM_NAME
      {"help viewer", "latin"},
      {"Help Viewer", nullptr},  // titles are lower-cased, the text is not
      {"disc \xA9 2005", "latin1Sign"},
      {Cp1251Text("Справка"), "utf8WmName"},
      {Cp1251Text("ПОМОЩЬ"), "upper"},  // only A-Z change case
      {Cp1251Text("помощь"), nullptr},
      {std::string(127, 'x'), "long"},
      {std::string(130, 'x'), nullptr},
      {"hidden window", nullptr},
      {"dialog", nullptr},
      {"popup", nullptr},
      {"", nullptr},
  };
  for (const Row& row : rows) {
    // The query is converted to UTF-8 so that failures print readably.
    SCOPED_TRACE("query \"" + Utf8FromCp1251(row.query) + "\"");
    const auto found = Find(row.query);
    if (row.expected)
      EXPECT_EQ(found, std::optional<TopWindowId>(w[row.expected]));
    else
      EXPECT_EQ(found, std::nullopt);
  }
}

TEST_P(TopWindowsTest, TopmostOfTwoEqualTitlesWinsAndActivationRaises) {
  const xcb_window_t first = MakeWindow({.netWmName = "twin"});
  const xcb_window_t second = MakeWindow({.netWmName = "twin"});
  // Activating first, second, first checks both stacking orders: the window just activated must be
  // the one Find returns.
  for (xcb_window_t target : {first, second, first}) {
    ASSERT_TRUE(ActivateTopWindow(target));
    WaitActive(target);
    // Stacking and focus change asynchronously, especially under the manager, so both checks poll.
    EXPECT_TRUE(WaitUntil([&] { return Find("twin") == std::optional<TopWindowId>(target); }));
    EXPECT_TRUE(WaitUntil([&] { return Focus() == target; }));
  }
}

TEST_P(TopWindowsTest, ActivateShowsHiddenWindow) {
  const xcb_window_t hidden = MakeWindow({.netWmName = "later", .mapped = false});
  // An unmapped window is not found until activation maps it.
  EXPECT_EQ(Find("later"), std::nullopt);
  ASSERT_TRUE(ActivateTopWindow(hidden));
  EXPECT_TRUE(WaitUntil([&] {
    if (WithWindowManager()) NudgeWindowManager();
    return MapState(hidden) == XCB_MAP_STATE_VIEWABLE;
  }));
  EXPECT_TRUE(WaitUntil([&] { return Find("later") == std::optional<TopWindowId>(hidden); }));
}

// F1 shows the help window in its normal state: a maximised one is restored, not just raised.
TEST_P(TopWindowsTest, MaximisedWindowIsShownInItsNormalState) {
  const xcb_window_t w = MakeWindow({.netWmName = "maximised"});
  const xcb_atom_t vert = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
  const xcb_atom_t horz = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
  // Counts both maximise atoms: 2 when fully maximised, 0 when restored.
  auto maximised = [&] {
    const std::vector<xcb_atom_t> state = NetWmState(w);
    return std::count(state.begin(), state.end(), vert) +
           std::count(state.begin(), state.end(), horz);
  };
  // Without a manager, nothing sets _NET_WM_STATE, so the window starts at 0 and the test only
  // checks that activation leaves it so.
  if (WithWindowManager()) {
    // Ask the manager to maximise it, as a title-bar button would.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = Atom("_NET_WM_STATE");
    event.data.data32[0] = 1;  // add
    event.data.data32[1] = vert;
    event.data.data32[2] = horz;
    event.data.data32[3] = 2;  // from a pager
    // Sent to the root with the substructure masks so that the manager, which redirects the root,
    // receives it.
    xcb_send_event(conn_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    ASSERT_TRUE(WaitUntil([&] { return maximised() == 2; })) << "openbox did not maximise it";
  }
  ASSERT_TRUE(ActivateTopWindow(w));
  EXPECT_TRUE(WaitUntil([&] { return maximised() == 0; }));
  EXPECT_TRUE(WaitUntil([&] { return MapState(w) == XCB_MAP_STATE_VIEWABLE; }));
  if (WithWindowManager()) WaitActive(w);
}

TEST_P(TopWindowsTest, MinimisedWindowCountsAsVisibleAndIsRestored) {
  const xcb_window_t w = MakeWindow({.netWmName = "minimised"});
  if (WithWindowManager()) {
    // Ask the manager to minimise it, as a title-bar button would.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = Atom("WM_CHANGE_STATE");
    event.data.data32[0] = 3;  // IconicState
    xcb_send_event(conn_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    ASSERT_TRUE(WaitUntil([&] { return Word(w, "WM_STATE") == 3u; }));
  } else {
    // What a manager leaves behind: the window unmapped and marked iconic.
    const uint32_t iconic[] = {3, XCB_WINDOW_NONE};
    // A WM_STATE-typed property of two items: the state, then the icon window.
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, Atom("WM_STATE"), Atom("WM_STATE"), 32, 2,
                        iconic);
    xcb_unmap_window(conn_, w);
    Sync();
  }
  // Precondition: the minimised window is not viewable, yet Find must still return it.
  ASSERT_NE(MapState(w), XCB_MAP_STATE_VIEWABLE);
  EXPECT_EQ(Find("minimised"), std::optional<TopWindowId>(w));

  ASSERT_TRUE(ActivateTopWindow(w));
  EXPECT_TRUE(WaitUntil([&] { return MapState(w) == XCB_MAP_STATE_VIEWABLE; }));
  if (WithWindowManager()) {
    EXPECT_TRUE(WaitUntil([&] { return Word(w, "WM_STATE") == 1u; }));
    WaitActive(w);
  }
}

TEST_P(TopWindowsTest, CloseSendsDeleteWindowOnlyToWindowsThatTakeIt) {
  const xcb_window_t closable = MakeWindow({.netWmName = "closable", .deleteProtocol = true});
  const xcb_window_t stubborn = MakeWindow({.netWmName = "stubborn"});

  // A window with WM_DELETE_WINDOW gets a WM_PROTOCOLS ClientMessage; since this connection
  // created the window, the message arrives here.
  ASSERT_TRUE(CloseTopWindow(closable));
  const auto message = NextClientMessage();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->window, closable);
  EXPECT_EQ(message->type, Atom("WM_PROTOCOLS"));
  EXPECT_EQ(message->format, 32);
  EXPECT_EQ(message->data.data32[0], Atom("WM_DELETE_WINDOW"));

  // Without the protocol, CloseTopWindow answers false.
  EXPECT_FALSE(CloseTopWindow(stubborn));
  // A window that is gone (or never was).
  const xcb_window_t gone = xcb_generate_id(conn_);
  EXPECT_FALSE(CloseTopWindow(gone));
  EXPECT_FALSE(ActivateTopWindow(gone));
}

TEST_P(TopWindowsTest, CloseCanWaitForTheWindowToGo) {
  const xcb_window_t closable = MakeWindow({.netWmName = "closable", .deleteProtocol = true});
  // The window's owner answers the request on its own thread, as another program would.
  std::thread owner([&] {
    // Uses conn_ from another thread; the main thread does not use conn_ until after join.
    if (const auto message = NextClientMessage(); message && message->window == closable) {
      // Not at once: a caller that does not wait would find the window still there.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      xcb_destroy_window(conn_, closable);
      xcb_flush(conn_);
    }
  });
  // The second argument is the wait in milliseconds. The call must return true and return only
  // after the window has gone.
  const bool sent = CloseTopWindow(closable, kWaitMs);
  // Checked on a connection of its own: the owner's may still be busy.
  xcb_connection_t* probe = xcb_connect(display_.c_str(), nullptr);
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(probe, xcb_get_window_attributes(probe, closable), nullptr),
      &std::free);
  // Disconnected before join; the reply was already read.
  xcb_disconnect(probe);
  owner.join();
  EXPECT_TRUE(sent);
  // A null reply means the window no longer existed when CloseTopWindow returned.
  EXPECT_EQ(attributes, nullptr) << "CloseTopWindow returned before the window was gone";
}

// The name generator gives each run the suffix WithoutWindowManager or WithWindowManager.
INSTANTIATE_TEST_SUITE_P(Desktop, TopWindowsTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "WithWindowManager"
                                                         : "WithoutWindowManager");
                         });

TEST(TopWindowsNoDisplay, EverythingAnswersFalse) {
  std::optional<std::string> saved;
  if (const char* d = std::getenv("DISPLAY")) saved = d;
  // Runs once with DISPLAY unset and once with ":987"; the suite expects no server to be reachable
  // there.
  for (const char* display : {static_cast<const char*>(nullptr), ":987"}) {
    if (display)
      ::setenv("DISPLAY", display, 1);
    else
      ::unsetenv("DISPLAY");
    TopWindowId found = 0;
    EXPECT_FALSE(FindTopWindow("x", found));
    // Without a connection, every call must fail whatever the window id.
    EXPECT_FALSE(ActivateTopWindow(0x200001));
    EXPECT_FALSE(CloseTopWindow(0x200001, 100));
  }
  // Restores DISPLAY as it was before the test, unset included.
  if (saved)
    ::setenv("DISPLAY", saved->c_str(), 1);
  else
    ::unsetenv("DISPLAY");
}

}  // namespace
}  // namespace discmenu
