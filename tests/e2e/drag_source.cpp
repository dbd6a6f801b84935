// The end-to-end tests' drag source: a small window that starts a drag of the files named on its
// command line (as a file manager does, text/uri-list over XDND) when the left button is pressed
// on it. It reports on standard output, one line each: "ready" once shown, "started" when the drag
// begins, "action N" whenever the target's answer changes the drop action (1: copy accepted,
// 0: refused), and "ended N" with the action the drop ended with.
//
// usage: e2e_drag_source FILE...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

void Report(const char* line, int value = -1) {
  if (value < 0)
    std::printf("%s\n", line);
  else
    std::printf("%s %d\n", line, value);
  std::fflush(stdout);
}

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setWindowTitle(QStringLiteral("drag source"));
    setFixedSize(80, 80);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::darkGreen);
    setPalette(p);
    setAutoFillBackground(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* data = new QMimeData;
    data->setUrls(urls_);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    connect(drag, &QDrag::actionChanged, this,
            [](Qt::DropAction action) { Report("action", static_cast<int>(action)); });
    Report("started");
    const Qt::DropAction result =
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    Report("ended", static_cast<int>(result));
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  for (const QString& file : app.arguments().mid(1)) urls << QUrl::fromLocalFile(file);
  DragSource source(urls);
  source.move(0, 0);
  source.show();
  QTimer::singleShot(0, [] { Report("ready"); });
  return app.exec();
}
