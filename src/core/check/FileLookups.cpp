#include "core/check/FileLookups.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/description/ValueParsers.h"

namespace discmenu::check {
namespace {

// What the menu loads as a picture at most (larger files are refused as no menu picture).
constexpr int64_t kMaxPictureBytes = 64 * 1024 * 1024;

}  // namespace

TResolved& FileCache::Get(const std::string& name) {
  auto [it, fresh] = cache_.try_emplace(name);
  if (!fresh) return it->second;
  TResolved& r = it->second;
  // Most names are on the disc as written: one listing of their folder answers for all of
  // them. The others are looked up as the menu looks them up, without regard to case.
  r.native = Written(name);
  const unsigned char type = ListedType(r);
  if (type == DT_REG || type == DT_DIR) {
    r.file = type == DT_REG;
    r.folder = type == DT_DIR;
    return r;
  }
  r.folderFd = -1;
  if (type == DT_UNKNOWN) r.native = NativeFromQString(paths_.NativePath(name));
  struct stat st {};
  if (!r.native.empty() && ::stat(r.native.c_str(), &st) == 0) {
    r.file = S_ISREG(st.st_mode);
    r.folder = S_ISDIR(st.st_mode);
  }
  return r;
}

// A plain ASCII name in the program's folder, the usual case, is that folder with the name's
// backslashes turned into slashes: no conversion through the code page is needed for it.
std::string FileCache::Written(const std::string& name) const {
  const std::string& base = paths_.ProgramDir;
  const bool plain =
      name.compare(0, base.size(), base) == 0 && base.find('\\') == std::string::npos &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!plain) return NativeFromQString(paths_.DisplayName(name));
  std::string out = name;
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(base.size()), out.end(), '\\', '/');
  return out;
}

const std::optional<TPictureSize>& FileCache::Size(TResolved& r) {
  if (!r.sizeRead) {
    r.sizeRead = true;
    // Opened beside its folder's listing, the name is not walked from the root again.
    if (r.file)
      r.size = r.folderFd >= 0 ? ReadPictureSizeAt(r.folderFd, r.native.c_str() + r.leaf, &r.bytes)
                               : ReadPictureSize(r.native, &r.bytes);
  }
  return r.size;
}

// The type of an entry as its folder's listing gives it: DT_REG or DT_DIR; DT_LNK (or another
// type) when it is there but needs a look at what it is; DT_UNKNOWN when the folder or the entry
// is not there as written.
unsigned char FileCache::ListedType(TResolved& r) {
  const std::string& path = r.native;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return DT_UNKNOWN;
  auto [it, fresh] = listings_.try_emplace(path.substr(0, slash + 1));
  Listing& listing = it->second;
  if (fresh) {
    if (DIR* dir = ::opendir(it->first.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        // A type the file system does not tell is asked for with a stat.
        const unsigned char type =
            entry->d_type == DT_UNKNOWN ? static_cast<unsigned char>(DT_LNK) : entry->d_type;
        listing.entries.emplace(entry->d_name, type);
      }
      listing.dir = dir;
    }
  }
  const auto entry = listing.entries.find(path.substr(slash + 1));
  if (entry == listing.entries.end()) return DT_UNKNOWN;
  r.folderFd = listing.dir ? ::dirfd(listing.dir) : -1;
  r.leaf = slash + 1;
  return entry->second;
}

std::string FileChecks::Shown(const std::string& name) const {
  std::string_view rest = name;
  if (rest.substr(0, paths_.ProgramDir.size()) == paths_.ProgramDir)
    rest.remove_prefix(paths_.ProgramDir.size());
  return "\"" + paths_.Decode(rest).toStdString() + "\"";
}

std::optional<TPictureSize> FileChecks::Picture(std::size_t line, const Role& role,
                                                const std::string& name, bool size) {
  if (name == paths_.ProgramDir) {
    findings_.Add(line, CheckSeverity::Error, "missing-file", role.Text() + " names no picture");
    return std::nullopt;
  }
  TResolved& r = files_.Get(name);
  if (!r.file) {
    findings_.Add(line, CheckSeverity::Error, "missing-file",
                  role.Text() + ": picture " + Shown(name) + " is not on the disc");
    return std::nullopt;
  }
  if (!size) return std::nullopt;
  const auto& told = files_.Size(r);
  if (r.bytes > kMaxPictureBytes) {
    findings_.Add(line, CheckSeverity::Error, "picture-too-large",
                  role.Text() + ": picture " + Shown(name) +
                      " is larger than 64 MiB; the menu does not load it");
    return std::nullopt;
  }
  if (!told)
    findings_.Add(
        line, CheckSeverity::Warning, "picture-format",
        role.Text() + ": " + Shown(name) + " is no BMP, JPEG, PNG or GIF picture (or is damaged)");
  return told;
}

void FileChecks::File(std::size_t line, const Role& role, const char* what,
                      const std::string& name) {
  if (!files_.Get(name).file)
    findings_.Add(line, CheckSeverity::Error, "missing-file",
                  role.Text() + ": " + what + " " + Shown(name) + " is not on the disc");
}

void FileChecks::Folder(std::size_t line, const Role& role, const std::string& name) {
  if (!files_.Get(name).folder)
    findings_.Add(line, CheckSeverity::Error, "missing-file",
                  role.Text() + ": folder " + Shown(name) + " is not on the disc");
}

void FileChecks::Sound(std::size_t line, const Role& role, const std::string& wav) {
  if (NamesFile(wav)) File(line, role, "sound", paths_.ProgramDir + wav);
}

// Absolute are names that begin with a separator, and so with any base path, and names on a
// drive, a letter and a colon: what the look-up turns into a path from the root.
std::string FileChecks::FromProgramDir(const std::string& name) const {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const bool absolute = (!name.empty() && (name[0] == '/' || name[0] == '\\')) ||
                        (name.size() >= 2 && letter(name[0]) && name[1] == ':');
  return absolute ? name : paths_.ProgramDir + name;
}

}  // namespace discmenu::check
