// The standard window: entering and leaving it (outline, size, frame, the viewer's place, the
// other controls of the screen), its tool bar, the history menus and buttons after page changes,
// the caption, and the status text of the link under the pointer.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "browse/FrameViewer.h"
#include "frames_without_engine.h"
#include "main_form_fixture.h"
#include "menu/StandardWindow.h"

namespace discmenu {
namespace {

using testing_support::MainFormTest;

// The frame's rectangle on screen 1 (left, top, width, height) and the window's outline: a
// polygon that leaves the window's corners out.
const QRect kFrame(10, 10, 100, 80);
const QPolygon kOutline({QPoint(20, 0), QPoint(200, 0), QPoint(200, 150), QPoint(0, 150),
                         QPoint(0, 20)});

class StandardWindowTest : public MainFormTest {
 protected:
  // A screen with an HTML frame on a.htm, a path box below it, and the outline.
  void MakeDisc() {
    folder_ = QString::fromStdString(Disc().Folder());
    for (const char* page : {"a.htm", "b.htm", "c.htm", "d.htm"}) WritePage(page);
    Disc().Line("vertex");
    QStringList points;
    for (int i = 0; i < kOutline.size(); ++i)
      points << QStringLiteral("xy%1=%2,%3").arg(i).arg(kOutline[i].x()).arg(kOutline[i].y());
    Disc().Line(points.join(';').toStdString());
    Disc().Line("1_html");
    Disc().Line("vx=10;vy=10;vw=110;vh=90");
    Disc().Line("fn=a.htm;number=1");
    Disc().Line("1_path");
    Disc().Line("vx=10;vy=100;vw=110;vh=120;pathdef=/tmp/x;hint=p");
    Disc().Screen(1);
  }
  void WritePage(const char* name) {
    QFile file(QString::fromStdString(Disc().Folder() + "/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>page</body></html>");
  }
  QString Page(const char* name) const { return QDir::cleanPath(folder_ + "/" + name); }
  QString folder_;

  TStandardWindow& Standard() { return Form().StandardWindow(); }
  TFrameViewer& Viewer() {
    auto* viewer = Form().findChild<TFrameViewer*>();
    if (!viewer) throw std::runtime_error("no viewer");
    return *viewer;
  }
  QLineEdit* PathBox() { return Form().findChild<QLineEdit*>(); }
  void Enter() {
    Command("standartwin");
    Settle();
  }
  void Return() {
    Standard().ToolAction(TStandardWindow::kReturn)->trigger();
    Settle();
  }
  // The visible items of a history menu, from the top down.
  static QStringList Items(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions())
      if (action->isVisible()) items << action->text();
    return items;
  }
};

TEST_F(StandardWindowTest, LeavingRestoresTheOutlineSizeAndPlacesEvenAfterAResizeOrASecondEntry) {
  MakeDisc();
  TMainForm& form = Start(testing_support::FactoriesWithoutEngine());
  const QRegion outline = form.mask();
  ASSERT_EQ(outline, QRegion(kOutline, Qt::WindingFill));
  ASSERT_EQ(form.size(), QSize(200, 150));
  ASSERT_EQ(Viewer().geometry(), kFrame);
  ASSERT_NE(PathBox(), nullptr);
  ASSERT_TRUE(PathBox()->isVisible());

  enum class Between { Nothing, Resize, EnterAgain };
  for (Between between : {Between::Nothing, Between::Resize, Between::EnterAgain}) {
    SCOPED_TRACE(static_cast<int>(between));
    Enter();
    EXPECT_TRUE(Standard().Active());
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.mask().isEmpty());
    EXPECT_TRUE(form.isMaximized());
    EXPECT_TRUE(Standard().ToolBar()->isVisible());
    EXPECT_TRUE(Standard().StatusBar()->isVisible());
    EXPECT_FALSE(PathBox()->isVisible());
    // The viewer fills what the bars leave.
    const QRect client(
        0, Standard().ToolBar()->height(), form.width(),
        form.height() - Standard().ToolBar()->height() - Standard().StatusBar()->height());
    EXPECT_EQ(Viewer().geometry(), client);
    EXPECT_EQ(form.contentsRect(), client);

    if (between == Between::Resize) {
      form.showNormal();
      form.resize(500, 420);
      Settle();
      EXPECT_EQ(Viewer().geometry().size(), QSize(500, 420 - Standard().ToolBar()->height() -
                                                           Standard().StatusBar()->height()));
    } else if (between == Between::EnterAgain) {
      Enter();
      EXPECT_TRUE(form.mask().isEmpty());
    }

    Return();
    EXPECT_FALSE(Standard().Active());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(form.isMaximized());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.mask(), outline);
    EXPECT_EQ(form.size(), QSize(200, 150));
    EXPECT_EQ(form.minimumSize(), QSize(200, 150));
    EXPECT_EQ(form.maximumSize(), QSize(200, 150));
    EXPECT_EQ(form.contentsRect(), QRect(0, 0, 200, 150));
    EXPECT_EQ(Viewer().geometry(), kFrame);
    EXPECT_TRUE(Viewer().isVisible());
    EXPECT_TRUE(PathBox()->isVisible());
    EXPECT_FALSE(Standard().ToolBar()->isVisible());
    EXPECT_FALSE(Standard().StatusBar()->isVisible());
  }
}

TEST_F(StandardWindowTest, TheDoubleClickOnTheBackgroundEntersIt) {
  MakeDisc();
  TMainForm& form = Start(testing_support::FactoriesWithoutEngine());
  emit form.BackgroundDoubleClicked();
  Settle();
  EXPECT_TRUE(Standard().Active());
  EXPECT_TRUE(form.isMaximized());
}

TEST_F(StandardWindowTest, ToolBarTextsHintsAndMenus) {
  MakeDisc();
  Start(testing_support::FactoriesWithoutEngine());
  Enter();
  struct Case {
    int position;
    QString text;
    QString hint;
    QMenu* menu;
  };
  const Case cases[] = {
      {TStandardWindow::kBack, "Назад", "Перемещение назад на одну ссылку", Standard().BackMenu()},
      {TStandardWindow::kForward, "Вперед", "Перемещение вперед на одну ссылку",
       Standard().ForwardMenu()},
      {TStandardWindow::kReturn, "Свернуть", "Вернуться к красивому окошку", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QToolButton* button = Standard().Button(c.position);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), c.text);
    EXPECT_EQ(button->toolTip(), c.hint);
    EXPECT_EQ(button->defaultAction()->menu(), c.menu);
    EXPECT_EQ(button->popupMode(),
              c.menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->isVisible());
  }
  EXPECT_EQ(Standard().BackMenu()->title(), "Назад");
  EXPECT_EQ(Standard().ForwardMenu()->title(), "Вперед");
  EXPECT_EQ(Standard().BackMenu()->actions().size(), kHistoryMenuItems);
  EXPECT_EQ(Standard().ForwardMenu()->actions().size(), kHistoryMenuItems);
  // The order on the bar: back, forward, the divider, return.
  const QList<QAction*> actions = Standard().ToolBar()->actions();
  ASSERT_EQ(actions.size(), 4);
  for (int position = 0; position < 4; ++position)
    EXPECT_EQ(actions[position], Standard().ToolAction(position)) << position;
  EXPECT_TRUE(Standard().ToolAction(TStandardWindow::kDivider)->isVisible());
  EXPECT_EQ(Standard().ToolBar()->widgetForAction(actions[TStandardWindow::kDivider])->width(), 10);
}

TEST_F(StandardWindowTest, ButtonsMenusAndCaptionFollowTheHistory) {
  MakeDisc();
  TMainForm& form = Start(testing_support::FactoriesWithoutEngine());
  Enter();
  QAction* back = Standard().ToolAction(TStandardWindow::kBack);
  QAction* forward = Standard().ToolAction(TStandardWindow::kForward);
  const QString title = QString::fromStdString(form.Menu().MenuTitle);
  EXPECT_FALSE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  EXPECT_EQ(form.windowTitle(), title + "   " + Page("a.htm"));

  for (const char* page : {"b.htm", "c.htm", "d.htm"}) Command(std::string("html1=") + page);
  // d current; c, b and a older.
  EXPECT_TRUE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  EXPECT_EQ(Items(Standard().BackMenu()),
            QStringList({Page("c.htm"), Page("b.htm"), Page("a.htm")}));
  EXPECT_EQ(Items(Standard().ForwardMenu()), QStringList());
  EXPECT_EQ(form.windowTitle(), title + "   " + Page("d.htm"));

  // The back button steps once.
  Standard().ToolButtonClick(TStandardWindow::kBack);
  EXPECT_EQ(Viewer().CurrentFile(), Page("c.htm"));
  EXPECT_TRUE(back->isEnabled());
  EXPECT_TRUE(forward->isEnabled());
  EXPECT_EQ(Items(Standard().BackMenu()), QStringList({Page("b.htm"), Page("a.htm")}));
  EXPECT_EQ(Items(Standard().ForwardMenu()), QStringList({Page("d.htm")}));

  // The back menu's last item goes straight to the oldest page; the forward menu then lists the
  // newer pages nearest first, in its bottom items.
  Standard().BackMenu()->actions()[1]->trigger();
  EXPECT_EQ(Viewer().CurrentFile(), Page("a.htm"));
  EXPECT_FALSE(back->isEnabled());
  EXPECT_TRUE(forward->isEnabled());
  EXPECT_EQ(Items(Standard().BackMenu()), QStringList());
  EXPECT_EQ(Items(Standard().ForwardMenu()),
            QStringList({Page("b.htm"), Page("c.htm"), Page("d.htm")}));
  EXPECT_FALSE(Standard().ForwardMenu()->actions()[3]->isVisible());
  EXPECT_TRUE(Standard().ForwardMenu()->actions()[4]->isVisible());
  EXPECT_EQ(form.windowTitle(), title + "   " + Page("a.htm"));

  Standard().ToolButtonClick(TStandardWindow::kForward);
  EXPECT_EQ(Viewer().CurrentFile(), Page("b.htm"));
}

TEST_F(StandardWindowTest, TheStatusBarShowsTheLinkUnderThePointer) {
  MakeDisc();
  Start(testing_support::FactoriesWithoutEngine());
  TFrameViewer& viewer = Viewer();
  ASSERT_TRUE(viewer.OnHotSpotTargetCovered);
  Enter();
  QStatusBar* status = Standard().StatusBar();
  struct Case {
    QString target;
    QString link;
    QString shown;
  };
  const Case cases[] = {
      {"main", "b.htm", "Url: " + Page("b.htm") + "  Target: main"},
      {"", "c.htm", Page("c.htm")},
      {"", "#part", Page("a.htm") + "#part"},
      {"", "http://example.org/x", "http://example.org/x"},
      // The pointer left the link.
      {"", "", ""},
  };
  for (const Case& c : cases) {
    status->showMessage("before");
    viewer.OnHotSpotTargetCovered(viewer, c.target, c.link);
    EXPECT_EQ(status->currentMessage(), c.shown) << c.link.toStdString();
  }
}

TEST_F(StandardWindowTest, TheHelpViewersMenuHasNoReturnAndIsNotMaximised) {
  MakeDisc();
  TStartup startup = RunDiscStartup();
  ASSERT_TRUE(startup.Menu);
  startup.Menu->CommandLineMode = true;
  TMainForm form(std::move(startup.Menu), MenuFactories(testing_support::FactoriesWithoutEngine()));
  form.show();
  Settle();
  form.EnterStandardWindow();
  Settle();
  TStandardWindow& standard = form.StandardWindow();
  EXPECT_TRUE(standard.Active());
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isMaximized());
  EXPECT_FALSE(standard.ToolAction(TStandardWindow::kDivider)->isVisible());
  EXPECT_FALSE(standard.ToolAction(TStandardWindow::kReturn)->isVisible());
  EXPECT_TRUE(standard.Button(TStandardWindow::kBack)->isVisible());
  EXPECT_TRUE(standard.Button(TStandardWindow::kForward)->isVisible());
  // Back and forward still work there.
  form.RunCommand("html1=b.htm", "no", ClickSound::Silent, ElementKind::Button, 0);
  EXPECT_TRUE(standard.ToolAction(TStandardWindow::kBack)->isEnabled());
  standard.ToolButtonClick(TStandardWindow::kBack);
  auto* viewer = form.findChild<TFrameViewer*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->CurrentFile(), Page("a.htm"));
}

}  // namespace
}  // namespace discmenu
