#include "Preview.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "core/description/DescriptionReader.h"
#include "core/description/MenuPasses.h"
#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"
#include "core/startup/Startup.h"

extern char** environ;

namespace discmenu::coder {
namespace {

// The menu's name, beside this program in the build tree and in an installation alike.
constexpr const char* kMenuProgram = "discmenu";

int PreviewUsage() {
  std::fprintf(stderr, "usage: discmenu-coder preview [--screen N] [--registry DIR] DISC_DIR\n");
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "discmenu-coder: %s\n", message.c_str());
  return 1;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The menu program: beside this one (its real file, so a link to the coder elsewhere still finds
// it), else the first one on PATH.
std::optional<std::string> FindMenuProgram() {
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (!self.isEmpty()) {
    const std::string beside =
        NativeFromQString(QFileInfo(self).absolutePath()) + "/" + kMenuProgram;
    if (IsExecutableFile(beside)) return beside;
  }
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "";
  std::size_t i = 0;
  while (i <= folders.size()) {
    std::size_t j = folders.find(':', i);
    if (j == std::string::npos) j = folders.size();
    const std::string folder = j > i ? folders.substr(i, j - i) : ".";
    const std::string candidate = folder + "/" + kMenuProgram;
    if (IsExecutableFile(candidate)) return candidate;
    i = j + 1;
  }
  return std::nullopt;
}

// Why screen `number` (from 1) cannot be started on, or nothing when it can: it must be in the
// description and name a background picture that is there. The screen is read as the menu reads
// it; `folder` is the disc (ending in '/').
std::optional<std::string> ScreenProblem(const std::string& folder, int number) {
  const TBasePaths paths = TBasePaths::ForDiscFolder(folder);
  TDynamicStringArray lines;
  try {
    const bool lowerCase = true;  // as the menu reads it
    if (ReadDescriptionFile(NativeFromQString(paths.NativePath(paths.ProgramDir + "Struct.cfs")),
                            lines, lowerCase) == DescriptionRead::TooLarge)
      return Utf8FromCp1251(DescriptionTooLargeMessage());
  } catch (const DescriptionIoError& error) {
    return std::string(error.what());
  }
  TWindowSettings window;
  TMenuElements elements;
  WindowSettingsPass(lines, paths, window);
  ElementPass(lines, window, paths, elements);

  const std::string screen = "screen " + std::to_string(number);
  const std::string line = "\"" + std::to_string(number) + "_screen=\"";
  const std::size_t count = elements.BackgroundByScreen.size();
  if (static_cast<std::size_t>(number) > count)
    return screen + " is not in " + folder + "Struct.cfs, which describes " +
           std::to_string(count) + (count == 1 ? " screen" : " screens");
  const std::string& background = elements.BackgroundByScreen[static_cast<std::size_t>(number) - 1];
  if (background.empty())
    return screen + " has no background: " + folder + "Struct.cfs has no " + line + " line";
  if (background == paths.ProgramDir)
    return screen + " has no background: its " + line + " line names no picture";
  if (!paths.FileExists(background))
    return screen + " has no background: its picture " +
           NativeFromQString(paths.DisplayName(background)) + " is missing";
  return std::nullopt;
}

// The menu runs as a child; a request to end the preview is passed on to it, so it ends through
// its own shut-down and the private store is removed after it.
volatile sig_atomic_t menuProcess = 0;

void PassSignalOn(int signal) {
  if (menuProcess > 0) ::kill(static_cast<pid_t>(menuProcess), signal);
}

constexpr int kPassedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Starts the menu with the environment set up by the caller and waits for it. Returns its exit
// status (128 + the signal when a signal ended it), or -1 when it could not be started.
int RunMenu(const std::string& program) {
  sigset_t passed, previous;
  sigemptyset(&passed);
  for (int signal : kPassedSignals) sigaddset(&passed, signal);
  // Held back until the child's id is known, so none is lost in between.
  ::sigprocmask(SIG_BLOCK, &passed, &previous);
  struct sigaction action {};
  action.sa_handler = PassSignalOn;
  sigemptyset(&action.sa_mask);
  for (int signal : kPassedSignals) ::sigaction(signal, &action, nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  // No parameter: any parameter would make the menu its help viewer.
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t child = 0;
  const int error = ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return -1;
  }
  menuProcess = child;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  menuProcess = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

int Preview(const std::vector<std::string>& args) {
  std::optional<int> screen;
  std::optional<std::string> registry;
  std::optional<std::string> disc;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--screen" || arg == "--registry") {
      if (i + 1 == args.size()) return PreviewUsage();
      const std::string& value = args[++i];
      if (arg == "--registry") {
        registry = value;
        continue;
      }
      if (value.empty() || value.size() > 6 ||
          value.find_first_not_of("0123456789") != std::string::npos || std::stoi(value) < 1)
        return Fail("--screen takes a screen number from 1: " + value);
      screen = std::stoi(value);
    } else if (!arg.empty() && arg[0] == '-') {
      return PreviewUsage();
    } else if (disc) {
      return PreviewUsage();
    } else {
      disc = arg;
    }
  }
  if (!disc) return PreviewUsage();
  if (!IsFolder(*disc)) return Fail(*disc + " is not a folder");
  const std::string folder = AbsoluteFolder(*disc);
  if (!TBasePaths::ForDiscFolder(folder).FileExists(folder + "Struct.cfs"))
    return Fail(folder +
                " has no Struct.cfs (encode the description first: discmenu-coder encode "
                "--crlf Struct.txt " +
                folder + "Struct.cfs)");
  if (screen) {
    if (const std::optional<std::string> problem = ScreenProblem(folder, *screen))
      return Fail(*problem);
  }
  const std::optional<std::string> program = FindMenuProgram();
  if (!program)
    return Fail("cannot find the menu program discmenu beside discmenu-coder or on PATH");

  // The author's own settings stay as they are: the menu writes its settings (and the defaults
  // of missing ones) into a store of its own, gone once the preview ends.
  std::string store;
  bool privateStore = false;
  if (registry) {
    store = *registry;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/discmenu-preview-XXXXXX";
    if (!::mkdtemp(pattern.data()))
      return Fail("cannot make a private settings folder: " + std::string(std::strerror(errno)));
    store = pattern;
    privateStore = true;
  }

  ::setenv(kProgramDirVariable, folder.c_str(), 1);
  ::setenv("DISCMENU_DRIVE_ROOT", folder.c_str(), 1);
  ::setenv("DISCMENU_REGISTRY_DIR", store.c_str(), 1);
  if (screen)
    ::setenv(kStartScreenVariable, std::to_string(*screen).c_str(), 1);
  else
    ::unsetenv(kStartScreenVariable);

  const int status = RunMenu(*program);
  const int startError = errno;
  if (privateStore) {
    std::error_code ignored;
    std::filesystem::remove_all(store, ignored);
  }
  if (status < 0) return Fail("cannot start " + *program + ": " + std::strerror(startError));
  return status;
}

}  // namespace discmenu::coder
