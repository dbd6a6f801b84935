// The background music with real songs (wave files in a disc folder), a real settings store in a
// temporary folder and the real output-volume fades; the fade is watched through a thin recorder
// around it and through the program's output volume.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"
#include "main_form_fixture.h"
#include "media/BackgroundMusic.h"
#include "media/MusicFade.h"
#include "media_files.h"
#include "platform/OutputVolume.h"

namespace discmenu::testing_support {
namespace {

constexpr TStereoVolume kFull{65535, 65535};
constexpr TStereoVolume kSilence{0, 0};

// What the music asked of its fade, and what the player and the output were at those moments.
struct FadeLog {
  std::vector<std::string> calls;  // "in", "out", "wait", "restore"
  std::vector<qint64> positionAtFadeIn;
  std::vector<TMPMode> modeAtFadeIn;
  int waitTimeout = 0;
  bool silenceReached = false;
  TStereoVolume volumeAfterWait;
  bool openAfterWait = false;
  bool openAtRestore = true;
};

class RecordingFade : public TMusicFade {
 public:
  explicit RecordingFade(FadeLog& log) : log_(log) {}
  TMPlayer* player = nullptr;

  void StartFade(bool fadeIn) override {
    log_.calls.push_back(fadeIn ? "in" : "out");
    if (fadeIn) {
      log_.positionAtFadeIn.push_back(player->Position());
      log_.modeAtFadeIn.push_back(player->Mode());
    }
    real_.StartFade(fadeIn);
  }
  bool WaitForSilence(int timeoutMs) override {
    log_.calls.push_back("wait");
    log_.waitTimeout = timeoutMs;
    log_.silenceReached = real_.WaitForSilence(timeoutMs);
    log_.volumeAfterWait = OutputVolume().Get();
    log_.openAfterWait = player->IsOpen();
    return log_.silenceReached;
  }
  void RestoreVolume() override {
    log_.calls.push_back("restore");
    log_.openAtRestore = player->IsOpen();
    real_.RestoreVolume();
  }

 private:
  FadeLog& log_;
  TOutputFade real_;
};

// Samples the louder channel of the output volume on a thread of its own.
class VolumeSampler {
 public:
  VolumeSampler()
      : thread_([this] {
          while (!done_) {
            const TStereoVolume volume = OutputVolume().Get();
            const int level = std::max(volume.left, volume.right);
            if (samples_.empty() || samples_.back() != level) samples_.push_back(level);
            if (level < lowest_) lowest_ = level;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
          }
        }) {}
  ~VolumeSampler() { Finish(); }
  // The lowest level seen so far (safe while sampling).
  int Lowest() const { return lowest_; }
  // Ends the sampling; the samples are the distinct levels seen in order.
  const std::vector<int>& Finish() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return samples_;
  }

 private:
  std::atomic<bool> done_ = false;
  std::atomic<int> lowest_ = 65535;
  std::vector<int> samples_;
  std::thread thread_;
};

class BackgroundMusicTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    disc_ = temp_.path() + "/disc";
    ASSERT_TRUE(QDir().mkpath(disc_));
    ASSERT_TRUE(store_.Open((temp_.path() + "/registry").toStdString())) << store_.LastError();
    paths_ = TBasePaths::ForDiscFolder(disc_.toStdString());
    OutputVolume().Set(kFull);
  }
  void TearDown() override {
    music_.reset();
    OutputVolume().Set(kFull);
  }

  std::string Song(const std::string& name, int milliseconds) {
    EXPECT_TRUE(WriteFile(disc_ + "/" + QString::fromStdString(name), PcmWave(milliseconds)));
    return name;
  }

  TBackgroundMusic& Make(std::vector<std::string> songs) {
    music_.reset();
    log_ = FadeLog{};
    bgSound_ = true;
    auto fade = std::make_unique<RecordingFade>(log_);
    RecordingFade* recorder = fade.get();
    music_ = std::make_unique<TBackgroundMusic>(std::move(songs), paths_, store_, title_, bgSound_,
                                                std::move(fade));
    recorder->player = &music_->Player();
    return *music_;
  }

  void StoreInt(const char* name, int32_t value) {
    ASSERT_TRUE(WriteStoredInt(store_, title_, name, value));
  }
  void StoreText(const char* name) { ASSERT_TRUE(WriteStoredString(store_, title_, name, "1")); }
  std::optional<int32_t> Stored(const char* name) { return ReadStoredInt(store_, title_, name); }

  bool PlayingFile(const std::string& name) {
    TMPlayer& player = music_->Player();
    return player.IsOpen() && player.Mode() == TMPMode::Playing &&
           player.FileName == disc_ + "/" + QString::fromStdString(name);
  }
  // A fade-in has run when the volume has been below full and is full again.
  static bool WaitForTheFadeIn(const VolumeSampler& sampler) {
    return WaitUntil([&] { return sampler.Lowest() < 65535 && OutputVolume().Get() == kFull; });
  }

  QTemporaryDir temp_;
  QString disc_;
  SettingsStore store_;
  TBasePaths paths_;
  std::string title_ = "Music test";
  bool bgSound_ = true;
  FadeLog log_;
  std::unique_ptr<TBackgroundMusic> music_;
};

TEST_F(BackgroundMusicTest, StartPlaysTheStoredSongFromTheStoredPositionAndFadesIn) {
  const std::string first = Song("first.wav", 1000);
  const std::string second = Song("second.wav", 3000);
  StoreInt("BGSoundSong", 1);
  StoreInt("BGSoundPos", 1200);
  TBackgroundMusic& music = Make({first, second});
  VolumeSampler sampler;
  music.Start();
  EXPECT_TRUE(PlayingFile(second));
  EXPECT_EQ(music.Song(), 1);
  EXPECT_TRUE(bgSound_);
  // The fade begins on the sought position, before the play.
  EXPECT_EQ(log_.calls, std::vector<std::string>{"in"});
  EXPECT_EQ(log_.positionAtFadeIn, std::vector<qint64>{1200});
  EXPECT_EQ(log_.modeAtFadeIn, std::vector{TMPMode::Stopped});

  ASSERT_TRUE(WaitForTheFadeIn(sampler));
  std::vector<int> levels = sampler.Finish();
  // From full volume down to near silence at the start of the fade, then only upwards.
  const auto lowest = std::min_element(levels.begin(), levels.end());
  ASSERT_NE(lowest, levels.end());
  EXPECT_LT(*lowest, 4001);
  EXPECT_TRUE(std::is_sorted(lowest, levels.end()));
  EXPECT_EQ(levels.back(), 65535);
  music.Stop(MusicStop::Immediately);
}

TEST_F(BackgroundMusicTest, TheStoredValuesAreReadInOrderAndTheFirstFailureEndsTheReading) {
  struct Case {
    const char* name;
    std::optional<int32_t> song;  // nothing: a text is stored instead
    std::optional<int32_t> position;
    int expectedSong;
    qint64 expectedPosition;
  };
  const Case cases[] = {
      {"both read", 1, 700, 1, 700},
      {"song unreadable: the position is not read", std::nullopt, 700, 0, 0},
      {"position unreadable", 1, std::nullopt, 1, 0},
      {"negative position starts the song", 1, -5, 1, 0},
      {"position past the end starts the song", 1, 2000000000, 1, 0},
  };
  const std::string first = Song("first.wav", 1000);
  const std::string second = Song("second.wav", 1500);
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    title_ = "Music read " + std::to_string(++run);
    if (c.song)
      StoreInt("BGSoundSong", *c.song);
    else
      StoreText("BGSoundSong");
    if (c.position)
      StoreInt("BGSoundPos", *c.position);
    else
      StoreText("BGSoundPos");
    TBackgroundMusic& music = Make({first, second});
    music.Start();
    EXPECT_EQ(music.Song(), c.expectedSong);
    EXPECT_TRUE(PlayingFile(c.expectedSong == 0 ? first : second));
    EXPECT_EQ(log_.positionAtFadeIn, std::vector<qint64>{c.expectedPosition});
    EXPECT_TRUE(bgSound_);
    music.Stop(MusicStop::Immediately);
  }
  // Nothing stored at all: the first song from its start.
  title_ = "Music read none";
  TBackgroundMusic& music = Make({first, second});
  music.Start();
  EXPECT_TRUE(PlayingFile(first));
  EXPECT_EQ(log_.positionAtFadeIn, std::vector<qint64>{0});
}

TEST_F(BackgroundMusicTest, ASongThatCannotBePlayedTurnsTheMusicOff) {
  struct Case {
    const char* name;
    int32_t song;
    bool withMissingFile;
  };
  const Case cases[] = {
      {"index past the list", 2, false},
      {"negative index", -1, false},
      {"file missing", 2, true},
  };
  const std::string first = Song("first.wav", 500);
  const std::string second = Song("second.wav", 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreInt("BGSoundSong", c.song);
    std::vector<std::string> songs{first, second};
    if (c.withMissingFile) songs.push_back("absent.wav");
    TBackgroundMusic& music = Make(songs);
    music.Start();
    EXPECT_FALSE(bgSound_);
    EXPECT_FALSE(music.Player().IsOpen());
    EXPECT_TRUE(log_.calls.empty()) << "no fade without a song";
  }
}

TEST_F(BackgroundMusicTest, TheLastSongIsFollowedByTheFirstWithoutAnotherFade) {
  const std::string first = Song("first.wav", 300);
  const std::string second = Song("second.wav", 300);
  StoreInt("BGSoundSong", 1);
  TBackgroundMusic& music = Make({first, second});
  music.Start();
  ASSERT_TRUE(PlayingFile(second));
  ASSERT_TRUE(WaitUntil([&] { return music.Song() == 0; }));
  EXPECT_TRUE(PlayingFile(first));
  ASSERT_TRUE(WaitUntil([&] { return music.Song() == 1; }));
  EXPECT_TRUE(PlayingFile(second));
  EXPECT_EQ(log_.calls, std::vector<std::string>{"in"});
  EXPECT_TRUE(bgSound_);
  music.Stop(MusicStop::Immediately);
}

TEST_F(BackgroundMusicTest, ANextSongThatCannotBeOpenedTurnsTheMusicOff) {
  StoreInt("BGSoundSong", 0);
  TBackgroundMusic& music = Make({Song("first.wav", 300), "absent.wav"});
  music.Start();
  ASSERT_TRUE(bgSound_);
  ASSERT_TRUE(WaitUntil([&] { return !bgSound_; }));
  EXPECT_FALSE(music.Player().IsOpen());
}

TEST_F(BackgroundMusicTest, StopStoresTheSongAndTheDevicesPosition) {
  const std::string second = Song("second.wav", 3000);
  StoreInt("BGSoundSong", 1);
  StoreInt("BGSoundPos", 0);
  TBackgroundMusic& music = Make({Song("first.wav", 300), second});
  music.Start();
  ASSERT_TRUE(WaitUntil([&] { return music.Player().Position() > 300; }));
  music.Stop(MusicStop::Immediately);
  EXPECT_FALSE(music.Player().IsOpen());
  EXPECT_EQ(Stored("BGSoundSong"), std::optional<int32_t>(1));
  const std::optional<int32_t> position = Stored("BGSoundPos");
  ASSERT_TRUE(position);
  EXPECT_GT(*position, 300);
  EXPECT_LE(*position, 3000);
  EXPECT_EQ(log_.calls, std::vector<std::string>{"in"}) << "no fade-out";

  // A stop of music that never started in this run (the menu closed before its music began)
  // leaves the stored place alone: it would otherwise be overwritten with the first song's start,
  // and no fade runs for music that never played.
  title_ = "Music never started";
  StoreInt("BGSoundSong", 1);
  StoreInt("BGSoundPos", 1234);
  TBackgroundMusic& idle = Make({Song("first.wav", 300), second});
  log_.calls.clear();
  idle.Stop(MusicStop::FadeOut);
  EXPECT_EQ(Stored("BGSoundSong"), std::optional<int32_t>(1));
  EXPECT_EQ(Stored("BGSoundPos"), std::optional<int32_t>(1234));
  EXPECT_TRUE(log_.calls.empty()) << "no fade";
}

TEST_F(BackgroundMusicTest, AStopWithFadingWaitsForSilenceThenClosesAndPutsTheVolumeBack) {
  TBackgroundMusic& music = Make({Song("long.wav", 20000)});
  {
    VolumeSampler fadeIn;
    music.Start();
    ASSERT_TRUE(WaitForTheFadeIn(fadeIn)) << "the fade-in never ended";
  }
  // The volume the fade-out begins from is the one put back, channels and balance alike.
  const TStereoVolume before{30000, 60000};
  OutputVolume().Set(before);
  VolumeSampler sampler;
  music.Stop(MusicStop::FadeOut);
  const std::vector<int>& levels = sampler.Finish();
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"in", "out", "wait", "restore"}));
  EXPECT_EQ(log_.waitTimeout, 10000);
  EXPECT_TRUE(log_.silenceReached);
  EXPECT_EQ(log_.volumeAfterWait, kSilence);
  EXPECT_TRUE(log_.openAfterWait) << "closed before the fade ended";
  EXPECT_FALSE(log_.openAtRestore) << "the volume came back while the song still played";
  EXPECT_FALSE(music.Player().IsOpen());
  EXPECT_EQ(OutputVolume().Get(), before);
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(*std::min_element(levels.begin(), levels.end()), 0);
  const std::optional<int32_t> position = Stored("BGSoundPos");
  ASSERT_TRUE(position);
  EXPECT_GT(*position, 0);
}

TEST_F(BackgroundMusicTest, StoppingAndStartingAgainGoesOnWithTheSameSongWhereItStopped) {
  const std::string first = Song("first.wav", 300);
  const std::string second = Song("second.wav", 4000);
  StoreInt("BGSoundSong", 1);
  StoreInt("BGSoundPos", 0);
  TBackgroundMusic& music = Make({first, second});
  music.Start();
  ASSERT_TRUE(WaitUntil([&] { return music.Player().Position() > 300; }));
  music.Stop(MusicStop::Immediately);
  const std::optional<int32_t> stopped = Stored("BGSoundPos");
  ASSERT_TRUE(stopped);

  music.Start();
  EXPECT_TRUE(PlayingFile(second));
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"in", "in"}));
  EXPECT_EQ(log_.positionAtFadeIn, (std::vector<qint64>{0, *stopped}));
  ASSERT_TRUE(WaitUntil([&] { return music.Player().Position() > *stopped + 200; }));
  music.Stop(MusicStop::Immediately);

  // The position kept is the one stored, even when the next start cannot read the song and so
  // reads no position either.
  const std::optional<int32_t> again = Stored("BGSoundPos");
  ASSERT_TRUE(again);
  StoreText("BGSoundSong");
  music.Start();
  EXPECT_TRUE(PlayingFile(second));
  EXPECT_EQ(log_.positionAtFadeIn.back(), *again);
  music.Stop(MusicStop::Immediately);

  // The next run goes on from the store.
  StoreInt("BGSoundSong", 1);
  const std::optional<int32_t> last = Stored("BGSoundPos");
  ASSERT_TRUE(last);
  TBackgroundMusic& next = Make({first, second});
  next.Start();
  EXPECT_TRUE(PlayingFile(second));
  EXPECT_EQ(log_.positionAtFadeIn, std::vector<qint64>{*last});
}

// The main window's shut-down, as far as it shows from outside: the store, the output volume and
// a component that notes what had happened when it was freed.
class ShutDownTest : public MainFormTest {
 protected:
  // Wraps the factory of one kind: the component notes, as it is freed, what onFree finds.
  class FreeProbe : public TScreenComponent {
   public:
    FreeProbe(std::unique_ptr<TScreenComponent> inner, std::function<void()> onFree)
        : inner_(std::move(inner)), onFree_(std::move(onFree)) {}
    ~FreeProbe() override { onFree_(); }
    void ScreenChanged(int screen) override { inner_->ScreenChanged(screen); }
    void HideScreenControls(bool hide) override { inner_->HideScreenControls(hide); }
    TScreenComponent& Inner() { return *inner_; }

   private:
    std::unique_ptr<TScreenComponent> inner_;
    std::function<void()> onFree_;
  };

  void TearDown() override {
    MainFormTest::TearDown();
    OutputVolume().Set(kFull);
  }
  void WriteSong(const std::string& name, int milliseconds) {
    ASSERT_TRUE(
        WriteFile(QString::fromStdString(Disc().Folder() + "/" + name), PcmWave(milliseconds)));
  }
  std::optional<int32_t> StoredInt(const char* name) {
    SettingsStore store;
    EXPECT_TRUE(store.Open(registryDir_ + "/"));
    return ReadStoredInt(store, StoredTitle(), name);
  }
  std::optional<bool> StoredBool(const char* name) {
    SettingsStore store;
    EXPECT_TRUE(store.Open(registryDir_ + "/"));
    return ReadStoredBool(store, StoredTitle(), name);
  }
};

TEST_F(ShutDownTest, TheMusicFadesOutAndStoresItsPlaceBeforeTheComponentsAreFreed) {
  Disc().Screen(1);
  const Looks stored = Disc().Single(1, QRect(10, 10, 20, 20), false, "", "", true);  // SwOne00
  Disc().Line("bgsounddef=[song.wav]");
  WriteSong("song.wav", 20000);
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(registryDir_ + "/"));
    ASSERT_TRUE(WriteStoredBool(store, StoredTitle(), "BGSound", true));
  }
  struct AtFree {
    bool seen = false;
    std::optional<int32_t> position;
    TStereoVolume volume;
  } atFree;
  TComponentFactories factories = DefaultComponentFactories();
  const auto player = factories[static_cast<std::size_t>(ComponentKind::Player)];
  factories[static_cast<std::size_t>(ComponentKind::Player)] =
      [&, player](const TComponentContext& context) -> std::unique_ptr<TScreenComponent> {
    return std::make_unique<FreeProbe>(player(context), [&] {
      atFree.seen = true;
      atFree.position = StoredInt("BGSoundPos");
      atFree.volume = OutputVolume().Get();
    });
  };

  VolumeSampler fadeIn;
  Start(factories);
  ASSERT_TRUE(Form().Settings().BGSound);
  ASSERT_TRUE(WaitUntil([&] { return fadeIn.Lowest() < 65535 && OutputVolume().Get() == kFull; }))
      << "the music never faded in";
  fadeIn.Finish();
  Press(stored.Centre());
  Release(stored.Centre());
  ASSERT_TRUE(SingleAt(0, 0).state);

  VolumeSampler fadeOut;
  CloseForm();
  const std::vector<int>& levels = fadeOut.Finish();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(*std::min_element(levels.begin(), levels.end()), 0) << "no fade-out";
  EXPECT_EQ(OutputVolume().Get(), kFull) << "the volume was not put back";
  ASSERT_TRUE(atFree.seen);
  ASSERT_TRUE(atFree.position) << "the music was still on when the player was freed";
  EXPECT_GT(*atFree.position, 0);
  EXPECT_EQ(atFree.volume, kFull) << "the fade-out had not ended when the player was freed";
  EXPECT_EQ(StoredInt("BGSoundSong"), std::optional<int32_t>(0));
  EXPECT_EQ(StoredBool("SwOne00"), std::optional<bool>(true));
}

TEST_F(ShutDownTest, AClipThatPlaysAtShutDownEndsWithTheWindow) {
  const std::string made = MakeVideo(QString::fromStdString(Disc().Folder() + "/clip.avi"));
  ASSERT_TRUE(made.empty()) << made;
  Disc().Screen(1);
  Disc().Line("1 _clip vx=0;vy=0;vw=100;vh=80;bgcolor=0;html=1");
  Start();
  auto* component = dynamic_cast<TPlayerComponent*>(Form().Components().Get(ComponentKind::Player));
  ASSERT_NE(component, nullptr);
  TSound& sound = component->Sound();
  Command("clip=clip.avi=page.htm");
  ASSERT_TRUE(sound.IsOpen());
  EXPECT_EQ(sound.Display(), sound.ClipPanels()[0]);
  ASSERT_TRUE(WaitUntil([&] { return sound.Position() > 0; }));
  CloseForm();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A fade cut short by the other kind: the volume the run comes back to is the one the first fade
// captured, not the level it had reached.
struct CutShortCase {
  const char* name;
  bool firstFadeIn;
};

class FadeCutShortTest : public testing::TestWithParam<CutShortCase> {
 protected:
  void TearDown() override { OutputVolume().Set({65535, 65535}); }
};

TEST_P(FadeCutShortTest, RestoresTheVolumeTheInterruptedFadeCaptured) {
  const TStereoVolume before{40000, 20000};
  OutputVolume().Set(before);
  TOutputFade fade;
  fade.StartFade(GetParam().firstFadeIn);
  // Part of the way: well off the starting level and well off the end of the first fade.
  ASSERT_TRUE(testing_support::WaitUntil([] {
    const int level = OutputVolume().Get().left;
    return level > 3000 && level < 37000;
  }));
  if (GetParam().firstFadeIn) {
    // The music is turned off during its fade-in.
    fade.StartFade(false);
    ASSERT_TRUE(fade.WaitForSilence(10000));
    fade.RestoreVolume();
  } else {
    // Turned on again during its fade-out: the fade-in rises to the whole volume.
    fade.StartFade(true);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return OutputVolume().Get() == before; }, 10000))
        << "the fade-in ended at " << OutputVolume().Get().left << "/"
        << OutputVolume().Get().right;
  }
  EXPECT_EQ(OutputVolume().Get(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeCutShortTest,
                         testing::Values(CutShortCase{"OffDuringTheFadeIn", true},
                                         CutShortCase{"OnDuringTheFadeOut", false}),
                         [](const testing::TestParamInfo<CutShortCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace discmenu::testing_support
