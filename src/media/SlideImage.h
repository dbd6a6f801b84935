// The slide show: one picture box per image element, each on its screen, stepping through the
// pictures of its folder on a timer and on the "nextpic" / "prevpic" commands. One picture index
// is shared by every box; the timer and the commands act on the current box, the last box of the
// last screen shown that had any.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/description/MenuModel.h"
#include "core/media/SlideOrder.h"
#include "core/menu/CommandDispatcher.h"
#include "core/platform/Paths.h"
#include "core/settings/Settings.h"
#include "seam/ScreenComponent.h"

namespace discmenu {

// Shows one picture at its natural size, centred in the box and clipped to it, never stretched.
// The box paints nothing else: where the picture does not reach, the window behind shows.
class TPictureBox : public QWidget {
 public:
  explicit TPictureBox(QWidget* parent);
  void SetPicture(const QImage& picture);
  bool HasPicture() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Held as decoded: on the raster paint engine drawing it costs the same as a pixmap, and a
  // large picture is not copied once more.
  QImage picture_;
};

class TSlideImage : public TWindowedScreenComponent, public TSlideCommands {
 public:
  // Whether the main window waits for its opening transition; ticks do nothing meanwhile.
  using TransitionPending = std::function<bool()>;

  // Lists every element's folder once, makes the timer (stopped) and shows the current screen.
  // The settings record lives as long as the component and is read on every tick.
  TSlideImage(QWidget& window, const TDynamicImageArray& elements, const TBasePaths& paths,
              const TSettings& settings, PointerReport reportPointer, int currentScreen,
              TransitionPending transitionPending = {}, SlideRandom random = SystemSlideRandom());
  // Frees the boxes with the component.
  ~TSlideImage() override;

  void ScreenChanged(int currentScreen) override;
  void NextPicture() override;
  void PreviousPicture() override;
  // After the settings dialog changed RunSlideShow or SlideShowTime: the timer takes the new
  // interval, and runs when the slide show is on and the screen shown has a picture box.
  void ApplySettings();

  // The box of element i (null until its screen first came up or a step loaded into it), its
  // files, and the state the commands and the timer act on.
  TPictureBox* Box(std::size_t i) const { return boxes_[i].window; }
  const std::vector<QString>& Files(std::size_t i) const { return boxes_[i].files; }
  std::size_t CurrentBox() const { return currentBox_; }
  int CurrentPicture() const { return currentPicture_; }
  QTimer& SlideTimer() { return timer_; }

 private:
  struct Slot {
    RImage element;
    std::vector<QString> files;
    QPointer<TPictureBox> window;
  };
  TPictureBox* MakeBox(std::size_t i);
  bool BoxOnScreen(int screen) const;
  // Shows picture `currentPicture_` of box i's list in box i; a picture outside the list or one
  // that cannot be decoded leaves the box as it was.
  void LoadPicture(std::size_t i);
  void Tick();

  QWidget& window_;
  const TSettings& settings_;
  TransitionPending transitionPending_;
  SlideRandom random_;
  std::vector<Slot> boxes_;
  std::size_t currentBox_ = 0;
  int currentPicture_ = 0;
  QTimer timer_;
};

}  // namespace discmenu
