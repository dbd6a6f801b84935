#include "browse/HtmlEngine.h"

#include "core/platform/Paths.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPluginLoader>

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

HtmlEngine* LoadHtmlEngine() {
  // The module stays loaded to the end: the views it makes live until the application object
  // goes away.
  static HtmlEngine* const engine = [] {
    // Chromium will not start its sandbox as root; the variable is read when the engine starts.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Every viewer (one per screen with a frame, the help window) would otherwise get a renderer
    // process of its own, tens of megabytes each; the pages are the disc's own, so they all share
    // one. Read when the engine starts; flags the user gave are kept.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--renderer-process-limit")) {
      flags += flags.isEmpty() ? "" : " ";
      qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + "--renderer-process-limit=1");
    }
    // The engine reports its OpenGL set-up on every start; that is for its own developers.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    ProvideSharedOpenGLContext();
    QPluginLoader loader(HtmlModulePath());
    return qobject_cast<HtmlEngine*>(loader.instance());
  }();
  return engine;
}

}  // namespace discmenu
