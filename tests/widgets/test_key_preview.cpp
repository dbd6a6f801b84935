// The menu window's key preview: every key pressed in the window or its child windows is seen
// once, before the child gets it, whether the child handles the key or passes it up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <vector>

#include "core/menu/KeyCodes.h"
#include "menu/KeyPreview.h"

namespace discmenu {
namespace {

TEST(KeyPreviewTest, SeesEachKeyOnceWhereverTheFocusIs) {
  QWidget window;
  auto* edit = new QLineEdit(&window);  // takes the keys it knows
  auto* plain = new QWidget(&window);   // leaves every key to its parent
  plain->setFocusPolicy(Qt::StrongFocus);
  QWidget other;  // another top-level window
  std::vector<int> seen;
  TKeyPreview preview(window, [&](int key) { seen.push_back(key); });
  window.show();
  other.show();

  struct Case {
    const char* name;
    QWidget* focus;
    QWidget* target;
    Qt::Key key;
    std::vector<int> expected;
  } const cases[] = {
      {"focused edit box", edit, edit, Qt::Key_F9, {kVkF9}},
      {"a child that passes the key up", plain, plain, Qt::Key_F1, {kVkF1}},
      {"Esc", edit, edit, Qt::Key_Escape, {kVkEscape}},
      {"a key the menu has no use for", edit, edit, Qt::Key_A, {}},
      {"another window", &other, &other, Qt::Key_F9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    c.focus->activateWindow();
    c.focus->setFocus();
    QTest::keyClick(c.target, c.key);
    EXPECT_EQ(seen, c.expected);
  }
  // The edit box still got its own keys.
  edit->setFocus();
  QTest::keyClicks(edit, "xy");
  EXPECT_EQ(edit->text().right(2), QStringLiteral("xy"));
}

}  // namespace
}  // namespace discmenu
