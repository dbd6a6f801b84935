// The discmenu-reg commands, driven in-process against a store in a temporary folder. The few
// cases that need the real program (exit status, which stream gets what) are end-to-end tests.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "core/platform/SettingsStore.h"
#include "reg/RegCommands.h"
#include "test_support.h"

namespace discmenu {
namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* kNotFound =
    "ERROR: The system was unable to find the specified registry key or value.\n";

class RegToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    registryDir_.emplace("DISCMENU_REGISTRY_DIR", Dir());
  }
  void TearDown() override { registryDir_.reset(); }

  std::string Dir() const { return temp_.path().toStdString() + "/reg"; }

  static RunResult Run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.exitCode = reg::Run(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  // Adds a value and insists that it worked.
  void Add(const std::string& key, const std::string& name, const std::string& type,
           const std::string& data) {
    const RunResult r = Run({"add", key, "/v", name, "/t", type, "/d", data, "/f"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  QTemporaryDir temp_;
  std::optional<testing_support::EnvScope> registryDir_;
};

TEST_F(RegToolTest, QueryPrintsTheKeyAndItsValuesLikeReg) {
  const std::string key = "HKCU\\SOFTWARE\\Tovarin\\Моё меню";
  Add(key, "Clip", "REG_DWORD", "1");
  Add(key, "SlideShowTime", "REG_DWORD", "0x1F");
  Add(key, "Max", "reg_dword", "4294967295");
  Add(key, "NamePlayList1", "REG_SZ", "Песни о главном");
  Add(key, "Blob", "REG_BINARY", "00ff1Aa0");
  Add(key, "Empty", "REG_SZ", "");

  const RunResult all = Run({"query", key});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out,
            "HKEY_CURRENT_USER\\SOFTWARE\\Tovarin\\Моё меню\n"
            "    Clip    REG_DWORD    0x1\n"
            "    SlideShowTime    REG_DWORD    0x1f\n"
            "    Max    REG_DWORD    0xffffffff\n"
            "    NamePlayList1    REG_SZ    Песни о главном\n"
            "    Blob    REG_BINARY    00FF1AA0\n"
            "    Empty    REG_SZ    \n");
  EXPECT_EQ(all.err, "");

  // Either spelling of the root, any case of the path and the name; the value keeps its own
  // spelling and the key is shown as asked for.
  const RunResult one =
      Run({"query", "HKEY_CURRENT_USER\\software\\TOVARIN\\МОЁ МЕНЮ", "/v", "namePLAYLIST1"});
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(one.out,
            "HKEY_CURRENT_USER\\software\\TOVARIN\\МОЁ МЕНЮ\n"
            "    NamePlayList1    REG_SZ    Песни о главном\n");
}

TEST_F(RegToolTest, RootsShortAndLong) {
  const std::pair<const char*, const char*> roots[] = {
      {"HKLM", "HKEY_LOCAL_MACHINE"}, {"hkcr", "HKEY_CLASSES_ROOT"}, {"HKCU", "HKEY_CURRENT_USER"}};
  for (const auto& [shortName, longName] : roots) {
    SCOPED_TRACE(shortName);
    Add(std::string(shortName) + "\\SOFTWARE\\Kelvorn\\Game", "instdir", "REG_SZ", shortName);
    const RunResult r = Run({"query", std::string(longName) + "\\SOFTWARE\\Kelvorn\\Game"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string(longName) +
                         "\\SOFTWARE\\Kelvorn\\Game\n    instdir    REG_SZ    " + shortName + "\n");
  }
}

TEST_F(RegToolTest, MissingKeysAndValuesExitOne) {
  Add("HKCU\\SOFTWARE\\Tovarin\\Menu", "Clip", "REG_DWORD", "1");
  const std::vector<std::vector<std::string>> missing = {
      {"query", "HKCU\\SOFTWARE\\Tovarin\\Other"},
      {"query", "HKLM\\SOFTWARE\\Tovarin\\Menu"},
      {"query", "HKCU\\SOFTWARE\\Tovarin\\Menu", "/v", "Wav"},
      {"delete", "HKCU\\SOFTWARE\\Tovarin\\Menu", "/v", "Wav", "/f"},
      {"delete", "HKCU\\SOFTWARE\\Tovarin\\Other", "/f"},
  };
  for (const auto& args : missing) {
    SCOPED_TRACE(args[0] + " " + args[1] + " " + args.back());
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kNotFound);
  }
  // A key without values exists.
  ASSERT_EQ(Run({"add", "HKCU\\SOFTWARE\\Empty", "/f"}).exitCode, 0);
  const RunResult empty = Run({"query", "HKCU\\SOFTWARE\\Empty"});
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.out, "HKEY_CURRENT_USER\\SOFTWARE\\Empty\n");
}

TEST_F(RegToolTest, AddReplacesAndDeleteRemoves) {
  const std::string key = "HKCU\\SOFTWARE\\Tovarin\\Menu";
  Add(key, "Hint", "REG_DWORD", "1");
  Add(key, "Wav", "REG_DWORD", "1");
  Add(key, "HINT", "REG_SZ", "text");  // same value, new type, same place
  EXPECT_EQ(Run({"query", key}).out,
            "HKEY_CURRENT_USER\\SOFTWARE\\Tovarin\\Menu\n"
            "    Hint    REG_SZ    text\n"
            "    Wav    REG_DWORD    0x1\n");

  RunResult r = Run({"delete", key, "/v", "hint", "/f"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Run({"query", key}).out,
            "HKEY_CURRENT_USER\\SOFTWARE\\Tovarin\\Menu\n    Wav    REG_DWORD    0x1\n");

  Add(key + "\\Sub", "x", "REG_DWORD", "2");
  r = Run({"delete", "HKCU\\software\\tovarin", "/f"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Run({"query", key}).exitCode, 1);
  EXPECT_EQ(Run({"query", key + "\\Sub"}).exitCode, 1);
  EXPECT_EQ(Run({"query", "HKCU\\SOFTWARE"}).exitCode, 0);
}

TEST_F(RegToolTest, WhatTheToolWritesIsWhatTheProgramReads) {
  Add("HKCU\\SOFTWARE\\Tovarin\\Меню", "Animation", "REG_DWORD", "0");
  SettingsStore store;
  ASSERT_TRUE(store.Open(Dir())) << store.LastError();
  EXPECT_EQ(store.ReadValue(RegRoot::CurrentUser, "SOFTWARE\\Tovarin\\Меню", "Animation"),
            RegValue::FromDword(0));
  ASSERT_TRUE(store.WriteValue(RegRoot::CurrentUser, "SOFTWARE\\Tovarin\\Меню", "Name",
                               RegValue::FromString("Ёлка")));
  store.Close();
  EXPECT_EQ(Run({"query", "HKCU\\SOFTWARE\\Tovarin\\Меню", "/v", "Name"}).out,
            "HKEY_CURRENT_USER\\SOFTWARE\\Tovarin\\Меню\n    Name    REG_SZ    Ёлка\n");
}

TEST_F(RegToolTest, BadInputChangesNothing) {
  const std::string key = "HKCU\\SOFTWARE\\Tovarin\\Menu";
  Add(key, "Clip", "REG_DWORD", "1");
  const std::string before = Run({"query", key}).out;

  const std::vector<std::vector<std::string>> bad = {
      {},
      {"list", key},
      {"query"},
      {"add", "HKXX\\SOFTWARE\\Tovarin\\Menu", "/v", "Clip", "/d", "2", "/f"},
      {"add", "SOFTWARE\\Tovarin\\Menu", "/v", "Clip", "/d", "2", "/f"},
      {"add", "HKCU\\SOFTWARE\\\\Menu", "/v", "Clip", "/d", "2", "/f"},
      {"add", "HKCU\\SOFTWARE\\Menu\\\\", "/v", "Clip", "/d", "2", "/f"},
      {"add", key, "/v", "Clip", "/t", "REG_QWORD", "/d", "2", "/f"},
      {"add", key, "/v", "Clip", "/t", "REG_DWORD", "/d", "two", "/f"},
      {"add", key, "/v", "Clip", "/t", "REG_DWORD", "/d", "-1", "/f"},
      {"add", key, "/v", "Clip", "/t", "REG_DWORD", "/d", "4294967296", "/f"},
      {"add", key, "/v", "Clip", "/t", "REG_DWORD", "/d", "0x", "/f"},
      {"add", key, "/v", "Clip", "/t", "REG_DWORD", "/f"},
      {"add", key, "/v", "Clip", "/t", "REG_BINARY", "/d", "ABC", "/f"},
      {"add", key, "/v", "Clip", "/t", "REG_BINARY", "/d", "0G", "/f"},
      {"add", key, "/v", "Clip", "/t", "REG_DWORD", "/d", "2"},
      {"add", key, "/v", "Clip", "/t", "REG_DWORD", "/d", "2", "/f", "/x"},
      {"add", key, "/v", "Clip", "/t", "REG_DWORD", "/d", "2", "/f", "extra"},
      {"add", key, "/v", "Clip", "/v", "Wav", "/d", "2", "/f"},
      {"add", key, "/v"},
      {"add", key, "/t", "REG_DWORD", "/d", "2", "/f"},
      {"add", key + "\\New", "/v", "Clip", "/t", "REG_BINARY", "/d", "0", "/f"},
      {"delete", key, "/v", "Clip"},
      {"delete", key},
      {"delete", "HKCU", "/f"},
      {"query", key, "/f"},
  };
  for (const auto& args : bad) {
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    SCOPED_TRACE(line);
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("ERROR: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Run({"query", key}).out, before);
  EXPECT_EQ(Run({"query", key + "\\New"}).exitCode, 1);
}

TEST_F(RegToolTest, AStoreThatCannotBeOpenedIsAnError) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Dir())));
  const std::string file = Dir() + "/registry.db";
  const std::string junk = "definitely not an SQLite database, just text\n";
  std::ofstream(file, std::ios::binary) << junk;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"query", "HKCU\\SOFTWARE"},
        std::vector<std::string>{"add", "HKCU\\SOFTWARE", "/v", "x", "/d", "y", "/f"}}) {
    const RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("ERROR: ", 0), 0u) << r.err;
  }
  EXPECT_EQ(ReadFile(file), junk);
}

}  // namespace
}  // namespace discmenu
