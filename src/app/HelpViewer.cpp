#include "app/HelpViewer.h"

#include "browse/FrameViewer.h"
#include "core/menu/KeyCodes.h"
#include "menu/HelpWindowLink.h"
#include "menu/MainForm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>

namespace discmenu {

namespace {

constexpr QSize kDefaultHelpSize(640, 480);

// Until the standard window takes over the help viewer: a plain framed window titled "Помощь"
// whose visible HTML viewer fills it and follows its size.
class TPlainHelpWindow : public QObject {
 public:
  explicit TPlainHelpWindow(TMainForm& form) : QObject(&form), form_(form) {
    form.setWindowFlags(Qt::Window);
    form.setWindowTitle(HelpWindowTitle());
    // Around a viewer that failed to load, the window shows its plain colour.
    form.setAttribute(Qt::WA_OpaquePaintEvent, false);
    form.setAttribute(Qt::WA_NoSystemBackground, false);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    form.setPalette(palette);
    form.setAutoFillBackground(true);
    form.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &form_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
      FillWithViewer();
    return QObject::eventFilter(watched, event);
  }

 private:
  void FillWithViewer() {
    for (TFrameViewer* viewer : form_.findChildren<TFrameViewer*>())
      if (viewer->isVisibleTo(&form_)) viewer->setGeometry(form_.contentsRect());
  }
  TMainForm& form_;
};

void EnterPlainHelpWindow(TMainForm& form) {
  new TPlainHelpWindow(form);
  form.show();
}

}  // namespace

QSize HelpViewerSize() {
  const QStringList wanted = qEnvironmentVariable(kHelpSizeVariable).split(QLatin1Char('x'));
  if (wanted.size() == 2 && wanted[0].toInt() > 0 && wanted[1].toInt() > 0)
    return QSize(wanted[0].toInt(), wanted[1].toInt());
  return kDefaultHelpSize;
}

void OpenHelpViewer(TMainForm& form) {
  // The one-page menu has no picture: its window had no size until now.
  form.setMinimumSize(0, 0);
  form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  form.resize(HelpViewerSize());
  // Without a window manager the window stands in the middle of the screen; with one, the window
  // manager places it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    form.move(area.x() + (area.width() - form.width()) / 2,
              area.y() + (area.height() - form.height()) / 2);
  }
  form.setAttribute(Qt::WA_Moved, false);
  // The window sees Esc before its child windows (the viewer has the focus most of the time).
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &form);
  escape->setContext(Qt::WindowShortcut);
  QObject::connect(escape, &QShortcut::activated, &form, [&form] { form.FormKeyDown(kVkEscape); });
  form.EnterStandardWindow();
  EnterPlainHelpWindow(form);
}

}  // namespace discmenu
