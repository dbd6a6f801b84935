#include "setup/PathInputBox.h"

#include <QDir>
#include <QFont>
#include <algorithm>

#include "core/description/ElementEdge.h"
#include "core/platform/InstallFolder.h"
#include "core/platform/SettingsStore.h"
#include "core/settings/Settings.h"

namespace discmenu {

namespace {

std::string ValueName(std::size_t index) { return "PathInstall" + std::to_string(index); }

}  // namespace

struct TPathInputBox::Impl {
  QWidget& window;
  const TBasePaths& paths;
  SettingsStore& store;
  std::string keyPath;
  std::vector<RPathInput> elements;
  // The text each box starts with: kept until the box is made, and stored as it is when the box
  // never came up in this run.
  std::vector<QString> startTexts;
  std::vector<QLineEdit*> boxes;

  Impl(QWidget& w, const TBasePaths& p, SettingsStore& s) : window(w), paths(p), store(s) {}
};

TPathInputBox::TPathInputBox(QWidget& window, const TDynamicPathInputArray& elements,
                             const TBasePaths& paths, SettingsStore& store, std::string menuTitle,
                             PointerReport reportPointer, int currentScreen)
    : TWindowedScreenComponent(std::move(reportPointer)),
      d_(std::make_unique<Impl>(window, paths, store)) {
  d_->keyPath = SettingsKeyPath(menuTitle);
  d_->store.CreateKey(RegRoot::CurrentUser, d_->keyPath);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const RPathInput& e = elements[i];
    d_->elements.push_back(e);
    d_->boxes.push_back(nullptr);
    // A missing value, one of another type or a failed read all leave the default.
    QString text;
    const std::optional<RegValue> stored =
        d_->store.ReadValue(RegRoot::CurrentUser, d_->keyPath, ValueName(i));
    if (stored && stored->type == RegType::String) text = QString::fromStdString(stored->data);
    if (text.isEmpty()) text = paths.Decode(e.pathdef);
    d_->startTexts.push_back(text);
  }
  ScreenChanged(currentScreen);
}

TPathInputBox::~TPathInputBox() {
  // Every box is stored, changed or not: a box cleared by the user is stored empty, and the next
  // run shows its default again.
  d_->store.CreateKey(RegRoot::CurrentUser, d_->keyPath);
  for (std::size_t i = 0; i < d_->elements.size(); ++i) {
    const QString text = d_->boxes[i] ? d_->boxes[i]->text() : d_->startTexts[i];
    d_->store.WriteValue(RegRoot::CurrentUser, d_->keyPath, ValueName(i),
                         RegValue::FromString(text.toStdString()));
  }
  // The boxes are children of the main window, which may outlive the component.
  for (QLineEdit* box : d_->boxes) delete box;
}

QLineEdit* TPathInputBox::Box(std::size_t i) {
  if (d_->boxes[i]) return d_->boxes[i];
  // An edit box loads the system's fonts when it is made: boxes are made when their screen first
  // comes up, so that none of it delays the menu's first picture unless a box is on it.
  const RPathInput& e = d_->elements[i];
  auto* box = new QLineEdit(&d_->window);
  box->setFrame(false);
  box->setToolTip(d_->paths.Decode(e.hint));
  // The element's numbers are its left, top, right and bottom; the text fills the height.
  QFont font = box->font();
  const int height = ElementSpan(e.vy, e.vh);
  font.setPixelSize(std::max(1, height - 1));
  box->setFont(font);
  box->setGeometry(e.vx, e.vy, ElementSpan(e.vx, e.vw), height);
  box->setText(d_->startTexts[i]);
  AddChildWindow(box, e.screen);
  d_->boxes[i] = box;
  return box;
}

void TPathInputBox::ScreenChanged(int currentScreen) {
  for (std::size_t i = 0; i < d_->elements.size(); ++i)
    if (d_->elements[i].screen == currentScreen) Box(i);
  TWindowedScreenComponent::ScreenChanged(currentScreen);
}

QString TPathInputBox::CurrentPath() const {
  const int current = PreviousScreen();
  for (std::size_t i = 0; i < d_->elements.size(); ++i) {
    if (d_->elements[i].screen != current) continue;
    const QString text = d_->boxes[i] ? d_->boxes[i]->text() : d_->startTexts[i];
    const QString folder =
        InstallFolderPath(text, QDir::homePath(), QStringFromNative(d_->paths.DriveRoot));
    if (folder.isEmpty()) return {};
    // The folders that exist are found as the menu finds files, without regard to case (a
    // description's pathdef is read lower-cased); the rest keeps the case it is written in.
    QString found = NativePathIgnoringCase(folder);
    if (!found.endsWith(QLatin1Char('/'))) found += QLatin1Char('/');
    return found;
  }
  return {};
}

}  // namespace discmenu
