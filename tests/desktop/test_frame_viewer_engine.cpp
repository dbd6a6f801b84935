// The HTML viewer with its real engine, on an X server of the test's own (Xvfb): the charset of
// old pages, frames and links, the history through frames, the search, backgrounds, and that
// nothing is fetched from the network.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/FrameViewer.h"
#include "browse/HtmlEngine.h"

namespace discmenu {
namespace {

constexpr int kWaitMs = 30000;  // the engine's first start under a loaded machine is slow

std::string FindProgram(const char* name) {
  const std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  std::size_t i = 0;
  while (i <= dirs.size()) {
    std::size_t j = dirs.find(':', i);
    if (j == std::string::npos) j = dirs.size();
    const std::string candidate = dirs.substr(i, j - i) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    i = j + 1;
  }
  return {};
}

// An Xvfb of the suite's own, on a display number that it reports itself (-displayfd).
class XServer {
 public:
  bool Start() {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) return false;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      // The server ends with the suite, also when the suite is killed for running too long.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::dup2(fds[1], 9);
      const int devNull = ::open("/dev/null", O_RDWR);
      ::dup2(devNull, 1);
      ::dup2(devNull, 2);
      ::execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", "9", "-screen", "0", "1024x768x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && number.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1) break;
      number.push_back(c);
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return false;
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A TCP port on the loopback that nobody serves: a connection to it shows a fetch.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 8) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd_); }
  int Port() const { return port_; }
  bool Connected() {
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return false;
    ::close(client);
    return true;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::unique_ptr<XServer> server;
std::unique_ptr<QApplication> application;

template <class Condition>
bool WaitUntil(Condition condition, int timeoutMs = kWaitMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

class FrameViewerEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<XServer>();
    if (!server->Start()) return;
    ::setenv("DISPLAY", server->Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine takes its switches (no sandbox as root among them) from the application's
    // arguments, as in the program.
    static TEngineArguments arguments("desktop_tests");
    application = std::make_unique<QApplication>(arguments.Count(), arguments.Values());
  }

  static void TearDownTestSuite() {
    application.reset();
    server.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(application) << "prerequisite missing: Xvfb (scripts/setup.sh installs it)";
    ASSERT_TRUE(dir_.isValid());
    viewer_ = std::make_unique<TFrameViewer>();
    viewer_->resize(600, 400);
    QObject::connect(viewer_.get(), &TFrameViewer::PageShown,
                     [this](const QString& file) { shown_.append(file); });
  }

  void TearDown() override { viewer_.reset(); }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // Loads a page, brings the engine up and waits until the engine shows it.
  void Open(const QString& path) {
    viewer_->LoadFromFile(path);
    viewer_->show();
    TFrameViewer::AllowEngine();
    WaitShown(path);
  }

  void WaitShown(const QString& path) {
    ASSERT_TRUE(WaitUntil([&] { return viewer_->EngineShowsCurrent(); }))
        << "the engine did not show " << path.toStdString();
    ASSERT_FALSE(shown_.isEmpty());
    EXPECT_EQ(shown_.last(), path);
  }

  // The engine's view: inside the viewer, or in the window of its own that stands over a viewer
  // in a plain raster window.
  QWidget* EngineView() const {
    if (QWidget* inside = viewer_->findChild<QWidget*>()) return inside;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowRole() == QLatin1String("discmenu-page") && top->isVisible())
        return top->findChild<QWidget*>();
    }
    return nullptr;
  }

  // A click at a point of the viewer, as the pointer makes it.
  void Click(QPoint at) {
    QWidget* view = EngineView();
    ASSERT_NE(view, nullptr);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    const QPointF global = viewer_->mapToGlobal(QPointF(at));
    const QPointF local = target->mapFromGlobal(global);
    for (QEvent::Type type :
         {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      const Qt::MouseButtons buttons =
          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &event);
    }
  }

  QTemporaryDir dir_;
  std::unique_ptr<TFrameViewer> viewer_;
  QStringList shown_;
};

// A link that fills the top-left corner of its document, where Click(kLinkPoint) finds it.
QByteArray LinkPage(const QByteArray& body, const QByteArray& href, const QByteArray& target = {}) {
  return "<html><body style='margin:0'><a href='" + href + "'" +
         (target.isEmpty() ? QByteArray() : " target='" + target + "'") +
         " style='position:absolute;left:0;top:0;width:100px;height:60px;display:block'>link</a>"
         "<p style='margin-top:80px'>" +
         body + "</p></body></html>";
}
const QPoint kLinkPoint(30, 20);

TEST_F(FrameViewerEngineTest, PageWithoutCharsetIsReadAsWindows1251) {
  // "Заголовок" and "Привет, мир" in windows-1251, no charset declared anywhere.
  const QByteArray title = "\xc7\xe0\xe3\xee\xeb\xee\xe2\xee\xea";
  const QByteArray text = "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0";
  const QString page = Write(
      "ru.htm", "<html><head><title>" + title + "</title></head><body>" + text + "</body></html>");
  Open(page);
  EXPECT_TRUE(viewer_->ActiveViewer()->FindText(QString::fromUtf8("Привет, мир"), true));
  EXPECT_EQ(viewer_->Titles(), QStringList{QString::fromUtf8("Заголовок")});
}

TEST_F(FrameViewerEngineTest, LinkIntoAnotherFrameAndStepsThroughIt) {
  Write("menu.htm", LinkPage("MenuPage", "second.htm", "main"));
  Write("first.htm", "<html><body>FirstPage</body></html>");
  Write("second.htm", "<html><body>SecondPage</body></html>");
  const QString top = Write("top.htm",
                            "<html><frameset cols='150,*'><frame name='menu' src='menu.htm'>"
                            "<frame name='Main' src='first.htm'></frameset></html>");
  QStringList clicks;
  viewer_->OnHotSpotTargetClick = [&](TFrameViewer&, const QString& target, const QString& link,
                                      bool& handled) {
    clicks.append(target + "|" + link);
    EXPECT_FALSE(handled);
  };
  int changes = 0;
  viewer_->OnHistoryChange = [&](TFrameViewer&) { ++changes; };
  Open(top);
  ASSERT_NE(viewer_->ViewerOfFrame("main"), nullptr);
  EXPECT_EQ(viewer_->ViewerOfFrame("MAIN")->FrameName(), "Main");
  EXPECT_EQ(viewer_->ViewerOfFrame("nowhere"), nullptr);

  changes = 0;
  Click(kLinkPoint);
  ASSERT_TRUE(WaitUntil([&] { return viewer_->History().size() == 2; }));
  EXPECT_EQ(clicks, QStringList{"main|second.htm"});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(viewer_->History(), (QStringList{top, top}));
  EXPECT_EQ(viewer_->ActiveViewer()->FrameName(), "menu");  // the frame clicked
  WaitShown(top);
  // A frame's search keeps to its own document: the page the link opened shows in "Main".
  EXPECT_TRUE(viewer_->ViewerOfFrame("main")->FindText("SecondPage", true));
  EXPECT_FALSE(viewer_->ViewerOfFrame("main")->FindText("FirstPage", true));

  viewer_->GoBack();
  EXPECT_EQ(viewer_->HistoryIndex(), 1);
  EXPECT_TRUE(viewer_->FwdButtonEnabled());
  WaitShown(top);
  EXPECT_TRUE(viewer_->ViewerOfFrame("main")->FindText("FirstPage", true));
  EXPECT_FALSE(viewer_->ViewerOfFrame("main")->FindText("SecondPage", true));

  viewer_->GoFwd();
  WaitShown(top);
  EXPECT_TRUE(viewer_->ViewerOfFrame("main")->FindText("SecondPage", true));
  EXPECT_EQ(changes, 3);
}

TEST_F(FrameViewerEngineTest, LinkTheHandlerTakesIsNotFollowed) {
  Write("next.htm", "<html><body>NextPage</body></html>");
  const QString page = Write("page.htm", LinkPage("ThisPage", "next.htm"));
  QStringList clicks;
  viewer_->OnHotSpotTargetClick = [&](TFrameViewer&, const QString& target, const QString& link,
                                      bool& handled) {
    clicks.append(target + "|" + link);
    handled = true;
  };
  Open(page);
  Click(kLinkPoint);
  ASSERT_TRUE(WaitUntil([&] { return !clicks.isEmpty(); }));
  EXPECT_EQ(clicks, QStringList{"|next.htm"});
  EXPECT_EQ(viewer_->History(), QStringList{page});
  EXPECT_TRUE(viewer_->EngineShowsCurrent());
  EXPECT_TRUE(viewer_->ActiveViewer()->FindText("ThisPage", true));
}

TEST_F(FrameViewerEngineTest, WebLinksReachTheHandlerAndNothingIsFetched) {
  Listener listener;
  ASSERT_NE(listener.Port(), 0);
  const QByteArray web = "http://127.0.0.1:" + QByteArray::number(listener.Port()) + "/";
  const QString page =
      Write("page.htm", LinkPage("<img src='" + web + "picture.gif'>ThisPage", web + "index.htm"));
  QStringList clicks;
  viewer_->OnHotSpotTargetClick = [&](TFrameViewer&, const QString&, const QString& link, bool&) {
    clicks.append(link);
  };
  QStringList covered;
  viewer_->OnHotSpotTargetCovered = [&](TFrameViewer&, const QString&, const QString& link) {
    covered.append(link);
  };
  Open(page);
  Click(kLinkPoint);
  // Left unhandled, the viewer still does not go to the web.
  ASSERT_TRUE(WaitUntil([&] { return !clicks.isEmpty(); }));
  EXPECT_EQ(clicks, QStringList{QString::fromUtf8(web + "index.htm")});
  EXPECT_EQ(covered.value(0), QString::fromUtf8(web + "index.htm"));
  EXPECT_EQ(viewer_->History(), QStringList{page});
  // The picture of the page was asked for before the page counted as shown.
  EXPECT_FALSE(listener.Connected());
}

TEST_F(FrameViewerEngineTest, FindGoesForwardWithoutWrappingAround) {
  const QString page =
      Write("find.htm", "<html><body><p>apple one</p><p>Apple two</p><p>pear</p></body></html>");
  Open(page);
  THTMLViewer* document = viewer_->ActiveViewer();
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->FindText("apple", false));
  EXPECT_TRUE(document->FindText("apple", false));
  EXPECT_FALSE(document->FindText("apple", false));  // past the last match
  EXPECT_TRUE(document->FindText("apple", false));   // from the top again
  EXPECT_TRUE(document->FindText("Apple", true));
  EXPECT_FALSE(document->FindText("Apple", true));
  EXPECT_FALSE(document->FindText("plum", false));
}

TEST_F(FrameViewerEngineTest, BackgroundOfThePage) {
  const QString coloured = Write("blue.htm", "<html><body bgcolor='#336699'>Blue</body></html>");
  const QString plain = Write("plain.htm", "<html><body>Plain</body></html>");
  Open(coloured);
  EXPECT_EQ(viewer_->ActiveViewer()->DocumentBackground(), QColor(0x33, 0x66, 0x99));
  viewer_->LoadFromFile(plain);
  WaitShown(plain);
  EXPECT_EQ(viewer_->ActiveViewer()->DocumentBackground(), QColor(Qt::white));
}

TEST_F(FrameViewerEngineTest, MissingFileLeavesThePageOnView) {
  const QString page = Write("page.htm", "<html><body>ThisPage</body></html>");
  Open(page);
  EXPECT_THROW(viewer_->LoadFromFile(dir_.filePath("missing.htm")), ELoadError);
  EXPECT_EQ(viewer_->CurrentFile(), page);
  EXPECT_TRUE(viewer_->EngineShowsCurrent());
  EXPECT_TRUE(viewer_->ActiveViewer()->FindText("ThisPage", true));
}

TEST_F(FrameViewerEngineTest, AViewerOutOfViewLetsItsPageGoAndShowsTheSameEntryWhenBack) {
  Write("second.htm", "<html><body>SecondPage</body></html>");
  const QString first = Write("first.htm", LinkPage("FirstPage", "second.htm"));
  Open(first);
  viewer_->LoadFromFile(dir_.filePath("second.htm"));
  WaitShown(dir_.filePath("second.htm"));
  const QStringList history = viewer_->History();

  // The screen is left: a moment later the engine page is gone.
  viewer_->hide();
  ASSERT_TRUE(WaitUntil([&] { return !viewer_->EngineShowsCurrent(); }));

  // Back on view: the entry it was on comes back, history and all.
  viewer_->show();
  WaitShown(dir_.filePath("second.htm"));
  EXPECT_EQ(viewer_->History(), history);
  EXPECT_EQ(viewer_->CurrentFile(), dir_.filePath("second.htm"));
  EXPECT_TRUE(viewer_->ActiveViewer()->FindText("SecondPage", true));
  viewer_->GoBack();
  WaitShown(first);
  EXPECT_TRUE(viewer_->ActiveViewer()->FindText("FirstPage", true));
}

}  // namespace
}  // namespace discmenu
