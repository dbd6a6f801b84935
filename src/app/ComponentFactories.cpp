// Which component the menu builds for each kind of element, and how each is wired to the window,
// the dispatcher and the others: the one place that knows every component.
#include "app/ComponentFactories.h"

#include "browse/ArchiveBrowser.h"
#include "browse/FindTxtHtml.h"
#include "browse/FrameViewer.h"
#include "browse/HtmlFrame.h"
#include "browse/LinkHandler.h"
#include "core/platform/TextCodec.h"
#include "core/settings/OptionsRules.h"
#include "dialogs/CoolDialog.h"
#include "dialogs/FormOptions.h"
#include "dialogs/Transitions.h"
#include "media/SlideImage.h"
#include "media/TSound.h"
#include "menu/TextMsg.h"
#include "setup/Games.h"
#include "setup/NavFont.h"
#include "setup/PathInputBox.h"

namespace discmenu {

namespace {

// What the menu sets up on the user's system: the font installer and the games.
class TSetupComponent : public TScreenComponent {
 public:
  explicit TSetupComponent(const TComponentContext& context)
      : fonts_(context.paths),
        games_(context.paths, context.store, [&window = context.window](const QString& message) {
          window.ShowDialog(1, message);
        }) {
    context.dispatcher.SetFontInstaller(&fonts_);
    context.dispatcher.SetGames(&games_);
  }
  void ScreenChanged(int) override {}
  TNavFont& Fonts() { return fonts_; }

 private:
  TNavFont fonts_;
  TGames games_;
};

TPathInputBox* PathBoxesOf(const TComponentSet& components) {
  return dynamic_cast<TPathInputBox*>(components.Get(ComponentKind::PathBoxes));
}

// The install path of the current screen; nothing when the menu has no path boxes.
std::optional<QString> CurrentPathOf(const TComponentSet& components) {
  if (const TPathInputBox* boxes = PathBoxesOf(components)) return boxes->CurrentPath();
  return std::nullopt;
}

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

// The archive browser as the frames and the menu see it. The browser itself is made with the
// first listing (it cleans old listings when it is made) and lives as long as the frames.
class TFrameArchive : public TArchiveHost {
 public:
  TFrameArchive(TMainForm& window, THtmlFrame& frame, const TBasePaths& paths)
      : window_(window), frame_(frame), paths_(paths) {}

  TUnRar* Browser() const { return browser_.get(); }
  TUnRar& Ensure() {
    if (!browser_) browser_ = std::make_unique<TUnRar>(paths_, *this);
    return *browser_;
  }
  void Free() { browser_.reset(); }

  bool InArchiveView() override { return frame_.InArchiveView(); }
  void SetArchiveView(bool archiveView) override { frame_.SetArchiveView(archiveView); }
  void ShowPage(const QString& file) override { frame_.ShowPage(file); }
  std::optional<QString> CurrentPath() override { return CurrentPathOf(window_.Components()); }
  void ShowMessage(const QString& message) override { window_.ShowDialog(1, message); }
  QWidget* DialogOwner() override { return &window_; }

 private:
  TMainForm& window_;
  THtmlFrame& frame_;
  const TBasePaths& paths_;
  std::unique_ptr<TUnRar> browser_;
};

// The links as the menu's parts act on them.
class TMenuLinkHost : public TLinkHost {
 public:
  TMenuLinkHost(TMainForm& window, THtmlFrame& frame, TFrameArchive& archive)
      : window_(window), frame_(frame), archive_(archive) {}
  void RunLinkCommand(const std::string& command) override {
    window_.Dispatcher().RunCommand(command, {}, ClickSound::Silent, ElementKind::Button,
                                    static_cast<std::size_t>(-1));
  }
  TPlayerCommands* Player() override { return window_.Dispatcher().Player(); }
  std::optional<QString> CurrentPath() override { return CurrentPathOf(window_.Components()); }
  void ShowMessage(const QString& message) override { window_.ShowDialog(1, message); }
  bool InArchiveView() override { return frame_.InArchiveView(); }
  bool HasArchiveBrowser() override { return archive_.Browser() != nullptr; }
  void ExtractLinkedEntry(const QString&) override {
    if (TUnRar* browser = archive_.Browser()) browser->Extract(false, true);
  }
  void ListArchive(const QString& archive, const QString& origin) override {
    archive_.Ensure().ListArchive(archive, origin);
  }
  void ShowPage(const QString& file) override { frame_.ShowPage(file); }
  std::function<void(const QString&)> StatusBar() override {
    TStandardWindow& standard = window_.StandardWindow();
    if (!standard.HasStatusBar()) return {};
    return [&standard](const QString& text) { standard.ShowStatus(text); };
  }
  QWidget* DialogOwner() override { return frame_.CurrentViewerOrNull(); }

 private:
  TMainForm& window_;
  THtmlFrame& frame_;
  TFrameArchive& archive_;
};

// The frames as the standard window navigates them.
class TFrameNavigation : public TStandardWindowFrames {
 public:
  explicit TFrameNavigation(THtmlFrame& frame) : frame_(frame) {}
  std::optional<TNavigationHistory> CurrentHistory() override {
    const TFrameViewer* viewer = frame_.CurrentScreenViewer();
    if (!viewer) return std::nullopt;
    return TNavigationHistory{viewer->History(), viewer->Titles(), viewer->HistoryIndex(),
                              viewer->BackButtonEnabled(), viewer->FwdButtonEnabled()};
  }
  bool InArchiveView() override { return frame_.InArchiveView(); }
  void HistoryBack() override { frame_.HistoryBack(); }
  void HistoryForward() override { frame_.HistoryForward(); }
  void ShowHistoryEntry(int index) override { frame_.ShowHistoryEntry(index); }
  void FillClientArea() override { frame_.FillClientArea(); }
  void RestorePlacement() override { frame_.RestorePlacement(); }

 private:
  THtmlFrame& frame_;
};

// The frames with what they are wired to; they live and die together.
class THtmlFramesComponent : public TScreenComponent, public THtmlCommands {
 public:
  explicit THtmlFramesComponent(const TComponentContext& context)
      : window_(context.window),
        host_(context.window),
        frame_(context.elements.Html, context.paths, host_),
        archive_(context.window, frame_, context.paths),
        linkHost_(context.window, frame_, archive_),
        // The help viewer is the desktop's viewer for any HTML file: its pages' links start
        // nothing.
        links_(
            context.paths, linkHost_,
            context.window.Menu().CommandLineMode ? LinkPrograms::Never : LinkPrograms::MayStart),
        navigation_(frame_) {
    frame_.SetLinkHandler(&links_);
    // Every history change: the archive view follows the page, the font installer learns its
    // folder, and the standard window's buttons, menus and caption follow the history.
    frame_.AfterHistoryChange = [this, &window = context.window](TFrameViewer& viewer) {
      if (TUnRar* browser = archive_.Browser()) browser->UpdateArchiveView(viewer.CurrentFile());
      if (auto* setup =
              dynamic_cast<TSetupComponent*>(window.Components().Get(ComponentKind::Setup)))
        setup->Fonts().SetFontFolder(viewer.CurrentFile());
      window.StandardWindow().UpdateNavigation();
    };
    // A page's title comes after its history change: the menus and the caption take it then.
    frame_.AfterDocumentReport = [&window = context.window](TFrameViewer&) {
      window.StandardWindow().UpdateNavigation();
    };
    context.dispatcher.SetHtmlFrames(this);
    context.window.StandardWindow().SetFrames(&navigation_);
    TMainForm& window = context.window;
    // A double click on the background of a screen whose viewer is on view opens the standard
    // window.
    QObject::connect(&window, &TMainForm::BackgroundDoubleClicked, &frame_, [this, &window] {
      const TFrameViewer* viewer = frame_.CurrentScreenViewer();
      if (viewer && viewer->isVisible()) window.EnterStandardWindow();
    });
  }
  ~THtmlFramesComponent() override {
    window_.StandardWindow().SetFrames(nullptr);
    frame_.AfterHistoryChange = nullptr;
    frame_.AfterDocumentReport = nullptr;
    frame_.SetLinkHandler(nullptr);
    archive_.Free();
  }

  void ScreenChanged(int currentScreen) override { frame_.ScreenChanged(currentScreen); }
  void HideScreenControls(bool hide) override { frame_.HideScreenControls(hide); }
  void FirstPaintDone() override { frame_.FirstPaintDone(); }
  void WhenScreenShown(std::function<void()> shown) override {
    frame_.WhenScreenShown(std::move(shown));
  }
  THtmlFrame& Frame() { return frame_; }

  // Frame commands.
  void ShowHtml(int frame, const std::string& page) override { frame_.ShowHtml(frame, page); }
  void ShowElement(int frame, const std::string& page) override { frame_.ShowElement(frame, page); }
  void HistoryBack() override { frame_.HistoryBack(); }
  void HistoryForward() override { frame_.HistoryForward(); }
  void Unarc() override {
    if (!frame_.InArchiveView()) {
      window_.ShowDialog(1, QStringLiteral("Выберите файл для распаковки."));
      return;
    }
    if (TUnRar* browser = archive_.Browser()) browser->Extract(true, false);
  }
  // Dropped files.
  void ShowPage(const QString& nativeFile) override { frame_.ShowPage(nativeFile); }
  void ListArchive(const QString& nativeArchive) override {
    if (const TFrameViewer* viewer = frame_.CurrentScreenViewer())
      archive_.Ensure().ListArchive(nativeArchive, viewer->CurrentFile());
  }

 private:
  TMainForm& window_;
  TFrameHost host_;
  THtmlFrame frame_;
  TFrameArchive archive_;
  TMenuLinkHost linkHost_;
  TLinkHandler links_;
  TFrameNavigation navigation_;
};

THtmlFrame* HtmlFramesOf(const TComponentSet& components) {
  auto* holder = dynamic_cast<THtmlFramesComponent*>(components.Get(ComponentKind::HtmlFrames));
  return holder ? &holder->Frame() : nullptr;
}

}  // namespace

TComponentFactories DefaultComponentFactories() {
  TComponentFactories factories;
  factories[static_cast<std::size_t>(ComponentKind::Setup)] =
      [](const TComponentContext& context) -> std::unique_ptr<TScreenComponent> {
    return std::make_unique<TSetupComponent>(context);
  };
  factories[static_cast<std::size_t>(ComponentKind::PathBoxes)] =
      [](const TComponentContext& context) -> std::unique_ptr<TScreenComponent> {
    if (context.elements.PathInput.empty()) return nullptr;
    return std::make_unique<TPathInputBox>(
        context.window, context.elements.PathInput, context.paths, context.store, context.menuTitle,
        context.reportPointer, context.window.Screens().CurrentScreen);
  };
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
        [&window](const QString& message) { window.ShowDialog(1, message); }, context.reportPointer,
        window.Screens().CurrentScreen);
    dispatcher.SetTextSearch(search.get());
    return search;
  };
  factories[static_cast<std::size_t>(ComponentKind::SlideShow)] =
      [](const TComponentContext& context) -> std::unique_ptr<TScreenComponent> {
    if (context.elements.Image.empty()) return nullptr;
    TMainForm& window = context.window;
    auto slides = std::make_unique<TSlideImage>(
        window, context.elements.Image, context.paths, context.settings, context.reportPointer,
        window.Screens().CurrentScreen, [&window] { return window.TransitionPending; });
    context.dispatcher.SetSlideShow(slides.get());
    return slides;
  };
  factories[static_cast<std::size_t>(ComponentKind::Texts)] =
      [](const TComponentContext& context) -> std::unique_ptr<TScreenComponent> {
    if (context.elements.Text.empty()) return nullptr;
    TMainForm& window = context.window;
    return std::make_unique<TTextMsg>(context.elements.Text, context.settings, window.Screens(),
                                      context.pictures, context.screenBitmap,
                                      [&window] { window.FormPaint(); });
  };
  // The music player always exists, with a clip panel for each clip element.
  factories[static_cast<std::size_t>(ComponentKind::Player)] =
      [](const TComponentContext& context) {
        auto sound = std::make_unique<TSound>(context.window, context.elements.Clip, context.paths,
                                              context.soundHost, context.reportPointer);
        context.dispatcher.SetPlayer(sound.get());
        return std::make_unique<TPlayerComponent>(std::move(sound));
      };
  return factories;
}

std::unique_ptr<TFormOptions> MakeOptionsDialog(TMainForm& window) {
  const TStartedMenu& menu = window.Menu();
  auto options =
      std::make_unique<TFormOptions>(window.Settings(), *menu.Store, menu.MenuTitle, &window);
  // The buttons have moved from the element lists to the screens.
  options->ApplyStartState(OptionsStartState(menu.Settings, menu.Window.StartClipFile,
                                             window.Screens().ButtonsByScreen));
  // An animation shown before the dialog existed found no imaging library.
  if (ImagingLibraryLoadAttempts() > 0 && !ImagingLibraryLoaded()) options->DisableAnimation();
  options->ApplySlides = [&window] {
    if (auto* slides =
            dynamic_cast<TSlideImage*>(window.Components().Get(ComponentKind::SlideShow)))
      slides->ApplySettings();
  };
  // A new song-list name goes to the captions tagged with it (windows-1251, like descriptions).
  options->SetPlaylistName = [&window](int n, const QString& name) {
    if (auto* texts = dynamic_cast<TTextMsg*>(window.Components().Get(ComponentKind::Texts)))
      texts->SetTextByTag(Cp1251FromQStringLossy(name), "playlist" + std::to_string(n));
  };
  return options;
}

TMenuFactories MenuFactories(TComponentFactories components) {
  return TMenuFactories{std::move(components), MakeOptionsDialog};
}

}  // namespace discmenu
