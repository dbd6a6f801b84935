#include "platform/ClickSound.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>


namespace discmenu {

namespace {

// The one click that may be playing. The players are made on first use and freed when the
// application object goes away, before the multimedia back end is shut down.
struct ClickPlayers {
  QSoundEffect* effect = nullptr;
  QMediaPlayer* player = nullptr;
  QAudioOutput* output = nullptr;
  ClickSoundObserver observer;
};

ClickPlayers& Players() {
  static ClickPlayers players;
  return players;
}

void FreePlayers() {
  ClickPlayers& players = Players();
  delete players.effect;
  delete players.player;
  delete players.output;
  players.effect = nullptr;
  players.player = nullptr;
  players.output = nullptr;
}

void EnsurePlayers() {
  ClickPlayers& players = Players();
  if (players.effect) return;
  players.effect = new QSoundEffect;
  players.output = new QAudioOutput;
  players.player = new QMediaPlayer;
  players.player->setAudioOutput(players.output);
  qAddPostRoutine(FreePlayers);
}

}  // namespace

void PlayClickSound(const QString& native) {
  if (native.isEmpty() || !QCoreApplication::instance()) return;
  const QFileInfo info(native);
  if (!info.isFile() || !info.isReadable()) return;

  ClickPlayers& players = Players();
  if (players.observer) players.observer(native);
  EnsurePlayers();
  StopClickSound();
  const QUrl source = QUrl::fromLocalFile(info.absoluteFilePath());
  if (info.suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0) {
    players.effect->setSource(source);
    players.effect->play();  // starts as soon as the file has been loaded
  } else {
    players.player->setSource(source);
    players.player->play();
  }
}

void StopClickSound() {
  ClickPlayers& players = Players();
  if (players.effect) players.effect->stop();
  if (players.player) players.player->stop();
}

void SetClickSoundObserver(ClickSoundObserver observer) {
  Players().observer = std::move(observer);
}

}  // namespace discmenu
