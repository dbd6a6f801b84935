// Page latency: the time from TFrameViewer::LoadFromFile to PageShown, against a bare
// QWebEngineView showing the same pages (the time to loadFinished and a paint after it), in one
// run: two viewers side by side, the pages alternating so that every load is a real one. Prints
// the median of each and their ratio.
//   page_latency [N]     (needs an X server: under Xvfb, e.g. xvfb-run -a build/bin/page_latency)
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "browse/FrameViewer.h"

namespace {

// Reports the first paint of a view's widgets after Arm().
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* view) : view_(view) {}
  void Arm() {
    armed_ = true;
    painted_ = false;
    for (QWidget* child : view_->findChildren<QWidget*>()) {
      child->installEventFilter(this);
      child->update();
    }
  }
  bool Painted() const { return painted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (armed_ && event->type() == QEvent::Paint) {
      armed_ = false;
      painted_ = true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* view_;
  bool armed_ = false;
  bool painted_ = false;
};

template <class Condition>
bool WaitUntil(Condition condition, int timeoutMs = 30000) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "page_latency: %s\n", what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  if (runs < 1) Fail("usage: page_latency [N] (N a positive number)");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // The bare view may start the engine before the viewer's loader turns Chromium's sandbox off
  // for root, as it has to.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);

  // Two pages of some text and a table, alternating.
  QTemporaryDir dir;
  QStringList pages;
  for (const char* name : {"one.htm", "two.htm"}) {
    QByteArray body;
    for (int i = 0; i < 200; ++i)
      body += "<tr><td>Row " + QByteArray::number(i) + "</td><td>" + name + " text</td></tr>";
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) Fail("cannot write the pages");
    file.write("<html><body bgcolor='#eeeeff'><h1>" + QByteArray(name) + "</h1><table>" + body +
               "</table></body></html>");
    pages.append(file.fileName());
  }

  discmenu::TFrameViewer viewer;
  viewer.resize(640, 480);
  viewer.move(0, 0);
  QString shownFile;
  QObject::connect(&viewer, &discmenu::TFrameViewer::PageShown,
                   [&](const QString& file) { shownFile = file; });
  viewer.show();
  discmenu::TFrameViewer::AllowEngine();

  QWebEngineView bare;
  bare.resize(640, 480);
  bare.move(640, 0);
  bare.show();
  PaintWatch bareWatch(&bare);
  bool bareLoaded = false;
  QObject::connect(&bare, &QWebEngineView::loadFinished, [&](bool) {
    bareLoaded = true;
    bareWatch.Arm();
  });

  std::vector<double> viewerMs, bareMs;
  // The first load of each starts the engine: not counted.
  for (int run = -1; run < runs; ++run) {
    const QString page = pages[(run + 2) % 2];
    // Which of the two goes first alternates: the second finds the page warm.
    const auto timeViewer = [&] {
      QElapsedTimer timer;
      shownFile.clear();
      timer.start();
      viewer.LoadFromFile(page);
      if (!WaitUntil([&] { return shownFile == page; })) Fail("the viewer did not show the page");
      return timer.nsecsElapsed() / 1e6;
    };
    const auto timeBare = [&] {
      QElapsedTimer timer;
      bareLoaded = false;
      timer.start();
      bare.load(QUrl::fromLocalFile(page));
      if (!WaitUntil([&] { return bareLoaded && bareWatch.Painted(); }))
        Fail("the bare view did not show the page");
      return timer.nsecsElapsed() / 1e6;
    };
    double viewerTime = 0, bareTime = 0;
    if (run % 2 == 0) {
      viewerTime = timeViewer();
      bareTime = timeBare();
    } else {
      bareTime = timeBare();
      viewerTime = timeViewer();
    }
    if (run >= 0) {
      viewerMs.push_back(viewerTime);
      bareMs.push_back(bareTime);
    }
  }
  const double viewerMedian = Median(viewerMs), bareMedian = Median(bareMs);
  std::printf("page_latency: %d loads each, median ms\n", runs);
  std::printf("  TFrameViewer (LoadFromFile to PageShown)      %8.2f\n", viewerMedian);
  std::printf("  QWebEngineView (load to loadFinished + paint) %8.2f\n", bareMedian);
  std::printf("  ratio viewer/bare                             %8.2f\n", viewerMedian / bareMedian);
  return 0;
}
