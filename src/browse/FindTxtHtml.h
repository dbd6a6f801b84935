// The search boxes: a word typed into a box is looked for in the page the HTML frame shows, from
// the caret on, and then in the disc's pages one by one; the first page that holds it opens with
// the word selected, and the next search goes on from there.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/description/MenuModel.h"
#include "core/menu/CommandDispatcher.h"
#include "core/platform/Paths.h"
#include "seam/ScreenComponent.h"

namespace discmenu {

class THtmlFrame;

class TFindTxtHtml : public TWindowedScreenComponent, public TSearchCommands {
 public:
  // The HTML frame (null: none), whether the search tells capitals apart, and the message dialog.
  using FrameAccess = std::function<THtmlFrame*()>;
  using CaseSensitive = std::function<bool()>;
  using ShowMessage = std::function<void(const QString&)>;

  TFindTxtHtml(QWidget& window, const TDynamicFindTxtArray& elements, const TBasePaths& paths,
               FrameAccess frame, CaseSensitive caseSensitive, ShowMessage message,
               PointerReport reportPointer, int currentScreen);

  void FindNext(int box) override;
  void ScreenChanged(int currentScreen) override;

  // Shared by every box: the index of the last file searched or opened (-1: no walk under way),
  // and the file the frame showed when the present search began.
  static int SearchPosition;
  static QString SearchStartFile;

  // The edit box of element i, made when first needed.
  QLineEdit* Box(std::size_t i);
  const std::vector<QStringList>& SearchFiles() const { return searchFiles_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  const TBasePaths& paths_;
  std::vector<RFindTxt> elements_;
  FrameAccess frame_;
  CaseSensitive caseSensitive_;
  ShowMessage message_;
  std::vector<QLineEdit*> boxes_;
  std::vector<QString> frameNames_;
  std::vector<QStringList> exclusions_;
  std::vector<QStringList> searchFiles_;
  std::vector<int> numbers_;
};

}  // namespace discmenu
