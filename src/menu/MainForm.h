// The main menu window: a borderless window shaped by the description's outline that shows one
// screen at a time. It is thin: it turns Qt's events into the element states' pointer input,
// paints what it is told, implements what commands and screen changes ask of a window, and owns
// the element components through one seam (TComponentSet).
#pragma once

#include <QEventLoop>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/menu/CommandDispatcher.h"
#include "core/menu/ElementStates.h"
#include "core/menu/MenuScreens.h"
#include "core/menu/ScreenNavigator.h"
#include "core/startup/Startup.h"
#include "media/BackgroundMusic.h"
#include "media/TSound.h"
#include "menu/ScreenPictures.h"
#include "menu/StandardWindow.h"
#include "seam/ScreenComponent.h"
#include "skin/SkinWindow.h"

class QExposeEvent;

namespace discmenu {

class TMainForm;
class TStartClip;
class TCoolDialog;
class TAboutBox;
class TFormOptions;
class TKeyPreview;
class TDroppedFiles;

// What a component factory gets to build its component from.
struct TComponentContext {
  TMainForm& window;
  const TMenuElements& elements;  // the element lists of the description
  const TBasePaths& paths;
  TSettings& settings;
  TCommandDispatcher& dispatcher;
  const TScreenNavigator& navigator;
  // Child windows report pointer moves over themselves through this (a move to (-1, -1)).
  std::function<void()> reportPointer;
  // What the music player asks of the menu.
  TSoundHost& soundHost;
  // The settings store and the menu's title, which names its key (windows-1251).
  SettingsStore& store;
  const std::string& menuTitle;
  // What components that draw into the menu's pictures draw on: the pictures of the buttons and
  // switches, and ScreenBitmap (which the window paints from; FormPaint shows a change).
  TScreenPictures& pictures;
  QPixmap& screenBitmap;
};

// Makes the component of one kind, or nothing when its elements are absent.
using TComponentFactory =
    std::function<std::unique_ptr<TScreenComponent>(const TComponentContext&)>;
using TComponentFactories =
    std::array<TComponentFactory, static_cast<std::size_t>(ComponentKind::Count)>;

// Makes the settings dialog of the window's menu, with what the menu offers in it and wired to the
// components that apply its changes (all but the hints, which the window applies itself).
using TOptionsDialogFactory = std::function<std::unique_ptr<TFormOptions>(TMainForm&)>;

// What the window's creator gives it to build its parts with: the window knows its components and
// the settings dialog's wiring to them only through these (the program's are in app/).
struct TMenuFactories {
  TComponentFactories components;
  TOptionsDialogFactory optionsDialog;
};

class TMainForm : public TSkinWindow,
                  private TCommandTarget,
                  private TScreenHost,
                  private TSoundHost {
  Q_OBJECT

 public:
  // Builds the window from what start-up read: title and icon, the first screen's picture, the
  // prepared buttons and switches, the components, the fonts beside the program, and the first
  // screen's switch replay. The window is not shown yet: ShowMainWindow does that.
  TMainForm(std::unique_ptr<TStartedMenu> menu, TMenuFactories factories);
  // Shut-down: music stopped, fonts removed, components freed, stored switch states written, the
  // help window closed.
  ~TMainForm() override;

  // The opening transition waits for the window's first paint.
  bool TransitionPending = false;

  // Show step: the opening transition (when Animation is on) and the music.
  void ShowMainWindow();
  // A menu that opens with its start clip is shown by the clip when it is over: the program
  // entry calls ShowMainWindow only when this is false.
  bool StartsWithClip() const { return startClip_ != nullptr; }
  // Hides (or shows again) the child windows of the current screen.
  void HideChildWindows(bool hide);
  // The message dialog (dialog N of Dialog.cfs): 6 yes, 7 no, 2 cancel or no dialog.
  int ShowDialog(int dialog, const QString& message);
  // The standard window mode ("standartwin", a double click on a page's screen background).
  void EnterStandardWindow() override;
  // The standard window the menu turns into (its tool bar, status bar and history menus).
  TStandardWindow& StandardWindow() { return *standard_; }

  // Pointer and keys, in window coordinates (the pointer's moves, presses and releases are the
  // skinned window's).
  void FormDblClick();
  // key: a Windows virtual-key code (KeyCodes.h).
  void FormKeyDown(int key);

  // The command dispatcher: plays the sender's click sound and runs the command.
  void RunCommand(const std::string& command, const std::string& sound, ClickSound click,
                  ElementKind kind, std::size_t index);
  void GoToScreen(int screen, ElementKind kind, std::size_t index);
  // Repaints the whole window from ScreenBitmap and the element states.
  void FormPaint();

  // For tests and components.
  TScreenNavigator& Navigator() { return navigator_; }
  TCommandDispatcher& Dispatcher() { return dispatcher_; }
  TComponentSet& Components() { return components_; }
  TSettings& Settings() { return menu_->Settings.Settings; }
  const TStartedMenu& Menu() const { return *menu_; }
  const TScreenPictures& Pictures() const { return pictures_; }

 signals:
  // A left double click on the bare background (not on any element): the standard window opens
  // from here once the HTML frames exist.
  void BackgroundDoubleClicked();

 public:
  const QPixmap& ScreenPicture() const { return ScreenBitmap; }
  QRegion LastPaintedRegion() const { return lastPaintedRegion_; }
  const std::vector<int>& LoadedFonts() const { return loadedFonts_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The window manager's close ends the menu as its exit button does: the shut-down runs.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // An expose of the window: its region is painted again from ScreenBitmap and the states.
  void RepaintExposed(const QExposeEvent& event);

 private:
  // The skinned window: ScreenBitmap under the elements, their pictures, hints, and no pointer
  // while the opening transition waits.
  bool PaintBackground(QPainter& painter, const QRect& area) override;
  const QPixmap* ElementImage(ElementKind kind, int screen, std::size_t index,
                              ElementPicture picture) const override;
  QString HintAt(QPoint point, QRect* area) const override;
  bool PointerBlocked() const override { return TransitionPending; }
  bool MayDrag() const override;
  // Element sink.
  void RunElementCommand(const std::string& command, const std::string& sound, ElementKind kind,
                         std::size_t index) override;
  // Command target.
  bool IsBusy() const override;
  void PlayClickSound(const std::string& file) override;
  void RunFile(const std::string& file, const std::string& parameters) override;
  void Minimize() override;
  void Exit() override;
  void Help() override;
  void About() override;
  void ShowOptions() override;
  void StartBackgroundMusic() override;
  void StopBackgroundMusic(MusicStop stop) override;
  // Screen host.
  void BeginScreenChange() override;
  void EndScreenChange() override;
  void BuildScreenImage(int screen) override;
  void ComponentsScreenChanged(int screen) override;
  void HtmlFramesScreenChanged(int screen) override;
  void PaintScreen() override;
  // Music player host.
  int CurrentScreen() const override { return screens_.CurrentScreen; }
  bool& BackgroundMusicSetting() override { return menu_->Settings.Settings.BGSound; }
  void ShowFramePage(int frame, const std::string& page) override;

  void SetTitle();
  void SetIcon();
  void SizeToFirstScreen();
  void CreateComponents(const TComponentFactories& factories);
  void AddProgramFonts();
  void CentreOnScreen();
  void WaitForFirstPaint();
  // The last part of the show step: the music player or the background music.
  void StartSound();
  void RunPendingTransition();
  void ReportFirstPaint();
  // Starts the menu's sound from the event loop, once, when it is due.
  void StartSoundSoon();

  std::unique_ptr<TStartedMenu> menu_;
  TCommandDispatcher dispatcher_;
  TScreenNavigator navigator_;
  TScreenPictures pictures_;
  std::unique_ptr<TBackgroundMusic> music_;
  TStartClip* startClip_ = nullptr;  // a child window, when the menu opens with its clip
  std::unique_ptr<TCoolDialog> dialog_;
  std::unique_ptr<TAboutBox> about_;  // made by the first "about" command
  TOptionsDialogFactory makeOptions_;
  std::unique_ptr<TFormOptions> options_;  // made by the first "options" command or F9
  std::unique_ptr<TKeyPreview> keyPreview_;
  std::unique_ptr<TStandardWindow> standard_;
  std::unique_ptr<TDroppedFiles> droppedFiles_;
  TComponentSet components_;
  QPixmap ScreenBitmap;
  bool helpRequested_ = false;  // F1 or "help" in this run
  std::vector<int> loadedFonts_;

  QRegion lastPaintedRegion_;
  bool firstPaintSeen_ = false;
  QEventLoop* firstPaintLoop_ = nullptr;
  bool firstPaintReported_ = false;
  // The menu's sound is due and waits for the first screen to be shown whole.
  bool soundWaitsForPaint_ = false;
  bool firstScreenShown_ = false;
  // The start-up benchmark ends the run at the first paint: nothing that follows it starts.
  bool endingAfterFirstPaint_ = false;
};

}  // namespace discmenu
