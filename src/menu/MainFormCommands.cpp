// What the main window does for commands and changes of screen: it forwards the element states'
// commands to the dispatcher and carries out what the dispatcher and the screen navigator ask of
// a window. Component commands reach the components from here as they arrive.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include "core/platform/Trace.h"
#include "dialogs/AboutBox.h"
#include "dialogs/CoolDialog.h"
#include "dialogs/FormOptions.h"
#include "media/ClickSound.h"
#include "menu/HelpWindowLink.h"
#include "menu/MainForm.h"
#include "platform/Busy.h"
#include "platform/Shell.h"
#include "platform/TerminationSignals.h"

namespace discmenu {

void TMainForm::RunCommand(const std::string& command, const std::string& sound, ClickSound click,
                           ElementKind kind, std::size_t index) {
  dispatcher_.RunCommand(command, sound, click, kind, index);
}

void TMainForm::GoToScreen(int screen, ElementKind kind, std::size_t index) {
  navigator_.GoToScreen(screen, kind, index);
}

void TMainForm::RunElementCommand(const std::string& command, const std::string& sound,
                                  ElementKind kind, std::size_t index) {
  dispatcher_.RunCommand(command, sound, ClickSound::Play, kind, index);
}

bool TMainForm::IsBusy() const { return Busy; }

void TMainForm::PlayClickSound(const std::string& file) {
  discmenu::PlayClickSound(menu_->Paths.NativePath(file));
}

void TMainForm::RunFile(const std::string& file, const std::string& parameters) {
  SetCurrentFolderFromFile(menu_->Paths, file);
  if (ShellOpen(menu_->Paths, file, parameters)) return;
  // A disc made for Windows names its set-up program: without wine the user is told why nothing
  // starts.
  if (const std::optional<QString> message =
          WindowsProgramWithoutWine(menu_->Paths.NativePath(file)))
    ShowDialog(1, *message);
}

void TMainForm::Minimize() { showMinimized(); }

void TMainForm::Exit() { RequestQuit(); }

void TMainForm::About() {
  // Made once, modeless; shown again (or brought forward) by every later "about".
  if (!about_) about_ = std::make_unique<TAboutBox>(menu_->Paths, Settings(), this);
  qCDebug(lcTrace) << "about";
  about_->Show();
}

void TMainForm::ShowOptions() {
  // Made once, modeless; shown again (or brought forward) by every later "options" or F9.
  if (!options_) {
    // A window made without the settings dialog's maker has no dialog to show.
    if (!makeOptions_) return;
    options_ = makeOptions_(*this);
  }
  options_->Show();
}

void TMainForm::Help() {
  helpRequested_ = true;
  const TWindowSettings& window = menu_->Window;
  ShowHelpWindow(menu_->Paths, menu_->ProgramPath, window.HelpFile, window.HelpWidth,
                 window.HelpHeight);
}

void TMainForm::StartBackgroundMusic() {
  if (music_) music_->Start();
}

void TMainForm::StopBackgroundMusic(MusicStop stop) {
  if (music_) music_->Stop(stop);
}

void TMainForm::BeginScreenChange() {
  setCursor(Qt::ArrowCursor);
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TMainForm::EndScreenChange() {
  QGuiApplication::restoreOverrideCursor();
  if (keyboard_) keyboard_->ScreenChanged();
  qCDebug(lcTrace) << "screen" << screens_.CurrentScreen;
}

void TMainForm::BuildScreenImage(int screen) { pictures_.BuildScreenImage(screen, ScreenBitmap); }

void TMainForm::ComponentsScreenChanged(int screen) {
  components_.ScreenChangedBeforeActivation(screen);
}

void TMainForm::HtmlFramesScreenChanged(int screen) { components_.HtmlFramesScreenChanged(screen); }

void TMainForm::PaintScreen() { FormPaint(); }

int TMainForm::ShowDialog(int dialog, const QString& message) {
  qCDebug(lcTrace).noquote() << "dialog" << message;
  return dialog_ ? dialog_->ShowDialog(dialog, message) : 2;
}

void TMainForm::EnterStandardWindow() { standard_->EnterStandardWindow(); }

void TMainForm::ShowFramePage(int frame, const std::string& page) {
  if (THtmlCommands* frames = dispatcher_.HtmlFrames()) frames->ShowElement(frame, page);
}

}  // namespace discmenu
