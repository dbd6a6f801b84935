#include "menu/MainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QExposeEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/menu/KeyCodes.h"
#include "core/platform/FileListing.h"
#include "core/platform/TextCodec.h"
#include "core/platform/Trace.h"
#include "core/startup/StartClipRule.h"
#include "dialogs/AboutBox.h"
#include "dialogs/CoolDialog.h"
#include "dialogs/Effect.h"
#include "dialogs/FormOptions.h"
#include "dialogs/ShrinkAnimation.h"
#include "dialogs/Transitions.h"
#include "media/MusicFade.h"
#include "media/StartClip.h"
#include "menu/DroppedFiles.h"
#include "menu/HelpWindowLink.h"
#include "menu/KeyPreview.h"
#include "platform/TerminationSignals.h"

namespace discmenu {

namespace {

// The effects the opening transition draws from at random.
constexpr std::array<int, 3> kOpeningEffects = {2, 5, 9};
// The transition draws the first picture once the window is on the screen; the wait for that
// first paint is bounded in case the window is never exposed.
constexpr int kFirstPaintWaitMs = 3000;
// How long the menu's sound waits for the first screen (its first paint and its page).
constexpr int kFirstScreenWaitMs = 5000;
// Fonts beside the program larger than this are not fonts a menu needs.
constexpr qint64 kMaxFontBytes = 64 * 1024 * 1024;
// The transition mode of the main window (the dialog uses another).
constexpr int kMainWindowTransitionMode = 3;

}  // namespace

TMainForm::TMainForm(std::unique_ptr<TStartedMenu> menu, TMenuFactories factories)
    : TSkinWindow(TMenuScreens(menu->Elements), nullptr, Qt::FramelessWindowHint | Qt::Window),
      menu_(std::move(menu)),
      dispatcher_(*this, states_, menu_->Settings.Settings, *menu_->Store, menu_->MenuTitle,
                  menu_->Paths.ProgramDir, menu_->Paths.DriveRoot, screens_.ScreenCount()),
      navigator_(screens_, states_, *this),
      pictures_(screens_, menu_->Paths),
      makeOptions_(std::move(factories.optionsDialog)) {
  navigator_.SetDispatcher(&dispatcher_);
  // Hints show whether or not the window has the focus (a menu often does not).
  setAttribute(Qt::WA_AlwaysShowToolTips);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  SetTitle();
  music_ = std::make_unique<TBackgroundMusic>(menu_->Window.BackgroundMusicList, menu_->Paths,
                                              *menu_->Store, menu_->MenuTitle, Settings().BGSound,
                                              std::make_unique<TOutputFade>());
  screens_.CurrentScreen = 0;
  SizeToFirstScreen();
  ResetKeyboardFocus();

  pictures_.PrepareScreen(0);
  screens_.RestoreSwitchStates(*menu_->Store, menu_->MenuTitle);
  pictures_.DrawElements(0, ScreenBitmap);

  // The message dialog reads its description once, before any component can need it. The help
  // viewer has none, nor the fonts beside the program.
  if (!menu_->CommandLineMode)
    dialog_ = std::make_unique<TCoolDialog>(menu_->Paths, Settings(), this);
  // The standard window exists before the components: the HTML frames register with it.
  standard_ = std::make_unique<TStandardWindow>(
      *this, components_,
      TStandardWindowSetup{menu_->CommandLineMode,
                           [this] { return QStringFromCp1251(menu_->MenuTitle); },
                           [this] { return ScreenBitmap.size(); }});

  navigator_.ActivateFirstScreen([&] {
    CreateComponents(factories.components);
    if (!menu_->CommandLineMode) AddProgramFonts();
  });
  // A start screen asked for from outside (an author's preview) is reached as a click would reach
  // it, from the first screen; no element sent it.
  if (menu_->StartScreen)
    GoToScreen(*menu_->StartScreen, ElementKind::Button, std::numeric_limits<std::size_t>::max());
  droppedFiles_ = std::make_unique<TDroppedFiles>(*this, dispatcher_);

  // Without background music there is nothing for its setting to switch.
  if (menu_->Window.BackgroundMusicList.empty()) Settings().BGSound = false;

  SetOutline(menu_->Window.Outline);
  CentreOnScreen();
  keyPreview_ = std::make_unique<TKeyPreview>(*this, [this](int key) { FormKeyDown(key); });

  // The last step of creation: a menu that opens with its clip shows itself when the clip is over.
  const TWindowSettings& window = menu_->Window;
  if (StartClipWanted(window.StartClipFile, Settings().Clip)) {
    startClip_ = new TStartClip(
        menu_->Paths.NativePath(menu_->Paths.ProgramDir + window.StartClipFile),
        StartClipOnBackdrop(window.StartClipBackdrop), this, [this] { ShowMainWindow(); });
  }
}

TMainForm::~TMainForm() {
  // Keys pressed while the shut-down waits (the music's fade) no longer reach the menu.
  keyPreview_.reset();
  // The window's frame shrinks to the middle of the screen (not from the task bar). A second copy
  // never builds a window, so it never animates.
  if (isVisible() && !isMinimized() && !size().isEmpty()) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      AnimateWindowShrink(frameGeometry(), screen->geometry().center());
  }
  if (Settings().BGSound) StopBackgroundMusic(MusicStop::FadeOut);
  for (int id : loadedFonts_) QFontDatabase::removeApplicationFont(id);
  loadedFonts_.clear();
  dispatcher_.SetPlayer(nullptr);
  components_.FreeAll();
  music_.reset();
  UnloadImagingLibrary();
  screens_.SaveSwitchStates(*menu_->Store, menu_->MenuTitle);
  // The help window this menu started or raised closes with it. Without F1 in this run there is
  // none of its own, and no other program's window is looked for.
  if (helpRequested_) CloseHelpWindow();
}

void TMainForm::SetTitle() {
  const QString title = QStringFromCp1251(menu_->MenuTitle);
  // The title names the application to the desktop (its class, what the task bar groups by). It
  // is not made Qt's display name: on X11 Qt appends that to every caption not ending with it,
  // and the standard window's caption (title, three spaces, page) would carry the title twice.
  QCoreApplication::setApplicationName(title);
  setWindowTitle(title);
}

void TMainForm::SetIcon() {
  // Each icon named is loaded in turn; one that does not load leaves the one before.
  for (const std::string& name : menu_->Window.Icons) {
    const QString native = menu_->Paths.NativePath(menu_->Paths.ProgramDir + name);
    if (!IsRegularFile(native)) continue;
    const QIcon icon(native);
    if (icon.isNull() || icon.availableSizes().isEmpty()) continue;
    QGuiApplication::setWindowIcon(icon);
    setWindowIcon(icon);
  }
}

void TMainForm::SizeToFirstScreen() {
  if (!screens_.BackgroundByScreen.empty()) {
    QPixmap background = LoadDescriptionPicture(menu_->Paths, screens_.BackgroundByScreen[0]);
    if (!background.isNull()) ScreenBitmap = background;
  }
  // A first screen without a picture gives a window of no size: ShowMainWindow leaves it unseen.
  setFixedSize(ScreenBitmap.size());
}

void TMainForm::CreateComponents(const TComponentFactories& factories) {
  const TComponentContext context{*this,
                                  menu_->Elements,
                                  menu_->Paths,
                                  Settings(),
                                  dispatcher_,
                                  navigator_,
                                  [this] { FormMouseMove(-1, -1); },
                                  *this,
                                  *menu_->Store,
                                  menu_->MenuTitle,
                                  pictures_,
                                  ScreenBitmap};
  for (std::size_t kind = 0; kind < factories.size(); ++kind)
    if (factories[kind])
      if (auto component = factories[kind](context))
        components_.Add(static_cast<ComponentKind>(kind), std::move(component));
  // Each component starts on the first screen: its windows there show, the others stay hidden.
  components_.ScreenChangedBeforeActivation(screens_.CurrentScreen);
  components_.HtmlFramesScreenChanged(screens_.CurrentScreen);
}

void TMainForm::AddProgramFonts() {
  // Fonts beside the program are available while the menu runs; they are not installed.
  std::vector<QString> fonts;
  const bool recurse = false;
  const bool listFolders = false;
  ListFiles(QStringFromNative(menu_->Paths.ProgramDir), QStringLiteral("*.ttf"), recurse, fonts,
            listFolders);
  for (const QString& font : fonts) {
    const std::optional<QByteArray> data = ReadRegularFile(font, kMaxFontBytes);
    if (!data) continue;
    const int id = QFontDatabase::addApplicationFontFromData(*data);
    if (id >= 0) loadedFonts_.push_back(id);
  }
}

void TMainForm::CentreOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

// ---------------------------------------------------------------------------------------------
// Showing and painting

void TMainForm::ShowMainWindow() {
  // A first screen without a picture makes a window of no size: nothing to see, nothing to wait
  // for.
  const bool visible = !ScreenBitmap.isNull() && !ScreenBitmap.size().isEmpty();
  if (visible) {
    TSettings& settings = Settings();
    if (settings.Animation && !LoadImagingLibrary()) settings.Animation = false;
    if (settings.Animation) {
      TransitionPending = false;  // the snapshot is painted plainly
      PrepareTransition(grab().toImage(), PreviousPicture::Keep);
      TransitionPending = true;
      HideChildWindows(kHideControls);
    }
    show();
    // A window that comes back from under another one or from the task bar is repainted from its
    // state, not from what was last drawn into it (a held button then shows its highlight).
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
    QCoreApplication::processEvents();
    if (TransitionPending) {
      WaitForFirstPaint();
      RunPendingTransition();
    }
  } else {
    // Nothing will be painted: the show step is over all the same.
    ReportFirstPaint();
  }
  // The sound starts once the first screen is on the screen, its page included: nothing of it
  // (bringing up the media engine, opening a song on a slow disc) holds up the first picture or
  // the first page. A window never painted, or a page that never comes, still gets its music
  // after a bound.
  soundWaitsForPaint_ = true;
  if (firstScreenShown_) {
    StartSoundSoon();
  } else {
    QTimer::singleShot(kFirstScreenWaitMs, this, [this] { StartSoundSoon(); });
  }
}

void TMainForm::StartSoundSoon() {
  if (!soundWaitsForPaint_) return;
  soundWaitsForPaint_ = false;
  QTimer::singleShot(0, this, [this] {
    if (!endingAfterFirstPaint_) StartSound();
  });
}

void TMainForm::StartSound() {
  if (Settings().AutoStartPlayer) {
    if (TPlayerCommands* player = dispatcher_.Player()) player->Play();
  } else if (Settings().BGSound) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    StartBackgroundMusic();
    QGuiApplication::restoreOverrideCursor();
  }
}

void TMainForm::WaitForFirstPaint() {
  if (firstPaintSeen_) return;
  QEventLoop waitForPaint;
  firstPaintLoop_ = &waitForPaint;
  QTimer::singleShot(kFirstPaintWaitMs, &waitForPaint, &QEventLoop::quit);
  waitForPaint.exec(QEventLoop::ExcludeUserInputEvents);
  firstPaintLoop_ = nullptr;
}

void TMainForm::RunPendingTransition() {
  if (!TransitionPending) return;
  const bool drawn = DrawTransition(
      this, kOpeningEffects[static_cast<std::size_t>(std::rand()) % kOpeningEffects.size()],
      kMainWindowTransitionMode);
  qCDebug(lcTrace) << "transition" << (drawn ? "drawn" : "failed");
  // Drawn or failed, the window shows its plain picture from here on.
  HideChildWindows(kShowControls);
  TransitionPending = false;
  FreeTransitionImage();
  update();
}

void TMainForm::HideChildWindows(bool hide) { components_.HideChildWindows(hide); }

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
    RepaintExposed(*static_cast<QExposeEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

void TMainForm::RepaintExposed(const QExposeEvent& event) {
  // What comes back from under another window is painted again from the states (a held button
  // shows its highlight there), and only that: a hint that closes over one corner leaves a
  // pressed button elsewhere as it was drawn. Pictures drawn directly but not painted yet are
  // newer than anything the expose brings back, so they are kept.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  // The region is in the window's own coordinates, which are this widget's.
  const QRegion exposed = event.region();
  QT_WARNING_POP
  update(exposed.isEmpty() ? QRegion(rect()) : exposed);
}

void TMainForm::paintEvent(QPaintEvent* event) {
  lastPaintedRegion_ = event->region();
  TSkinWindow::paintEvent(event);
  if (!isVisible()) return;
  firstPaintSeen_ = true;
  if (TransitionPending) {
    if (firstPaintLoop_) firstPaintLoop_->quit();
  } else {
    ReportFirstPaint();
  }
}

bool TMainForm::PaintBackground(QPainter& painter, const QRect& area) {
  if (TransitionPending) {
    // The transition draws the first picture; until it runs the window stays dark.
    painter.fillRect(area, Qt::black);
    return false;
  }
  // A standard window larger than the screen's picture shows the window's colour beyond it.
  for (const QRect& rest : QRegion(area) - QRect(QPoint(0, 0), ScreenBitmap.size()))
    painter.fillRect(rest, palette().color(QPalette::Window));
  painter.drawPixmap(0, 0, ScreenBitmap);
  return true;
}

const QPixmap* TMainForm::ElementImage(ElementKind kind, int screen, std::size_t index,
                                       ElementPicture picture) const {
  const TElementVisual* visual = pictures_.Visual(kind, screen, index);
  return visual ? &visual->images[static_cast<int>(picture)] : nullptr;
}

QString TMainForm::HintAt(QPoint point, QRect* area) const {
  return menu_->Settings.Settings.Hint ? pictures_.HintAt(screens_.CurrentScreen, point, area)
                                       : QString();
}

bool TMainForm::MayDrag() const {
  // While a window effect plays a press on the background does not drag.
  return !EffectRunning();
}

void TMainForm::ReportFirstPaint() {
  if (firstPaintReported_) return;
  firstPaintReported_ = true;
  qCDebug(lcTrace) << "shown";
  // The HTML engine (and anything else heavy) comes up once the menu is on the screen; the sound
  // once the components show the first screen whole.
  if (!qEnvironmentVariableIsSet("DISCMENU_EXIT_AFTER_PAINT"))
    QTimer::singleShot(0, this, [this] {
      components_.FirstPaintDone();
      components_.WhenScreenShown([this] {
        firstScreenShown_ = true;
        StartSoundSoon();
      });
    });
  // The start-up benchmark measures up to the first paint; it asks for a line on standard output
  // (and an exit) through the environment.
  if (qEnvironmentVariableIsSet("DISCMENU_EXIT_AFTER_PAINT")) {
    std::printf("first-paint\n");
    std::fflush(stdout);
    endingAfterFirstPaint_ = true;
    QTimer::singleShot(0, qApp, [] { RequestQuit(); });
  }
  // The icon serves the task bar and the window manager, not the window's picture: it is loaded
  // once the first picture is up.
  QTimer::singleShot(0, this, [this] {
    if (!endingAfterFirstPaint_) SetIcon();
  });
}

void TMainForm::FormPaint() {
  ForgetDirectDraws();
  update();
}

// ---------------------------------------------------------------------------------------------
// Pointer and keys

void TMainForm::FormDblClick() {
  const QPoint point = mapFromGlobal(QCursor::pos());
  if (states_.OnAnyElement(point.x(), point.y())) return;
  emit BackgroundDoubleClicked();
}

void TMainForm::FormKeyDown(int key) {
  // The help viewer knows Esc only, which ends it.
  if (menu_->CommandLineMode) {
    if (key == kVkEscape) Exit();
    return;
  }
  if (key == kVkF1) {
    Help();
  } else if (key == kVkF9) {
    ShowOptions();
  }
}

void TMainForm::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click presses an element again (a button runs twice, a switch
  // flips twice). Only the left button's double click on the background is the window's double
  // click; the others are a second press only.
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton && !states_.OnAnyElement(p.x(), p.y())) FormDblClick();
  TSkinWindow::mousePressEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  event->accept();
  RequestQuit();
}

}  // namespace discmenu
