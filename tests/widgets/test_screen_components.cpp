// The seam between the main window and the element components: creation and shut-down order, the
// order in which a change of screen reaches them, the child windows of each screen, hiding around
// the opening transition, and the pointer report from child windows.
#include <QCoreApplication>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "main_form_fixture.h"

namespace discmenu::testing_support {
namespace {

const char* KindName(ComponentKind kind) {
  static const char* const names[] = {"setup",  "html",  "search", "path",
                                      "player", "texts", "slides"};
  return names[static_cast<int>(kind)];
}

// A component with one child window on each of the first two screens that writes what happens to
// it into a shared log.
class LoggingComponent : public TWindowedScreenComponent {
 public:
  LoggingComponent(ComponentKind kind, const TComponentContext& context,
                   std::vector<std::string>& log)
      : TWindowedScreenComponent(context.reportPointer),
        kind_(kind),
        navigator_(context.navigator),
        log_(log) {
    log_.push_back(std::string("create ") + KindName(kind));
    for (int screen = 0; screen < 2; ++screen) {
      auto* child = new QWidget(&context.window);
      child->setGeometry(150 + 20 * screen, 100, 15, 15);
      children.push_back(child);
      AddChildWindow(child, screen);
    }
  }
  ~LoggingComponent() override { log_.push_back(std::string("free ") + KindName(kind_)); }

  void ScreenChanged(int screen) override {
    log_.push_back(std::string(KindName(kind_)) + " screen " + std::to_string(screen) +
                   (navigator_.ScreenActivation() ? " activating" : ""));
    TWindowedScreenComponent::ScreenChanged(screen);
  }
  void HideScreenControls(bool hide) override {
    log_.push_back(std::string(KindName(kind_)) + (hide ? " hide" : " show"));
    TWindowedScreenComponent::HideScreenControls(hide);
  }

  std::vector<QWidget*> children;

 private:
  ComponentKind kind_;
  const TScreenNavigator& navigator_;
  std::vector<std::string>& log_;
};

class ScreenComponentsTest : public MainFormTest {
 protected:
  TComponentFactories LoggingFactories() {
    TComponentFactories factories;
    for (std::size_t k = 0; k < factories.size(); ++k) {
      const auto kind = static_cast<ComponentKind>(k);
      factories[k] = [this, kind](const TComponentContext& context) {
        auto component = std::make_unique<LoggingComponent>(kind, context, log);
        components[static_cast<std::size_t>(kind)] = component.get();
        return component;
      };
    }
    return factories;
  }
  std::vector<std::string> log;
  std::array<LoggingComponent*, 7> components{};
};

TEST_F(ScreenComponentsTest, CreatedInStartUpOrderToldOfScreenChangesInOrderFreedInReverse) {
  Disc().Screen(1);
  Disc().Screen(2);
  Start(LoggingFactories());
  const std::vector<std::string> creation(log.begin(), log.begin() + 7);
  EXPECT_EQ(creation,
            (std::vector<std::string>{"create setup", "create html", "create search", "create path",
                                      "create player", "create texts", "create slides"}));
  log.clear();

  Command("2");
  EXPECT_EQ(log, (std::vector<std::string>{"search screen 1", "path screen 1", "player screen 1",
                                           "texts screen 1", "slides screen 1",
                                           "html screen 1 activating"}));
  log.clear();

  Form().HideChildWindows(true);
  Form().HideChildWindows(false);
  // Only the components with child windows of their own: HTML frames, search and path boxes.
  EXPECT_EQ(log, (std::vector<std::string>{"html hide", "search hide", "path hide", "html show",
                                           "search show", "path show"}));
  log.clear();

  CloseForm();
  EXPECT_EQ(log, (std::vector<std::string>{"free slides", "free texts", "free player", "free path",
                                           "free search", "free html", "free setup"}));
}

TEST_F(ScreenComponentsTest, ChildWindowsShowOnTheirScreenOnly) {
  Disc().Screen(1);
  Disc().Screen(2);
  Disc().Screen(3);
  Start(LoggingFactories());
  LoggingComponent& search = *components[static_cast<std::size_t>(ComponentKind::TextSearch)];
  QWidget* first = search.children[0];
  QWidget* second = search.children[1];
  EXPECT_EQ(search.PreviousScreen(), 0);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(second->isVisible());

  Command("2");
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(search.PreviousScreen(), 1);

  Command("3");  // a screen without windows of this component
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(second->isVisible());

  Command("1");
  Form().HideChildWindows(true);
  EXPECT_FALSE(first->isVisible());
  Form().HideChildWindows(false);
  EXPECT_TRUE(first->isVisible());
}

TEST_F(ScreenComponentsTest, APointerMoveOverAChildWindowReturnsHighlightedElementsToNormal) {
  const Looks b = Disc().Button(1, QRect(20, 20, 20, 20), "");
  Disc().Screen(1);
  Start(LoggingFactories());
  MoveTo(b.Centre());
  ASSERT_TRUE(Highlighted(ElementKind::Button, 0, 0));
  QWidget* child = components[static_cast<std::size_t>(ComponentKind::HtmlFrames)]->children[0];
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), child->mapToGlobal(QPointF(3, 3)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(child, &move);
  EXPECT_FALSE(Highlighted(ElementKind::Button, 0, 0));
}

TEST_F(ScreenComponentsTest, KindsWithoutAFactoryAreNotCreated) {
  Disc().Screen(1);
  TComponentFactories factories = LoggingFactories();
  factories[static_cast<std::size_t>(ComponentKind::Player)] = nullptr;
  factories[static_cast<std::size_t>(ComponentKind::HtmlFrames)] = [](const TComponentContext&) {
    return std::unique_ptr<TScreenComponent>();
  };
  Start(factories);
  EXPECT_EQ(Form().Components().Get(ComponentKind::Player), nullptr);
  EXPECT_EQ(Form().Components().Get(ComponentKind::HtmlFrames), nullptr);
  EXPECT_NE(Form().Components().Get(ComponentKind::Texts), nullptr);
  log.clear();
  Command("1");
  EXPECT_EQ(log, (std::vector<std::string>{"search screen 0", "path screen 0", "texts screen 0",
                                           "slides screen 0"}));
}

}  // namespace
}  // namespace discmenu::testing_support
