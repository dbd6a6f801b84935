// Link rules: the extension of a name, what a click on a link does, the drive mapping of file
// links and the status bar's text for a link under the pointer.
#include <gtest/gtest.h>

#include <string>

#include "core/browse/LinkRules.h"

namespace discmenu {

// Exercises the link rules through their public functions: the extension of a name, the decision
// taken when a link is clicked, the mapping of drive-letter paths under a root, and the status
// text for a link under the pointer. Most checks are tables of cases, run either in a loop or as
// parameterized suites with one named test per case. Each click case fills TLinkFacts and compares
// every field of the returned TLinkDecision. PrintTo sits in namespace discmenu so gtest finds it
// by argument-dependent lookup and prints a failing LinkAction as its integer value.
void PrintTo(LinkAction action, std::ostream* os) { *os << static_cast<int>(action); }

namespace {

// Mount root passed to DecideLinkClick and MapDriveLetter; a drive-letter name such as
// e:\setup\setup.exe is rewritten beneath it as /media/disc/setup/setup.exe.
const QString kRoot = QStringLiteral("/media/disc/");

// The extension runs from the last dot to the end, but only when that dot comes after the last
// slash, backslash or drive colon: dir.d/readme and e:setup give empty, e:setup.com gives .com.
// Nothing after the dot is cut, so a fragment stays (.html#top), and a trailing dot alone is
// returned.
TEST(LinkRules, ExtensionIsTakenBehindTheLastSeparator) {
  const struct {
    const char* file;
    const char* extension;
  } cases[] = {
      {"/disc/setup.exe", ".exe"},
      {"/disc/a.tar.gz", ".gz"},
      {"/disc/dir.d/readme", ""},
      {"e:\\dir.d\\readme", ""},
      {"e:setup", ""},
      {"e:setup.com", ".com"},
      {"/disc/page.html#top", ".html#top"},
      {"", ""},
      {".htm", ".htm"},
      {"/disc/name.", "."},
  };
  // The input is streamed after each check so a failure names the file it came from.
  for (const auto& c : cases)
    EXPECT_EQ(LinkExtension(QString::fromUtf8(c.file)), QString::fromUtf8(c.extension)) << c.file;
}

// One click case: the inputs copied into TLinkFacts and the expected fields of the decision, with
// name used only to label the generated test.
struct TClickCase {
  const char* name;
  const char* link;
  const char* expanded;
  bool inArchiveView;
  bool expandedExists;
  bool archiveComponent;
  LinkAction action;
  bool handled;
  bool visit;
  // extractFirst is expected only in archive view when the expanded file does not exist and
  // archiveComponent is set, as in ArchivePageNotYetExtracted; with archiveComponent clear nothing
  // is extracted.
  bool extractFirst;
  const char* file;
};

class LinkClick : public ::testing::TestWithParam<TClickCase> {};

TEST_P(LinkClick, IsDecidedInOrder) {
  const TClickCase& c = GetParam();
  TLinkFacts facts;
  facts.link = QString::fromUtf8(c.link);
  facts.expanded = QString::fromUtf8(c.expanded);
  facts.inArchiveView = c.inArchiveView;
  facts.expandedExists = c.expandedExists;
  facts.archiveComponent = c.archiveComponent;
  // The second argument is empty here, so these cases never check copySource;
  // CopySourceIsTheLowerCasedExpansion passes one.
  const TLinkDecision d = DecideLinkClick(facts, QString(), kRoot);
  EXPECT_EQ(d.action, c.action);
  EXPECT_EQ(d.handled, c.handled);
  EXPECT_EQ(d.visit, c.visit);
  EXPECT_EQ(d.extractFirst, c.extractFirst);
  // file is the expansion lower-cased, so /Disc/Docs/B.HTML gives /disc/docs/b.html, except that a
  // drive-letter name outside archive view is mapped under kRoot first.
  EXPECT_EQ(d.file, QString::fromUtf8(c.file));
}

using A = LinkAction;
// The table fixes the order of the checks: http: or mailto: anywhere in the lower-cased link wins
// over copy:, copy: wins over the game words, and only then does the extension decide.
// ViewerFollows leaves handled and visit false so the viewer acts itself; ShowInArchive sets
// handled but not visit; every other action sets both.
const TClickCase kClickCases[] = {
    // Web and mail go to the shell whatever else the link holds.
    {"Http", "HTTP://example.com/a.htm", "http://example.com/a.htm", false, false, false,
     A::OpenInShell, true, true, false, "http://example.com/a.htm"},
    {"MailtoInside", "write mailto:a@b.c", "/disc/write mailto:a@b.c", false, false, false,
     A::OpenInShell, true, true, false, "/disc/write mailto:a@b.c"},
    {"HttpBeforeCopy", "copy:http:x.exe", "/disc/copy:http:x.exe", false, false, false,
     A::OpenInShell, true, true, false, "/disc/copy:http:x.exe"},
    // "https:" does not hold "http:": a file link, run by its extension.
    {"HttpsIsAFile", "https://example.com/setup.exe", "/disc/https://example.com/setup.exe", false,
     false, false, A::RunProgram, true, true, false, "/disc/https://example.com/setup.exe"},
    {"HttpsPageIsFollowed", "https://example.com/a.htm", "/disc/https://example.com/a.htm", false,
     false, false, A::ViewerFollows, false, false, false, "/disc/https://example.com/a.htm"},
    {"Copy", "Copy:Data\\File.TXT", "/disc/copy:data/file.txt", false, false, false,
     A::CopyToPathBox, true, true, false, "/disc/copy:data/file.txt"},
    {"CopyBeforeGame", "copy:rungame:x", "/disc/copy:rungame:x", false, false, false,
     A::CopyToPathBox, true, true, false, "/disc/copy:rungame:x"},
    {"Rungame", "rungame:=game1", "/disc/rungame:=game1", false, false, false, A::GameCommand, true,
     true, false, "/disc/rungame:=game1"},
    {"Delgame", "DelGame:=game1", "/disc/delgame:=game1", false, false, false, A::GameCommand, true,
     true, false, "/disc/delgame:=game1"},
    // Documents: the viewer follows them, or in archive view the frame shows them.
    {"Page", "docs/b.htm", "/disc/docs/b.htm", false, true, true, A::ViewerFollows, false, false,
     false, "/disc/docs/b.htm"},
    {"PageWithUpperCase", "Docs/B.HTML", "/Disc/Docs/B.HTML", false, true, true, A::ViewerFollows,
     false, false, false, "/disc/docs/b.html"},
    {"Anchor", "#top", "/disc/a.htm#top", false, true, true, A::ViewerFollows, false, false, false,
     "/disc/a.htm#top"},
    {"Picture", "p.jpeg", "/disc/p.jpeg", false, true, true, A::ViewerFollows, false, false, false,
     "/disc/p.jpeg"},
    {"TextFile", "file_id.diz", "/disc/file_id.diz", false, true, true, A::ViewerFollows, false,
     false, false, "/disc/file_id.diz"},
    {"ArchivePageIsShown", "docs/b.htm", "/tmp/l/docs/b.htm", true, true, true, A::ShowInArchive,
     true, false, false, "/tmp/l/docs/b.htm"},
    {"ArchivePageNotYetExtracted", "docs/b.htm", "/tmp/l/docs/b.htm", true, false, true,
     A::ShowInArchive, true, false, true, "/tmp/l/docs/b.htm"},
    {"ArchiveWithoutBrowserExtractsNothing", "docs/b.htm", "/tmp/l/docs/b.htm", true, false, false,
     A::ShowInArchive, true, false, false, "/tmp/l/docs/b.htm"},
    {"ArchiveListingPageIsFollowed", "as_2.htm", "/tmp/l/as_2.htm", true, false, true,
     A::ViewerFollows, false, false, true, "/tmp/l/as_2.htm"},
    {"AsInFolderNameDoesNotCount", "has_x/b.htm", "/tmp/l/has_x/b.htm", true, true, true,
     A::ShowInArchive, true, false, false, "/tmp/l/has_x/b.htm"},
    {"AnchorInArchiveIsFollowedWithoutExtraction", "#part2", "/tmp/l/as_1.htm#part2", true, false,
     true, A::ViewerFollows, false, false, false, "/tmp/l/as_1.htm#part2"},
    // Other files, by extension.
    {"Zip", "files/a.zip", "/disc/files/a.zip", false, true, true, A::SaveZip, true, true, false,
     "/disc/files/a.zip"},
    {"Rar", "files/a.rar", "/disc/files/a.rar", false, true, true, A::ListArchive, true, true,
     false, "/disc/files/a.rar"},
    {"Wav", "s.wav", "/disc/s.wav", false, true, true, A::PlaySound, true, true, false,
     "/disc/s.wav"},
    {"Exe", "SETUP.EXE", "/disc/setup.exe", false, true, true, A::RunProgram, true, true, false,
     "/disc/setup.exe"},
    {"Com", "run.com", "/disc/run.com", false, true, true, A::RunProgram, true, true, false,
     "/disc/run.com"},
    {"Other", "manual.pdf", "/disc/manual.pdf", false, true, true, A::OpenWithShell, true, true,
     false, "/disc/manual.pdf"},
    {"NoExtension", "readme", "/disc/readme", false, true, true, A::OpenWithShell, true, true,
     false, "/disc/readme"},
    {"DotInFolderOnly", "v1.2/readme", "/disc/v1.2/readme", false, true, true, A::OpenWithShell,
     true, true, false, "/disc/v1.2/readme"},
    // A program named on another drive runs from the disc; in archive view names stay.
    {"ProgramOnDriveE", "e:\\Setup\\SETUP.EXE", "e:\\setup\\setup.exe", false, false, false,
     A::RunProgram, true, true, false, "/media/disc/setup/setup.exe"},
    {"DriveNameInArchiveViewStays", "e:\\x.zip", "e:\\x.zip", true, true, true, A::SaveZip, true,
     true, false, "e:\\x.zip"},
    {"ArchiveFileExtractedFirst", "x.wav", "/tmp/l/x.wav", true, false, true, A::PlaySound, true,
     true, true, "/tmp/l/x.wav"},
    // Odd links get a decision too.
    {"QuotesAndSpaces", "\"my file\".exe", "/disc/\"my file\".exe", false, false, false,
     A::RunProgram, true, true, false, "/disc/\"my file\".exe"},
    {"UnknownScheme", "ftp://host/file", "/disc/ftp://host/file", false, false, false,
     A::OpenWithShell, true, true, false, "/disc/ftp://host/file"},
    {"Empty", "", "", false, false, false, A::OpenWithShell, true, true, false, ""},
};

// Each case becomes its own test named after its name field, such as LinkRules/LinkClick.Http, so
// names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(LinkRules, LinkClick, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The command is the link as written, case kept, with the colon after the game word removed:
// rungame:=Game One gives rungame=Game One, and a bare rungame: leaves rungame.
TEST(LinkRules, GameLinkBecomesACommandWithoutItsColon) {
  const struct {
    const char* link;
    const char* command;
  } cases[] = {
      {"rungame:=Game One", "rungame=Game One"},
      {"DELGAME:=x", "DELGAME=x"},
      {"rungame:", "rungame"},
  };
  for (const auto& c : cases) {
    // Only link is set and expanded stays empty, so the game word and the command are taken from
    // the link itself.
    TLinkFacts facts;
    facts.link = QString::fromUtf8(c.link);
    const TLinkDecision d = DecideLinkClick(facts, QString(), kRoot);
    EXPECT_EQ(d.action, LinkAction::GameCommand) << c.link;
    EXPECT_EQ(d.command, QString::fromUtf8(c.command)) << c.link;
  }
}

// copySource is the second argument lower-cased, /Disc/Data/Readme.TXT giving
// /disc/data/readme.txt, and not the expanded copy: link.
TEST(LinkRules, CopySourceIsTheLowerCasedExpansion) {
  TLinkFacts facts;
  facts.link = QStringLiteral("copy:Data/Readme.TXT");
  facts.expanded = QStringLiteral("/disc/copy:data/readme.txt");
  const TLinkDecision d = DecideLinkClick(facts, QStringLiteral("/Disc/Data/Readme.TXT"), kRoot);
  EXPECT_EQ(d.action, LinkAction::CopyToPathBox);
  EXPECT_EQ(d.copySource, QStringLiteral("/disc/data/readme.txt"));
}

// A name of 100004 characters on drive e: is still run by its .exe ending and maps to kRoot
// followed by the same name, since kRoot already ends in a slash.
TEST(LinkRules, VeryLongLinkIsDecided) {
  TLinkFacts facts;
  facts.link = QString(100000, QLatin1Char('a')) + QStringLiteral(".exe");
  facts.expanded = QStringLiteral("e:\\") + facts.link;
  const TLinkDecision d = DecideLinkClick(facts, QString(), kRoot);
  EXPECT_EQ(d.action, LinkAction::RunProgram);
  EXPECT_EQ(d.file, kRoot + facts.link);
}

// A drive name is one letter, a colon and a slash or backslash; its rest is joined under the root
// with backslashes made slashes, empty and . segments dropped, .. resolved but never above the
// root, and a slash added to a root lacking one. Anything else, including a digit before the colon
// or a colon with nothing after it, comes back unchanged.
TEST(LinkRules, DriveLetterMapsUnderTheRoot) {
  const struct {
    const char* file;
    const char* root;
    const char* mapped;
  } cases[] = {
      {"e:\\dir\\file.exe", "/media/disc/", "/media/disc/dir/file.exe"},
      {"E:/dir/file.exe", "/media/disc/", "/media/disc/dir/file.exe"},
      {"e:\\dir\\file.exe", "/media/disc", "/media/disc/dir/file.exe"},
      {"e:\\", "/media/disc/", "/media/disc/"},
      {"e:\\a\\\\b", "/media/disc/", "/media/disc/a/b"},
      {"e:\\..\\..\\etc\\passwd", "/media/disc/", "/media/disc/etc/passwd"},
      {"e:\\a\\.\\b\\..\\c.exe", "/media/disc/", "/media/disc/a/c.exe"},
      // Not a drive name: left as it is.
      {"e:file.exe", "/media/disc/", "e:file.exe"},
      {"/media/disc/x.exe", "/media/disc/", "/media/disc/x.exe"},
      {"1:\\x.exe", "/media/disc/", "1:\\x.exe"},
      {"\xd0\x96:\\x.exe", "/media/disc/", "\xd0\x96:\\x.exe"},
      {"e:", "/media/disc/", "e:"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MapDriveLetter(QString::fromUtf8(c.file), QString::fromUtf8(c.root)),
              QString::fromUtf8(c.mapped))
        << c.file;
}

// hasPathBoxes also chooses the currentPath the test sets, /home/u/Games/ or empty, which the copy
// message shows.
struct TStatusCase {
  const char* name;
  const char* target;
  const char* link;
  const char* expanded;
  bool inArchiveView;
  bool hasPathBoxes;
  const char* status;
};

class LinkStatus : public ::testing::TestWithParam<TStatusCase> {};

TEST_P(LinkStatus, ShowsWhereTheLinkLeads) {
  const TStatusCase& c = GetParam();
  TLinkStatusFacts facts;
  facts.target = QString::fromUtf8(c.target);
  facts.link = QString::fromUtf8(c.link);
  facts.expanded = QString::fromUtf8(c.expanded);
  facts.currentFile = QStringLiteral("/disc/index.htm");
  facts.inArchiveView = c.inArchiveView;
  facts.hasPathBoxes = c.hasPathBoxes;
  facts.currentPath = c.hasPathBoxes ? QStringLiteral("/home/u/Games/") : QString();
  facts.expandedCopyHost = QStringLiteral("/disc/readme.txt");
  EXPECT_EQ(LinkStatusText(facts), QString::fromUtf8(c.status));
}

const TStatusCase kStatusCases[] = {
    {"FileLinkShowsExpansion", "", "docs/b.htm", "/disc/docs/b.htm", false, false,
     "/disc/docs/b.htm"},
    {"TargetIsNamed", "main", "docs/b.htm", "/disc/docs/b.htm", false, false,
     "Url: /disc/docs/b.htm  Target: main"},
    {"AnchorFollowsCurrentFile", "", "#top", "/disc/x.htm#top", false, false,
     "/disc/index.htm#top"},
    {"FileSchemeShowsExpansion", "", "FILE:///disc/a.htm", "/disc/a.htm", false, false,
     "/disc/a.htm"},
    {"WebLinkAsWritten", "", "HTTP://Example.com/A", "/disc/x", false, false,
     "HTTP://Example.com/A"},
    {"HttpsAsWritten", "", "https://example.com/", "/disc/x", false, false, "https://example.com/"},
    {"MailAsWritten", "", "MailTo:a@b.c", "/disc/mailto:a@b.c", false, false, "MailTo:a@b.c"},
    {"RootedLinkReadAsWeb", "", "/docs/a.htm", "/disc/docs/a.htm", false, false, "/docs/a.htm"},
    {"CopyWithPathBoxes", "", "copy://readme.txt/", "/disc/copy:/readme.txt", false, true,
     "Копирование файла \"/disc/readme.txt\" в каталог \"/home/u/Games/\""},
    {"CopyWithoutPathBoxes", "", "copy://readme.txt/", "/disc/copy:/readme.txt", false, false,
     "/disc/readme.txt"},
    {"CopyWithoutSchemeIsAFileLink", "", "copy:readme.txt", "/disc/copy:readme.txt", false, true,
     "/disc/copy:readme.txt"},
    {"EmptyLinkClears", "main", "", "", false, false, ""},
    {"ArchiveViewClears", "", "docs/b.htm", "/tmp/l/docs/b.htm", true, false, ""},
};

INSTANTIATE_TEST_SUITE_P(LinkRules, LinkStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace discmenu
