#include "app/Install.h"

#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"
#include "core/platform/UiHooks.h"

#include <QMessageBox>

namespace discmenu {

std::vector<std::string> UnencodedFileMessages() {
  auto exists = [](const char* name) { return FileExists(ProgramDir + name); };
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

bool UnencodedFilesCheck() {
  const std::vector<std::string> messages = UnencodedFileMessages();
  if (messages.empty()) return false;
  for (const std::string& message : messages)
    QMessageBox::warning(nullptr, QStringLiteral("Warning"), QStringFromCp1251(message));
  RequestTermination();
  return true;
}

void IndeoInstall() {}
void Layer3Install() {}
void MpegDriverInstall() {}

}  // namespace discmenu
