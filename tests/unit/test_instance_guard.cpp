// The single-instance guard across real processes: a holder in a child process, probes in
// others, holders ended with SIGKILL as a crash would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/InstanceGuard.h"
#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"

namespace discmenu {
namespace {

namespace fs = std::filesystem;

// Reads exactly `size` bytes, waiting at most a few seconds; false on EOF or timeout.
bool ReadWithin(int fd, void* data, std::size_t size, int timeoutMs = 5000) {
  auto* out = static_cast<char*>(data);
  std::size_t got = 0;
  while (got < size) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += std::size_t(n);
  }
  return true;
}

// A process of ours that is killed (SIGKILL) and reaped when the test ends, however it ends.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }
  void Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// A process that is not our child (a grandchild): killed at the end, reaped by its new parent.
struct Stray {
  pid_t pid = -1;
  ~Stray() {
    if (pid > 0) ::kill(pid, SIGKILL);
  }
};

class InstanceGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "guard-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    tempDir_ = root_ / ("discmenu-" + std::to_string(::getuid()));
    nativeTempDir_ = tempDir_.string() + "/";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Starts a child that takes the guard for `title` and then waits to be killed. Answers what
  // the child's AcquireInstanceGuard said.
  std::optional<bool> HoldInChild(const std::string& title, Child& child) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    child.pid = ::fork();
    if (child.pid == 0) {
      ::close(fds[0]);
      const char result = AcquireInstanceGuard(title, nativeTempDir_) ? '1' : '0';
      (void)!::write(fds[1], &result, 1);
      for (;;) ::pause();
    }
    ::close(fds[1]);
    char result = 0;
    const bool read = ReadWithin(fds[0], &result, 1);
    ::close(fds[0]);
    if (!read) return std::nullopt;
    return result == '1';
  }

  // Asks in a fresh process (so this test process never holds a guard itself).
  std::optional<bool> ProbeInChild(const std::string& title) {
    Child child;
    child.pid = ::fork();
    if (child.pid == 0) ::_exit(AcquireInstanceGuard(title, nativeTempDir_) ? 0 : 1);
    int status = 0;
    if (::waitpid(child.pid, &status, 0) != child.pid) return std::nullopt;
    child.pid = -1;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status) == 0;
  }

  fs::path root_;
  fs::path tempDir_;
  // The private temp folder as the base paths give it (it does not exist yet).
  std::string nativeTempDir_;
};

struct TitlePair {
  const char* name;
  std::string held;
  std::string probed;
  bool probeSucceeds;
};

class InstanceGuardTitles : public InstanceGuardTest,
                            public ::testing::WithParamInterface<TitlePair> {};

TEST_P(InstanceGuardTitles, HolderDecidesForItsTitleOnly) {
  const TitlePair& c = GetParam();
  Child holder;
  ASSERT_EQ(HoldInChild(c.held, holder), std::optional<bool>(true));
  EXPECT_EQ(ProbeInChild(c.probed), std::optional<bool>(c.probeSucceeds));
  // The holder ends as a crash would; the system must give the guard back.
  holder.Kill();
  EXPECT_EQ(ProbeInChild(c.held), std::optional<bool>(true));
}

INSTANTIATE_TEST_SUITE_P(
    Titles, InstanceGuardTitles,
    ::testing::Values(
        TitlePair{"SameCyrillicTitle", Cp1251Text("мир игр 2005"), Cp1251Text("мир игр 2005"),
                  false},
        TitlePair{"OtherTitle", Cp1251Text("мир игр 2005"), Cp1251Text("мир игр 2006"), true},
        // Bytes are hashed as they are: case makes another name, as the system's named objects do.
        TitlePair{"CaseDiffers", "Menu", "menu", true},
        TitlePair{"EmptyTitleIsAName", "", "", false},
        TitlePair{"EmptyDiffersFromOthers", "", " ", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstanceGuardTest, ASecondCallInTheSameProcessAnswersAsAnotherCopyWould) {
  // In a child, so that this test process never holds a guard itself: the first call takes the
  // guard, the second for the same title is refused, another title is free.
  Child child;
  child.pid = ::fork();
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    const int code = (AcquireInstanceGuard("menu", nativeTempDir_) ? 1 : 0) |
                     (AcquireInstanceGuard("menu", nativeTempDir_) ? 2 : 0) |
                     (AcquireInstanceGuard("other", nativeTempDir_) ? 4 : 0);
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
  child.pid = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1 | 4);
}

TEST_F(InstanceGuardTest, ProgramStartedByTheHolderDoesNotKeepTheGuard) {
  const std::string title = Cp1251Text("Помощь по диску");
  Child holder;
  Stray grandchild;
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  holder.pid = ::fork();
  ASSERT_GE(holder.pid, 0);
  if (holder.pid == 0) {
    ::close(fds[0]);
    if (!AcquireInstanceGuard(title, nativeTempDir_)) ::_exit(1);
    // The exec pipe's write end closes when exec succeeds: EOF on it means the program runs.
    int execPipe[2];
    if (::pipe2(execPipe, O_CLOEXEC) != 0) ::_exit(1);
    const pid_t started = ::fork();
    if (started == 0) {
      ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(execPipe[1]);
    char ignored;
    while (::read(execPipe[0], &ignored, 1) > 0) {
    }
    (void)!::write(fds[1], &started, sizeof started);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  pid_t started = -1;
  const bool reported = ReadWithin(fds[0], &started, sizeof started);
  ::close(fds[0]);
  ASSERT_TRUE(reported) << "the holder did not start its program";
  grandchild.pid = started;

  EXPECT_EQ(ProbeInChild(title), std::optional<bool>(false));
  holder.Kill();
  ASSERT_EQ(::kill(started, 0), 0) << "the started program should still run";
  EXPECT_EQ(ProbeInChild(title), std::optional<bool>(true));
}

TEST_F(InstanceGuardTest, UnsafeTempFolderIsNotWrittenAndTheMenuStillRuns) {
  // Someone planted the private folder's name as a link to a folder of their choosing.
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directory(elsewhere);
  fs::create_directory_symlink(elsewhere, tempDir_);
  Child holder;
  ASSERT_EQ(HoldInChild("menu", holder), std::optional<bool>(true));
  EXPECT_EQ(ProbeInChild("menu"), std::optional<bool>(true));
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(InstanceGuardTest, LockFileIsPrivateAndNamedByHash) {
  Child holder;
  ASSERT_EQ(HoldInChild(Cp1251Text("Меню"), holder), std::optional<bool>(true));
  struct stat st {};
  ASSERT_EQ(::lstat(tempDir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(tempDir_)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  // "instance-" + 64 hex digits + ".lock": the title itself never reaches the file system.
  EXPECT_EQ(name.size(), 9u + 64u + 5u) << name;
  EXPECT_EQ(name.rfind("instance-", 0), 0u) << name;
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 9), 73u) << name;
}

}  // namespace
}  // namespace discmenu
