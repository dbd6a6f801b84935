// The about box: a borderless, always-on-top window whose whole look comes from About.cfs beside
// the program (a background picture, an outline, picture buttons that close it and lines of
// text, of which the "url" ones are links). Created once, shown modelessly as often as asked;
// with Animation on it opens with the strip effect. The description's rules live in
// core/dialogs/AboutDescription.h.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "core/dialogs/AboutDescription.h"
#include "core/platform/Paths.h"
#include "core/settings/Settings.h"
#include "dialogs/Effect.h"

namespace discmenu {

class TAboutBox : public QWidget {
  Q_OBJECT

 public:
  // Reads ProgramDir + "About.cfs", loads the pictures, draws the buttons and text lines into the
  // background and centres the box on the screen. Without the file the box is empty, at (0,0)
  // with no size. Settings are consulted at each use (Wav, Animation, Hint). The box is a window
  // of its own, owned by `owner` when given.
  TAboutBox(const TBasePaths& paths, const TSettings& settings, QWidget* owner = nullptr);
  ~TAboutBox() override;

  // Shows the box, or only brings it forward when it is visible already. Each time it becomes
  // visible the marks are cleared and, with Animation on, the opening effect starts (not for a
  // box lower than one band of the effect: that one simply appears).
  void Show();

  // What the box shows: the background with the buttons and texts drawn in, and its entries
  // (buttons in file order, then links).
  const QImage& Picture() const { return background_; }
  const TDynamicBtnArray& Entries() const { return entries_; }
  TEffect& Effect() { return effect_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct EntryLook {
    QImage normal;
    QImage hover;
    bool highlighted = false;  // the hover picture is shown
    bool hovered = false;      // the hand pointer is shown for this link
  };

  void Build(const TAboutDescription& description);
  void ClearMarks();
  void Close();
  QRect EntryRect(std::size_t index) const;

  const TBasePaths& paths_;
  const TSettings& settings_;
  QImage background_;
  TDynamicBtnArray entries_;
  std::vector<EntryLook> looks_;
  TEffect effect_;
};

}  // namespace discmenu
