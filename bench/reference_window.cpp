// Start-up reference: the least a Qt program can do to show the sample disc's first picture in a
// frameless, centred window. The start-up timing script compares the menu against it.
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
class PictureWindow : public QWidget {
 public:
  explicit PictureWindow(const QPixmap& picture)
      : QWidget(nullptr, Qt::FramelessWindowHint), picture_(picture) {
    setFixedSize(picture_.size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).drawPixmap(0, 0, picture_);
    // As the menu does when the timing script asks through the environment: a line on standard
    // output after the first paint, then the end.
    if (!painted_ && qEnvironmentVariableIsSet("DISCMENU_EXIT_AFTER_PAINT")) {
      painted_ = true;
      std::printf("first-paint\n");
      std::fflush(stdout);
      QTimer::singleShot(0, qApp, &QApplication::quit);
    }
  }

 private:
  QPixmap picture_;
  bool painted_ = false;
};
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  PictureWindow window{QPixmap(QString::fromLocal8Bit(argv[1]))};
  const QRect area = QGuiApplication::primaryScreen()->geometry();
  window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
  window.show();
  return app.exec();
}
