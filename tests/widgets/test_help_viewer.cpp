// The help viewer's window built from its one-page menu (without the rendering engine: the viewer
// keeps its history all the same), and files dropped on a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "app/HelpViewer.h"
#include "browse/FrameViewer.h"
#include "core/platform/Paths.h"
#include "core/startup/HelpViewerMenu.h"
#include "frames_without_engine.h"
#include "menu/HelpWindowLink.h"
#include "menu/MainForm.h"
#include "setup_support.h"

namespace discmenu {
namespace {

using testing_support::FactoriesWithoutEngine;

class HelpViewerWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Disc")));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("My Docs")));
    page_ = Write(QStringLiteral("My Docs/help page.htm"));
    qputenv(kHelpSizeVariable, "320x200");
  }
  void TearDown() override {
    form_.reset();
    qunsetenv(kHelpSizeVariable);
  }
  QString Write(const QString& name) {
    QFile file(dir_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>page</body></html>");
    return file.fileName();
  }
  // Builds and opens the help viewer on `page` as the program does.
  TMainForm& Open(const QString& page) {
    const std::string disc = NativeFromQString(dir_.filePath(QStringLiteral("Disc"))) + "/";
    const TBasePaths paths = TBasePaths::ForDiscFolder(disc);
    form_ = std::make_unique<TMainForm>(
        HelpViewerMenu(paths, disc + "discmenu", NativeFromQString(page), "/"),
        MenuFactories(FactoriesWithoutEngine()));
    OpenHelpViewer(*form_);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    return *form_;
  }
  TFrameViewer* Viewer() { return form_->findChild<TFrameViewer*>(); }

  // Sends a drag of `data` into the window and, when it is taken, drops it; returns whether the
  // window took the drag.
  bool Drop(const QMimeData& data) {
    QWindow* window = form_->windowHandle();
    const QPoint point(form_->width() / 2, form_->height() / 2);
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
  }
  bool DropFile(const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    return Drop(data);
  }

  QTemporaryDir dir_;
  QString page_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(HelpViewerWindowTest, AFramedWindowTitledHelpWhoseViewerShowsThePageAndFillsIt) {
  TMainForm& form = Open(page_);
  // The standard window's caption: the title, three spaces and the page (cut to 80 characters).
  EXPECT_EQ(form.windowTitle(), HelpWindowTitle() + QStringLiteral("   ") + page_.left(80));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(form.size(), QSize(320, 200));
  TFrameViewer* viewer = Viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->CurrentFile(), page_);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->geometry(), form.contentsRect());
  // The viewer follows the window's size.
  form.resize(500, 350);
  EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->geometry() == form.contentsRect(); }, 2000));
  EXPECT_EQ(form.size(), QSize(500, 350));
}

TEST_F(HelpViewerWindowTest, DroppedFilesByKind) {
  const QString other = Write(QStringLiteral("My Docs/Other Page.HTM"));
  const QString document = Write(QStringLiteral("My Docs/Letter.doc"));
  TMainForm& form = Open(page_);
  TFrameViewer* viewer = Viewer();
  ASSERT_NE(viewer, nullptr);

  // A word processor document is taken from the drag but does nothing.
  EXPECT_TRUE(DropFile(document));
  EXPECT_EQ(viewer->CurrentFile(), page_);
  EXPECT_EQ(viewer->History().size(), 1);

  // A page with capitals in its name opens although its name was lower-cased.
  EXPECT_TRUE(DropFile(other));
  EXPECT_EQ(viewer->CurrentFile(), other);

  // A folder named like a page opens nothing and breaks nothing.
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("My Docs/Pages.HTM")));
  EXPECT_TRUE(DropFile(dir_.filePath(QStringLiteral("My Docs/Pages.HTM"))));
  EXPECT_EQ(viewer->CurrentFile(), other);

  EXPECT_TRUE(form.isVisible());
}

TEST_F(HelpViewerWindowTest, AMissingPageOrNoneGivesAWindowWithoutAPage) {
  for (const QString& page : {dir_.filePath(QStringLiteral("My Docs/missing.htm")), QString()}) {
    SCOPED_TRACE(page.toStdString());
    TMainForm& form = Open(page);
    EXPECT_EQ(form.windowTitle(), HelpWindowTitle() + QStringLiteral("   "));
    EXPECT_EQ(form.size(), QSize(320, 200));
    TFrameViewer* viewer = Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->CurrentFile().isEmpty());
    form_.reset();
  }
}

// The help viewer is the desktop's viewer for every HTML file, so a page from any folder may be in
// it: its links start nothing. A program by name is not run, nor handed to the desktop's opener
// (which might run a Windows program through wine), and a game link, whose command could be
// "run=" anything, does nothing. The opener (a stand-in on PATH) gets only a web address clicked
// after them.
TEST_F(HelpViewerWindowTest, LinksStartNothing) {
  const QString folder = dir_.filePath(QStringLiteral("My Docs"));
  const QString marker = dir_.filePath(QStringLiteral("ran.txt"));
  const QString opened = dir_.filePath(QStringLiteral("opened.txt"));
  ASSERT_TRUE(
      setup_support::WriteFile(folder + "/tool.exe", setup_support::Recorder(marker), true));
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("bin")));
  ASSERT_TRUE(setup_support::WriteFile(dir_.filePath(QStringLiteral("bin/xdg-open")),
                                       setup_support::Recorder(opened), true));
  const QByteArray savedPath = qgetenv("PATH");
  qputenv("PATH", dir_.filePath(QStringLiteral("bin")).toLocal8Bit() + ":" + savedPath);
  const QString savedFolder = QDir::currentPath();

  Open(page_);
  TFrameViewer* viewer = Viewer();
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(viewer->OnHotSpotTargetClick);
  bool handled = false;
  // "rungame:" makes a game link whose eighth character goes: "run=<tool.exe>=rungame:" is left,
  // a command that starts the tool.
  const QString command = QStringLiteral("run=") + folder + QStringLiteral("/tool.exe=rungame:");
  viewer->OnHotSpotTargetClick(*viewer, {}, command.left(7) + 'X' + command.mid(7), handled);
  EXPECT_TRUE(handled);
  handled = false;
  viewer->OnHotSpotTargetClick(*viewer, {}, QStringLiteral("tool.exe"), handled);
  EXPECT_TRUE(handled);
  handled = false;
  viewer->OnHotSpotTargetClick(*viewer, {}, QStringLiteral("http://example.org/"), handled);
  EXPECT_TRUE(handled);

  const std::optional<QString> record = setup_support::WaitForFile(opened);
  qputenv("PATH", savedPath);
  QDir::setCurrent(savedFolder);
  ASSERT_TRUE(record.has_value());
  // The recorder's first line is its folder, then its one argument.
  EXPECT_TRUE(record->endsWith(QStringLiteral("\nhttp://example.org/\n"))) << record->toStdString();
  EXPECT_FALSE(record->contains(QStringLiteral("tool.exe"))) << record->toStdString();
  EXPECT_FALSE(QFileInfo::exists(marker));
}

}  // namespace
}  // namespace discmenu
