// What a click on a link does, acted out on a disc folder: web and mail addresses reach the
// desktop's opener (a stand-in on PATH records them), documents are left to the viewer, game links
// become commands, sounds go to the player, "copy:" copies into the install path only when there
// is one, zip files are saved where the user says, and programs named with any drive letter run
// from the disc.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "browse/FrameViewer.h"
#include "browse/LinkHandler.h"
#include "core/browse/OpenRules.h"
#include "core/menu/CommandDispatcher.h"
#include "core/menu/KeyCodes.h"
#include "core/platform/Paths.h"
#include "setup_support.h"

namespace discmenu {
namespace {

class RecordingPlayer : public TPlayerCommands {
 public:
  void Play() override {}
  void Stop() override {}
  void Pause() override {}
  void StepForward() override {}
  void StepBack() override {}
  void PlayClip(const std::string&, const std::string&) override {}
  void CloseDevice() override {}
  void PlayLinked(const QString& file) override { linked << file; }
  QStringList linked;
};

class FakeLinkHost : public TLinkHost {
 public:
  void RunLinkCommand(const std::string& command) override { commands.push_back(command); }
  TPlayerCommands* Player() override { return &player; }
  std::optional<QString> CurrentPath() override { return path; }
  void ShowMessage(const QString& message) override { messages << message; }
  bool InArchiveView() override { return archiveView; }
  bool HasArchiveBrowser() override { return false; }
  void ShowPage(const QString& file) override { shown << file; }
  std::function<void(const QString&)> StatusBar() override {
    return [this](const QString& text) { status << text; };
  }
  QWidget* DialogOwner() override { return nullptr; }

  std::vector<std::string> commands;
  RecordingPlayer player;
  std::optional<QString> path;
  bool archiveView = false;
  QStringList shown;
  QStringList status;
  QStringList messages;
};

void WriteFile(const QString& path, const QByteArray& content, bool executable = false) {
  ASSERT_TRUE(setup_support::WriteFile(path, content, executable)) << path.toStdString();
}

// A script that writes its arguments, one a line, into a file that appears complete.
QByteArray Recorder(const QString& output) {
  return QByteArray("#!/bin/sh\nout='") + output.toLocal8Bit() +
         "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
         "touch \"$out.part\"; mv \"$out.part\" \"$out\"\n";
}

using setup_support::WaitForFile;

class LinkHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("disc/docs")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("bin")));
    disc = root + QStringLiteral("/disc");
    paths = TBasePaths::ForDiscFolder(disc.toStdString() + "/");
    WriteFile(disc + "/docs/index.htm", "<html><body>index</body></html>");
    WriteFile(disc + "/docs/ReadMe.TXT", "read me");
    WriteFile(disc + "/docs/song.wav", "RIFF");
    WriteFile(disc + "/docs/pack.zip", "PK");
    WriteFile(disc + "/Tool.sh", Recorder(root + "/tool.txt"), true);
    WriteFile(root + "/bin/xdg-open", Recorder(root + "/opener.txt"), true);
    savedPath = qgetenv("PATH");
    qputenv("PATH", (root + "/bin:").toLocal8Bit() + savedPath);
    savedFolder = QDir::currentPath();
    viewer.LoadFromFile(disc + "/docs/index.htm");
  }
  void TearDown() override {
    qputenv("PATH", savedPath);
    QDir::setCurrent(savedFolder);
  }

  bool Click(const QString& link) {
    bool handled = true;
    links.HandleLinkClick(viewer, link, handled);
    return handled;
  }

  QTemporaryDir dir;
  QString root;
  QString disc;
  TBasePaths paths;
  QByteArray savedPath;
  QString savedFolder;
  FakeLinkHost host;
  TLinkHandler links{paths, host};
  TFrameViewer viewer;
};

TEST_F(LinkHandlerTest, WebAndMailAddressesGoToTheDesktopUnchanged) {
  EXPECT_TRUE(Click(QStringLiteral("http://example.org/a b?x=1")));
  const std::optional<QString> opened = WaitForFile(root + "/opener.txt");
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(*opened, QStringLiteral("http://example.org/a b?x=1\n"));
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(LinkHandlerTest, DocumentsAndAnchorsAreLeftToTheViewer) {
  for (const char* link : {"other.htm", "#part2", "notes.txt", "picture.JPG", "sub/page.html#x"})
    EXPECT_FALSE(Click(QString::fromLatin1(link))) << link;
  EXPECT_TRUE(host.shown.isEmpty());
}

TEST_F(LinkHandlerTest, GameLinksBecomeCommandsWithoutTheirColon) {
  EXPECT_TRUE(Click(QStringLiteral("rungame:=Tetris")));
  EXPECT_TRUE(Click(QStringLiteral("delgame:=Tetris")));
  EXPECT_EQ(host.commands, (std::vector<std::string>{"rungame=Tetris", "delgame=Tetris"}));
}

TEST_F(LinkHandlerTest, ASoundIsPlayedByThePlayer) {
  EXPECT_TRUE(Click(QStringLiteral("Song.WAV")));
  EXPECT_EQ(host.player.linked, QStringList{disc + "/docs/song.wav"});
}

TEST_F(LinkHandlerTest, CopyLinksCopyOnlyTheNamedFileIntoTheInstallPath) {
  // Without path boxes nothing is copied.
  EXPECT_TRUE(Click(QStringLiteral("copy:ReadMe.TXT")));
  EXPECT_FALSE(QFileInfo::exists(root + "/target"));

  host.path = root + QStringLiteral("/target/new folder");
  EXPECT_TRUE(Click(QStringLiteral("copy:ReadMe.TXT")));
  QFile copied(root + "/target/new folder/readme.txt");
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), QByteArray("read me"));

  // A name that climbs out of the install path is copied into it under its own name only.
  WriteFile(disc + "/secret.txt", "s");
  EXPECT_TRUE(Click(QStringLiteral("copy:../secret.txt")));
  EXPECT_TRUE(QFileInfo::exists(root + "/target/new folder/secret.txt"));
  EXPECT_FALSE(QFileInfo::exists(root + "/target/secret.txt"));
  EXPECT_TRUE(host.messages.isEmpty());

  // A box that names no folder (or none on this screen) copies nothing, and says so.
  host.path = QString();
  EXPECT_TRUE(Click(QStringLiteral("copy:ReadMe.TXT")));
  EXPECT_EQ(host.messages, QStringList{QStringLiteral("Не указана папка.")});
  EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/readme.txt"));
}

TEST_F(LinkHandlerTest, ZipFilesAreSavedWhereTheUserSays) {
  const QString saveFolder = root + QStringLiteral("/saved");
  ASSERT_TRUE(QDir().mkpath(saveFolder));
  QString askedName;
  links.AskZipTarget = [&](QWidget*, const QString&, const QString& name) {
    askedName = name;
    return std::optional<QString>(saveFolder + "/mine.zip");
  };
  EXPECT_TRUE(Click(QStringLiteral("pack.zip")));
  EXPECT_EQ(askedName, QStringLiteral("pack.zip"));
  EXPECT_TRUE(QFileInfo::exists(saveFolder + "/mine.zip"));
  EXPECT_EQ(TLinkHandler::LastZipFolder(), saveFolder);

  links.AskZipTarget = [](QWidget*, const QString&, const QString&) {
    return std::optional<QString>();
  };
  QFile::remove(saveFolder + "/mine.zip");
  EXPECT_TRUE(Click(QStringLiteral("pack.zip")));
  EXPECT_FALSE(QFileInfo::exists(saveFolder + "/mine.zip"));
}

TEST_F(LinkHandlerTest, ACopyOrSaveOntoTheFileItselfKeepsIt) {
  WriteFile(disc + "/docs/notes.txt", "the only copy");
  ASSERT_TRUE(QFile::link(disc + "/docs", root + "/docs-link"));
  struct Case {
    const char* label;
    std::function<void()> aim;  // points the path box or the save dialog at the file's own folder
    QString link;
    QString file;
  };
  const Case cases[] = {
      {"copy: into the path box's folder through a link", [&] { host.path = root + "/docs-link"; },
       QStringLiteral("copy:notes.txt"), disc + "/docs/notes.txt"},
      {"copy: into the current folder's link",
       [&] {
         QDir::setCurrent(disc + "/docs");
         host.path = QStringLiteral("/proc/self/cwd/");
       },
       QStringLiteral("copy:notes.txt"), disc + "/docs/notes.txt"},
      {"a zip saved over itself",
       [&] {
         links.AskZipTarget = [&](QWidget*, const QString&, const QString&) {
           return std::optional<QString>(root + "/docs-link/pack.zip");
         };
       },
       QStringLiteral("pack.zip"), disc + "/docs/pack.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QFile original(c.file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray content = original.readAll();
    original.close();
    c.aim();
    EXPECT_TRUE(Click(c.link));
    QFile kept(c.file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), content);
    EXPECT_EQ(QDir(disc + "/docs").entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"ReadMe.TXT", "index.htm", "notes.txt", "pack.zip", "song.wav"}));
    QDir::setCurrent(savedFolder);
  }
}

TEST_F(LinkHandlerTest, AProgramOnAnyDriveLetterRunsFromTheDisc) {
  EXPECT_TRUE(Click(QStringLiteral("e:\\tool.sh")));
  EXPECT_TRUE(WaitForFile(root + "/tool.txt").has_value());
  // Its folder became the current folder.
  EXPECT_EQ(QDir::currentPath(), disc);
}

// What a click on an executable file does, by where the file really lies and what the link
// names: it runs only when it lies on the disc or the link rules name a program, and never from
// the folder archives are unpacked into; otherwise the desktop's opener gets it, unless its name
// says Windows program (a desktop with wine would run it): then nothing happens.
enum class Outcome { Runs, Opened, Refused };

TEST_F(LinkHandlerTest, ExecutableFilesRunOnlyFromTheDiscOrWhenNamedProgram) {
  paths.TempDir = (root + QStringLiteral("/temp/discmenu/")).toStdString();
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("temp/discmenu/as_docs_rar")));
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("elsewhere")));
  const struct {
    const char* name;
    const char* file;  // written as a script; the link names it from the page's folder
    const char* link;
    const char* linkTarget;  // the file is a symbolic link to this one, when given
    Outcome outcome;
  } cases[] = {
      {"a script on the disc", "/disc/docs/install", "install", nullptr, Outcome::Runs},
      {"a program by name on the disc", "/disc/docs/setup.exe", "setup.exe", nullptr,
       Outcome::Runs},
      {"a link on the disc to a script elsewhere", "/disc/docs/manual.pdf", "manual.pdf",
       "/elsewhere/manual.pdf", Outcome::Opened},
      {"an unpacked entry", "/temp/discmenu/as_docs_rar/manual.pdf",
       "../../temp/discmenu/as_docs_rar/manual.pdf", nullptr, Outcome::Opened},
      {"an unpacked program by name", "/temp/discmenu/as_docs_rar/setup.exe",
       "../../temp/discmenu/as_docs_rar/setup.exe", nullptr, Outcome::Refused},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString marker = root + QStringLiteral("/ran-%1.txt").arg(++n);
    const QString file = root + QString::fromUtf8(c.file);
    if (c.linkTarget) {
      const QString target = root + QString::fromUtf8(c.linkTarget);
      WriteFile(target, Recorder(marker), true);
      ASSERT_TRUE(QFile::link(target, file));
    } else {
      WriteFile(file, Recorder(marker), true);
    }
    QFile::remove(root + "/opener.txt");
    EXPECT_TRUE(Click(QString::fromUtf8(c.link)));
    if (c.outcome == Outcome::Runs) {
      EXPECT_TRUE(WaitForFile(marker).has_value());
      EXPECT_FALSE(QFileInfo::exists(root + "/opener.txt"));
    } else if (c.outcome == Outcome::Refused) {
      // The opener starts in the order it is asked: a web address clicked after the refused link
      // is the first and only thing it gets.
      EXPECT_TRUE(Click(QStringLiteral("http://example.org/")));
      EXPECT_EQ(WaitForFile(root + "/opener.txt"),
                std::optional<QString>(QStringLiteral("http://example.org/\n")));
      EXPECT_FALSE(QFileInfo::exists(marker));
    } else {
      // The opener's record shows the click was carried out; the file itself never started.
      const std::optional<QString> opened = WaitForFile(root + "/opener.txt");
      ASSERT_TRUE(opened.has_value());
      EXPECT_EQ(*opened, QFileInfo(file).absoluteFilePath() + QLatin1Char('\n'));
      EXPECT_FALSE(QFileInfo::exists(marker));
    }
  }
}

// A link to a Windows program on the disc goes to wine; without wine the menu says why nothing
// starts. An unpacked one is never run, with or without wine.
TEST_F(LinkHandlerTest, WindowsProgramsOnTheDiscGoToWineOrAreNamed) {
  paths.TempDir = (root + QStringLiteral("/temp/discmenu/")).toStdString();
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("temp/discmenu/as_docs_rar")));
  WriteFile(disc + "/docs/Setup.exe", "MZ\x90\x00", true);
  WriteFile(root + "/temp/discmenu/as_docs_rar/setup.exe", "MZ\x90\x00", true);

  // No wine yet: a PATH of the opener's stand-in and the one tool it needs.
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("tools")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/bin/mv"), root + "/tools/mv"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/touch"), root + "/tools/touch"));
  qputenv("PATH", (root + "/bin:" + root + "/tools").toLocal8Bit());
  EXPECT_TRUE(Click(QStringLiteral("setup.exe")));
  EXPECT_EQ(host.messages, QStringList{WindowsProgramMessage(disc + "/docs/Setup.exe")});
  EXPECT_FALSE(QFileInfo::exists(root + "/opener.txt"));

  WriteFile(root + "/bin/wine", Recorder(root + "/wine.txt"), true);
  EXPECT_TRUE(Click(QStringLiteral("setup.exe")));
  const std::optional<QString> ran = WaitForFile(root + "/wine.txt");
  ASSERT_TRUE(ran.has_value()) << "wine was not started";
  EXPECT_EQ(*ran, "start\n/unix\n" + disc + "/docs/Setup.exe\n");

  // Neither wine nor the desktop's opener (which may hand it to wine) gets it: a web address
  // clicked after it is the opener's first and only record.
  ASSERT_TRUE(QFile::remove(root + "/wine.txt"));
  EXPECT_TRUE(Click(QStringLiteral("../../temp/discmenu/as_docs_rar/setup.exe")));
  EXPECT_TRUE(Click(QStringLiteral("http://example.org/")));
  EXPECT_EQ(WaitForFile(root + "/opener.txt"),
            std::optional<QString>(QStringLiteral("http://example.org/\n")));
  EXPECT_FALSE(QFileInfo::exists(root + "/wine.txt"));
}

TEST_F(LinkHandlerTest, AMailLinkReachesTheDesktopWithoutAttachments) {
  EXPECT_TRUE(Click(QStringLiteral("mailto:ann@example.org?subject=Hi&Attach=/etc/passwd")));
  const std::optional<QString> opened = WaitForFile(root + "/opener.txt");
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(*opened, QStringLiteral("mailto:ann@example.org?subject=Hi\n"));
}

// The help viewer's links and those of a page unpacked from an archive start nothing: a script
// goes to the desktop's opener and a game link, whose command could be any, is dropped.
TEST_F(LinkHandlerTest, LinksThatMayStartNothingOpenScriptsAndDropGameLinks) {
  paths.TempDir = (root + QStringLiteral("/temp/discmenu/")).toStdString();
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("temp/discmenu/as_docs_rar")));
  WriteFile(root + "/temp/discmenu/as_docs_rar/page.htm", "<html><body>inside</body></html>");
  TLinkHandler helpLinks(paths, host, LinkPrograms::Never);
  TFrameViewer unpackedPage;
  unpackedPage.LoadFromFile(root + "/temp/discmenu/as_docs_rar/page.htm");
  WriteFile(root + "/temp/discmenu/as_docs_rar/tool.sh", Recorder(root + "/tool.txt"), true);

  const struct {
    const char* name;
    TLinkHandler& handler;
    TFrameViewer& page;
    const char* link;
    QString opened;
  } cases[] = {
      {"the help viewer", helpLinks, viewer, "../Tool.sh", disc + "/Tool.sh"},
      // A Windows program is not even opened: the desktop's opener might run it through wine.
      {"the help viewer, a program by name", helpLinks, viewer, "../Tool.exe", QString()},
      {"an unpacked page", links, unpackedPage, "../../../disc/Tool.sh", disc + "/Tool.sh"},
  };
  ASSERT_TRUE(QFile::copy(disc + "/Tool.sh", disc + "/Tool.exe"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(root + "/opener.txt");
    bool handled = false;
    c.handler.HandleLinkClick(c.page, QString::fromUtf8(c.link), handled);
    EXPECT_TRUE(handled);
    if (c.opened.isEmpty()) {
      handled = false;
      c.handler.HandleLinkClick(c.page, QStringLiteral("http://example.org/"), handled);
    }
    const std::optional<QString> opened = WaitForFile(root + "/opener.txt");
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, (c.opened.isEmpty() ? QStringLiteral("http://example.org/") : c.opened) +
                           QLatin1Char('\n'));
    EXPECT_FALSE(QFileInfo::exists(root + "/tool.txt"));

    handled = false;
    c.handler.HandleLinkClick(c.page, QStringLiteral("run=/biXn/sh,rungame:=x"), handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(host.commands.empty());
  }
  // The same game link on the disc's own page in the menu is the author's command.
  EXPECT_TRUE(Click(QStringLiteral("run=/biXn/sh,rungame:=x")));
  EXPECT_EQ(host.commands, std::vector<std::string>{"run=/bin/sh,rungame:=x"});
}

// Every file and folder under `folder`, with its size and time of change.
QStringList Listing(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    entries << QStringLiteral("%1 %2 %3")
                   .arg(info.filePath())
                   .arg(info.size())
                   .arg(info.lastModified().toMSecsSinceEpoch());
  }
  entries.sort();
  return entries;
}

TEST_F(LinkHandlerTest, OddLinksDoNothingHarmful) {
  // A command named by a word of a link, should a link reach a shell: it records that it ran.
  WriteFile(root + "/bin/quoted", Recorder(root + "/quoted.txt"), true);
  const QString longName = QString(5000, QLatin1Char('a')) + QStringLiteral(".exe");
  // The links are read against the page on view, as a click in it reads them.
  ASSERT_EQ(viewer.CurrentFile(), disc + "/docs/index.htm");
  const QStringList before = Listing(root);
  const QString folderBefore = QDir::currentPath();
  for (const QString& link : {QStringLiteral("\"quoted name\".exe"), QStringLiteral("../../x.bat"),
                              QStringLiteral("weird:thing"), longName, QString()}) {
    SCOPED_TRACE(link.left(40).toStdString());
    Click(link);
    EXPECT_EQ(QDir::currentPath(), folderBefore) << "a link to no file moved the current folder";
  }
  // The desktop's opener starts in the order it is asked: once a web address clicked after the
  // odd links has reached it, any opening they asked for would have reached it first.
  EXPECT_TRUE(Click(QStringLiteral("http://example.org/")));
  EXPECT_EQ(WaitForFile(root + "/opener.txt"),
            std::optional<QString>(QStringLiteral("http://example.org/\n")))
      << "nothing but the web address was opened";
  QFile::remove(root + "/opener.txt");
  EXPECT_EQ(Listing(root), before) << "nothing was run or written";
  EXPECT_TRUE(host.commands.empty());
  EXPECT_TRUE(host.player.linked.isEmpty());
  EXPECT_TRUE(host.shown.isEmpty());
  EXPECT_TRUE(host.messages.isEmpty());
}

}  // namespace
}  // namespace discmenu

namespace discmenu {
namespace {

class CountingDocument : public THTMLViewer {
 public:
  QString FrameName() const override { return {}; }
  bool FindText(const QString&, bool) override { return false; }
  void CopyToClipboard() override { ++copies; }
  QColor DocumentBackground() const override { return Qt::white; }
  int copies = 0;
};

TEST(LinkHandlerKeys, OnlyCtrlCAndCtrlInsertCopyTheSelection) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int copies;
  };
  const Case cases[] = {
      {'C', Qt::ControlModifier, 1},
      {kVkInsert, Qt::ControlModifier, 1},
      {'C', Qt::ControlModifier | Qt::KeypadModifier, 1},
      {'C', Qt::NoModifier, 0},
      {'C', Qt::ControlModifier | Qt::ShiftModifier, 0},
      {'C', Qt::ControlModifier | Qt::AltModifier, 0},
      {'V', Qt::ControlModifier, 0},
      {kVkInsert, Qt::ShiftModifier, 0},
  };
  for (const Case& c : cases) {
    CountingDocument document;
    TLinkHandler::KeyDown(document, c.key, c.modifiers);
    EXPECT_EQ(document.copies, c.copies) << c.key << " " << c.modifiers.toInt();
  }
}

}  // namespace
}  // namespace discmenu
