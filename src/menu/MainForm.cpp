#include "menu/MainForm.h"

#include "app/AppState.h"
#include "app/Install.h"
#include "core/description/MenuPasses.h"
#include "core/settings/Settings.h"
#include "dialogs/Transitions.h"
#include "menu/BackgroundMusic.h"
#include "core/platform/FileListing.h"
#include "core/platform/InstanceGuard.h"
#include "core/platform/Paths.h"
#include "core/platform/SettingsStore.h"
#include "core/platform/TextCodec.h"
#include "platform/TopWindows.h"
#include "core/platform/UiHooks.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdlib>

namespace discmenu {

TMainForm* MainForm = nullptr;

void RunCommand(const std::string& command, const std::string& sound, bool silent, ElementKind kind,
                std::size_t index) {
  if (MainForm) MainForm->RunCommand(command, sound, silent, kind, index);
}

TMainForm::TMainForm(const char* argv0, const QStringList& parameters)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Window) {
  MainForm = this;
  // The window covers its whole area with ScreenBitmap on every paint: no background erase.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  // Hints show whether or not the window has the focus (a menu often does not).
  setAttribute(Qt::WA_AlwaysShowToolTips);
  FormCreate(argv0, parameters);
}

TMainForm::~TMainForm() {
  FormDestroy();
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormCreate(const char* argv0, const QStringList& parameters) {
  // 1. Base paths.
  FixBasePaths(argv0);
  const std::string arg0 = argv0 ? argv0 : "discmenu";
  programPath_ = ProgramDir + Cp1251FromQStringLossy(QString::fromLocal8Bit(arg0.substr(arg0.rfind('/') + 1).c_str()));

  // 2. Any parameter makes this copy the help viewer: nothing of the menu is read.
  CommandLineMode = !parameters.isEmpty();
  if (CommandLineMode) {
    ShowCommandLinePage(parameters.join(QLatin1Char(' ')));
    return;
  }

  // 3. White window, empty screen picture.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  ScreenBitmap = QPixmap();

  // 4. Plain sources or the encoder beside the program stop it.
  if (UnencodedFilesCheck()) return;

  // 5. No description: end silently.
  const std::string structName = ProgramDir + "Struct.cfs";
  if (!FileExists(structName)) {
    RequestTermination();
    return;
  }

  // 6. Read it, lower-cased. A file that vanished or cannot be read ends start-up as a missing
  //    one does.
  TDynamicStringArray lines;
  try {
    if (!ReadDescriptionFile(NativePath(structName).toStdString(), lines, true)) return;
  } catch (const DescriptionIoError&) {
    RequestTermination();
    return;
  }

  // 7. Window settings.
  WindowSettingsPass(lines, window_);
  MenuTitle = window_.MenuTitle;

  // 8. One copy per title: a second one ends at once and silently.
  if (!AcquireInstanceGuard(MenuTitle)) {
    DuplicateInstance = true;
    CommandLineMode = true;
    RequestTermination();
    return;
  }

  // 9. Application title and caption.
  const QString title = QStringFromCp1251(MenuTitle);
  QGuiApplication::setApplicationDisplayName(title);
  setWindowTitle(title);
  if (window_.IconGiven) {
    const QIcon icon(NativePath(ProgramDir + window_.Icon));
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
      QGuiApplication::setWindowIcon(icon);
      setWindowIcon(icon);
    }
  }

  // 10. Elements and screens.
  ElementPass(lines, window_, lists_);
  lines.clear();
  screens_.Assign(lists_);

  // 11. Settings, with the presence flags. No description section makes list elements.
  //     A store that cannot be opened stays closed: every read then gives the defaults.
  store_ = std::make_unique<SettingsStore>();
  store_->Open();
  LoadSettings(*store_, MenuTitle, 0, lists_.Image, lists_.Text);

  // 12. Codecs.
  if (window_.Codec.find("indeo5") != std::string::npos && Settings.Clip) IndeoInstall();
  if (window_.Codec.find("mpegaudio") != std::string::npos) Layer3Install();

  // 13. Dropped files are taken (the standard window handles them).
  setAcceptDrops(true);

  // 14-15. The first screen's background gives the window its size.
  CurrentScreen = 0;
  if (!screens_.BackgroundByScreen.empty()) {
    QPixmap background = LoadDescriptionPicture(screens_.BackgroundByScreen[0]);
    if (!background.isNull()) ScreenBitmap = background;
  }
  setFixedSize(ScreenBitmap.size());
  showHints_ = Settings.Hint;

  // 16. Buttons and switches of every screen.
  screens_.Prepare(store_.get(), MenuTitle);
  prepared_ = true;

  // 17. Screen 0's picture.
  screens_.BuildScreenImage(0, ScreenBitmap);

  // 19. Components of the elements are created here as they come.
  ScreenActivation = true;

  // 20. Fonts beside the program, for this run only.
  AddProgramFonts();

  // 21. The first screen's switches bring their commands into effect.
  ReplaySwitches(0);

  // 22.
  ScreenActivation = false;

  // 23. Without background music there is nothing for its setting to switch.
  if (window_.BackgroundMusicList.empty()) Settings.BGSound = false;

  ApplyOutline();
  CentreOnScreen();

  // 24. The start clip, when there is one, shows the window after it; otherwise show it now.
  ShowMainWindow();
}

void TMainForm::AddProgramFonts() {
  std::vector<std::string> fonts;
  ListFiles(ProgramDir, "*.ttf", false, fonts, false);
  for (const std::string& font : fonts) {
    const int id = QFontDatabase::addApplicationFont(NativePath(font));
    if (id >= 0) loadedFonts_.push_back(id);
  }
}

void TMainForm::ReplaySwitches(int screen) {
  // By index: a replayed command may change the screen, but the arrays themselves never change.
  const std::size_t singles = screens_.SingleSwitches(screen).size();
  for (std::size_t i = 0; i < singles; ++i) {
    const RSwthOne& w = screens_.SingleSwitches(screen)[i];
    RunCommand(w.state ? w.godown : w.goup, w.wav, true, ElementKind::SingleSwitch, i);
  }
  const std::size_t groups = screens_.GroupSwitches(screen).size();
  for (std::size_t i = 0; i < groups; ++i) {
    const RSwthGrp& w = screens_.GroupSwitches(screen)[i];
    if (w.state) RunCommand(w.go, w.wav, true, ElementKind::GroupSwitch, i);
  }
}

void TMainForm::FormDestroy() {
  if (CommandLineMode || !prepared_) return;
  if (Settings.BGSound) StopBackgroundMusic(true);
  for (int id : loadedFonts_) QFontDatabase::removeApplicationFont(id);
  loadedFonts_.clear();
  UnloadImagingLibrary();
  screens_.SaveSwitchStates(store_.get(), MenuTitle);
  // The help window started with F1 closes with the menu.
  TopWindowId help = 0;
  if (FindTopWindow(Cp1251Text("Помощь"), help)) CloseTopWindow(help, 3000);
}

void TMainForm::ApplyOutline() {
  if (window_.Outline.empty()) return;
  QPolygon polygon;
  for (const OutlinePoint& p : window_.Outline) polygon << QPoint(p.x, p.y);
  setMask(QRegion(polygon, Qt::WindingFill));
}

void TMainForm::CentreOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

void TMainForm::ShowMainWindow() {
  if (Settings.Animation && !LoadImagingLibrary()) Settings.Animation = false;
  if (Settings.Animation) {
    TransitionPending = false;  // the snapshot is painted plainly
    PrepareTransition(grab().toImage(), false);
    TransitionPending = true;
    HideChildWindows(true);
  }
  show();
  // A window that comes back from under another one or from the task bar is repainted from its
  // state, not from what was last drawn into it (a held button then shows its highlight).
  if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  QCoreApplication::processEvents();
  if (TransitionPending) {
    // The transition draws the first picture once the window is on the screen: wait for its
    // first paint (bounded, in case the window is never exposed), without handling input.
    if (!firstPaintSeen_) {
      QEventLoop waitForPaint;
      firstPaintLoop_ = &waitForPaint;
      QTimer::singleShot(3000, &waitForPaint, &QEventLoop::quit);
      waitForPaint.exec(QEventLoop::ExcludeUserInputEvents);
      firstPaintLoop_ = nullptr;
    }
    RunPendingTransition();
  }
  if (Settings.AutoStartPlayer) {
    // The music player arrives with its own component.
  } else if (Settings.BGSound) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    StartBackgroundMusic();
    QGuiApplication::restoreOverrideCursor();
  }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
    FormPaint();
  return QWidget::eventFilter(watched, event);
}

void TMainForm::RunPendingTransition() {
  if (!TransitionPending) return;
  static constexpr int kEffects[3] = {2, 5, 9};
  DrawTransition(this, kEffects[std::rand() % 3], 3);
  // Drawn or failed, the window shows its plain picture from here on.
  HideChildWindows(false);
  TransitionPending = false;
  FreeTransitionImage();
  update();
}

void TMainForm::HideChildWindows(bool /*hide*/) {
  // The HTML frames, search boxes and path boxes hide and show their windows here once they
  // exist.
}

void TMainForm::StartHelpCopy() {
  QProcess process;
  process.setProgram(NativePath(programPath_));
  process.setArguments({QStringFromCp1251(window_.HelpFile)});
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The help copy's first window takes this size.
  environment.insert(QStringLiteral("DISCMENU_HELP_SIZE"),
                     QStringLiteral("%1x%2").arg(window_.HelpWidth).arg(window_.HelpHeight));
  process.setProcessEnvironment(environment);
  process.startDetached();
}

void TMainForm::ShowCommandLinePage(const QString& page) {
  // Until the help viewer exists, the second copy shows which page it was asked for.
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setWindowTitle(QStringLiteral("Помощь"));
  auto* layout = new QVBoxLayout(window);
  auto* label = new QLabel(QStringLiteral("Страница: ") + page, window);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  // A long page name must not make the window wider than the size it was asked to take.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(label);
  QSize size(480, 120);
  const QStringList wanted = qEnvironmentVariable("DISCMENU_HELP_SIZE").split(QLatin1Char('x'));
  if (wanted.size() == 2 && wanted[0].toInt() > 0 && wanted[1].toInt() > 0)
    size = QSize(wanted[0].toInt(), wanted[1].toInt());
  window->resize(size);
  // In the help window Esc ends the program.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  connect(escape, &QShortcut::activated, qApp, &QCoreApplication::quit);
  window->show();
  helpWindow_ = window;
}

}  // namespace discmenu
