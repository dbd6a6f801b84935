// Pointer and keys on the main window: buttons light up under the pointer and run their command
// when released over them, single switches flip on every press, grouped switches act as radio
// buttons within their group on a screen, and a press on the bare background moves the window.
#include "menu/MainForm.h"

#include "app/AppState.h"
#include "core/settings/Settings.h"
#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"
#include "platform/TopWindows.h"

#include <QCursor>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWindow>

namespace discmenu {

// Set by the window effects while one plays: a press on the background then does not drag.
bool EffectRunning = false;

namespace {

int VirtualKey(const QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  if (key == Qt::Key_Escape) return 27;
  return 0;
}

}  // namespace

void TMainForm::FormMouseMove(Qt::KeyboardModifiers, int x, int y) {
  if (TransitionPending) return;
  auto& buttons = screens_.Buttons(CurrentScreen);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    RBtn& b = buttons[i];
    const bool on = TScreenElements::Hit(b.vx, b.vy, b.right, b.bottom, x, y);
    if (on && !b.highlighted) {
      DrawElementImage(ElementKind::Button, i, 1);
      b.highlighted = true;
    } else if (!on && b.highlighted) {
      DrawElementImage(ElementKind::Button, i, 0);
      b.highlighted = false;
      b.pressed = false;
    }
  }
  auto track = [&](ElementKind kind, auto& switches) {
    for (std::size_t i = 0; i < switches.size(); ++i) {
      auto& w = switches[i];
      const bool on = TScreenElements::Hit(w.vx, w.vy, w.right, w.bottom, x, y);
      if (on && !w.highlighted) {
        DrawElementImage(kind, i, w.state ? 2 : 1);
        w.highlighted = true;
      } else if (!on && w.highlighted) {
        DrawElementImage(kind, i, w.state ? 3 : 0);
        w.highlighted = false;
      }
    }
  };
  track(ElementKind::SingleSwitch, screens_.SingleSwitches(CurrentScreen));
  track(ElementKind::GroupSwitch, screens_.GroupSwitches(CurrentScreen));
}

void TMainForm::FormMouseDown(Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y) {
  const bool silent = shift.testFlag(Qt::ShiftModifier);
  auto& buttons = screens_.Buttons(CurrentScreen);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    RBtn& b = buttons[i];
    if (TScreenElements::Hit(b.vx, b.vy, b.right, b.bottom, x, y) && !b.pressed) {
      DrawElementImage(ElementKind::Button, i, 2);
      b.pressed = true;
      return;
    }
  }

  auto& singles = screens_.SingleSwitches(CurrentScreen);
  for (std::size_t i = 0; i < singles.size(); ++i) {
    RSwthOne& w = singles[i];
    if (!TScreenElements::Hit(w.vx, w.vy, w.right, w.bottom, x, y)) continue;
    const bool wasOn = w.state;
    DrawElementImage(ElementKind::SingleSwitch, i, wasOn ? 1 : 2);
    w.state = !wasOn;
    if (!silent) {
      // Copies: the command may change the screen, and the record must not be read afterwards.
      const std::string command = wasOn ? w.goup : w.godown;
      const std::string sound = w.wav;
      RunCommand(command, sound, false, ElementKind::SingleSwitch, i);
    }
    return;
  }

  auto& groups = screens_.GroupSwitches(CurrentScreen);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    RSwthGrp& w = groups[i];
    if (!TScreenElements::Hit(w.vx, w.vy, w.right, w.bottom, x, y)) continue;
    if (w.state) return;  // a switch that is on stays on
    DrawElementImage(ElementKind::GroupSwitch, i, 2);
    for (std::size_t j = 0; j < groups.size(); ++j) {
      if (groups[j].group == w.group && groups[j].state) {
        DrawElementImage(ElementKind::GroupSwitch, j, 0);
        groups[j].state = false;
      }
    }
    w.state = true;
    if (!silent) {
      const std::string command = w.go;
      const std::string sound = w.wav;
      RunCommand(command, sound, false, ElementKind::GroupSwitch, i);
    }
    return;
  }

  // Nothing was hit: the background drags the window.
  if (EffectRunning) return;
  QWindow* handle = windowHandle();
  if (handle && handle->startSystemMove()) return;
  // Without a window manager to move it, the window follows the pointer itself.
  manualMove_ = true;
  moveOrigin_ = QCursor::pos();
  windowOrigin_ = pos();
}

void TMainForm::FormMouseUp(Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y) {
  const int screen = CurrentScreen;
  const std::size_t count = screens_.Buttons(screen).size();
  for (std::size_t i = 0; i < count; ++i) {
    RBtn& b = screens_.Buttons(screen)[i];
    if (!TScreenElements::Hit(b.vx, b.vy, b.right, b.bottom, x, y)) continue;
    if (b.pressed) {
      b.pressed = false;
      b.highlighted = false;
      FormMouseMove(shift, x, y);
      const std::string command = b.go;
      const std::string sound = b.wav;
      RunCommand(command, sound, false, ElementKind::Button, i);
    } else if (screen == CurrentScreen) {
      // The press began elsewhere: the button shows its normal picture and nothing runs.
      DrawElementImage(ElementKind::Button, i, 0);
    }
  }
  auto rehighlight = [&](auto& switches) {
    for (std::size_t i = 0; i < switches.size(); ++i) {
      auto& w = switches[i];
      if (!TScreenElements::Hit(w.vx, w.vy, w.right, w.bottom, x, y)) continue;
      w.highlighted = false;
      FormMouseMove(shift, x, y);
    }
  };
  rehighlight(screens_.SingleSwitches(CurrentScreen));
  rehighlight(screens_.GroupSwitches(CurrentScreen));
}

void TMainForm::FormDblClick() {
  const QPoint point = mapFromGlobal(QCursor::pos());
  const int x = point.x(), y = point.y();
  for (const RBtn& b : screens_.Buttons(CurrentScreen))
    if (TScreenElements::Hit(b.vx, b.vy, b.right, b.bottom, x, y)) return;
  for (const RSwthOne& w : screens_.SingleSwitches(CurrentScreen))
    if (TScreenElements::Hit(w.vx, w.vy, w.right, w.bottom, x, y)) return;
  for (const RSwthGrp& w : screens_.GroupSwitches(CurrentScreen))
    if (TScreenElements::Hit(w.vx, w.vy, w.right, w.bottom, x, y)) return;
  // The standard window opens here once the HTML frames exist and one is visible.
}

void TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers) {
  if (CommandLineMode) {
    if (key == 27) QCoreApplication::quit();
    return;
  }
  if (key == 112) {
    TopWindowId help = 0;
    if (FindTopWindow(Cp1251Text("Помощь"), help)) {
      ActivateTopWindow(help);
    } else if (!window_.HelpFile.empty() && FileExists(window_.HelpFile)) {
      StartHelpCopy();
    }
    return;
  }
  if (key == 120) {
    // The settings dialog opens here once it exists.
    return;
  }
}

void TMainForm::mouseMoveEvent(QMouseEvent* event) {
  if (manualMove_) {
    move(windowOrigin_ + (event->globalPosition().toPoint() - moveOrigin_));
    return;
  }
  const QPoint p = event->position().toPoint();
  FormMouseMove(event->modifiers(), p.x(), p.y());
}

void TMainForm::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  FormMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event) {
  if (manualMove_) {
    manualMove_ = false;
    return;
  }
  const QPoint p = event->position().toPoint();
  FormMouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void TMainForm::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click presses an element again (a button runs twice, a switch
  // flips twice); on the background it is the window's double click, then a press.
  const QPoint p = event->position().toPoint();
  QRect area;
  screens_.HintAt(CurrentScreen, p, &area);
  if (area.isNull()) FormDblClick();
  FormMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  if (const int key = VirtualKey(event)) FormKeyDown(key, event->modifiers());
  QWidget::keyPressEvent(event);
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QRect area;
    const QString hint = showHints_ ? screens_.HintAt(CurrentScreen, help->pos(), &area) : QString();
    if (hint.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), hint, this, area);
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace discmenu
