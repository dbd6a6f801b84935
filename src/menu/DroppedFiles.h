// Files dropped on the menu's window, the help viewer's included: the first file of a drop is
// shown in the HTML frames, listed as an archive or played, by its name.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace discmenu {

class TCommandDispatcher;

class TDroppedFiles : public QObject {
 public:
  // Takes every drag of files over `window` (its child windows too) from now on, and reaches the
  // frames and the player through the dispatcher, which knows them once they exist.
  TDroppedFiles(QWidget& window, TCommandDispatcher& dispatcher);
  ~TDroppedFiles() override;

  // The first dropped file (a native path).
  void DropFile(const QString& nativeFile);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  TCommandDispatcher& dispatcher_;
};

}  // namespace discmenu
