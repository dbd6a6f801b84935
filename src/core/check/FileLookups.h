// The files of a disc as its check looks them up: found as the menu finds them, without regard
// to case, each resolved once however often the description names it; and the checks of the
// files a description names (pictures and their sizes, sounds, pages, clips, folders).
#pragma once

#include <dirent.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/check/CheckFindings.h"
#include "core/check/PictureSize.h"
#include "core/platform/Paths.h"

namespace discmenu::check {

// A file of the disc as the menu looks it up.
struct TResolved {
  std::string native;
  bool file = false;
  bool folder = false;
  int64_t bytes = 0;
  bool sizeRead = false;  // bytes and size are known
  int folderFd = -1;      // the listed folder holding it as written (the cache owns the fd)
  std::size_t leaf = 0;   // where its name begins in `native`
  std::optional<TPictureSize> size;
};

class FileCache {
 public:
  explicit FileCache(const TBasePaths& paths) : paths_(paths) {}

  // The file a name (ProgramDir and all, as the passes give it) stands for.
  TResolved& Get(const std::string& name);

  // The name as written, as a native path.
  std::string Written(const std::string& name) const;

  // The size a picture's header gives; its length in bytes goes to r.bytes.
  const std::optional<TPictureSize>& Size(TResolved& r);
  const std::optional<TPictureSize>& Size(const std::string& name) { return Size(Get(name)); }

 private:
  unsigned char ListedType(TResolved& r);

  struct Listing {
    std::unordered_map<std::string, unsigned char> entries;
    DIR* dir = nullptr;  // kept open for opening its files by name
    Listing() = default;
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing() {
      if (dir) ::closedir(dir);
    }
  };

  const TBasePaths& paths_;
  std::unordered_map<std::string, TResolved> cache_;
  std::unordered_map<std::string, Listing> listings_;
};

// The checks that look at files, shared by the menu description and the dialog descriptions.
class FileChecks {
 public:
  FileChecks(const TBasePaths& paths, Findings& findings)
      : paths_(paths), findings_(findings), files_(paths) {}

  // A name as the description gave it: the program's folder taken off again.
  std::string Shown(const std::string& name) const;

  // A picture named by ProgramDir + value. With `size`, its header is read too (for the
  // pictures that give an element or a screen its size): a picture the menu cannot load is
  // reported, and its size returned when it can be told.
  std::optional<TPictureSize> Picture(std::size_t line, const Role& role, const std::string& name,
                                      bool size = true);

  // A file that must exist (a sound, a page, a clip, a help page).
  void File(std::size_t line, const Role& role, const char* what, const std::string& name);

  void Folder(std::size_t line, const Role& role, const std::string& name);

  // A click sound: relative to the program's folder; "no" or nothing means none.
  void Sound(std::size_t line, const Role& role, const std::string& wav);

  // Pages, clips and picture folders: a name that is not absolute (nor on a drive) is one of the
  // program's folder, as the frames, the player and the slide show take it.
  std::string FromProgramDir(const std::string& name) const;

  FileCache& Files() { return files_; }

 private:
  const TBasePaths& paths_;
  Findings& findings_;
  FileCache files_;
};

}  // namespace discmenu::check
