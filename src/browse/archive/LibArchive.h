// The archive library module's reader: libarchive behind the five operations.
#pragma once

#include "browse/RarLibrary.h"

struct archive;
struct archive_entry;

namespace discmenu {

// The volumes of a set, from the one given on: "name.partN.rar" numbered on, or "name.rar"
// followed by "name.r00", "name.r01", ...; found without regard to case. `missing` receives the
// name of the volume that should follow the last one found when that one says more follow.
QStringList FindRarVolumes(const QString& first, QString* missing);

// One open archive, read with libarchive.
class TLibArchive : public TRarArchive {
 public:
  // Opens `archive` (a native path); openResult receives 0 or an error code, and nothing is
  // returned on an error. An archive whose headers are encrypted does not open.
  static std::unique_ptr<TRarArchive> Open(const QString& archive, RarOpenMode mode,
                                           int& openResult);
  // Closes the archive.
  ~TLibArchive() override;
  TLibArchive(const TLibArchive&) = delete;
  TLibArchive& operator=(const TLibArchive&) = delete;

  // 0 when a header was read, 10 at the end, 12 when a header is broken.
  int ReadHeader(RarHeaderData& header) override;
  // The entry read last: skipped, or unpacked below destFolder (native) under its own path.
  // An entry whose name or link would reach outside destFolder is not written (16).
  int ProcessFile(RarOperation operation, const QString& destFolder) override;
  void SetVolumeRequest(RarVolumeRequest request) override;

 private:
  TLibArchive(::archive* reader, RarOpenMode mode, QString missingVolume);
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
