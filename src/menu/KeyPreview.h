// The menu window sees every key before its child windows do: an HTML page or a search box that
// holds the keyboard focus must not swallow F1 or F9. The key still reaches the child afterwards.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace discmenu {

class TKeyPreview : public QObject {
 public:
  // keyDown gets the Windows virtual-key code (KeyCodes.h) of each key pressed in window or in
  // any of its child windows; keys without a code the menu knows are not passed on.
  TKeyPreview(QWidget& window, std::function<void(int key)> keyDown);
  ~TKeyPreview() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  std::function<void(int)> keyDown_;
};

}  // namespace discmenu
