/*
 * Carries out one element command: drops it while the target is busy, plays the click sound,
 * classifies the text with ClassifyCommand and hands the work to the target or to whichever
 * component is registered. A component that is null turns its commands into no-ops. The background
 * music toggle also flips the BGSound setting and writes it to the store.
 */
#include "core/menu/CommandDispatcher.h"

#include "core/description/ValueParsers.h"
#include "core/platform/SettingsStore.h"
#include "core/platform/TextCodec.h"
#include "core/platform/Trace.h"
#include "core/settings/SettingsTable.h"

namespace discmenu {

// Only references are kept to the target, states, settings and store, so each must outlive the
// dispatcher; screenCount bounds the screen numbers the fallback case accepts.
TCommandDispatcher::TCommandDispatcher(TCommandTarget& target, TElementStates& states,
                                       TSettings& settings, SettingsStore& store,
                                       std::string menuTitle, std::string programDir,
                                       std::string driveRoot, std::size_t screenCount)
    : target_(target),
      states_(states),
      settings_(settings),
      store_(store),
      menuTitle_(std::move(menuTitle)),
      programDir_(std::move(programDir)),
      driveRoot_(std::move(driveRoot)),
      screenCount_(screenCount) {}

void TCommandDispatcher::RunCommand(const std::string& command, const std::string& sound,
                                    ClickSound click, ElementKind kind, std::size_t index) {
  // Checked before the trace and the sound, so a dropped command leaves no trace line and plays
  // nothing.
  if (target_.IsBusy()) return;
  qCDebug(lcTrace).noquote() << QStringLiteral("command \"%1\"").arg(QStringFromCp1251(command));
  // The sound plays whatever the command turns out to be.
  if (click == ClickSound::Play && settings_.Wav && NamesFile(sound))
    target_.PlayClickSound(programDir_ + sound);

  // Every CommandTest value has a case here; ScreenNumber is what ClassifyCommand returns when no
  // other test matched, so unknown texts end up there.
  switch (ClassifyCommand(command)) {
    case CommandTest::Run:
      target_.RunFile(FirstArgument(command, driveRoot_), SecondArgument(command, driveRoot_));
      break;
    case CommandTest::About:
      target_.About();
      break;
    case CommandTest::Minimize:
      target_.Minimize();
      // The button is drawn normal when the window comes back.
      if (kind == ElementKind::Button) states_.ClearSenderMarks(kind, index);
      break;
    case CommandTest::Exit:
      target_.Exit();
      break;
    case CommandTest::Back:
      // Each component case tests its pointer first: until the component registers itself, the
      // command does nothing and reports nothing.
      if (htmlFrames_) htmlFrames_->HistoryBack();
      break;
    case CommandTest::Forward:
      if (htmlFrames_) htmlFrames_->HistoryForward();
      break;
    case CommandTest::Html:
      if (htmlFrames_)
        htmlFrames_->ShowHtml(ReadNumber(command, 5), FirstArgument(command, driveRoot_));
      break;
    case CommandTest::FindNext:
      if (textSearch_) textSearch_->FindNext(ReadNumber(command, 9));
      break;
    case CommandTest::CaseOn:
      // The flag lives only in the dispatcher and is not written to the settings.
      caseSensitiveSearch_ = true;
      break;
    case CommandTest::CaseOff:
      caseSensitiveSearch_ = false;
      break;
    case CommandTest::BgSound:
      // Only a button toggles the music; a switch's "bgsound" does nothing.
      if (kind == ElementKind::Button) ToggleBackgroundMusic();
      break;
    case CommandTest::StandartWin:
      target_.EnterStandardWindow();
      break;
    case CommandTest::Options:
      target_.ShowOptions();
      break;
    case CommandTest::Help:
      target_.Help();
      break;
    case CommandTest::Unarc:
      if (htmlFrames_) htmlFrames_->Unarc();
      break;
    case CommandTest::Play:
      if (player_) player_->Play();
      break;
    case CommandTest::Stop:
      if (player_) player_->Stop();
      break;
    case CommandTest::Pause:
      if (player_) player_->Pause();
      break;
    case CommandTest::StepForward:
      if (player_) player_->StepForward();
      break;
    case CommandTest::StepBack:
      if (player_) player_->StepBack();
      break;
    case CommandTest::Clip:
      if (player_)
        player_->PlayClip(FirstArgument(command, driveRoot_), SecondArgument(command, driveRoot_));
      break;
    case CommandTest::NextPic:
      if (slides_) slides_->NextPicture();
      break;
    case CommandTest::PrevPic:
      if (slides_) slides_->PreviousPicture();
      break;
    case CommandTest::InstallFonts:
      if (fonts_) fonts_->InstallFonts();
      break;
    case CommandTest::RunGame:
      if (games_) games_->RunGame(command);
      break;
    case CommandTest::DelGame:
      if (games_) games_->RemoveGame(command);
      break;
    case CommandTest::ScreenNumber: {
      // Screen numbers in the text count from 1 and are passed on counting from 0: with 3 screens
      // a 2 goes to screen index 1, while 0, negative values or 4 do nothing.
      const int32_t n = ReadNumber(command, 1);
      if (n >= 1 && static_cast<std::size_t>(n) <= screenCount_)
        target_.GoToScreen(n - 1, kind, index);
      break;
    }
  }
}

// Flips BGSound: turning it off stops the music with a fade-out, turning it on first closes the
// player's device and then starts the music; the setting is stored in both cases.
void TCommandDispatcher::ToggleBackgroundMusic() {
  if (settings_.BGSound) {
    settings_.BGSound = false;
    target_.StopBackgroundMusic(MusicStop::FadeOut);
  } else {
    if (player_) player_->CloseDevice();
    // Starting sets the setting off again when the music cannot be played.
    settings_.BGSound = true;
    // The setting is written only after this call returns, so a start that turned it off again is
    // stored as off.
    target_.StartBackgroundMusic();
  }
  // A failure to write is ignored.
  WriteSetting(store_, menuTitle_, settings_, SettingId::BGSound);
}

}  // namespace discmenu
