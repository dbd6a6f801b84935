#include "core/startup/Codecs.h"

#include <QDir>

#include "core/platform/TextCodec.h"

namespace discmenu {

std::vector<std::string> UnencodedFileMessages(const TBasePaths& paths) {
  // One listing of the program's folder answers all seven questions (names match without regard
  // to case): a look-up per name would list the folder for every name that is absent, which is
  // the usual case.
  const QDir folder(QStringFromNative(paths.ProgramDir));
  const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
  auto exists = [&](const char* name) {
    for (const QString& file : files)
      if (file.compare(QLatin1String(name), Qt::CaseInsensitive) == 0 &&
          IsRegularFile(folder.filePath(file)))
        return true;
    return false;
  };
  std::vector<std::string> messages;
  const bool structTxt = exists("Struct.txt");
  const bool aboutTxt = exists("About.txt");
  const bool dialogTxt = exists("Dialog.txt");
  const bool coder = exists("Coder.exe");
  if (!structTxt && !aboutTxt && !dialogTxt && !coder) return messages;
  struct Source {
    bool present;
    const char* encoded;
    const char* notDeleted;
    const char* notEncoded;
  };
  const Source sources[] = {
      {structTxt, "Struct.cfs", "Файл Struct.txt не удален", "Файл Struct.txt не закодирован"},
      {aboutTxt, "About.cfs", "Файл About.txt не удален", "Файл About.txt не закодирован"},
      {dialogTxt, "Dialog.cfs", "Файл Dialog.txt не удален", "Файл Dialog.txt не закодирован"},
  };
  for (const Source& s : sources) {
    if (!s.present) continue;
    messages.push_back(Cp1251Text(exists(s.encoded) ? s.notDeleted : s.notEncoded));
  }
  if (coder) messages.push_back(Cp1251Text("И зачем тут кодер лежит?"));
  return messages;
}

void IndeoInstall() {}
void Layer3Install() {}
void MpegDriverInstall() {}

}  // namespace discmenu
