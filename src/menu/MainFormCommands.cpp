// The command dispatcher: every command text of the menu is interpreted here. Commands whose
// component does not exist do nothing, without a message.
#include "menu/MainForm.h"

#include "app/AppState.h"
#include "core/description/ValueParsers.h"
#include "core/settings/Settings.h"
#include "menu/BackgroundMusic.h"
#include "core/menu/Commands.h"
#include "platform/Busy.h"
#include "platform/ClickSound.h"
#include "core/platform/Paths.h"
#include "core/platform/SettingsStore.h"
#include "platform/Shell.h"
#include "core/platform/UiHooks.h"

#include <QCursor>
#include <QGuiApplication>

namespace discmenu {
namespace {

// Screens whose switch replays send each other on would change screens without end; a change of
// screen that starts while this many are already in progress is ignored.
constexpr int kMaxNestedScreenChanges = 8;

}  // namespace

void TMainForm::RunCommand(const std::string& command, const std::string& sound, bool silent,
                           ElementKind kind, std::size_t index) {
  if (Busy) return;
  if (!silent && Settings.Wav && !sound.empty() && sound != "no") PlayClickSound(ProgramDir + sound);

  switch (ClassifyCommand(command)) {
    case CommandTest::Run: {
      const std::string file = FirstArgument(command);
      SetCurrentFolderFromFile(file);
      ShellOpen(file, SecondArgument(command));
      break;
    }
    case CommandTest::Minimize:
      showMinimized();
      if (kind == ElementKind::Button) {
        auto& buttons = screens_.Buttons(CurrentScreen);
        if (index < buttons.size()) buttons[index].highlighted = buttons[index].pressed = false;
      }
      break;
    case CommandTest::Exit:
      RequestTermination();
      break;
    case CommandTest::CaseOn:
      CaseSensitiveSearch = true;
      break;
    case CommandTest::CaseOff:
      CaseSensitiveSearch = false;
      break;
    case CommandTest::BgSound:
      if (kind != ElementKind::Button) break;
      if (Settings.BGSound) {
        Settings.BGSound = false;
        StopBackgroundMusic(true);
      } else {
        Settings.BGSound = true;
        StartBackgroundMusic();
      }
      WriteStoredBool(*store_, MenuTitle, "BGSound", Settings.BGSound);
      break;
    case CommandTest::Help:
      FormKeyDown(112, {});
      break;
    case CommandTest::ScreenNumber: {
      const int32_t n = ReadNumber(command, 1);
      if (n >= 1 && static_cast<std::size_t>(n) <= screens_.ScreenCount()) GoToScreen(n - 1, kind, index);
      break;
    }
    // The about box, the HTML frames (back, forward, html, unarc), the standard window, the
    // settings dialog, the text search, the music player and its clips, the slide show, the font
    // installer and the installed games come with their components.
    case CommandTest::About:
    case CommandTest::Back:
    case CommandTest::Forward:
    case CommandTest::Html:
    case CommandTest::FindNext:
    case CommandTest::StandartWin:
    case CommandTest::Options:
    case CommandTest::Unarc:
    case CommandTest::Play:
    case CommandTest::Stop:
    case CommandTest::Pause:
    case CommandTest::StepForward:
    case CommandTest::StepBack:
    case CommandTest::Clip:
    case CommandTest::NextPic:
    case CommandTest::PrevPic:
    case CommandTest::InstallFonts:
    case CommandTest::RunGame:
    case CommandTest::DelGame:
      break;
  }
}

void TMainForm::GoToScreen(int screen, ElementKind kind, std::size_t index) {
  if (!screens_.HasScreen(screen) || screenChangeDepth_ >= kMaxNestedScreenChanges) return;
  ++screenChangeDepth_;

  // 1. The sender loses its marks on the screen it leaves.
  switch (kind) {
    case ElementKind::Button: {
      auto& buttons = screens_.Buttons(CurrentScreen);
      if (index < buttons.size()) buttons[index].highlighted = buttons[index].pressed = false;
      break;
    }
    case ElementKind::SingleSwitch: {
      auto& singles = screens_.SingleSwitches(CurrentScreen);
      if (index < singles.size()) singles[index].highlighted = false;
      break;
    }
    case ElementKind::GroupSwitch: {
      auto& groups = screens_.GroupSwitches(CurrentScreen);
      if (index < groups.size()) groups[index].highlighted = false;
      break;
    }
  }
  // 2-3.
  CurrentScreen = screen;
  setCursor(Qt::ArrowCursor);
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // 4. The new screen's picture.
  screens_.BuildScreenImage(screen, ScreenBitmap);
  // 5. The element components learn of the change as they come.
  // 6-9. The new screen's switches bring their commands into effect.
  ScreenActivation = true;
  ReplaySwitches(screen);
  ScreenActivation = false;
  // 10-11.
  FormPaint();
  QGuiApplication::restoreOverrideCursor();
  --screenChangeDepth_;
}

}  // namespace discmenu
