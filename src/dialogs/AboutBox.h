// The about box: a borderless, always-on-top skinned window whose whole look comes from About.cfs
// beside the program (a background picture, an outline, picture buttons that close it and lines
// of text, of which the "url" ones are links). Created once, shown modelessly as often as asked;
// with Animation on it opens with the strip effect. The description's rules live in
// core/dialogs/AboutDescription.h; hover, hit test, drag, hints, keyboard focus and accessible
// names are the skinned window's, with its entries as the buttons of its one screen.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <vector>

#include "core/dialogs/AboutDescription.h"
#include "core/platform/Paths.h"
#include "core/settings/Settings.h"
#include "dialogs/Effect.h"
#include "skin/SkinWindow.h"

namespace discmenu {

class TAboutBox : public TSkinWindow {
  Q_OBJECT

 public:
  // Reads ProgramDir + "About.cfs", loads the pictures, draws the buttons and text lines into the
  // background and centres the box on the screen. Without the file the box is empty, at (0,0)
  // with no size. Settings are consulted at each use (Wav, Animation, Hint). The box is a window
  // of its own, owned by `owner` when given.
  TAboutBox(const TBasePaths& paths, const TSettings& settings, QWidget* owner = nullptr);
  ~TAboutBox() override;

  // Shows the box, or only brings it forward when it is visible already. Each time it becomes
  // visible the marks are cleared and, with Animation on, the opening effect starts (not for a
  // box lower than one band of the effect: that one simply appears).
  void Show();

  // What the box shows: the background with the buttons and texts drawn in, and its entries
  // (buttons in file order, then links).
  const QImage& Picture() const { return background_; }
  const TDynamicBtnArray& Entries() const { return Screens().Buttons(0); }
  TEffect& Effect() { return effect_; }

  // A link is named by its text.
  QString ElementName(const TFocusTarget& target) const override;
  bool ElementIsLink(const TFocusTarget& target) const override;

 protected:
  bool PaintBackground(QPainter& painter, const QRect& area) override;
  const QPixmap* ElementImage(ElementKind kind, int screen, std::size_t index,
                              ElementPicture picture) const override;
  QString HintAt(QPoint point, QRect* area) const override;
  // Nothing is taken while the opening effect plays.
  bool PointerBlocked() const override { return EffectRunning(); }
  bool KeysBlocked() const override { return EffectRunning(); }
  // The hand pointer over links.
  void PointerMoved() override;
  bool EscapePressed() override;
  bool EnterPressed() override;

 private:
  // A button closes the box; a link opens its target and leaves it open.
  void RunElementCommand(const std::string& command, const std::string& sound, ElementKind kind,
                         std::size_t index) override;

  struct EntryLook {
    QPixmap normal;
    QPixmap hover;
    QString linkText;      // a link's text, what it is called
    bool hovered = false;  // the hand pointer is shown for this link
  };

  void Build(const TAboutDescription& description);
  void ClearMarks();
  void Close();
  QRect EntryRect(std::size_t index) const;

  const TBasePaths& paths_;
  const TSettings& settings_;
  QImage background_;
  std::vector<EntryLook> looks_;
  TEffect effect_;
};

}  // namespace discmenu
