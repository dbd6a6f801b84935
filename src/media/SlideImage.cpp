#include "media/SlideImage.h"

#include <QPainter>

#include "media/JpegLoader.h"

namespace discmenu {

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {}

void TPictureBox::SetPicture(const QImage& picture) {
  picture_ = picture;
  // The whole box: a smaller picture than the last one uncovers the window behind it.
  update();
}

void TPictureBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  // Truncating division: an odd pixel left over goes to the right, as a wider gap when the picture
  // is smaller than the box and as one more column or row cut off when it is larger.
  painter.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
}

TSlideImage::TSlideImage(QWidget& window, const TDynamicImageArray& elements,
                         const TBasePaths& paths, const TSettings& settings,
                         PointerReport reportPointer, int currentScreen,
                         TransitionPending transitionPending, SlideRandom random)
    : TWindowedScreenComponent(std::move(reportPointer)),
      window_(window),
      settings_(settings),
      transitionPending_(std::move(transitionPending)),
      random_(std::move(random)) {
  timer_.setInterval(SlideIntervalMs(settings_.SlideShowTime));
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  // The lists are made once, here: nothing is listed again while the menu runs.
  for (const RImage& e : elements) {
    // A folder that is not absolute (nor on a drive) is one of the program's folder.
    const bool relative = !paths.DisplayName(e.dir).startsWith(QLatin1Char('/'));
    const QString folder = paths.NativePath(relative ? paths.ProgramDir + e.dir : e.dir);
    boxes_.push_back({e, SlideFiles(folder), {}});
  }
  ScreenChanged(currentScreen);
}

TSlideImage::~TSlideImage() {
  timer_.stop();
  for (Slot& slot : boxes_) delete slot.window;
}

TPictureBox* TSlideImage::MakeBox(std::size_t i) {
  Slot& slot = boxes_[i];
  if (slot.window) return slot.window;
  // Boxes are made when first needed, mostly when their screen first comes up.
  auto* box = new TPictureBox(&window_);
  const RImage& e = slot.element;
  box->setGeometry(e.vx, e.vy, e.vw - e.vx, e.vh - e.vy);
  AddChildWindow(box, e.screen);
  slot.window = box;
  return box;
}

bool TSlideImage::BoxOnScreen(int screen) const {
  for (const Slot& slot : boxes_)
    if (slot.element.screen == screen) return true;
  return false;
}

void TSlideImage::ScreenChanged(int currentScreen) {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (boxes_[i].element.screen != currentScreen) continue;
    // With several boxes on a screen the last one steps; the others keep their first picture.
    currentBox_ = i;
    // A box keeps its picture while hidden: coming back shows the picture it had.
    if (!MakeBox(i)->HasPicture()) LoadPicture(i);
  }
  TWindowedScreenComponent::ScreenChanged(currentScreen);
  // Leaving a screen with boxes for another with boxes keeps the show running: the timer runs
  // exactly while the slide show is on and the screen shown has a box.
  if (settings_.RunSlideShow) {
    if (!BoxOnScreen(currentScreen))
      timer_.stop();
    else if (!timer_.isActive())
      timer_.start();
  }
}

void TSlideImage::ApplySettings() {
  const int interval = SlideIntervalMs(settings_.SlideShowTime);
  // Setting the interval restarts a running timer; an unchanged one keeps its phase.
  if (timer_.interval() != interval) timer_.setInterval(interval);
  if (settings_.RunSlideShow && BoxOnScreen(PreviousScreen())) {
    if (!timer_.isActive()) timer_.start();
  } else {
    timer_.stop();
  }
}

void TSlideImage::LoadPicture(std::size_t i) {
  const std::vector<QString>& files = boxes_[i].files;
  if (currentPicture_ < 0 || static_cast<std::size_t>(currentPicture_) >= files.size()) return;
  const QImage picture = LoadSlidePicture(files[static_cast<std::size_t>(currentPicture_)]);
  if (!picture.isNull()) MakeBox(i)->SetPicture(picture);
}

void TSlideImage::NextPicture() {
  if (boxes_.empty()) return;
  currentPicture_ = NextSlideIndex(currentPicture_, static_cast<int>(Files(currentBox_).size()));
  LoadPicture(currentBox_);
}

void TSlideImage::PreviousPicture() {
  if (boxes_.empty()) return;
  currentPicture_ =
      PreviousSlideIndex(currentPicture_, static_cast<int>(Files(currentBox_).size()));
  LoadPicture(currentBox_);
}

void TSlideImage::Tick() {
  if (transitionPending_ && transitionPending_()) return;
  if (boxes_.empty()) return;
  currentPicture_ = StepSlideIndex(SequenceOf(settings_.ImageSequence), currentPicture_,
                                   static_cast<int>(Files(currentBox_).size()), random_);
  LoadPicture(currentBox_);
}

}  // namespace discmenu
