// Writing an archive's listing pages against listing the same archive with `bsdtar -tf`: an
// archive of 10,000 files in 500 folders (a ZIP: libarchive writes no RAR, and the browser reads
// whatever libarchive reads through the same listing code). The listing is timed from the
// request to the frame-set page shown: headers read, folders and pages built, pages written.
//
//   bench_archive_listing [files]    prints the median of five runs of each and the ratio
#include <archive.h>
#include <archive_entry.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "browse/ArchiveBrowser.h"

namespace {

using namespace discmenu;
using Clock = std::chrono::steady_clock;

class TQuietHost : public TArchiveHost {
 public:
  int shown = 0;
  int messages = 0;
  bool InArchiveView() override { return false; }
  void SetArchiveView(bool) override {}
  void ShowPage(const QString&) override { ++shown; }
  std::optional<QString> CurrentPath() override { return std::nullopt; }
  void ShowMessage(const QString&) override { ++messages; }
};

// Folder entries first, as archivers store them, then 20 small files in each folder.
bool WriteZip(const QString& file, int files, int folders) {
  archive* out = archive_write_new();
  archive_write_set_format_zip(out);
  if (archive_write_open_filename(out, file.toLocal8Bit().constData()) != ARCHIVE_OK) return false;
  archive_entry* entry = archive_entry_new();
  const std::string text = "Текст файла внутри архива, строка за строкой.\r\n";
  for (int f = 0; f < folders; ++f) {
    archive_entry_clear(entry);
    archive_entry_set_pathname(entry, ("Папка " + std::to_string(f) + "/").c_str());
    archive_entry_set_filetype(entry, AE_IFDIR);
    archive_entry_set_perm(entry, 0755);
    archive_entry_set_mtime(entry, 1100000000 + f, 0);
    archive_write_header(out, entry);
  }
  for (int i = 0; i < files; ++i) {
    archive_entry_clear(entry);
    const std::string name =
        "Папка " + std::to_string(i % folders) + "/file_" + std::to_string(i) + ".txt";
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_mtime(entry, 1100000000 + i * 60, 0);
    archive_entry_set_size(entry, static_cast<la_int64_t>(text.size()));
    archive_write_header(out, entry);
    archive_write_data(out, text.data(), text.size());
  }
  archive_entry_free(entry);
  const bool closed = archive_write_close(out) == ARCHIVE_OK;
  archive_write_free(out);
  return closed;
}

double MedianMs(const std::function<void()>& prepare, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    prepare();
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int files = argc > 1 ? std::max(500, std::atoi(argv[1])) : 10000;
  const int folders = 500;
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const QString archive = dir.path() + QStringLiteral("/disc/big.zip");
  QDir().mkpath(dir.path() + QStringLiteral("/disc"));
  if (!WriteZip(archive, files, folders)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(archive));
    return 1;
  }

  TBasePaths paths;
  paths.TempDir = (dir.path() + QStringLiteral("/temp/")).toStdString();
  TQuietHost host;
  TUnRar unrar(paths, host);
  int pageCount = 0;
  const double listing = MedianMs(
      [&] {
        // A listing is reused while it stays: each run starts without one.
        if (!unrar.ListingFolder().isEmpty()) QDir(unrar.ListingFolder()).removeRecursively();
      },
      [&] { unrar.ListArchive(archive, dir.path() + QStringLiteral("/disc/index.htm")); });
  pageCount = static_cast<int>(QDir(unrar.ListingFolder()).entryList(QDir::Files).size());
  if (host.messages != 0 || host.shown != 5) {
    std::fprintf(stderr, "the listing failed (%d messages, %d shown)\n", host.messages, host.shown);
    return 1;
  }

  const double bsdtar =
      MedianMs([] {},
               [&] {
                 QProcess process;
                 process.setStandardOutputFile(QProcess::nullDevice());
                 process.start(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), archive});
                 process.waitForFinished(-1);
               });

  std::printf("archive: %d files in %d folders (ZIP, %lld bytes)\n", files, folders,
              static_cast<long long>(QFileInfo(archive).size()));
  std::printf("listing pages written: %8.1f ms  (%d files in the listing folder)\n", listing,
              pageCount);
  std::printf("bsdtar -tf:            %8.1f ms  ratio %.2f\n", bsdtar, listing / bsdtar);
  std::printf("goal: ratio at most 3\n");
  return 0;
}
