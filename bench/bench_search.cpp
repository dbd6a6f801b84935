// The text search's walk over a disc's pages, against grep over the same folder: 2,000 pages of
// about 20 KiB in windows-1251 without a declared charset, three of them holding a rare word. It
// times (a) the walk until its first hit and (b) a walk that finds nothing, each as the search
// does it (the page list, then load and find per page), and `grep -rli` for both words.
//
//   bench_search [pages]     prints the median of five runs of each and the ratios to grep
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "browse/TextOnlyViewer.h"
#include "core/browse/SearchFiles.h"
#include "core/platform/TextCodec.h"

namespace {

using namespace discmenu;
using Clock = std::chrono::steady_clock;

const char* kRareWord = "Зюзюкалка";
const char* kAbsentWord = "Тырыпыркин";

// A page like those of a game disc: a head, headings, paragraphs of Russian text with some
// markup and references, a table of links.
QByteArray MakePage(std::mt19937& random, bool withRareWord) {
  static const char* words[] = {
      "игра",   "диск",     "установка", "уровень", "персонаж",   "оружие",  "карта",  "миссия",
      "Россия", "компания", "графика",   "звук",    "сохранение", "меню",    "запуск", "файл",
      "game",   "setup",    "level",     "the",     "and",        "version", "patch",  "readme"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
  std::uniform_int_distribution<int> roll(0, 99);
  std::string page =
      "<html><head><title>Описание игры</title>\r\n<link rel=stylesheet href=\"style.css\">"
      "</head>\r\n<body bgcolor=\"#FFFFFF\">\r\n<h1>Описание</h1>\r\n";
  const std::size_t target = 20 * 1024;
  const std::size_t rareAt = withRareWord ? target / 2 : std::string::npos;
  bool rareDone = false;
  while (page.size() < target) {
    page += "<p class=\"text\">";
    for (int w = 0; w < 40; ++w) {
      const int r = roll(random);
      if (r < 5)
        page += std::string("<b>") + words[pick(random)] + "</b> ";
      else if (r < 8)
        page += "&nbsp;&laquo;" + std::string(words[pick(random)]) + "&raquo; ";
      else if (r < 10)
        page += std::string("<a href=\"docs/") + words[pick(random)] + ".htm\">ссылка</a> ";
      else
        page += std::string(words[pick(random)]) + (r % 7 == 0 ? ", " : " ");
    }
    if (!rareDone && page.size() >= rareAt) {
      page += std::string("Зюз<i>ю</i>калка ");
      rareDone = true;
    }
    page += "</p>\r\n";
  }
  page += "<table><tr><td><a href=\"index.htm\">Назад</a></td></tr></table></body></html>\r\n";
  const std::string cp1251 = Cp1251FromUtf8(page).value_or(std::string());
  return QByteArray(cp1251.data(), static_cast<qsizetype>(cp1251.size()));
}

// The walk of the text search over every page until one holds the word; the pages read.
int Walk(const QString& root, const QString& word) {
  const QStringList files = BuildSearchFiles(root, {});
  TTextOnlyViewer viewer;
  int read = 0;
  for (const QString& file : files) {
    ++read;
    if (viewer.LoadFromFile(file) && viewer.FindText(word, false)) break;
  }
  return read;
}

void Grep(const QString& root, const char* word) {
  QProcess grep;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  grep.setProcessEnvironment(env);
  grep.setStandardOutputFile(QProcess::nullDevice());
  // The word as the pages hold it: windows-1251 bytes.
  const std::string bytes = Cp1251FromUtf8(word).value_or(std::string());
  grep.start(
      QStringLiteral("grep"),
      {QStringLiteral("-rli"), QString::fromLatin1(bytes.data(), qsizetype(bytes.size())), root});
  grep.waitForFinished(-1);
}

double MedianMs(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const QString root = dir.path() + QLatin1Char('/');
  std::mt19937 random(20240611);
  // Twenty folders of pages; the rare word on three pages, the first of them late in the walk.
  const std::vector<int> rare = {pages * 3 / 5, pages * 4 / 5, pages - 1};
  for (int i = 0; i < pages; ++i) {
    const QString folder =
        root + QStringLiteral("d%1/").arg(i / (pages / 20 + 1), 2, 10, QLatin1Char('0'));
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("p%1.htm").arg(i, 5, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(MakePage(random, std::find(rare.begin(), rare.end(), i) != rare.end()));
  }

  const QString rareWord = QString::fromUtf8(kRareWord).toLower();
  const QString absentWord = QString::fromUtf8(kAbsentWord);
  int hitAfter = 0, absentRead = 0;
  Walk(root, absentWord);  // warm the page cache and the parser once
  const double walkHit = MedianMs([&] { hitAfter = Walk(root, rareWord); });
  const double walkNone = MedianMs([&] { absentRead = Walk(root, absentWord); });
  const double grepHit = MedianMs([&] { Grep(root, kRareWord); });
  const double grepNone = MedianMs([&] { Grep(root, kAbsentWord); });

  std::printf("pages: %d of about 20 KiB, windows-1251\n", pages);
  std::printf("(a) walk until the first hit: %8.1f ms  (%d pages read)\n", walkHit, hitAfter);
  std::printf("    grep -rli, same word:     %8.1f ms  ratio %.2f\n", grepHit, walkHit / grepHit);
  std::printf("(b) walk finding nothing:     %8.1f ms  (%d pages read)\n", walkNone, absentRead);
  std::printf("    grep -rli, same word:     %8.1f ms  ratio %.2f\n", grepNone,
              walkNone / grepNone);
  std::printf("goal: each ratio at most 5\n");
  return 0;
}
