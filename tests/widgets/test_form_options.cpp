// The settings dialog: its controls filled from the settings at every show, OK writing only what
// changed and applying it through its hooks, Cancel forgetting what was changed, and the menu
// window opening it from "options" and F9.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "core/menu/KeyCodes.h"
#include "core/platform/TextCodec.h"
#include "dialogs/FormOptions.h"
#include "main_form_fixture.h"

namespace discmenu {
namespace {

constexpr RegRoot HKCU = RegRoot::CurrentUser;
using Stored = std::vector<std::pair<std::string, RegValue>>;

QStringList TabCaptions(const QTabWidget* pages) {
  QStringList captions;
  for (int i = 0; i < pages->count(); ++i) captions << pages->tabText(i);
  return captions;
}

class FormOptionsTest : public ::testing::Test {
 protected:
  static constexpr const char* kKey = "SOFTWARE\\Tovarin\\Меню";

  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(store_.Open(temp_.path().toStdString())) << store_.LastError();
    title_ = Cp1251Text("Меню");
    settings_.Clip = settings_.Wav = settings_.Animation = settings_.Hint = true;
    settings_.AutoStartPlayer = true;
    settings_.PlayingCyclic = false;
    settings_.NamePlayList1 = Cp1251Text("Песни");
    settings_.NamePlayList2 = "Rock";
    settings_.RunSlideShow = true;
    settings_.SlideShowTime = 3;
    settings_.ImageSequence = 1;
    // The store as the load leaves it: every value there.
    for (const char* name : {"Clip", "Wav", "Animation", "Hint"}) Put(name, RegValue::FromDword(1));
    Put("SlideShowTime", RegValue::FromDword(3));
  }

  // Makes the dialog with every part offered and hooks that record their calls.
  TFormOptions& Make(TOptionsStartState state = {true, true, true, true}) {
    dialog_ = std::make_unique<TFormOptions>(settings_, store_, title_);
    dialog_->ApplyStartState(state);
    dialog_->ApplySlides = [this] { calls_.push_back("slides"); };
    dialog_->SetPlaylistName = [this](int n, const QString& name) {
      calls_.push_back("name " + std::to_string(n) + " " + name.toStdString());
    };
    dialog_->ApplyAnimation = [this](bool on) {
      calls_.push_back(on ? "animation on" : "animation off");
      return animationLoads_;
    };
    return *dialog_;
  }

  template <class T>
  T* Control(const char* name) {
    T* control = dialog_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QCheckBox* Box(const char* name) { return Control<QCheckBox>(name); }
  QSlider* Slider() { return Control<QSlider>("TrackBarSlideShow"); }
  QString SliderLabel() { return Control<QLabel>("LabelTimeSlideShow")->text(); }
  QRadioButton* Item(const char* caption) {
    for (QRadioButton* item : dialog_->findChildren<QRadioButton*>())
      if (item->text() == QString::fromUtf8(caption)) return item;
    ADD_FAILURE() << caption;
    return nullptr;
  }
  void Ok() { QTest::mouseClick(Control<QPushButton>("ButtonOK"), Qt::LeftButton); }

  void Put(const char* name, const RegValue& value) {
    ASSERT_TRUE(store_.WriteValue(HKCU, kKey, name, value)) << store_.LastError();
  }
  Stored Values() { return store_.Values(HKCU, kKey); }

  QTemporaryDir temp_;
  SettingsStore store_;
  std::string title_;
  TSettings settings_;
  std::unique_ptr<TFormOptions> dialog_;
  std::vector<std::string> calls_;
  bool animationLoads_ = true;
};

TEST_F(FormOptionsTest, ShowFillsTheControlsFromTheSettings) {
  settings_.Hint = false;
  Make().Show();
  ASSERT_TRUE(dialog_->isVisible());
  EXPECT_TRUE(Box("CheckBoxClip")->isChecked());
  EXPECT_TRUE(Box("CheckBoxWav")->isChecked());
  EXPECT_TRUE(Box("CheckBoxAnimation")->isChecked());
  EXPECT_FALSE(Box("CheckBoxHint")->isChecked());
  EXPECT_TRUE(Box("CheckBoxAutoStartPlayer")->isChecked());
  EXPECT_FALSE(Box("CheckBoxPlayingCyclic")->isChecked());
  EXPECT_EQ(Control<QLineEdit>("EditNamePlayList1")->text(), QStringLiteral("Песни"));
  EXPECT_EQ(Control<QLineEdit>("EditNamePlayList2")->text(), QStringLiteral("Rock"));
  EXPECT_EQ(Control<QLineEdit>("EditNamePlayList3")->text(), QString());
  EXPECT_TRUE(Box("CheckBoxRunSlideShow")->isChecked());
  EXPECT_EQ(Slider()->value(), 3);
  EXPECT_EQ(SliderLabel(), QStringLiteral("3 секунды"));
  EXPECT_TRUE(Item("Обратная")->isChecked());
  EXPECT_EQ(Control<QTabWidget>("PageControl1")->currentWidget()->objectName(),
            QStringLiteral("TabSheetMain"));
  EXPECT_EQ(dialog_->focusWidget(), Control<QPushButton>("ButtonOK"));
}

TEST_F(FormOptionsTest, WhatTheMenuLacksIsDisabledOrHidden) {
  Make({false, false, false, false}).Show();
  EXPECT_FALSE(Box("CheckBoxClip")->isEnabled());
  EXPECT_FALSE(Box("CheckBoxClip")->isChecked()) << "Clip is on, but there is no clip";
  EXPECT_FALSE(Box("CheckBoxWav")->isEnabled());
  EXPECT_FALSE(Box("CheckBoxWav")->isChecked());
  // Neither the player's nor the pictures' tab is on the bar.
  EXPECT_EQ(TabCaptions(Control<QTabWidget>("PageControl1")), QStringList{"Основные"});
}

TEST_F(FormOptionsTest, TabsComeAndGoInTheirOrder) {
  struct Case {
    bool player, pictures;
    QStringList tabs;
  } const cases[] = {
      {true, true, {"Основные", "Проигрыватель", "Картинки"}},
      {false, true, {"Основные", "Картинки"}},
      {true, false, {"Основные", "Проигрыватель"}},
  };
  TFormOptions& dialog = Make({true, true, false, false});
  for (const Case& c : cases) {
    TOptionsStartState state;
    state.PlayerPresent = c.player;
    state.PicturesPresent = c.pictures;
    dialog.ApplyStartState(state);
    EXPECT_EQ(TabCaptions(Control<QTabWidget>("PageControl1")), c.tabs);
  }
  // A page taken off the bar still belongs to the dialog: its controls are there to fill.
  EXPECT_NE(Box("CheckBoxAutoStartPlayer"), nullptr);
}

TEST_F(FormOptionsTest, ArrowKeysOnTheTabBarStepOverAnAbsentTab) {
  Make({true, true, false, true}).Show();  // a slide show, no player
  auto* pages = Control<QTabWidget>("PageControl1");
  QTabBar* bar = pages->tabBar();
  bar->setFocus();
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheetPictures"));
  QTest::keyClick(bar, Qt::Key_Left);
  EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheetMain"));
}

TEST_F(FormOptionsTest, OutOfRangeValuesShowClamped) {
  struct Case {
    int32_t time, sequence;
    int slider;
    const char* label;
    bool forward, reverse;
  };
  const Case cases[] = {{0, 2, 1, "1 секунда", false, true},
                        {40, -5, 10, "10 секунд", false, false},
                        {5, 0, 5, "5 секунд", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    settings_.SlideShowTime = c.time;
    settings_.ImageSequence = c.sequence;
    Make().Show();
    EXPECT_EQ(Slider()->value(), c.slider);
    EXPECT_EQ(SliderLabel(), QString::fromUtf8(c.label));
    EXPECT_EQ(Item("Прямая")->isChecked(), c.forward);
    EXPECT_EQ(Item("Обратная")->isChecked(), c.reverse);
  }
}

TEST_F(FormOptionsTest, SliderMovesItsLabel) {
  Make().Show();
  Slider()->setValue(4);
  EXPECT_EQ(SliderLabel(), QStringLiteral("4 секунды"));
  Slider()->setValue(1);
  EXPECT_EQ(SliderLabel(), QStringLiteral("1 секунда"));
}

TEST_F(FormOptionsTest, OkWithNothingChangedWritesAndAppliesNothing) {
  Make().Show();
  const Stored before = Values();
  Ok();
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(Values(), before);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(FormOptionsTest, OkWritesTheChangedValuesAndAppliesThem) {
  Make().Show();
  Box("CheckBoxHint")->setChecked(false);
  Control<QLineEdit>("EditNamePlayList3")->setText(QStringLiteral("Джаз"));
  Slider()->setValue(7);
  Ok();

  EXPECT_FALSE(dialog_->isVisible());
  const Stored expected = {
      {"Clip", RegValue::FromDword(1)},          {"Wav", RegValue::FromDword(1)},
      {"Animation", RegValue::FromDword(1)},     {"Hint", RegValue::FromDword(0)},
      {"SlideShowTime", RegValue::FromDword(7)}, {"NamePlayList3", RegValue::FromString("Джаз")}};
  EXPECT_EQ(Values(), expected);
  EXPECT_EQ(calls_, (std::vector<std::string>{"name 3 Джаз", "slides"}));
  EXPECT_FALSE(settings_.Hint);
  EXPECT_EQ(settings_.SlideShowTime, 7);
  EXPECT_EQ(settings_.NamePlayList3, Cp1251Text("Джаз"));
}

TEST_F(FormOptionsTest, AnimationThatCannotRunIsSwitchedOffAndItsBoxDisabled) {
  settings_.Animation = false;
  animationLoads_ = false;
  Make().Show();
  Box("CheckBoxAnimation")->setChecked(true);
  Ok();
  EXPECT_EQ(calls_, std::vector<std::string>{"animation on"});
  EXPECT_FALSE(settings_.Animation);
  EXPECT_EQ(store_.ReadValue(HKCU, kKey, "Animation"), RegValue::FromDword(1))
      << "the value written stays";
  dialog_->Show();
  EXPECT_FALSE(Box("CheckBoxAnimation")->isEnabled());
  EXPECT_FALSE(Box("CheckBoxAnimation")->isChecked());
}

TEST_F(FormOptionsTest, CancelForgetsTheChangesAndWritesNothing) {
  using Close = std::function<void(TFormOptions&)>;
  const std::pair<const char*, Close> closes[] = {
      {"button",
       [this](TFormOptions&) {
         QTest::mouseClick(Control<QPushButton>("ButtonCancel"), Qt::LeftButton);
       }},
      {"Esc", [](TFormOptions& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
  };
  for (const auto& [name, close] : closes) {
    SCOPED_TRACE(name);
    Make().Show();
    const Stored before = Values();
    Box("CheckBoxHint")->setChecked(false);
    Slider()->setValue(9);
    close(*dialog_);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(Values(), before);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(settings_.Hint);

    dialog_->Show();
    EXPECT_TRUE(Box("CheckBoxHint")->isChecked());
    EXPECT_EQ(Slider()->value(), 3);
  }
}

TEST_F(FormOptionsTest, ShowingAnOpenDialogKeepsWhatIsBeingEdited) {
  Make().Show();
  Box("CheckBoxHint")->setChecked(false);
  dialog_->Show();
  EXPECT_FALSE(Box("CheckBoxHint")->isChecked());
}

TEST_F(FormOptionsTest, EnterPressesOk) {
  Make().Show();
  Box("CheckBoxWav")->setChecked(false);
  QTest::keyClick(dialog_.get(), Qt::Key_Return);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_FALSE(settings_.Wav);
  EXPECT_EQ(store_.ReadValue(HKCU, kKey, "Wav"), RegValue::FromDword(0));
}

using testing_support::MainFormTest;
using MainFormOptionsTest = MainFormTest;

TFormOptions* OptionsOf(TMainForm& form) { return form.findChild<TFormOptions*>(); }

TEST_F(MainFormOptionsTest, OptionsCommandAndF9ShowTheOneDialog) {
  // A button with a click sound on the second screen, no start clip, no pictures.
  Disc().Button(1, QRect(10, 10, 20, 20), "2");
  Disc().Button(2, QRect(10, 10, 20, 20), "1", "click.wav");
  Disc().Screen(1);
  Disc().Screen(2);
  TMainForm& form = Start();
  ASSERT_EQ(OptionsOf(form), nullptr) << "made on first use";

  Command("options");
  TFormOptions* dialog = OptionsOf(form);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->findChild<QCheckBox*>("CheckBoxWav")->isEnabled());
  EXPECT_FALSE(dialog->findChild<QCheckBox*>("CheckBoxClip")->isEnabled());
  EXPECT_FALSE(TabCaptions(dialog->findChild<QTabWidget*>("PageControl1"))
                   .contains(QStringLiteral("Картинки")));

  dialog->reject();
  form.FormKeyDown(kVkF9);
  EXPECT_EQ(OptionsOf(form), dialog);
  EXPECT_EQ(form.findChildren<TFormOptions*>().size(), 1);
  EXPECT_TRUE(dialog->isVisible());

  // F9 pressed while a child window (a page, a search box) holds the keyboard focus is the
  // menu's too, and the child still gets its keys.
  dialog->reject();
  auto* box = new QLineEdit(&form);
  box->show();
  box->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), box);
  QTest::keyClick(box, Qt::Key_F9);
  EXPECT_TRUE(dialog->isVisible());
  QTest::keyClicks(box, "ab");
  EXPECT_EQ(box->text(), QStringLiteral("ab"));
}

// The window reads Hint whenever a hint is due, so OK switching it off ends the hints at once.
TEST_F(MainFormOptionsTest, HintsFollowTheSettingOkWrites) {
  const testing_support::Looks button =
      Disc().Button(1, QRect(10, 10, 20, 20), "caseon", "no", "tip");
  Disc().Screen(1);
  TMainForm& form = Start();
  // Whether the window takes a hint request at the button (it ignores one it has no hint for).
  auto hintTaken = [&] {
    QHelpEvent help(QEvent::ToolTip, button.Centre(), form.mapToGlobal(button.Centre()));
    QApplication::sendEvent(&form, &help);
    QToolTip::hideText();
    return help.isAccepted();
  };
  ASSERT_TRUE(hintTaken()) << "Hint is on by default";

  Command("options");
  TFormOptions* dialog = OptionsOf(form);
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QCheckBox*>("CheckBoxHint")->setChecked(false);
  dialog->accept();
  EXPECT_FALSE(hintTaken());
}

}  // namespace
}  // namespace discmenu
