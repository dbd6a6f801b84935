#include "core/browse/ViewerHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace discmenu {

bool FrameWithin(const QString& frame, const QString& ancestor) {
  if (ancestor.isEmpty() || frame == ancestor) return true;
  return frame.startsWith(ancestor) && frame.at(ancestor.size()) == QLatin1Char('/');
}

QList<TFrameStep> WithFrameStep(QList<TFrameStep> steps, const QString& frame, const QString& url) {
  steps.removeIf([&](const TFrameStep& step) { return FrameWithin(step.frame, frame); });
  steps.append({frame, url});
  return steps;
}

QString WantedFrameUrl(const QList<TFrameStep>& steps, const QString& frame) {
  for (const TFrameStep& step : steps) {
    if (step.frame == frame) return step.url;
  }
  return {};
}

void TViewerHistory::SetMaxCount(int maxCount) {
  maxCount_ = maxCount;
  Trim();
}

void TViewerHistory::Add(const THistoryEntry& entry) {
  entries_.remove(0, Empty() ? 0 : index_);
  index_ = 0;
  if (!entries_.isEmpty() && entries_.front().file == entry.file &&
      entries_.front().frames == entry.frames) {
    if (!entry.title.isEmpty()) entries_.front().title = entry.title;
    return;
  }
  entries_.prepend(entry);
  Trim();
}

bool TViewerHistory::SetIndex(int index) {
  if (index < 0 || index >= Count() || index == index_) return false;
  index_ = index;
  return true;
}

void TViewerHistory::SetTitle(int index, const QString& title) {
  if (index < 0 || index >= Count()) return;
  const QString file = entries_.at(index).file;
  for (THistoryEntry& entry : entries_) {
    if (entry.file == file && entry.title.isEmpty()) entry.title = title;
  }
  entries_[index].title = title;
}

QStringList TViewerHistory::Files() const {
  QStringList files;
  for (const THistoryEntry& entry : entries_) files.append(entry.file);
  return files;
}

QStringList TViewerHistory::Titles() const {
  QStringList titles;
  for (const THistoryEntry& entry : entries_) titles.append(entry.title);
  return titles;
}

void TViewerHistory::Trim() {
  // The current entry stays even when the cap is below one.
  const int keep = std::max({maxCount_, index_ + 1, 1});
  if (Count() > keep) entries_.resize(keep);
}

namespace {

bool HasDriveLetter(const QString& name) {
  return name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter() &&
         name.at(0).unicode() < 128;
}

// A scheme of two letters or more ("http:", "mailto:"); one letter is a drive.
bool HasScheme(const QString& name) {
  const qsizetype colon = name.indexOf(QLatin1Char(':'));
  if (colon < 2) return false;
  for (qsizetype i = 0; i < colon; ++i) {
    const QChar c = name.at(i);
    const bool allowed = (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('+') ||
                         c == QLatin1Char('-') || c == QLatin1Char('.');
    if (!allowed || (i == 0 && !c.isLetter())) return false;
  }
  return true;
}

}  // namespace

QString ExpandLinkName(const QString& documentFile, const QString& link) {
  QString name = link.trimmed();
  if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    name.remove(0, 5);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "file:///path" and "file://localhost/path" (an empty or local host), "file:/path".
    if (name.startsWith(QLatin1String("//"))) {
      const qsizetype slash = name.indexOf(QLatin1Char('/'), 2);
      name = slash < 0 ? QString() : name.mid(slash);
    }
    // "file:///e:/dir" names a drive.
    if (name.startsWith(QLatin1Char('/')) && HasDriveLetter(name.mid(1))) name.remove(0, 1);
  } else if (HasScheme(name)) {
    return link;
  }
  const qsizetype anchor = name.indexOf(QLatin1Char('#'));
  if (anchor >= 0) name.truncate(anchor);
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (name.contains(QLatin1Char('%'))) name = QUrl::fromPercentEncoding(name.toUtf8());
  if (HasDriveLetter(name)) return name;
  if (name.isEmpty()) return documentFile;
  if (name.startsWith(QLatin1Char('/')) || documentFile.isEmpty()) return QDir::cleanPath(name);
  const QString folder = QFileInfo(documentFile).path();
  return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

void TVisitedList::SetMaxCount(int maxCount) {
  maxCount_ = maxCount;
  Trim();
}

void TVisitedList::Add(const QString& file) {
  files_.removeIf(
      [&](const QString& name) { return name.compare(file, Qt::CaseInsensitive) == 0; });
  files_.append(file);
  Trim();
}

void TVisitedList::Trim() {
  const int keep = std::max(maxCount_, 0);
  if (files_.size() > keep) files_.remove(0, files_.size() - keep);
}

}  // namespace discmenu
