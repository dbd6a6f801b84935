/*
 * Builds the settings dialog's three tabs, each holding one frame, and records each setting's
 * control in controls_ under that setting's index from kSettingsTable. ApplyStartState enables the
 * controls of settings that are offered only sometimes, and adds or removes the Player and
 * Pictures tabs. Each time the dialog is shown by the program, Fill copies the displayed settings
 * into the controls. OK reads them back through Shown, stores what changed and calls the Apply
 * callbacks. The table drives both directions, so each spec's control kind must match the widget
 * the Build methods made for it.
 */
#include "dialogs/FormOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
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
#include <algorithm>

#include "core/platform/TextCodec.h"
#include "dialogs/Transitions.h"

namespace discmenu {

namespace {

// The tab widget takes the top 217 pixels of this 277-pixel height, and the OK and Cancel buttons
// sit below it at y 236.
constexpr QSize kClientSize(401, 277);
// Every tab holds one frame at the same place.
constexpr QRect kFrameRect(3, 3, 386, 182);

// Uses the view's length instead of a terminator, so a name that is not null-terminated converts
// correctly.
QString ObjectName(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The box is placed relative to its parent, which is a tab's frame, so `rect` is in the frame's
// coordinates.
QCheckBox* MakeCheckBox(QWidget* parent, std::string_view name, const char* caption, QRect rect) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(ObjectName(name));
  // The captions were measured in a font this system may not have: a caption wider than its box
  // in the font at hand widens the box (within the frame) instead of being cut off.
  const int room = parent->width() - rect.left() - 8;
  // Example: in the 386-wide frame, a box at left 28 has room 386 - 28 - 8 = 350. A 113-wide box
  // whose caption needs 130 becomes 130 wide; one whose caption needs 400 stops at 350; one
  // needing 90 stays 113.
  rect.setWidth(std::max(rect.width(), std::min(box->sizeHint().width(), room)));
  box->setGeometry(rect);
  return box;
}

// `frame` is set to the new tab's group box so the caller can build into it. The tab is appended
// after the tabs already on the bar.
QWidget* MakeTab(QTabWidget* pages, const char* name, const char* caption, QGroupBox*& frame) {
  auto* tab = new QWidget;
  tab->setObjectName(QLatin1String(name));
  frame = new QGroupBox(tab);
  frame->setGeometry(kFrameRect);
  pages->addTab(tab, QString::fromUtf8(caption));
  return tab;
}

// The items of a choice group: its buttons, numbered from 0.
QButtonGroup* ChoiceItems(const QWidget* group) { return group->findChild<QButtonGroup*>(); }

// Checks item `index`; no item at all for an index the group does not have (an exclusive group
// cannot uncheck its last checked button on its own).
void SetChoice(QButtonGroup* items, int index) {
  // button() gives null for an id never added to the group, for example -1 or 2 in a two-item
  // group.
  if (QAbstractButton* item = items->button(index)) {
    item->setChecked(true);
    return;
  }
  // Exclusivity is switched off only long enough to clear every button, then restored, so the user
  // still picks exactly one.
  items->setExclusive(false);
  for (QAbstractButton* item : items->buttons()) item->setChecked(false);
  items->setExclusive(true);
}

}  // namespace

// The tabs and their controls are built before ApplyStartState, because that call reaches controls
// through Control().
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
  // Every setting the table marks as having a control must have been given one by a Build method;
  // Fill and Shown dereference these without checking.
  for (const TSettingSpec& spec : kSettingsTable)
    Q_ASSERT(spec.control == SettingControl::None || Control(spec.id));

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

  // The default callback only loads the imaging library; the flag it is passed is ignored.
  ApplyAnimation = [](bool) { return LoadImagingLibrary(); };
  // Until told otherwise the menu offers nothing beyond the main tab.
  ApplyStartState(TOptionsStartState{});
}

TFormOptions::~TFormOptions() = default;

QCheckBox* TFormOptions::MakeSettingBox(QWidget* frame, SettingId id, const char* caption,
                                        QRect rect) {
  QCheckBox* box = MakeCheckBox(frame, SettingSpec(id).controlName, caption, rect);
  Keep(id, box);
  return box;
}

void TFormOptions::Keep(SettingId id, QWidget* control) {
  control->setObjectName(ObjectName(SettingSpec(id).controlName));
  // The control is stored by the setting's index; keeping a second control for the same setting
  // replaces the first.
  controls_[SettingIndex(id)] = control;
}

void TFormOptions::BuildMainTab(QGroupBox* frame) {
  MakeSettingBox(frame, SettingId::Clip, "Клип при запуске", {28, 28, 113, 17});
  MakeSettingBox(frame, SettingId::Wav, "Озвучка кнопок", {28, 60, 105, 17});
  MakeSettingBox(frame, SettingId::Animation, "Анимация окон", {28, 92, 97, 17});
  MakeSettingBox(frame, SettingId::Hint, "Всплывающие подсказки", {28, 124, 149, 17});
  // Background music is switched by its own command, never here: the box is never seen.
  QCheckBox* music = MakeCheckBox(frame, "CheckBoxBGSound", "Фоновая музыка", {148, 92, 109, 17});
  // This box is not kept in controls_, so Fill and Shown never read or write it.
  music->setEnabled(false);
  music->hide();
}

void TFormOptions::BuildPlayerTab(QGroupBox* frame) {
  // The checks set here are only initial; Fill overwrites them from the settings before the dialog
  // is first seen.
  MakeSettingBox(frame, SettingId::AutoStartPlayer, "Автозапуск проигрывателя", {16, 28, 161, 17})
      ->setChecked(true);
  MakeSettingBox(frame, SettingId::PlayingCyclic, "Играть по замкнутому циклу", {16, 60, 169, 17})
      ->setChecked(true);

  auto* divider = new QFrame(frame);
  divider->setFrameShape(QFrame::VLine);
  divider->setFrameShadow(QFrame::Sunken);
  // Spans the frame's height less 8 pixels at the top and bottom: 182 - 16 = 166.
  divider->setGeometry(191, 8, 2, kFrameRect.height() - 16);

  static constexpr const char* kCaptions[] = {
      "Название 1-го списка песен:", "Название 2-го списка песен:", "Название 3-го списка песен:"};
  // Each table entry with a playlist number from 1 to 3 gets a label and a line edit. The number
  // also indexes kCaptions, so it must not exceed 3.
  for (const TSettingSpec& spec : kSettingsTable) {
    if (spec.playlist == 0) continue;
    // Rows are 52 pixels apart: playlist 1 at 16, 2 at 68, 3 at 120, each edit 16 pixels below its
    // label.
    const int top = 16 + 52 * (spec.playlist - 1);
    auto* label = new QLabel(QString::fromUtf8(kCaptions[spec.playlist - 1]), frame);
    label->move(216, top);
    label->adjustSize();
    auto* name = new QLineEdit(frame);
    Keep(spec.id, name);
    name->setGeometry(216, top + 16, 149, 21);
    // The label's buddy is its edit, so the label's mnemonic focuses the edit.
    label->setBuddy(name);
  }
}

void TFormOptions::BuildPicturesTab(QGroupBox* frame) {
  MakeSettingBox(frame, SettingId::RunSlideShow, "Включить Слайд-шоу", {28, 28, 129, 17});

  const TSettingSpec& time = SettingSpec(SettingId::SlideShowTime);
  slideShowTime_ = new QSlider(Qt::Horizontal, frame);
  Keep(time.id, slideShowTime_);
  slideShowTime_->setGeometry(20, 64, 154, 29);
  // The slider's bounds come from the setting's table range, so the slider can never produce a
  // value outside it.
  slideShowTime_->setRange(time.range.min, time.range.max);
  slideShowTime_->setSingleStep(1);
  // A page step of 1 makes a click on the groove move the slider by one, like the arrow keys.
  slideShowTime_->setPageStep(1);
  slideShowTime_->setTickPosition(QSlider::NoTicks);
  slideShowTime_->setValue(time.range.min);

  slideShowLabel_ = new QLabel(frame);
  slideShowLabel_->setObjectName(QStringLiteral("LabelTimeSlideShow"));
  slideShowLabel_->move(28, 108);
  // Connected before the first update, so any later value change, by the user or by Fill, rewrites
  // the label.
  connect(slideShowTime_, &QSlider::valueChanged, this, &TFormOptions::UpdateSlideShowLabel);
  UpdateSlideShowLabel();

  auto* sequence = new QGroupBox(QStringLiteral(" Последовательность "), frame);
  Keep(SettingId::ImageSequence, sequence);
  sequence->setGeometry(192, 12, 185, 121);
  auto* items = new QButtonGroup(sequence);
  auto* column = new QVBoxLayout(sequence);
  static constexpr const char* kItems[] = {"Прямая", "Обратная"};
  for (int id = 0; id < 2; ++id) {
    auto* item = new QRadioButton(QString::fromUtf8(kItems[id]), sequence);
    column->addWidget(item);
    items->addButton(item, id);
  }
  // Item 0 is the default until Fill sets the stored value.
  SetChoice(items, 0);
}

// The state is kept so that Fill and accept use it later.
void TFormOptions::ApplyStartState(const TOptionsStartState& state) {
  state_ = state;
  // Controls of settings offered Always are left untouched. Every other setting must have a
  // control, since Control() is dereferenced here.
  for (const TSettingSpec& spec : kSettingsTable)
    if (spec.offer != SettingOffer::Always)
      Control(spec.id)->setEnabled(SettingOffered(spec, state));
  // The tabs stay in their order: the player's after the main one, the pictures' last.
  PlaceTab(tabPlayer_, QStringLiteral("Проигрыватель"), state.PlayerPresent, 1);
  // Example: with no player and a slide show, the player tab is removed, and the pictures tab goes
  // in at count() = 1, right after Main.
  PlaceTab(tabPictures_, QStringLiteral("Картинки"), state.PicturesPresent, pages_->count());
}

void TFormOptions::PlaceTab(QWidget* tab, const QString& caption, bool present, int position) {
  // A tab the menu lacks is taken off the bar rather than hidden: the tab bar's arrow keys still
  // step onto a hidden tab and show its page. The page stays the dialog's (and is freed with it).
  const int index = pages_->indexOf(tab);
  // The position is clamped to the current tab count, so an absent earlier tab cannot put the
  // insertion past the end.
  if (present && index < 0) {
    pages_->insertTab(std::min(position, pages_->count()), tab, caption);
  } else if (!present && index >= 0) {
    pages_->removeTab(index);
  }
}

void TFormOptions::DisableAnimation() { Control(SettingId::Animation)->setEnabled(false); }

// An open dialog keeps its position; only a new show centres it.
void TFormOptions::Show() {
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // Example: on a 1920x1080 primary screen the 401x277 dialog goes to (759, 401).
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
  // Focus starts on OK each time, so Enter accepts unchanged settings.
  ok_->setFocus();
  // The controls show OptionsShown's view of the settings under the start state, not settings_
  // directly.
  const TSettings shown = OptionsShown(settings_, state_);
  for (const TSettingSpec& spec : kSettingsTable) {
    QWidget* control = Control(spec.id);
    switch (spec.control) {
      case SettingControl::None:
        break;
      case SettingControl::CheckBox:
        // These casts rely on the table's control kind matching the widget that was kept for that
        // setting.
        static_cast<QCheckBox*>(control)->setChecked(SettingField<bool>(shown, spec));
        break;
      case SettingControl::LineEdit:
        static_cast<QLineEdit*>(control)->setText(
            QStringFromCp1251(SettingField<std::string>(shown, spec)));
        break;
      case SettingControl::Slider:
        static_cast<QSlider*>(control)->setValue(SettingField<int32_t>(shown, spec));
        break;
      case SettingControl::Choice:
        // A stored index the group lacks leaves no item checked.
        SetChoice(ChoiceItems(control), SettingField<int32_t>(shown, spec));
        break;
    }
  }
  // setValue emits nothing when the value is unchanged, so the label is refreshed here explicitly.
  UpdateSlideShowLabel();
}

void TFormOptions::UpdateSlideShowLabel() {
  slideShowLabel_->setText(SecondsLabel(slideShowTime_->value()));
  slideShowLabel_->adjustSize();
}

TSettings TFormOptions::Shown() const {
  // Starts from the live settings, so settings without a control keep their current values.
  TSettings shown = settings_;
  for (const TSettingSpec& spec : kSettingsTable) {
    const QWidget* control = Control(spec.id);
    switch (spec.control) {
      case SettingControl::None:
        break;
      case SettingControl::CheckBox:
        SettingField<bool>(shown, spec) = static_cast<const QCheckBox*>(control)->isChecked();
        break;
      case SettingControl::LineEdit:
        SettingField<std::string>(shown, spec) =
            Cp1251FromQStringLossy(static_cast<const QLineEdit*>(control)->text());
        break;
      case SettingControl::Slider:
        SettingField<int32_t>(shown, spec) = static_cast<const QSlider*>(control)->value();
        break;
      case SettingControl::Choice:
        // With no item checked this stores -1.
        SettingField<int32_t>(shown, spec) = ChoiceItems(control)->checkedId();
        break;
    }
  }
  return shown;
}

void TFormOptions::accept() {
  // The dialog hides before anything is stored or applied.
  QDialog::accept();
  // The steps below read settings_ after this call, and call back only for settings it reports as
  // changed.
  const TSettingsChanges changes = StoreChangedSettings(settings_, Shown(), state_.PlayerPresent,
                                                        state_.PicturesPresent, store_, menuTitle_);
  // ApplyAnimation is called only when Animation changed and a callback is set. A false result
  // switches the setting off in memory and disables its box.
  if (changes.Has(SettingId::Animation) && ApplyAnimation && !ApplyAnimation(settings_.Animation)) {
    settings_.Animation = false;
    DisableAnimation();
  }
  for (const TSettingSpec& spec : kSettingsTable) {
    // The name is converted from windows-1251 back to a QString for each renamed playlist.
    if (spec.playlist != 0 && changes.Has(spec.id) && SetPlaylistName)
      SetPlaylistName(spec.playlist, QStringFromCp1251(SettingField<std::string>(settings_, spec)));
  }
  // One call covers both settings, even when both changed.
  if ((changes.Has(SettingId::RunSlideShow) || changes.Has(SettingId::SlideShowTime)) &&
      ApplySlides)
    ApplySlides();
}

}  // namespace discmenu
