#include "main_form_fixture.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <cctype>
#include <cstdlib>

#include "core/description/DescriptionReader.h"
#include "dialogs/ShrinkAnimation.h"
#include "dialogs/Transitions.h"
#include "platform/Busy.h"

namespace discmenu::testing_support {

// ---------------------------------------------------------------------------------------------
// MenuDisc

QRgb MenuDisc::NextColour() {
  // Distinct colours that survive a 24-bit BMP unchanged, kept without their alpha byte as the
  // pixel readers report them.
  const int i = ++colours_;
  return qRgb(15 + (i % 12) * 20, 15 + ((i / 12) % 12) * 20, 90 + (i % 5) * 30) & 0xFFFFFF;
}

std::string MenuDisc::Picture(QSize size, QRgb colour) {
  // Plain names: a file name must not hold a key or head word of the description.
  const std::string name = "p" + std::to_string(++files_) + ".bmp";
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(colour));
  EXPECT_TRUE(image.save(QString::fromStdString(folder_ + "/" + name), "BMP")) << name;
  return name;
}

std::string MenuDisc::Frame(QRect rect) const {
  return "vx=" + std::to_string(rect.x()) + ";vy=" + std::to_string(rect.y());
}

Looks MenuDisc::Button(int screen, QRect rect, const std::string& go, const std::string& wav,
                       const std::string& hint) {
  Looks looks;
  looks.rect = rect;
  std::string files;
  for (int i = 0; i < 3; ++i) {
    looks.fn[i] = NextColour();
    files += ";fn" + std::to_string(i + 1) + "=" + Picture(rect.size(), looks.fn[i]);
  }
  elementLines_.push_back(std::to_string(screen) + " button " + Frame(rect) + files + ";go=" + go +
                          ";hint=" + hint + ";wav=" + wav);
  return looks;
}

Looks MenuDisc::ButtonWithoutFirstPicture(int screen, QRect rect, const std::string& go,
                                          const std::string& hint) {
  Looks looks;
  looks.rect = rect;
  looks.fn[1] = NextColour();
  looks.fn[2] = NextColour();
  const std::string fn2 = Picture(rect.size(), looks.fn[1]);
  const std::string fn3 = Picture(rect.size(), looks.fn[2]);
  elementLines_.push_back(std::to_string(screen) + " button " + Frame(rect) +
                          ";fn1=absent.bmp;fn2=" + fn2 + ";fn3=" + fn3 + ";go=" + go +
                          ";hint=" + hint + ";wav=no");
  return looks;
}

Looks MenuDisc::Single(int screen, QRect rect, bool on, const std::string& goup,
                       const std::string& godown, bool store, const std::string& wav) {
  Looks looks;
  looks.rect = rect;
  std::string files;
  for (int i = 0; i < 4; ++i) {
    looks.fn[i] = NextColour();
    files += ";fn" + std::to_string(i + 1) + "=" + Picture(rect.size(), looks.fn[i]);
  }
  elementLines_.push_back(std::to_string(screen) + " switchone " + Frame(rect) + files +
                          ";state=" + (on ? "on" : "off") + ";store=" + (store ? "on" : "off") +
                          ";goup=" + goup + ";godown=" + godown + ";hint=;wav=" + wav);
  return looks;
}

Looks MenuDisc::Group(int screen, QRect rect, bool on, int group, const std::string& go,
                      bool store) {
  Looks looks;
  looks.rect = rect;
  std::string files;
  for (int i = 0; i < 4; ++i) {
    looks.fn[i] = NextColour();
    files += ";fn" + std::to_string(i + 1) + "=" + Picture(rect.size(), looks.fn[i]);
  }
  elementLines_.push_back(std::to_string(screen) + " switchgrp " + Frame(rect) + files +
                          ";state=" + (on ? "on" : "off") + ";store=" + (store ? "on" : "off") +
                          ";group=" + std::to_string(group) + ";go=" + go + ";hint=;wav=no");
  return looks;
}

QRgb MenuDisc::Screen(int screen, QSize size) {
  const QRgb colour = NextColour();
  screenLines_.push_back(std::to_string(screen) + " _screen=" + Picture(size, colour));
  return colour;
}

void MenuDisc::ScreenWithoutPicture(int screen) {
  screenLines_.push_back(std::to_string(screen) + " _screen=absent.bmp");
}

void MenuDisc::Write(const std::string& title) const {
  std::string text = "title=" + title;
  for (const std::string& line : elementLines_) text += "\r\n" + line;
  for (const std::string& line : screenLines_) text += "\r\n" + line;
  text += "\r\n";
  const std::string encoded = EncodeDescription(text);
  QFile file(QString::fromStdString(folder_ + "/Struct.cfs"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(encoded.data(), qint64(encoded.size())), qint64(encoded.size()));
}

// ---------------------------------------------------------------------------------------------
// PaintCounter

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) ++count;
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// MainFormTest

void MainFormTest::SetUp() {
  root_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(root_->isValid());
  const std::string root = root_->path().toStdString();
  for (const char* sub : {"/registry", "/tmp", "/drive"})
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + sub)));
  registryDir_ = root + "/registry";

  // Each test gets its own settings store, temporary folder (which holds the single-instance
  // lock) and drive root; the old values come back afterwards.
  for (const auto& [name, value] :
       {std::pair{"DISCMENU_REGISTRY_DIR", registryDir_}, std::pair{"TMPDIR", root + "/tmp"},
        std::pair{"DISCMENU_DRIVE_ROOT", root + "/drive"}}) {
    const char* old = std::getenv(name);
    savedEnvironment_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }

  // No opening transition: the window shows its plain picture at once; the closing outline
  // reaches its end at its first frame.
  SetTransitionFailureMode(TransitionFailureMode::Missing);
  SetShrinkClock([] { return qint64(1) << 40; });
  NewDisc();
}

void MainFormTest::NewDisc() {
  if (form_) form_->removeEventFilter(&paints_);
  form_.reset();
  discFolder_ = root_->path().toStdString() + "/disc" + std::to_string(++discs_);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(discFolder_)));
  disc_ = std::make_unique<MenuDisc>(discFolder_);
  // The single-instance guard counts a second start under one title in this process as another
  // copy, so every disc gets a title of its own. It must hold no word the description reads.
  static int titles = 0;
  title_ = "mft" + std::to_string(::getpid()) + "n" + std::to_string(++titles);
}

std::string MainFormTest::StoredTitle() const {
  std::string title = title_;
  title[0] = char(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

void MainFormTest::TearDown() {
  if (form_) form_->removeEventFilter(&paints_);
  form_.reset();
  Settle(10);
  for (const auto& [name, value] : savedEnvironment_) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  SetTransitionFailureMode(TransitionFailureMode::Environment);
  SetShrinkClock({});
  UnloadImagingLibrary();
  Busy = false;
  root_.reset();
}

TStartup MainFormTest::RunDiscStartup() {
  disc_->Write(title_);
  const std::string program = discFolder_ + "/discmenu";
  return RunStartup(program.c_str(), {}, registryDir_);
}

TMainForm& MainFormTest::Start(const TComponentFactories& factories) {
  TStartup startup = RunDiscStartup();
  EXPECT_EQ(startup.outcome, TStartup::Outcome::Menu) << "start-up ended the program";
  if (!startup.Menu) throw std::runtime_error("start-up gave no menu");
  form_ = std::make_unique<TMainForm>(std::move(startup.Menu), MenuFactories(factories));
  form_->installEventFilter(&paints_);
  form_->ShowMainWindow();
  EXPECT_TRUE(form_->isVisible());
  // The first paint may have happened while the window was being shown.
  QElapsedTimer waited;
  waited.start();
  while (form_->LastPaintedRegion().isEmpty() && waited.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(form_->LastPaintedRegion().isEmpty()) << "the window was never painted";
  Settle(60);
  return *form_;
}

void MainFormTest::Settle(int milliseconds) {
  QElapsedTimer waited;
  waited.start();
  do {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (waited.elapsed() < milliseconds);
}

bool MainFormTest::WaitForPaint() {
  const int before = paints_.count;
  QElapsedTimer waited;
  waited.start();
  while (paints_.count == before && waited.elapsed() < 2000) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const bool painted = paints_.count != before;
  // Updates asked for together may arrive in more than one paint.
  Settle(20);
  return painted;
}

QRgb MainFormTest::WindowPixel(QPoint point) {
  // On the offscreen platform a window grab reads the window's backing store: the pixels the
  // last paints left there, pictures drawn straight onto the window included.
  QScreen* screen = form_->screen() ? form_->screen() : QGuiApplication::primaryScreen();
  const QImage image = screen->grabWindow(form_->winId()).toImage();
  EXPECT_TRUE(image.rect().contains(point))
      << "window grab " << image.width() << "x" << image.height();
  if (!image.rect().contains(point)) return 0;
  return image.pixel(point) & 0xFFFFFF;
}

QRgb MainFormTest::RepaintPixel(QPoint point) {
  // grab() runs the paint handler over the whole window; let pending paints run first so that
  // it does not take their direct draws.
  Settle(10);
  return form_->grab().toImage().pixel(point) & 0xFFFFFF;
}

QRgb MainFormTest::ScreenPixel(QPoint point) {
  return form_->ScreenPicture().toImage().pixel(point) & 0xFFFFFF;
}

void MainFormTest::MoveTo(QPoint point, Qt::KeyboardModifiers) {
  form_->FormMouseMove(point.x(), point.y());
}

void MainFormTest::Press(QPoint point, Qt::KeyboardModifiers shift) {
  form_->FormMouseDown(Qt::LeftButton, shift, point.x(), point.y());
}

void MainFormTest::Release(QPoint point, Qt::KeyboardModifiers) {
  form_->FormMouseUp(point.x(), point.y());
}

void MainFormTest::Click(QPoint point, Qt::KeyboardModifiers shift) {
  MoveTo(point, shift);
  Press(point, shift);
  Release(point, shift);
}

void MainFormTest::SendMouse(QEvent::Type type, QPoint point, Qt::MouseButton button,
                             Qt::KeyboardModifiers shift) {
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
  QMouseEvent event(type, QPointF(point), QPointF(form_->mapToGlobal(point)),
                    type == QEvent::MouseMove ? Qt::NoButton : button, held, shift);
  QCoreApplication::sendEvent(form_.get(), &event);
}

void MainFormTest::Leave() { form_->FormMouseMove(-1, -1); }

void MainFormTest::Command(const std::string& command) {
  form_->RunCommand(command, "no", ClickSound::Silent, ElementKind::Button, 0);
}

}  // namespace discmenu::testing_support
