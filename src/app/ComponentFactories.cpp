// Which component the menu builds for each kind of element, and how each is wired to the window,
// the dispatcher and the others: the one place that knows every component.
#include "browse/FindTxtHtml.h"
#include "browse/FrameViewer.h"
#include "browse/HtmlFrame.h"
#include "browse/LinkHandler.h"
#include "core/platform/TextCodec.h"
#include "dialogs/CoolDialog.h"
#include "media/TSound.h"
#include "menu/MainForm.h"

namespace discmenu {

namespace {

// The frames as the main window shows them.
class TFrameHost : public THtmlFrameHost {
 public:
  explicit TFrameHost(TMainForm& window) : window_(window) {}
  QWidget& Window() override { return window_; }
  int CurrentScreen() const override { return window_.Screens().CurrentScreen; }
  bool ScreenActivation() const override { return window_.Navigator().ScreenActivation(); }
  TDynamicSwthOneArray& SingleSwitches() override {
    return window_.Screens().SingleSwitches(window_.Screens().CurrentScreen);
  }
  TDynamicSwthGrpArray& GroupSwitches() override {
    return window_.Screens().GroupSwitches(window_.Screens().CurrentScreen);
  }
  void PressWithShift(int x, int y) override {
    window_.FormMouseDown(Qt::LeftButton, Qt::ShiftModifier, x, y);
  }
  void ReportPointer() override { window_.FormMouseMove(-1, -1); }

 private:
  TMainForm& window_;
};

// The links as the menu's parts act on them. The path boxes and the archive browser join as
// they come.
class TMenuLinkHost : public TLinkHost {
 public:
  TMenuLinkHost(TMainForm& window, THtmlFrame& frame) : window_(window), frame_(frame) {}
  void RunLinkCommand(const std::string& command) override {
    window_.Dispatcher().RunCommand(command, {}, ClickSound::Silent, ElementKind::Button,
                                    static_cast<std::size_t>(-1));
  }
  TPlayerCommands* Player() override { return window_.Dispatcher().Player(); }
  std::optional<QString> CurrentPath() override { return std::nullopt; }
  bool InArchiveView() override { return frame_.InArchiveView(); }
  bool HasArchiveBrowser() override { return false; }
  void ShowPage(const QString& file) override { frame_.ShowPage(file); }
  QWidget* DialogOwner() override { return frame_.CurrentViewerOrNull(); }

 private:
  TMainForm& window_;
  THtmlFrame& frame_;
};

// The frames with what they are wired to; they live and die together.
class THtmlFramesComponent : public TScreenComponent, public THtmlCommands {
 public:
  explicit THtmlFramesComponent(const TComponentContext& context)
      : window_(context.window),
        host_(context.window),
        frame_(context.elements.Html, context.paths, host_),
        linkHost_(context.window, frame_),
        links_(context.paths, linkHost_) {
    frame_.SetLinkHandler(&links_);
    context.dispatcher.SetHtmlFrames(this);
    TMainForm& window = context.window;
    // A double click on the background of a screen whose viewer is on view opens the standard
    // window.
    QObject::connect(&window, &TMainForm::BackgroundDoubleClicked, &frame_, [this, &window] {
      const TFrameViewer* viewer = frame_.CurrentScreenViewer();
      if (viewer && viewer->isVisible()) window.EnterStandardWindow();
    });
  }
  ~THtmlFramesComponent() override { frame_.SetLinkHandler(nullptr); }

  void ScreenChanged(int currentScreen) override { frame_.ScreenChanged(currentScreen); }
  void HideScreenControls(bool hide) override { frame_.HideScreenControls(hide); }
  void FirstPaintDone() override { frame_.FirstPaintDone(); }
  THtmlFrame& Frame() { return frame_; }

  // Frame commands.
  void ShowHtml(int frame, const std::string& page) override { frame_.ShowHtml(frame, page); }
  void ShowElement(int frame, const std::string& page) override {
    frame_.ShowElement(frame, page);
  }
  void HistoryBack() override { frame_.HistoryBack(); }
  void HistoryForward() override { frame_.HistoryForward(); }
  void Unarc() override {
    if (!frame_.InArchiveView()) {
      window_.ShowDialog(1, QStringLiteral("Выберите файл для распаковки."));
      return;
    }
    // The archive browser unpacks into the install path box's folder once it exists.
  }

 private:
  TMainForm& window_;
  TFrameHost host_;
  THtmlFrame frame_;
  TMenuLinkHost linkHost_;
  TLinkHandler links_;
};

THtmlFrame* HtmlFramesOf(const TComponentSet& components) {
  auto* holder =
      dynamic_cast<THtmlFramesComponent*>(components.Get(ComponentKind::HtmlFrames));
  return holder ? &holder->Frame() : nullptr;
}

}  // namespace

TComponentFactories DefaultComponentFactories() {
  TComponentFactories factories;
  factories[static_cast<std::size_t>(ComponentKind::HtmlFrames)] =
      [](const TComponentContext& context) -> std::unique_ptr<TScreenComponent> {
    if (context.elements.Html.empty()) return nullptr;
    return std::make_unique<THtmlFramesComponent>(context);
  };
  factories[static_cast<std::size_t>(ComponentKind::TextSearch)] =
      [](const TComponentContext& context) -> std::unique_ptr<TScreenComponent> {
    if (context.elements.FindTxt.empty()) return nullptr;
    TMainForm& window = context.window;
    TCommandDispatcher& dispatcher = context.dispatcher;
    auto search = std::make_unique<TFindTxtHtml>(
        window, context.elements.FindTxt, context.paths,
        [&window] { return HtmlFramesOf(window.Components()); },
        [&dispatcher] { return dispatcher.CaseSensitiveSearch(); },
        [&window](const QString& message) { window.ShowDialog(1, message); },
        context.reportPointer, window.Screens().CurrentScreen);
    dispatcher.SetTextSearch(search.get());
    return search;
  };
  // The music player always exists, with a clip panel for each clip element.
  factories[static_cast<std::size_t>(ComponentKind::Player)] = [](const TComponentContext& context) {
    auto sound = std::make_unique<TSound>(context.window, context.elements.Clip, context.paths,
                                          context.soundHost, context.reportPointer);
    context.dispatcher.SetPlayer(sound.get());
    return std::make_unique<TPlayerComponent>(std::move(sound));
  };
  return factories;
}

}  // namespace discmenu
