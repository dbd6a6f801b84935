/*
 * Exposes the menu window and the buttons and switches drawn on it to assistive technology through
 * Qt's accessibility framework. A factory installed once gives the window a TMenuAccessible. That
 * interface lists the elements in keyboard-focus order ahead of the window's real child widgets.
 * It creates one TElementAccessible per screen, kind and index on demand, registers it with Qt and
 * keeps its id. Each element interface checks on every call that the window is still whole and
 * still shows its screen. AnnounceElementFocus raises a Focus event for an element when keyboard
 * focus moves to it.
 */
#include "menu/MenuAccessible.h"

#include "core/platform/TextCodec.h"
#include "menu/KeyboardFocus.h"
#include "menu/MainForm.h"
#include "menu/ScreenPictures.h"

#include <QAccessibleActionInterface>
#include <QWindow>

namespace discmenu {

namespace {

// The window while it is whole. Once its destruction has reached QWidget's part (which may still
// report to assistive technology) it is no TMainForm any more, and once its keyboard focus is
// gone its screens are going: there is nothing left to describe.
TMainForm* WholeForm(QObject* object) {
  auto* form = qobject_cast<TMainForm*>(object);
  // A form that exists but has no keyboard focus object counts as gone, so every caller gets null.
  return form && form->KeyboardFocus() ? form : nullptr;
}

// One button or switch of a screen. It is valid while its screen is the current one.
class TElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TElementAccessible(TMainForm* form, int screen, TFocusTarget target)
      : window_(form), screen_(screen), target_(target) {}

  // Validity follows Form(). The element turns invalid as soon as the window shows another screen
  // or its index no longer fits the screen's element count.
  bool isValid() const override { return Form() != nullptr; }
  // No object of its own: the element is a record of the window, not a widget.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    TMainForm* form = Form();
    return form ? form->windowHandle() : nullptr;
  }

  QAccessibleInterface* parent() const override {
    TMainForm* form = Form();
    // The parent is whatever interface Qt's registry gives for the form, which is the
    // TMenuAccessible once the window is complete.
    return form ? QAccessible::queryAccessibleInterface(form) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // Only the Name text is provided: the element's hint converted by QStringFromCp1251. Other text
  // kinds, a gone window or a missing element give an empty string.
  QString text(QAccessible::Text t) const override {
    TMainForm* form = Form();
    if (t != QAccessible::Name || !form) return {};
    const RClickable* element = form->Screens().Element(target_.kind, screen_, target_.index);
    return element ? QStringFromCp1251(element->hint) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    TMainForm* form = Form();
    if (!form) return {};
    // Screens().Rect is in window coordinates, but Qt expects screen coordinates. Only the
    // top-left corner is mapped through mapToGlobal; the size is kept.
    const QRect local = ToQRect(form->Screens().Rect(target_.kind, screen_, target_.index));
    return QRect(form->mapToGlobal(local.topLeft()), local.size());
  }

  QAccessible::Role role() const override {
    switch (target_.kind) {
      case ElementKind::Button:
        return QAccessible::Button;
      case ElementKind::SingleSwitch:
        return QAccessible::CheckBox;
      case ElementKind::GroupSwitch:
        return QAccessible::RadioButton;
    }
    // Reached only for a kind value outside the three enumerators.
    return QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    TMainForm* form = Form();
    if (!form) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    const std::optional<TFocusTarget> focus = form->KeyboardFocus()->Focus();
    state.focused = focus && *focus == target_;
    if (target_.kind == ElementKind::Button) {
      // A button reports pressed from the form's press state; it is never checkable.
      state.pressed = form->States().Pressed(screen_, target_.index);
    } else {
      state.checkable = true;
      // The cast relies on Element returning an RSwitch for both switch kinds. A missing element
      // reads as unchecked.
      const auto* element = static_cast<const RSwitch*>(
          form->Screens().Element(target_.kind, screen_, target_.index));
      state.checked = element && element->state;
    }
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    // A button offers press and setFocus. A switch gets toggle inserted at position 1, giving
    // press, toggle, setFocus.
    QStringList names{pressAction(), setFocusAction()};
    if (target_.kind != ElementKind::Button) names.insert(1, toggleAction());
    return names;
  }
  void doAction(const QString& name) override {
    TMainForm* form = Form();
    if (!form) return;
    if (name == setFocusAction()) {
      form->KeyboardFocus()->SetFocus(target_);
    } else if (name == pressAction() || name == toggleAction()) {
      form->KeyboardFocus()->Click(target_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The window, while it is whole and shows the element's screen.
  TMainForm* Form() const {
    // window_ is a QPointer, so a destroyed window reads as null before WholeForm is even asked.
    TMainForm* form = WholeForm(window_.data());
    if (!form || form->Screens().CurrentScreen != screen_ ||
        target_.index >= form->Screens().Count(target_.kind, screen_))
      return nullptr;
    return form;
  }

  QPointer<QObject> window_;
  int screen_;
  TFocusTarget target_;
};

QAccessibleInterface* MenuFactory(const QString& className, QObject* object) {
  // Matched by name: while the window is being built its class is still QWidget's, and it gets
  // Qt's own interface until the window is complete.
  if (className == QLatin1String(TMainForm::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new TMenuAccessible(static_cast<TMainForm*>(object));
  // Null lets Qt consult other factories or its built-in interfaces for every other class.
  return nullptr;
}

}  // namespace

void InstallMenuAccessibility() {
  // The static local is initialised only once, so repeated calls install the factory a single
  // time.
  static const bool installed = [] {
    QAccessible::installFactory(MenuFactory);
    return true;
  }();
  (void)installed;
}

void AnnounceElementFocus(QWidget& window, const TFocusTarget& target) {
  // Nothing is created or sent while no assistive technology is listening.
  if (!QAccessible::isActive()) return;
  // dynamic_cast is needed because an incomplete window still carries Qt's own widget interface,
  // not a TMenuAccessible.
  auto* menu = dynamic_cast<TMenuAccessible*>(QAccessible::queryAccessibleInterface(&window));
  if (!menu) return;
  if (QAccessibleInterface* element = menu->Element(target)) {
    QAccessibleEvent event(element, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }
}

TMenuAccessible::TMenuAccessible(TMainForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

TMenuAccessible::~TMenuAccessible() {
  // Element interfaces are registered with Qt by id, so the menu interface removes each one
  // through the registry when it goes.
  for (const auto& [key, id] : elements_) QAccessible::deleteAccessibleInterface(id);
}

TMainForm* TMenuAccessible::Form() const { return WholeForm(object()); }

std::vector<TFocusBox> TMenuAccessible::Order() const {
  TMainForm* form = Form();
  return form ? form->KeyboardFocus()->Order() : std::vector<TFocusBox>{};
}

QAccessibleInterface* TMenuAccessible::Element(const TFocusTarget& target) const {
  TMainForm* form = Form();
  if (!form) return nullptr;
  const int screen = form->Screens().CurrentScreen;
  if (target.index >= form->Screens().Count(target.kind, screen)) return nullptr;
  // The key is (screen, kind, index). For example, the third button on screen 1 is (1, 0, 2), so
  // the same target on another screen gets its own interface.
  const auto key = std::make_tuple(screen, static_cast<int>(target.kind), target.index);
  if (auto found = elements_.find(key); found != elements_.end())
    return QAccessible::accessibleInterface(found->second);
  auto* element = new TElementAccessible(form, screen, target);
  // The interface is registered before it is returned, and its id is cached so a later call
  // fetches the same object back.
  elements_[key] = QAccessible::registerAccessibleInterface(element);
  return element;
}

int TMenuAccessible::childCount() const {
  // Elements come first, then widget children. For example, 5 focus boxes and 2 child widgets give
  // 7 children.
  return static_cast<int>(Order().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* TMenuAccessible::child(int index) const {
  if (index < 0) return nullptr;
  const std::vector<TFocusBox> order = Order();
  if (static_cast<std::size_t>(index) < order.size())
    return Element(order[static_cast<std::size_t>(index)].target);
  // With 5 focus boxes, index 5 maps to the widget's child 0.
  return QAccessibleWidget::child(index - static_cast<int>(order.size()));
}

int TMenuAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  const std::vector<TFocusBox> order = Order();
  for (std::size_t i = 0; i < order.size(); ++i)
    if (Element(order[i].target) == child) return static_cast<int>(i);
  const int widgetIndex = QAccessibleWidget::indexOfChild(child);
  // Widget children are shifted past the elements, matching child().
  return widgetIndex < 0 ? -1 : widgetIndex + static_cast<int>(order.size());
}

QAccessibleInterface* TMenuAccessible::childAt(int x, int y) const {
  // The child windows lie over the picture.
  if (QAccessibleInterface* widgetChild = QAccessibleWidget::childAt(x, y)) return widgetChild;
  TMainForm* form = Form();
  if (!form) return nullptr;
  // Qt passes screen coordinates, while focus boxes are in window coordinates.
  const QPoint local = form->mapFromGlobal(QPoint(x, y));
  // The first box in focus order that contains the point wins.
  for (const TFocusBox& box : Order())
    if (ToQRect(box.rect).contains(local)) return Element(box.target);
  return nullptr;
}

QAccessibleInterface* TMenuAccessible::focusChild() const {
  TMainForm* form = Form();
  const std::optional<TFocusTarget> focus = form ? form->KeyboardFocus()->Focus() : std::nullopt;
  // A keyboard-focused element takes precedence; otherwise the widget's own focus child is
  // reported.
  if (focus) return Element(*focus);
  return QAccessibleWidget::focusChild();
}

}  // namespace discmenu
