// Pointer latency inside the menu: the time from a pointer event to its result on the display,
// for a 640x480 window of two screens with 20 buttons each, Animation off. Two kinds:
//  - screen change: the button release that runs "go" to the other screen, until the other
//    screen's background is on the display;
//  - hover: the pointer move onto a button, until its highlighted picture is on the display.
// The events go to the window's QWindow as the platform would hand them over; a result counts as
// shown once the window has painted and a one-pixel grab from the X server (a round trip, after
// the window's flush on the same connection) reads the expected colour at a point that changes.
// Prints the median, 99th percentile and maximum of each.
//   pointer_latency [N]    (N changes and N hovers, default 200; needs an X server of 24-bit
//                           depth: xvfb-run -a -s "-screen 0 1024x768x24"
//                           build/bin/pointer_latency)
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentFactories.h"
#include "core/description/DescriptionReader.h"
#include "core/platform/SettingsStore.h"
#include "core/startup/Startup.h"
#include "menu/MainForm.h"
#include "platform/ExceptionSink.h"

namespace {

constexpr int kButtons = 20;
constexpr int kScreens = 2;
const QSize kWindow(640, 480);
// A point of the background that no button covers: it shows which screen is on view.
const QPoint kBackgroundPoint(320, 400);
// How long one result may take before the run counts as failed.
constexpr int kTimeoutMs = 5000;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "pointer_latency: %s\n", what.c_str());
  std::exit(1);
}

QRect ButtonRect(int index) {
  // Five columns of four rows in the upper half.
  return {20 + (index % 5) * 120, 20 + (index / 5) * 60, 100, 40};
}

// The disc: two screens, each a background and 20 buttons of one colour per picture; every button
// goes to the other screen.
class Disc {
 public:
  explicit Disc(QString folder) : folder_(std::move(folder)) {}

  QRgb background[kScreens] = {};
  QRgb normal[kScreens][kButtons] = {};
  QRgb highlighted[kScreens][kButtons] = {};

  void Write(const std::string& title) {
    std::string text = "title=" + title;
    for (int screen = 0; screen < kScreens; ++screen) {
      const std::string number = std::to_string(screen + 1);
      const std::string other = std::to_string((screen + 1) % kScreens + 1);
      for (int i = 0; i < kButtons; ++i) {
        const QRect rect = ButtonRect(i);
        normal[screen][i] = NextColour();
        highlighted[screen][i] = NextColour();
        const std::string fn1 = Picture(rect.size(), normal[screen][i]);
        const std::string fn2 = Picture(rect.size(), highlighted[screen][i]);
        const std::string fn3 = Picture(rect.size(), NextColour());
        text += "\r\n" + number + " button vx=" + std::to_string(rect.x()) +
                ";vy=" + std::to_string(rect.y()) + ";fn1=" + fn1 + ";fn2=" + fn2 + ";fn3=" + fn3 +
                ";go=" + other + ";hint=;wav=no";
      }
      background[screen] = NextColour();
      text += "\r\n" + number + "_screen=" + Picture(kWindow, background[screen]);
    }
    text += "\r\n";
    const std::string encoded = discmenu::EncodeDescription(text);
    QFile file(folder_ + "/Struct.cfs");
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(encoded.data(), qint64(encoded.size())) != qint64(encoded.size()))
      Fail("cannot write the description");
  }

 private:
  QRgb NextColour() {
    // Distinct colours that a 24-bit BMP and a 24-bit display keep unchanged.
    const int i = ++colours_;
    return qRgb(15 + (i % 12) * 20, 15 + ((i / 12) % 12) * 20, 90 + (i % 5) * 30) & 0xFFFFFF;
  }

  std::string Picture(QSize size, QRgb colour) {
    const std::string name = "p" + std::to_string(++files_) + ".bmp";
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(colour));
    if (!image.save(folder_ + "/" + QString::fromStdString(name), "BMP"))
      Fail("cannot write " + name);
    return name;
  }

  QString folder_;
  int colours_ = 0;
  int files_ = 0;
};

// Counts the window's paints.
class PaintCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return QObject::eventFilter(watched, event);
  }
};

class Probe {
 public:
  explicit Probe(discmenu::TMainForm& form) : form_(form) { form_.installEventFilter(&paints_); }

  // The colour the X server holds for the window's pixel: a round trip that comes after every
  // request the window's flush sent on the same connection.
  QRgb DisplayPixel(QPoint point) const {
    QScreen* screen = form_.screen() ? form_.screen() : QGuiApplication::primaryScreen();
    const QImage image = screen->grabWindow(form_.winId(), point.x(), point.y(), 1, 1).toImage();
    return image.isNull() ? 0 : image.pixel(0, 0) & 0xFFFFFF;
  }

  void Send(QEvent::Type type, QPoint point) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(point), QPointF(point), QPointF(form_.mapToGlobal(point)),
                      button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(form_.windowHandle(), &event);
  }

  // Sends the event and returns the milliseconds until the window has painted and the display
  // shows `expected` at `where`.
  double Time(QEvent::Type type, QPoint point, QPoint where, QRgb expected, const char* what) {
    const int before = paints_.count;
    QElapsedTimer timer;
    timer.start();
    Send(type, point);
    for (;;) {
      // The flush follows the paint in the same step of the loop: once a paint was seen and the
      // loop has come back, the pixels have been sent.
      if (paints_.count != before && DisplayPixel(where) == expected) break;
      if (timer.elapsed() > kTimeoutMs)
        Fail(std::string(what) + ": the display did not show the expected picture");
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    Settle();
    return ms;
  }

  // Waits until the display shows `expected` at `where`, then lets the window settle.
  void WaitFor(QPoint where, QRgb expected, const char* what) {
    QElapsedTimer waited;
    waited.start();
    while (DisplayPixel(where) != expected) {
      if (waited.elapsed() > kTimeoutMs)
        Fail(std::string(what) + ": the display did not show the expected picture");
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    Settle();
  }

  // Lets whatever the last event queued run before the next is sent.
  static void Settle() {
    QElapsedTimer waited;
    waited.start();
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    } while (waited.elapsed() < 10);
  }

 private:
  discmenu::TMainForm& form_;
  PaintCounter paints_;
};

struct Figures {
  double median, p99, max;
};

Figures Summary(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  const auto p99 = static_cast<std::size_t>(std::ceil(0.99 * double(n))) - 1;
  return {median, values[p99], values.back()};
}

void SetEnvironment(const QString& root) {
  // A settings store, temporary folder (the single-instance lock), drive root and runtime folder
  // of its own.
  for (const char* sub : {"registry", "tmp", "drive", "runtime"})
    QDir(root).mkpath(QLatin1String(sub));
  QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  setenv("XDG_RUNTIME_DIR", (root + "/runtime").toLocal8Bit().constData(), 1);
  setenv("DISCMENU_REGISTRY_DIR", (root + "/registry").toLocal8Bit().constData(), 1);
  setenv("TMPDIR", (root + "/tmp").toLocal8Bit().constData(), 1);
  setenv("DISCMENU_DRIVE_ROOT", (root + "/drive/").toLocal8Bit().constData(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  if (runs < 1) Fail("usage: pointer_latency [N] (N a positive number)");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QTemporaryDir root;
  if (!root.isValid()) Fail("no temporary folder");
  SetEnvironment(root.path());
  discmenu::TApplication app(argc, argv);
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    Fail("the display must be an X server (the xcb platform), not " +
         QGuiApplication::platformName().toStdString());
  if (QGuiApplication::primaryScreen()->depth() < 24)
    Fail(
        "the X server's depth must be 24 bits, so that colours arrive unchanged "
        "(xvfb-run -s \"-screen 0 1024x768x24\")");

  const QString discFolder = root.path() + "/disc";
  QDir().mkpath(discFolder);
  Disc disc(discFolder);
  const std::string title = "latency" + std::to_string(::getpid());
  disc.Write(title);
  {
    // Animation off: screens change at once, the window opens without a transition.
    discmenu::SettingsStore store;
    if (!store.Open(root.path().toStdString() + "/registry")) Fail(store.LastError());
    // The key is named after the title as the window shows it, first letter capital.
    std::string key = title;
    key[0] = char(std::toupper(static_cast<unsigned char>(key[0])));
    for (const char* name : {"Animation", "Clip"})
      store.WriteValue(discmenu::RegRoot::CurrentUser, "SOFTWARE\\Tovarin\\" + key, name,
                       discmenu::RegValue::FromDword(0));
  }

  const std::string program = discFolder.toStdString() + "/discmenu";
  discmenu::TStartup startup =
      discmenu::RunStartup(program.c_str(), {}, root.path().toStdString() + "/registry");
  if (startup.outcome != discmenu::TStartup::Outcome::Menu || !startup.Menu)
    Fail("start-up gave no menu");
  auto form =
      std::make_unique<discmenu::TMainForm>(std::move(startup.Menu), discmenu::MenuFactories());
  form->ShowMainWindow();
  if (form->size() != kWindow) Fail("the window is not 640x480");
  Probe probe(*form);
  probe.WaitFor(kBackgroundPoint, disc.background[0], "first screen");

  // Screen changes: press on button 0 (not timed), then the release that changes the screen.
  std::vector<double> changes, hovers;
  const QPoint go = ButtonRect(0).center();
  int screen = 0;
  for (int i = 0; i < runs; ++i) {
    probe.Send(QEvent::MouseMove, go);
    probe.Send(QEvent::MouseButtonPress, go);
    Probe::Settle();
    const int next = (screen + 1) % kScreens;
    changes.push_back(probe.Time(QEvent::MouseButtonRelease, go, kBackgroundPoint,
                                 disc.background[next], "screen change"));
    screen = next;
  }
  if (form->Screens().CurrentScreen != screen) Fail("the screens did not change as clicked");

  // Hovers: from the background onto buttons 1..19 in turn; each leave is waited for, not timed.
  int previous = 0;  // the button under the pointer since the last screen change
  for (int i = 0; i < runs; ++i) {
    // (After a screen change the button under the pointer may not be highlighted: no paint.)
    probe.Send(QEvent::MouseMove, kBackgroundPoint);
    probe.WaitFor(ButtonRect(previous).center(), disc.normal[screen][previous], "leave");
    const int index = 1 + i % (kButtons - 1);
    const QPoint centre = ButtonRect(index).center();
    hovers.push_back(
        probe.Time(QEvent::MouseMove, centre, centre, disc.highlighted[screen][index], "hover"));
    previous = index;
  }
  probe.Send(QEvent::MouseMove, kBackgroundPoint);

  const Figures change = Summary(changes), hover = Summary(hovers);
  std::printf(
      "pointer event to the display, %d each, 640x480 window of %d buttons per screen, "
      "Animation off\n",
      runs, kButtons);
  std::printf("%-16s %10s %10s %10s\n", "", "median", "p99", "max");
  std::printf("%-16s %7.2f ms %7.2f ms %7.2f ms\n", "screen change", change.median, change.p99,
              change.max);
  std::printf("%-16s %7.2f ms %7.2f ms %7.2f ms\n", "hover", hover.median, hover.p99, hover.max);
  std::printf("goal: median within 16 ms, p99 within 33 ms\n");
  form.reset();
  return 0;
}
