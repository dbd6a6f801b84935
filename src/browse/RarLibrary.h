// The archive library the archive browser reads with: libarchive behind the five operations of
// the RAR library it stands in for (open, close, read the next header, process the entry, set the
// volume handler) and that library's result codes, so the listing and the unpacking read as
// they would with it. RAR (multi-volume sets included) and whatever else libarchive reads
// (ZIP, 7z, tar, ...) are opened alike.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

struct archive;
struct archive_entry;

namespace discmenu {

// Result codes.
inline constexpr int kRarSuccess = 0;
inline constexpr int kRarEndArchive = 10;
inline constexpr int kRarNoMemory = 11;
inline constexpr int kRarBadData = 12;
inline constexpr int kRarBadArchive = 13;
inline constexpr int kRarUnknownFormat = 14;
inline constexpr int kRarOpen = 15;
inline constexpr int kRarCreate = 16;
inline constexpr int kRarClose = 17;
inline constexpr int kRarRead = 18;
inline constexpr int kRarWrite = 19;

enum class RarOpenMode { List = 0, Extract = 1 };
enum class RarOperation { Skip = 0, Extract = 2 };

// A folder entry has all of these flag bits set.
inline constexpr unsigned kRarFolderFlags = 0xE0;

struct RarHeaderData {
  QString FileName;  // path inside the archive as stored, '/' between components
  unsigned Flags = 0;
  uint64_t UnpSize = 0;
  int32_t FileTime = 0;  // packed DOS date-time, local time
  bool IsFolder() const { return (Flags & kRarFolderFlags) == kRarFolderFlags; }
};

// Mode 0: the volume named is needed and missing (answer 0 stops the walk); other modes: the
// reading goes on to the named volume (answer 1 to go on).
using RarVolumeRequest = std::function<int(const QString& volume, int mode)>;

// The volumes of a set, from the one given on: "name.partN.rar" numbered on, or "name.rar"
// followed by "name.r00", "name.r01", ...; found without regard to case. `missing` receives the
// name of the volume that should follow the last one found when that one says more follow.
QStringList FindRarVolumes(const QString& first, QString* missing);

// One open archive.
class TRarArchive {
 public:
  // Opens `archive` (a native path); openResult receives 0 or an error code, and nothing is
  // returned on an error. An archive whose headers are encrypted does not open.
  static std::unique_ptr<TRarArchive> Open(const QString& archive, RarOpenMode mode,
                                           int& openResult);
  // Closes the archive.
  ~TRarArchive();
  TRarArchive(const TRarArchive&) = delete;
  TRarArchive& operator=(const TRarArchive&) = delete;

  // 0 when a header was read, 10 at the end, 12 when a header is broken.
  int ReadHeader(RarHeaderData& header);
  // The entry read last: skipped, or unpacked below destFolder (native) under its own path.
  // An entry whose name or link would reach outside destFolder is not written (16).
  int ProcessFile(RarOperation operation, const QString& destFolder);
  void SetVolumeRequest(RarVolumeRequest request);

 private:
  TRarArchive(::archive* reader, RarOpenMode mode, QString missingVolume);
  // Asks for the missing volume once; true when there is one.
  bool AskMissingVolume();
  int Extract(const QString& destFolder);

  ::archive* reader_;
  ::archive* writer_ = nullptr;
  ::archive_entry* entry_ = nullptr;
  RarOpenMode mode_;
  QString missingVolume_;
  bool volumeAsked_ = false;
  // A first header read while opening, handed out by the first ReadHeader.
  int pendingResult_ = -1;
  bool failed_ = false;
  RarVolumeRequest volumeRequest_;
};

}  // namespace discmenu
