#include "app/HelpViewer.h"

#include "menu/HelpWindowLink.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace discmenu {

std::unique_ptr<QWidget> CreateHelpViewer(const QString& page) {
  auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
  window->setWindowTitle(HelpWindowTitle());
  auto* layout = new QVBoxLayout(window.get());
  auto* label = new QLabel(QStringLiteral("Страница: ") + page, window.get());
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  // A long page name must not make the window wider than the size it was asked to take.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(label);
  QSize size(480, 120);
  const QStringList wanted =
      qEnvironmentVariable(kHelpSizeVariable).split(QLatin1Char('x'));
  if (wanted.size() == 2 && wanted[0].toInt() > 0 && wanted[1].toInt() > 0)
    size = QSize(wanted[0].toInt(), wanted[1].toInt());
  window->resize(size);
  // In the help window Esc ends the program.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window.get());
  QObject::connect(escape, &QShortcut::activated, qApp, &QCoreApplication::quit);
  return window;
}

}  // namespace discmenu
