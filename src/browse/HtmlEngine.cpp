#include "browse/HtmlEngine.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPluginLoader>

#include "core/browse/EngineSwitches.h"
#include "core/platform/Paths.h"

// Qt's own hand-over of the context that every OpenGL context of the process shares with (the
// application object creates it at start when asked to; the HTML engine needs it).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace discmenu {

namespace {

// The engine draws with OpenGL contexts that share with one global context. Asking the
// application object for it at start would bring up OpenGL (tens of milliseconds and megabytes)
// before the menu's first picture; it is made here instead, before the engine is loaded.
void ProvideSharedOpenGLContext() {
  if (qt_gl_global_share_context()) return;
  {
    // Contexts made from now on share with it. Qt warns that the attribute comes late; here that
    // is the point, so the warning is kept off the console.
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous);
  }
  auto* context = new QOpenGLContext(qApp);
  if (!context->create()) {
    delete context;
    return;
  }
  qt_gl_set_global_share_context(context);
}

}  // namespace

QString HtmlModulePath() {
  // Beside the program in the build tree, under lib/discmenu/ once installed; found from the
  // program's real file, not from the link on a disc. The module's name is set where it is
  // built (src/browse/CMakeLists.txt).
  return LoadableModulePath(QStringLiteral("discmenu-html.so"));
}

TEngineArguments::TEngineArguments(const char* program) {
  const std::optional<QString> userFlags =
      qEnvironmentVariableIsSet(kEngineFlagsVariable)
          ? std::optional<QString>(qEnvironmentVariable(kEngineFlagsVariable))
          : std::nullopt;
  const TEngineSwitches switches = EngineSwitches(
      ::geteuid() == 0, qEnvironmentVariableIsSet(kEngineSandboxVariable), userFlags);
  if (switches.flagsVariable) qputenv(kEngineFlagsVariable, switches.flagsVariable->toLocal8Bit());
  strings_.emplace_back(program ? program : "discmenu");
  for (const QString& argument : switches.arguments) strings_.push_back(argument.toLocal8Bit());
  for (QByteArray& text : strings_) pointers_.push_back(text.data());
  count_ = static_cast<int>(strings_.size());
  pointers_.push_back(nullptr);
}

HtmlEngine* LoadHtmlEngine() {
  // The module stays loaded to the end: the views it makes live until the application object
  // goes away.
  static HtmlEngine* const engine = [] {
    // The engine reports its OpenGL set-up on every start; that is for its own developers.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    ProvideSharedOpenGLContext();
    QPluginLoader loader(HtmlModulePath());
    return qobject_cast<HtmlEngine*>(loader.instance());
  }();
  return engine;
}

}  // namespace discmenu
