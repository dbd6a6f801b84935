// The entry of the HTML engine module: the object the program's plugin loader asks for, and the
// one profile every viewer shares.
#include <QCoreApplication>
#include <QObject>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include "browse/HtmlEngine.h"
#include "browse/engine/WebView.h"

namespace discmenu {

namespace {

// Pages are the disc's files: a request for anything else (the web, above all) is refused.
class LocalOnly final : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QString scheme = info.requestUrl().scheme();
    if (scheme != QLatin1String("file") && scheme != QLatin1String("data")) info.block(true);
  }
};

}  // namespace

class HtmlEnginePlugin : public QObject, public HtmlEngine {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID DISCMENU_HTML_ENGINE_IID)
  Q_INTERFACES(discmenu::HtmlEngine)

 public:
  std::unique_ptr<HtmlView> CreateView(QWidget* parent, HtmlViewClient* client) override {
    return std::make_unique<WebView>(Profile(), parent, client);
  }

 private:
  QWebEngineProfile* Profile() {
    if (!profile_) {
      // No storage name: off the record, nothing written to disk; one profile for all viewers,
      // so they share one renderer process.
      profile_ = new QWebEngineProfile(qApp);
      profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
      profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
      profile_->setUrlRequestInterceptor(new LocalOnly(profile_));
      QWebEngineSettings* settings = profile_->settings();
      settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
      settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
      settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
      settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
      settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
      settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
      // Old Russian pages seldom declare their charset.
      settings->setDefaultTextEncoding(QStringLiteral("windows-1251"));
    }
    return profile_;
  }

  QWebEngineProfile* profile_ = nullptr;
};

}  // namespace discmenu

#include "HtmlEnginePlugin.moc"
