/*
 * Exposes a skinned window's buttons and switches to Qt's accessibility as children of the
 * window's own interface. A factory, installed once per process, gives each TSkinWindow a
 * TSkinAccessible, which lists the current screen's focusable elements in the keyboard focus's
 * reading order ahead of the window's Qt children. It makes one TElementAccessible per screen,
 * kind and index, registers it in Qt's cache, and deletes it along with the window's interface.
 * Each element looks its window up through a QPointer on every call and turns invalid once the
 * window is partly destroyed, has no keyboard focus or shows another screen. Its press, toggle and
 * set-focus actions go back to the window's TKeyboardFocus.
 */
#include "skin/SkinAccessible.h"

#include <QAccessibleActionInterface>
#include <QWindow>

#include "skin/KeyboardFocus.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinWindow.h"

namespace discmenu {

namespace {

// The window while it is whole. Once its destruction has reached QWidget's part (which may still
// report to assistive technology) it is no TSkinWindow any more, and once its keyboard focus is
// gone its screens are going: there is nothing left to describe.
TSkinWindow* WholeForm(QObject* object) {
  auto* form = qobject_cast<TSkinWindow*>(object);
  // The window's destructor and SetElements both drop the keyboard focus before the screens
  // change, so a null focus marks screens that may be gone or about to be replaced.
  return form && form->KeyboardFocus() ? form : nullptr;
}

// One button or switch of a screen. It is valid while its screen is the current one.
class TElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The window is held in a QPointer, so a deleted window reads as null and not as a dangling
  // pointer.
  TElementAccessible(TSkinWindow* form, int screen, TFocusTarget target)
      : window_(form), screen_(screen), target_(target) {}

  // Valid only while Form's checks all pass: the window is whole, this element's screen is current
  // and its index is still in range.
  bool isValid() const override { return Form() != nullptr; }
  // No object of its own: the element is a record of the window, not a widget.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    TSkinWindow* form = Form();
    return form ? form->windowHandle() : nullptr;
  }

  QAccessibleInterface* parent() const override {
    TSkinWindow* form = Form();
    return form ? QAccessible::queryAccessibleInterface(form) : nullptr;
  }
  // An element is a leaf: it has no children, and no point inside it leads any deeper.
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // Only the Name text is given. ElementName reads the current screen, which Form has just checked
  // is this element's screen.
  QString text(QAccessible::Text t) const override {
    TSkinWindow* form = Form();
    if (t != QAccessible::Name || !form) return {};
    return form->ElementName(target_);
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    TSkinWindow* form = Form();
    if (!form) return {};
    // The element's rectangle is local to the window and is mapped to global coordinates, as Qt's
    // accessibility expects. It is empty when the element's picture did not load.
    const QRect local = ToQRect(form->Screens().Rect(target_.kind, screen_, target_.index));
    return QRect(form->mapToGlobal(local.topLeft()), local.size());
  }

  QAccessible::Role role() const override {
    switch (target_.kind) {
      case ElementKind::Button: {
        TSkinWindow* form = Form();
        return form && form->ElementIsLink(target_) ? QAccessible::Link : QAccessible::Button;
      }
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
    TSkinWindow* form = Form();
    if (!form) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    const std::optional<TFocusTarget> focus = form->KeyboardFocus()->Focus();
    state.focused = focus && *focus == target_;
    if (target_.kind == ElementKind::Button) {
      // For a button, pressed is whether the element states currently hold it down.
      state.pressed = form->States().Pressed(screen_, target_.index);
    } else {
      state.checkable = true;
      // Both switch kinds read their record as an RSwitch, and a missing record reads as
      // unchecked.
      const auto* element = static_cast<const RSwitch*>(
          form->Screens().Element(target_.kind, screen_, target_.index));
      state.checked = element && element->state;
    }
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The action interface is the only extra interface this element offers.
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    QStringList names{pressAction(), setFocusAction()};
    // A button offers [press, setFocus], and a switch offers [press, toggle, setFocus], with
    // toggle inserted at position 1.
    if (target_.kind != ElementKind::Button) names.insert(1, toggleAction());
    return names;
  }
  void doAction(const QString& name) override {
    TSkinWindow* form = Form();
    if (!form) return;
    if (name == setFocusAction()) {
      // This goes through TKeyboardFocus::SetFocus, so the frame is repainted and the move is
      // announced.
      form->KeyboardFocus()->SetFocus(target_);
    } else if (name == pressAction() || name == toggleAction()) {
      // Press and toggle both make one whole click, a key down and then a key up, without moving
      // the focus.
      form->KeyboardFocus()->Click(target_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The window, while it is whole and shows the element's screen.
  TSkinWindow* Form() const {
    TSkinWindow* form = WholeForm(window_.data());
    if (!form || form->Screens().CurrentScreen != screen_ ||
        target_.index >= form->Screens().Count(target_.kind, screen_))
      return nullptr;
    return form;
  }

  QPointer<QObject> window_;
  int screen_;
  TFocusTarget target_;
};

QAccessibleInterface* SkinFactory(const QString& className, QObject* object) {
  // Matched by name (Qt asks for every class of the object, the most derived first): while the
  // window is being built its class is still QWidget's, and it gets Qt's own interface until the
  // window's skinned part is complete.
  if (className == QLatin1String(TSkinWindow::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new TSkinAccessible(static_cast<TSkinWindow*>(object));
  // Any other class gets null here, so Qt goes on to its other factories or to its own interface.
  return nullptr;
}

}  // namespace

void InstallSkinAccessibility() {
  // The static local's initializer runs only once, so a factory installed by the first window is
  // not installed again by later windows.
  static const bool installed = [] {
    QAccessible::installFactory(SkinFactory);
    return true;
  }();
  (void)installed;
}

void AnnounceElementFocus(QWidget& window, const TFocusTarget& target) {
  // When nothing is listening, no element interface is made just for an announcement.
  if (!QAccessible::isActive()) return;
  // The window's interface may be Qt's own, for example while the window is still being built;
  // then nothing is announced.
  auto* menu = dynamic_cast<TSkinAccessible*>(QAccessible::queryAccessibleInterface(&window));
  if (!menu) return;
  if (QAccessibleInterface* element = menu->Element(target)) {
    QAccessibleEvent event(element, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }
}

TSkinAccessible::TSkinAccessible(TSkinWindow* form)
    : QAccessibleWidget(
          form, form->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window) {}

TSkinAccessible::~TSkinAccessible() {
  // Registered interfaces are owned by Qt's cache, so they are deleted through their ids and not
  // directly.
  for (const auto& [key, id] : elements_) QAccessible::deleteAccessibleInterface(id);
}

TSkinWindow* TSkinAccessible::Form() const { return WholeForm(object()); }

std::vector<TFocusBox> TSkinAccessible::Order() const {
  TSkinWindow* form = Form();
  return form ? form->KeyboardFocus()->Order() : std::vector<TFocusBox>{};
}

// The key includes the screen, so index 0 on screen 1 and index 0 on screen 2 get two separate
// interfaces. Each interface stays the same object for as long as the window's interface lives.
QAccessibleInterface* TSkinAccessible::Element(const TFocusTarget& target) const {
  TSkinWindow* form = Form();
  if (!form) return nullptr;
  const int screen = form->Screens().CurrentScreen;
  // A target outside the current screen's elements of its kind gets no interface.
  if (target.index >= form->Screens().Count(target.kind, screen)) return nullptr;
  const auto key = std::make_tuple(screen, static_cast<int>(target.kind), target.index);
  if (auto found = elements_.find(key); found != elements_.end())
    return QAccessible::accessibleInterface(found->second);
  auto* element = new TElementAccessible(form, screen, target);
  // Registering hands the new element to Qt's cache. The pointer returned here is the same one
  // that later lookups by id will find.
  elements_[key] = QAccessible::registerAccessibleInterface(element);
  return element;
}

int TSkinAccessible::childCount() const {
  // Elements are numbered first and the window's children after them. For example, with 3 elements
  // and 2 children the count is 5, and index 4 is child 1.
  return static_cast<int>(Order().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* TSkinAccessible::child(int index) const {
  if (index < 0) return nullptr;
  const std::vector<TFocusBox> order = Order();
  if (static_cast<std::size_t>(index) < order.size())
    return Element(order[static_cast<std::size_t>(index)].target);
  return QAccessibleWidget::child(index - static_cast<int>(order.size()));
}

int TSkinAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  const std::vector<TFocusBox> order = Order();
  for (std::size_t i = 0; i < order.size(); ++i)
    if (Element(order[i].target) == child) return static_cast<int>(i);
  const int widgetIndex = QAccessibleWidget::indexOfChild(child);
  return widgetIndex < 0 ? -1 : widgetIndex + static_cast<int>(order.size());
}

QAccessibleInterface* TSkinAccessible::childAt(int x, int y) const {
  // The child windows lie over the picture.
  if (QAccessibleInterface* widgetChild = QAccessibleWidget::childAt(x, y)) return widgetChild;
  TSkinWindow* form = Form();
  if (!form) return nullptr;
  // The rectangles in Order are local to the window, so the global point is mapped into window
  // coordinates first.
  const QPoint local = form->mapFromGlobal(QPoint(x, y));
  for (const TFocusBox& box : Order())
    if (ToQRect(box.rect).contains(local)) return Element(box.target);
  return nullptr;
}

QAccessibleInterface* TSkinAccessible::focusChild() const {
  TSkinWindow* form = Form();
  // An element holding the keyboard focus wins; otherwise Qt's own focused child is reported.
  const std::optional<TFocusTarget> focus = form ? form->KeyboardFocus()->Focus() : std::nullopt;
  if (focus) return Element(*focus);
  return QAccessibleWidget::focusChild();
}

}  // namespace discmenu
