#include "menu/MainForm.h"

#include "app/AppState.h"
#include "app/Install.h"
#include "description/MenuPasses.h"
#include "platform/InstanceGuard.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/UiHooks.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace discmenu {

TMainForm::TMainForm(const char* argv0, const QStringList& parameters)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Window) {
  // The window covers its whole area with ScreenBitmap on every paint: no background erase.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  FormCreate(argv0, parameters);
}

TMainForm::~TMainForm() { delete helpWindow_; }

void TMainForm::FormCreate(const char* argv0, const QStringList& parameters) {
  // 1. Base paths.
  FixBasePaths(argv0);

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
  ElementPass(lines, window_, elements_);

  // 14-15. The first screen's background gives the window its size.
  CurrentScreen = 0;
  if (!elements_.BackgroundByScreen.empty()) {
    QPixmap background;
    if (background.load(NativePath(elements_.BackgroundByScreen[0]))) ScreenBitmap = background;
  }
  setFixedSize(ScreenBitmap.size());
  ApplyOutline();
  CentreOnScreen();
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

void TMainForm::ShowCommandLinePage(const QString& page) {
  // Until the help viewer exists, the second copy shows which page it was asked for.
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setWindowTitle(QStringLiteral("Помощь"));
  auto* layout = new QVBoxLayout(window);
  auto* label = new QLabel(QStringLiteral("Страница: ") + page, window);
  label->setObjectName(QStringLiteral("helpPage"));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label);
  window->resize(480, 120);
  window->show();
  helpWindow_ = window;
}

void TMainForm::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.drawPixmap(0, 0, ScreenBitmap);
  ReportFirstPaint();
}

void TMainForm::ReportFirstPaint() {
  // The start-up benchmark measures up to the first paint; it asks for a line on standard output
  // (and an exit) through the environment. Nothing happens otherwise.
  static const bool report = qEnvironmentVariableIsSet("DISCMENU_EXIT_AFTER_PAINT");
  if (!report || firstPaintReported_) return;
  firstPaintReported_ = true;
  std::printf("first-paint\n");
  std::fflush(stdout);
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}  // namespace discmenu
