/*
 * Implements the base of windowed components and the set that holds each menu's components.
 * TComponentSet keeps at most one component per ComponentKind in an array indexed by the kind; the
 * fixed orders below choose which components a broadcast reaches and in what order, while
 * FirstPaintDone and WhenScreenShown go in kind order. TWindowedScreenComponent keeps each child
 * window with its screen number, toggles visibility by screen and filters the children's events to
 * report pointer moves.
 */
#include "seam/ScreenComponent.h"

#include <QEvent>
#include <memory>

namespace discmenu {

namespace {

// Setup and HtmlFrames are absent; the frames get their change separately through
// HtmlFramesScreenChanged.
constexpr std::array<ComponentKind, 5> kBeforeActivation = {
    ComponentKind::TextSearch, ComponentKind::PathBoxes, ComponentKind::Player,
    ComponentKind::Texts, ComponentKind::SlideShow};
constexpr std::array<ComponentKind, 3> kWindowed = {
    ComponentKind::HtmlFrames, ComponentKind::TextSearch, ComponentKind::PathBoxes};
constexpr std::array<ComponentKind, 7> kFreeOrder = {
    ComponentKind::SlideShow, ComponentKind::Texts,      ComponentKind::Player,
    ComponentKind::PathBoxes, ComponentKind::TextSearch, ComponentKind::HtmlFrames,
    ComponentKind::Setup};
// A new kind must also be added to kFreeOrder, or this fails to compile.
static_assert(kFreeOrder.size() == static_cast<std::size_t>(ComponentKind::Count),
              "every kind of component is freed at shut-down");

}  // namespace

TWindowedScreenComponent::TWindowedScreenComponent(PointerReport reportPointer)
    : reportPointer_(std::move(reportPointer)) {}

void TWindowedScreenComponent::AddChildWindow(QWidget* window, int screen) {
  window->hide();
  window->setMouseTracking(true);
  window->installEventFilter(this);
  children_.push_back({window, screen});
}

void TWindowedScreenComponent::ShowScreen(int screen, bool visible) {
  // A child widget deleted elsewhere leaves a null QPointer and is skipped.
  for (const Child& child : children_)
    if (child.window && child.screen == screen) child.window->setVisible(visible);
}

void TWindowedScreenComponent::ScreenChanged(int currentScreen) {
  ShowScreen(currentScreen, true);
  // Calling twice with the same screen does not hide it again; the first call hides the children
  // registered under -1, normally none.
  if (previousScreen_ != currentScreen) ShowScreen(previousScreen_, false);
  previousScreen_ = currentScreen;
}

// previousScreen_ is already the screen on view after ScreenChanged, so this acts on the current
// screen's children.
void TWindowedScreenComponent::HideScreenControls(bool hide) { ShowScreen(previousScreen_, !hide); }

bool TWindowedScreenComponent::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) && reportPointer_)
    reportPointer_();
  // The base filter returns false, so the event still reaches the child window.
  return QObject::eventFilter(watched, event);
}

TComponentSet::~TComponentSet() { FreeAll(); }

void TComponentSet::Add(ComponentKind kind, std::unique_ptr<TScreenComponent> component) {
  // Adding a kind twice destroys the component added before.
  components_[static_cast<std::size_t>(kind)] = std::move(component);
}

void TComponentSet::WhenScreenShown(std::function<void()> shown) {
  // One count for each component asked, and one for the asking itself: a component that answers
  // at once does not end the wait before the others have been asked.
  auto remaining = std::make_shared<int>(1);
  // The shared count outlives this call for components that answer later. With two components: 1
  // rises to 3; two answers bring it to 1, and the final one() reaches 0 and calls shown. With
  // none, that one() call fires at once.
  auto one = [remaining, shown = std::move(shown)] {
    if (--*remaining == 0) shown();
  };
  for (auto& component : components_) {
    if (!component) continue;
    ++*remaining;
    component->WhenScreenShown(one);
  }
  one();
}

void TComponentSet::FirstPaintDone() {
  for (const auto& component : components_)
    if (component) component->FirstPaintDone();
}

TScreenComponent* TComponentSet::Get(ComponentKind kind) const {
  return components_[static_cast<std::size_t>(kind)].get();
}

void TComponentSet::ScreenChangedBeforeActivation(int currentScreen) {
  for (ComponentKind kind : kBeforeActivation)
    if (TScreenComponent* component = Get(kind)) component->ScreenChanged(currentScreen);
}

void TComponentSet::HtmlFramesScreenChanged(int currentScreen) {
  if (TScreenComponent* frames = Get(ComponentKind::HtmlFrames))
    frames->ScreenChanged(currentScreen);
}

void TComponentSet::HideChildWindows(bool hide) {
  for (ComponentKind kind : kWindowed)
    if (TScreenComponent* component = Get(kind)) component->HideScreenControls(hide);
}

void TComponentSet::FreeAll() {
  // The destructor goes through here, so components are destroyed in kFreeOrder rather than the
  // array's reverse order, Setup last.
  for (ComponentKind kind : kFreeOrder) components_[static_cast<std::size_t>(kind)].reset();
}

}  // namespace discmenu
