// The settings dialog: a small, always-on-top dialog with three tabs (main settings, the music
// player, the slide show) in which the user changes the settings of the menu. It is made once and
// shown modelessly; every time it appears its controls are filled from the settings, and its OK
// button writes back what the user changed and has the menu apply it at once. The rules live in
// core/settings/OptionsRules.h.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <string>

#include "core/platform/SettingsStore.h"
#include "core/settings/OptionsRules.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsTable.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;

namespace discmenu {

class TFormOptions : public QDialog {
  Q_OBJECT

 public:
  // The dialog starts hidden, its Main tab active. The settings record, the store and the title
  // (windows-1251; it names the settings key) live as long as the dialog.
  TFormOptions(TSettings& settings, SettingsStore& store, const std::string& menuTitleCp1251,
               QWidget* parent = nullptr);
  ~TFormOptions() override;

  // What the menu offers: enables the clip and sound boxes when there is something for them to
  // switch, and hides the Player and Pictures tabs of a menu without a player or a slide show.
  void ApplyStartState(const TOptionsStartState& state);
  // The window animation cannot run (the imaging library does not load): its box is disabled.
  void DisableAnimation();

  // Shows the dialog, or only brings it forward when it is open already.
  void Show();

  // What OK applies at once, each called only for a setting that changed. (Hint needs nothing:
  // the windows read it from the settings when a hint is due.)
  // RunSlideShow or SlideShowTime changed: the slide show timer follows the settings.
  std::function<void()> ApplySlides;
  // Song list n (1..3) was renamed: the captions tagged "playlist<n>" show the new name.
  std::function<void(int n, const QString& name)> SetPlaylistName;
  // Animation changed: loads the imaging library the animations draw with (LoadImagingLibrary
  // unless set otherwise). False when it cannot: Animation then goes off again in memory and its
  // box is disabled; the value written stays in the store.
  std::function<bool(bool animation)> ApplyAnimation;

  // The settings as OK would take them from the controls (those without a control as they are).
  TSettings Shown() const;

 protected:
  void showEvent(QShowEvent* event) override;

 public slots:
  // OK (and Enter): hides the dialog, writes what changed and applies it. Cancel and Esc only
  // hide it (QDialog's reject): what was changed in the controls is forgotten at the next show.
  void accept() override;

 private:
  void BuildMainTab(QGroupBox* frame);
  void BuildPlayerTab(QGroupBox* frame);
  void BuildPicturesTab(QGroupBox* frame);
  void Fill();
  void UpdateSlideShowLabel();
  // Makes the check box of a setting and keeps it as the setting's control.
  QCheckBox* MakeSettingBox(QWidget* frame, SettingId id, const char* caption, QRect rect);
  void Keep(SettingId id, QWidget* control);
  QWidget* Control(SettingId id) const { return controls_[SettingIndex(id)]; }
  void PlaceTab(QWidget* tab, const QString& caption, bool present, int position);

  TSettings& settings_;
  SettingsStore& store_;
  std::string menuTitle_;
  TOptionsStartState state_;

  QTabWidget* pages_ = nullptr;
  QWidget* tabMain_ = nullptr;
  QWidget* tabPlayer_ = nullptr;
  QWidget* tabPictures_ = nullptr;
  // Each setting's control, by the setting (null for a setting the dialog does not show).
  std::array<QWidget*, kSettingCount> controls_{};
  QSlider* slideShowTime_ = nullptr;
  QLabel* slideShowLabel_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace discmenu
