#include "dialogs/FormOptions.h"

#include <QButtonGroup>
#include <QCheckBox>

#include <algorithm>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/platform/TextCodec.h"
#include "dialogs/Transitions.h"

namespace discmenu {

namespace {

constexpr QSize kClientSize(401, 277);
// Every tab holds one frame at the same place.
constexpr QRect kFrameRect(3, 3, 386, 182);

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption, QRect rect) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QLatin1String(name));
  // The captions were measured in a font this system may not have: a caption wider than its box
  // in the font at hand widens the box (within the frame) instead of being cut off.
  const int room = parent->width() - rect.left() - 8;
  rect.setWidth(std::max(rect.width(), std::min(box->sizeHint().width(), room)));
  box->setGeometry(rect);
  return box;
}

QWidget* MakeTab(QTabWidget* pages, const char* name, const char* caption, QGroupBox*& frame) {
  auto* tab = new QWidget;
  tab->setObjectName(QLatin1String(name));
  frame = new QGroupBox(tab);
  frame->setGeometry(kFrameRect);
  pages->addTab(tab, QString::fromUtf8(caption));
  return tab;
}

}  // namespace

TFormOptions::TFormOptions(TSettings& settings, SettingsStore& store,
                           const std::string& menuTitleCp1251, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings),
      store_(store),
      menuTitle_(menuTitleCp1251) {
  setObjectName(QStringLiteral("FormOptions"));
  setWindowTitle(QStringLiteral("Настройки"));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  setFixedSize(kClientSize);
  setModal(false);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setGeometry(0, 0, 401, 217);
  // The tab under the pointer lights up.
  pages_->tabBar()->setAttribute(Qt::WA_Hover);

  QGroupBox* frame = nullptr;
  tabMain_ = MakeTab(pages_, "TabSheetMain", "Основные", frame);
  BuildMainTab(frame);
  tabPlayer_ = MakeTab(pages_, "TabSheetPlayer", "Проигрыватель", frame);
  BuildPlayerTab(frame);
  tabPictures_ = MakeTab(pages_, "TabSheetPictures", "Картинки", frame);
  BuildPicturesTab(frame);
  pages_->setCurrentWidget(tabMain_);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("ButtonOK"));
  ok_->setGeometry(184, 236, 75, 25);
  ok_->setDefault(true);  // Enter presses it
  cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
  cancel_->setObjectName(QStringLiteral("ButtonCancel"));
  cancel_->setGeometry(288, 236, 75, 25);
  cancel_->setAutoDefault(false);  // Esc presses it (through reject)
  connect(ok_, &QPushButton::clicked, this, &TFormOptions::accept);
  connect(cancel_, &QPushButton::clicked, this, &TFormOptions::reject);

  ApplyAnimation = [](bool) { return LoadImagingLibrary(); };
  // Until told otherwise the menu offers nothing beyond the main tab.
  ApplyStartState(TOptionsStartState{});
}

TFormOptions::~TFormOptions() = default;

void TFormOptions::BuildMainTab(QGroupBox* frame) {
  clip_ = MakeCheckBox(frame, "CheckBoxClip", "Клип при запуске", {28, 28, 113, 17});
  wav_ = MakeCheckBox(frame, "CheckBoxWav", "Озвучка кнопок", {28, 60, 105, 17});
  animation_ = MakeCheckBox(frame, "CheckBoxAnimation", "Анимация окон", {28, 92, 97, 17});
  hint_ = MakeCheckBox(frame, "CheckBoxHint", "Всплывающие подсказки", {28, 124, 149, 17});
  // Background music is switched by its own command, never here: the box is never seen.
  QCheckBox* music = MakeCheckBox(frame, "CheckBoxBGSound", "Фоновая музыка", {148, 92, 109, 17});
  music->setEnabled(false);
  music->hide();
}

void TFormOptions::BuildPlayerTab(QGroupBox* frame) {
  autoStartPlayer_ =
      MakeCheckBox(frame, "CheckBoxAutoStartPlayer", "Автозапуск проигрывателя", {16, 28, 161, 17});
  autoStartPlayer_->setChecked(true);
  playingCyclic_ =
      MakeCheckBox(frame, "CheckBoxPlayingCyclic", "Играть по замкнутому циклу", {16, 60, 169, 17});
  playingCyclic_->setChecked(true);

  auto* divider = new QFrame(frame);
  divider->setFrameShape(QFrame::VLine);
  divider->setFrameShadow(QFrame::Sunken);
  divider->setGeometry(191, 8, 2, kFrameRect.height() - 16);

  static constexpr const char* kCaptions[] = {
      "Название 1-го списка песен:", "Название 2-го списка песен:", "Название 3-го списка песен:"};
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const int top = 16 + 52 * static_cast<int>(i);
    auto* label = new QLabel(QString::fromUtf8(kCaptions[i]), frame);
    label->move(216, top);
    label->adjustSize();
    names_[i] = new QLineEdit(frame);
    names_[i]->setObjectName(QStringLiteral("EditNamePlayList%1").arg(i + 1));
    names_[i]->setGeometry(216, top + 16, 149, 21);
    label->setBuddy(names_[i]);
  }
}

void TFormOptions::BuildPicturesTab(QGroupBox* frame) {
  runSlideShow_ =
      MakeCheckBox(frame, "CheckBoxRunSlideShow", "Включить Слайд-шоу", {28, 28, 129, 17});

  slideShowTime_ = new QSlider(Qt::Horizontal, frame);
  slideShowTime_->setObjectName(QStringLiteral("TrackBarSlideShow"));
  slideShowTime_->setGeometry(20, 64, 154, 29);
  slideShowTime_->setRange(kSlideShowTimeMin, kSlideShowTimeMax);
  slideShowTime_->setSingleStep(1);
  slideShowTime_->setPageStep(1);
  slideShowTime_->setTickPosition(QSlider::NoTicks);
  slideShowTime_->setValue(kSlideShowTimeMin);

  slideShowLabel_ = new QLabel(frame);
  slideShowLabel_->setObjectName(QStringLiteral("LabelTimeSlideShow"));
  slideShowLabel_->move(28, 108);
  connect(slideShowTime_, &QSlider::valueChanged, this, &TFormOptions::UpdateSlideShowLabel);
  UpdateSlideShowLabel();

  sequence_ = new QGroupBox(QStringLiteral(" Последовательность "), frame);
  sequence_->setObjectName(QStringLiteral("RadioGroupImageSequence"));
  sequence_->setGeometry(192, 12, 185, 121);
  sequenceItems_ = new QButtonGroup(sequence_);
  auto* column = new QVBoxLayout(sequence_);
  static constexpr const char* kItems[] = {"Прямая", "Обратная"};
  for (int id = 0; id < 2; ++id) {
    auto* item = new QRadioButton(QString::fromUtf8(kItems[id]), sequence_);
    column->addWidget(item);
    sequenceItems_->addButton(item, id);
  }
  SetImageSequence(0);
}

void TFormOptions::ApplyStartState(const TOptionsStartState& state) {
  state_ = state;
  clip_->setEnabled(state.ClipEnabled);
  wav_->setEnabled(state.WavEnabled);
  // The tabs stay in their order: the player's after the main one, the pictures' last.
  PlaceTab(tabPlayer_, QStringLiteral("Проигрыватель"), state.PlayerPresent, 1);
  PlaceTab(tabPictures_, QStringLiteral("Картинки"), state.PicturesPresent, pages_->count());
}

void TFormOptions::PlaceTab(QWidget* tab, const QString& caption, bool present, int position) {
  // A tab the menu lacks is taken off the bar rather than hidden: the tab bar's arrow keys still
  // step onto a hidden tab and show its page. The page stays the dialog's (and is freed with it).
  const int index = pages_->indexOf(tab);
  if (present && index < 0) {
    pages_->insertTab(std::min(position, pages_->count()), tab, caption);
  } else if (!present && index >= 0) {
    pages_->removeTab(index);
  }
}

void TFormOptions::DisableAnimation() { animation_->setEnabled(false); }

void TFormOptions::Show() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
  show();
  raise();
  activateWindow();
}

void TFormOptions::showEvent(QShowEvent* event) {
  // Filled each time the dialog appears (not when the window system merely shows it again), so
  // whatever Cancel left in the controls is gone.
  if (!event->spontaneous()) Fill();
  QDialog::showEvent(event);
}

void TFormOptions::Fill() {
  ok_->setFocus();
  const TOptionsValues shown = OptionsShown(settings_, state_);
  clip_->setChecked(shown.Clip);
  wav_->setChecked(shown.Wav);
  animation_->setChecked(shown.Animation);
  hint_->setChecked(shown.Hint);
  autoStartPlayer_->setChecked(shown.AutoStartPlayer);
  playingCyclic_->setChecked(shown.PlayingCyclic);
  for (std::size_t i = 0; i < names_.size(); ++i)
    names_[i]->setText(QStringFromCp1251(shown.NamePlayList[i]));
  runSlideShow_->setChecked(shown.RunSlideShow);
  slideShowTime_->setValue(shown.SlideShowTime);
  UpdateSlideShowLabel();
  SetImageSequence(shown.ImageSequence);
}

void TFormOptions::UpdateSlideShowLabel() {
  slideShowLabel_->setText(SecondsLabel(slideShowTime_->value()));
  slideShowLabel_->adjustSize();
}

void TFormOptions::SetImageSequence(int index) {
  if (QAbstractButton* item = sequenceItems_->button(index)) {
    item->setChecked(true);
    return;
  }
  // No item chosen: an exclusive group cannot uncheck its last checked button.
  sequenceItems_->setExclusive(false);
  for (QAbstractButton* item : sequenceItems_->buttons()) item->setChecked(false);
  sequenceItems_->setExclusive(true);
}

TOptionsValues TFormOptions::Shown() const {
  TOptionsValues shown;
  shown.Clip = clip_->isChecked();
  shown.Wav = wav_->isChecked();
  shown.Animation = animation_->isChecked();
  shown.Hint = hint_->isChecked();
  shown.AutoStartPlayer = autoStartPlayer_->isChecked();
  shown.PlayingCyclic = playingCyclic_->isChecked();
  for (std::size_t i = 0; i < names_.size(); ++i)
    shown.NamePlayList[i] = Cp1251FromQStringLossy(names_[i]->text());
  shown.RunSlideShow = runSlideShow_->isChecked();
  shown.SlideShowTime = slideShowTime_->value();
  shown.ImageSequence = sequenceItems_->checkedId();
  return shown;
}

void TFormOptions::accept() {
  QDialog::accept();
  const TSettingsChanges changes = StoreChangedSettings(settings_, Shown(), state_.PlayerPresent,
                                                        state_.PicturesPresent, store_, menuTitle_);
  if (changes.Animation && ApplyAnimation && !ApplyAnimation(settings_.Animation)) {
    settings_.Animation = false;
    DisableAnimation();
  }
  if (changes.Hint && ApplyHints) ApplyHints(settings_.Hint);
  const std::array<const std::string*, 3> names = {
      &settings_.NamePlayList1, &settings_.NamePlayList2, &settings_.NamePlayList3};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (changes.NamePlayList[i] && SetPlaylistName)
      SetPlaylistName(static_cast<int>(i) + 1, QStringFromCp1251(*names[i]));
  }
  if ((changes.RunSlideShow || changes.SlideShowTime) && ApplySlides) ApplySlides();
}

}  // namespace discmenu
