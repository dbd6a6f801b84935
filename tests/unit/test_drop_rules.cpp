// What a dropped file does, by its name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "core/menu/DropRules.h"
#include "core/platform/Paths.h"

namespace discmenu {
namespace {

TEST(DropRulesTest, FirstMatchingTestOnTheLowerCasedName) {
  struct Case {
    std::string dropped;
    DropAction action;
    std::string name;
  };
  const Case cases[] = {
      {"/cd/Setup.TXT", DropAction::ShowPage, "/cd/setup.txt"},
      {"/cd/Docs/Index.HTML", DropAction::ShowPage, "/cd/docs/index.html"},
      {"/cd/a.htm", DropAction::ShowPage, "/cd/a.htm"},
      {"/cd/p.BMP", DropAction::ShowPage, "/cd/p.bmp"},
      {"/cd/p.jpeg", DropAction::ShowPage, "/cd/p.jpeg"},
      {"/cd/p.gif", DropAction::ShowPage, "/cd/p.gif"},
      {"/cd/p.png", DropAction::ShowPage, "/cd/p.png"},
      {"/cd/Archive.RAR", DropAction::ListArchive, "/cd/archive.rar"},
      {"/cd/Song.WAV", DropAction::PlayMedia, "/cd/song.wav"},
      {"/cd/song.mp3", DropAction::PlayMedia, "/cd/song.mp3"},
      {"/cd/song.mpa", DropAction::PlayMedia, "/cd/song.mpa"},
      // Anywhere in the name, folders included; the first test in order wins.
      {"/cd/site.htm/readme", DropAction::ShowPage, "/cd/site.htm/readme"},
      {"/cd/music.wav.rar", DropAction::ListArchive, "/cd/music.wav.rar"},
      {"/cd/pages.rar.txt", DropAction::ShowPage, "/cd/pages.rar.txt"},
      // Anything else, a word processor document for one, does nothing.
      {"/cd/Letter.doc", DropAction::Ignore, "/cd/letter.doc"},
      {"/cd/folder", DropAction::Ignore, "/cd/folder"},
      {"/cd/clip.avi", DropAction::Ignore, "/cd/clip.avi"},
      {"", DropAction::Ignore, ""},
      // Only A-Z change: the bytes of other letters stay as they are.
      {"/\xD0\x94\xD0\xB8\xD1\x81\xD0\xBA/Read.TXT", DropAction::ShowPage,
       "/\xD0\x94\xD0\xB8\xD1\x81\xD0\xBA/read.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    const TDroppedFile dropped = ClassifyDroppedFile(c.dropped);
    EXPECT_EQ(dropped.action, c.action);
    EXPECT_EQ(dropped.name, c.name);
  }
}

TEST(DropRulesTest, TheLowerCasedNameStillFindsTheFile) {
  // The disc keeps its own case; the lower-cased name is looked up without regard to case, and a
  // file that matches as written is taken first.
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString root = temp.path();
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Docs/Диск")));
  for (const char* name : {"Docs/Диск/Setup.TXT", "Docs/Setup.TXT", "Docs/setup.txt"}) {
    QFile file(root + QLatin1Char('/') + QString::fromUtf8(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* dropped;
    const char* found;
  };
  const Case cases[] = {
      {"Docs/Диск/Setup.TXT", "Docs/Диск/Setup.TXT"},
      // Beside a file of the lower-cased name, that one opens.
      {"Docs/Setup.TXT", "Docs/setup.txt"},
      // Nothing to find: the folders found so far, the rest as dropped (lower-cased).
      {"Docs/Missing.TXT", "Docs/missing.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    const std::string dropped =
        NativeFromQString(root + QLatin1Char('/') + QString::fromUtf8(c.dropped));
    const TDroppedFile lowered = ClassifyDroppedFile(dropped);
    // The temporary folder's own name may hold capitals: it is found again the same way.
    EXPECT_EQ(NativePathIgnoringCase(QStringFromNative(lowered.name)),
              root + QLatin1Char('/') + QString::fromUtf8(c.found));
  }
}

}  // namespace
}  // namespace discmenu
