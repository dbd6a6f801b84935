// The show step's fall-backs: whatever the transition renderer does, the window ends up showing
// its plain picture and takes pointer input again.
#include "main_form_fixture.h"

#include "core/settings/Settings.h"
#include "dialogs/Transitions.h"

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

}  // namespace
}  // namespace discmenu::testing_support
