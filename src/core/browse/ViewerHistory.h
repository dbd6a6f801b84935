// The rules of the HTML viewer that need no window: its history (with the steps made inside
// frames), the expansion of the links a page names into file names, and the visited list.
//
// A frame is named by its place in the frame tree, not by its name (frames need not have one):
// the indexes of the frames from the top-level document down, joined by '/' ("0", "1/0"); the
// top-level document itself is "". The engine reports and navigates frames by these places.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace discmenu {

// A document shown in a frame other than the one its frame set names (a link followed into the
// frame). `url` is the document's file URL, anchor included.
struct TFrameStep {
  QString frame;
  QString url;
  bool operator==(const TFrameStep&) const = default;
};

// Whether `frame` is `ancestor` itself or lies inside it ("" holds every frame).
bool FrameWithin(const QString& frame, const QString& ancestor);

// The frame state after `frame` is sent to `url`: its earlier step and those of the frames inside
// it go (their documents are gone with the frame's document), then the new step is added last, so
// the steps stay in the order in which they have to be replayed.
QList<TFrameStep> WithFrameStep(QList<TFrameStep> steps, const QString& frame, const QString& url);

// The URL `frame` has to show in a state (empty: whatever its frame set names).
QString WantedFrameUrl(const QList<TFrameStep>& steps, const QString& frame);

// One entry of a viewer's history: the top-level document, its title, and the documents that
// links opened in its frames.
struct THistoryEntry {
  QString file;
  QString title;
  QList<TFrameStep> frames;
};

// The history: index 0 the newest entry. At most MaxCount entries; the oldest go first, never the
// current one.
class TViewerHistory {
 public:
  explicit TViewerHistory(int maxCount = 80) : maxCount_(maxCount) {}

  void SetMaxCount(int maxCount);
  int MaxCount() const { return maxCount_; }

  // Makes `entry` the newest entry and the current one; the entries newer than the current one
  // are dropped first. An entry equal to the current one (same file, same frame state) is not
  // added twice: the current entry becomes the newest.
  void Add(const THistoryEntry& entry);
  // Makes `index` the current entry; false (nothing changes) when it is outside the list or
  // already current.
  bool SetIndex(int index);
  bool CanGoBack() const { return index_ + 1 < static_cast<int>(entries_.size()); }
  bool CanGoForward() const { return index_ > 0 && !entries_.isEmpty(); }

  bool Empty() const { return entries_.isEmpty(); }
  int Index() const { return entries_.isEmpty() ? -1 : index_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // The current entry; the history must not be empty.
  const THistoryEntry& Current() const { return entries_.at(index_); }
  const THistoryEntry& At(int index) const { return entries_.at(index); }
  // Sets the title of every entry of that file whose title is not known yet, and of `index`.
  void SetTitle(int index, const QString& title);

  QStringList Files() const;
  QStringList Titles() const;

 private:
  void Trim();

  QList<THistoryEntry> entries_;
  int index_ = 0;
  int maxCount_;
};

// A link as a document names it, made a full file name: relative names are resolved against the
// folder of `documentFile`, '\' is read as '/', percent escapes are decoded, an anchor ("#...")
// and a "file:" scheme are dropped ("#name" alone names the document itself). A name with a drive
// letter ("e:\dir\x") keeps it (with '/' separators), and a link with another scheme ("http:",
// "mailto:") is returned as written.
QString ExpandLinkName(const QString& documentFile, const QString& link);

// The visited list: at most MaxCount names, newest kept; a name visited again moves to the end.
class TVisitedList {
 public:
  explicit TVisitedList(int maxCount = 300) : maxCount_(maxCount) {}
  void SetMaxCount(int maxCount);
  void Add(const QString& file);
  const QStringList& Files() const { return files_; }

 private:
  void Trim();

  QStringList files_;
  int maxCount_;
};

}  // namespace discmenu
