#include "menu/MenuAccessible.h"

#include <QAccessibleActionInterface>
#include <QWindow>

#include "core/platform/TextCodec.h"
#include "menu/KeyboardFocus.h"
#include "menu/MainForm.h"
#include "menu/ScreenPictures.h"

namespace discmenu {

namespace {

// One button or switch of a screen. It is valid while its screen is the current one.
class TElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TElementAccessible(TMainForm* form, int screen, TFocusTarget target)
      : form_(form), screen_(screen), target_(target) {}

  bool isValid() const override {
    return form_ && form_->Screens().CurrentScreen == screen_ &&
           target_.index < form_->Screens().Count(target_.kind, screen_);
  }
  // No object of its own: the element is a record of the window, not a widget.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return form_ ? form_->windowHandle() : nullptr; }

  QAccessibleInterface* parent() const override {
    return form_ ? QAccessible::queryAccessibleInterface(form_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    const RClickable* element = form_->Screens().Element(target_.kind, screen_, target_.index);
    return element ? QStringFromCp1251(element->hint) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = ToQRect(form_->Screens().Rect(target_.kind, screen_, target_.index));
    return QRect(form_->mapToGlobal(local.topLeft()), local.size());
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
    return QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    const std::optional<TFocusTarget> focus = form_->KeyboardFocus().Focus();
    state.focused = focus && *focus == target_;
    if (target_.kind == ElementKind::Button) {
      state.pressed = form_->States().Pressed(screen_, target_.index);
    } else {
      state.checkable = true;
      const auto* element = static_cast<const RSwitch*>(
          form_->Screens().Element(target_.kind, screen_, target_.index));
      state.checked = element && element->state;
    }
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    QStringList names{pressAction(), setFocusAction()};
    if (target_.kind != ElementKind::Button) names.insert(1, toggleAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (!isValid()) return;
    if (name == setFocusAction()) {
      form_->KeyboardFocus().SetFocus(target_);
    } else if (name == pressAction() || name == toggleAction()) {
      form_->KeyboardFocus().Click(target_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<TMainForm> form_;
  int screen_;
  TFocusTarget target_;
};

QAccessibleInterface* MenuFactory(const QString& className, QObject* object) {
  // Matched by name: while the window is being built its class is still QWidget's, and it gets
  // Qt's own interface until the window is complete.
  if (className == QLatin1String(TMainForm::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new TMenuAccessible(static_cast<TMainForm*>(object));
  return nullptr;
}

}  // namespace

void InstallMenuAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(MenuFactory);
    return true;
  }();
  (void)installed;
}

void AnnounceElementFocus(QWidget& window, const TFocusTarget& target) {
  if (!QAccessible::isActive()) return;
  auto* menu = dynamic_cast<TMenuAccessible*>(QAccessible::queryAccessibleInterface(&window));
  if (!menu) return;
  if (QAccessibleInterface* element = menu->Element(target)) {
    QAccessibleEvent event(element, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }
}

TMenuAccessible::TMenuAccessible(TMainForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

TMenuAccessible::~TMenuAccessible() {
  for (const auto& [key, id] : elements_) QAccessible::deleteAccessibleInterface(id);
}

TMainForm* TMenuAccessible::Form() const { return static_cast<TMainForm*>(widget()); }

int TMenuAccessible::ElementCount() const {
  return static_cast<int>(Form()->KeyboardFocus().Order().size());
}

QAccessibleInterface* TMenuAccessible::Element(const TFocusTarget& target) const {
  TMainForm* form = Form();
  const int screen = form->Screens().CurrentScreen;
  if (target.index >= form->Screens().Count(target.kind, screen)) return nullptr;
  const auto key = std::make_tuple(screen, static_cast<int>(target.kind), target.index);
  if (auto found = elements_.find(key); found != elements_.end())
    return QAccessible::accessibleInterface(found->second);
  auto* element = new TElementAccessible(form, screen, target);
  elements_[key] = QAccessible::registerAccessibleInterface(element);
  return element;
}

int TMenuAccessible::childCount() const { return ElementCount() + QAccessibleWidget::childCount(); }

QAccessibleInterface* TMenuAccessible::child(int index) const {
  if (index < 0) return nullptr;
  const std::vector<TFocusBox> order = Form()->KeyboardFocus().Order();
  if (static_cast<std::size_t>(index) < order.size())
    return Element(order[static_cast<std::size_t>(index)].target);
  return QAccessibleWidget::child(index - static_cast<int>(order.size()));
}

int TMenuAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  const std::vector<TFocusBox> order = Form()->KeyboardFocus().Order();
  for (std::size_t i = 0; i < order.size(); ++i)
    if (Element(order[i].target) == child) return static_cast<int>(i);
  const int widgetIndex = QAccessibleWidget::indexOfChild(child);
  return widgetIndex < 0 ? -1 : widgetIndex + static_cast<int>(order.size());
}

QAccessibleInterface* TMenuAccessible::childAt(int x, int y) const {
  TMainForm* form = Form();
  const QPoint local = form->mapFromGlobal(QPoint(x, y));
  // The child windows lie over the picture.
  if (QAccessibleInterface* widgetChild = QAccessibleWidget::childAt(x, y)) return widgetChild;
  for (const TFocusBox& box : form->KeyboardFocus().Order())
    if (ToQRect(box.rect).contains(local)) return Element(box.target);
  return nullptr;
}

QAccessibleInterface* TMenuAccessible::focusChild() const {
  if (const std::optional<TFocusTarget> focus = Form()->KeyboardFocus().Focus())
    return Element(*focus);
  return QAccessibleWidget::focusChild();
}

}  // namespace discmenu
