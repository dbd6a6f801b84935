// The show step's fall-backs: whatever the transition renderer does, the window ends up showing
// its plain picture and takes pointer input again.
#include <QImage>
#include <optional>

#include "core/settings/Settings.h"
#include "dialogs/Transitions.h"
#include "main_form_fixture.h"

namespace discmenu::testing_support {
namespace {

class MainFormShowTest : public MainFormTest {};

TEST_F(MainFormShowTest, EveryRendererOutcomeEndsWithThePlainPictureAndPointerInput) {
  struct Case {
    const char* name;
    TransitionFailureMode mode;
    bool animationAfter;  // in memory: switched off only when the renderer cannot be loaded
  };
  const Case cases[] = {
      {"renderer draws", TransitionFailureMode::None, true},
      {"drawing fails", TransitionFailureMode::Fail, true},
      {"renderer missing", TransitionFailureMode::Missing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDisc();
    const QRgb background = Disc().Screen(1, QSize(120, 90));
    const Looks button = Disc().Button(1, QRect(20, 20, 30, 20), "caseon");
    SetTransitionFailureMode(c.mode);
    TMainForm& form = Start();
    EXPECT_FALSE(form.TransitionPending);
    EXPECT_FALSE(TransitionImageValid()) << "the snapshot is freed after the first paint";
    EXPECT_EQ(Form().Settings().Animation, c.animationAfter);
    EXPECT_EQ(RepaintPixel(QPoint(100, 80)), background);
    MoveTo(button.rect.center());
    EXPECT_TRUE(Highlighted(ElementKind::Button, 0, 0)) << "pointer moves are handled again";
  }
  SetTransitionFailureMode(TransitionFailureMode::Missing);
}

// The opening transition reveals the first screen from black: midway part of the window is still
// black and part of it shows the picture; at the end the picture is whole.
TEST_F(MainFormShowTest, WithAnimationTheWindowOpensFromBlackThroughTheTransition) {
  const QRgb background = Disc().Screen(1, QSize(120, 90));
  SetTransitionFailureMode(TransitionFailureMode::None);
  // The transition's clock moves a third of the way at each frame; the window is looked at in the
  // first frame that is neither the start nor the end.
  qint64 now = 0;
  SetTransitionClock([&] { return now += kTransitionMilliseconds / 3; });
  std::optional<QImage> midway;
  SetTransitionFrameObserver([&](double progress) {
    if (!midway && progress > 0.0 && progress < 1.0) midway = Form().grab().toImage();
  });
  TMainForm& form = Start();
  SetTransitionClock({});
  SetTransitionFrameObserver({});
  SetTransitionFailureMode(TransitionFailureMode::Missing);

  ASSERT_TRUE(form.Settings().Animation);
  ASSERT_TRUE(midway.has_value()) << "no transition ran";
  int black = 0;
  int picture = 0;
  for (int y = 0; y < midway->height(); ++y)
    for (int x = 0; x < midway->width(); ++x) {
      const QRgb pixel = midway->pixel(x, y) & 0xFFFFFF;
      if (pixel == 0) ++black;
      if (pixel == background) ++picture;
    }
  EXPECT_GT(black, 0) << "nothing was black midway";
  EXPECT_GT(picture, 0) << "nothing of the picture showed midway";
  EXPECT_EQ(WindowPixel(QPoint(5, 5)), background);
  EXPECT_EQ(WindowPixel(QPoint(100, 80)), background);
}

}  // namespace
}  // namespace discmenu::testing_support
