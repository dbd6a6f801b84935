#include "core/browse/PageTrails.h"

namespace discmenu {

namespace {

// A substring test in which an empty text is never found (as the original string search, which
// finds nothing for an empty needle).
bool HoldsText(const QString& entry, const QString& text) {
  return !text.isEmpty() && entry.contains(text, Qt::CaseSensitive);
}

int FirstHolding(const QStringList& list, const QString& text) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (HoldsText(list[i], text)) return static_cast<int>(i);
  return -1;
}

// File names are lower-cased by the description grammar's rule: A-Z only.
QString AsciiLowered(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return out;
}

// Trimming as the value reader does: every character up to the space counts as blank.
QString TrimmedControls(QStringView text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= 0x20) ++begin;
  while (end > begin && text[end - 1].unicode() <= 0x20) --end;
  return text.mid(begin, end - begin).toString();
}

}  // namespace

void TPageTrails::StartTrail(std::size_t viewer, const QString& page) {
  if (viewer >= trails_.size()) trails_.resize(viewer + 1);
  QStringList& list = trails_[viewer];
  const int found = FirstHolding(list, page);
  if (found >= 0) {
    currentTrail_ = found;
    return;
  }
  list.append(page);
  currentTrail_ = static_cast<int>(list.size() - 1);
}

void TPageTrails::HistoryChanged(std::size_t viewer, const QString& currentFile) {
  if (viewer >= trails_.size()) return;
  QStringList& list = trails_[viewer];
  if (list.isEmpty()) return;
  // The trail keeps names lower-cased; on this system folders above the disc often are not
  // (/media/Name/DISC), so a name shown again is found in its lower-cased form as well.
  int found = FirstHolding(list, currentFile);
  if (found < 0) found = FirstHolding(list, AsciiLowered(currentFile));
  if (found >= 0) {
    currentTrail_ = found;
    return;
  }
  if (currentTrail_ >= 0 && currentTrail_ < list.size())
    list[currentTrail_] += QStringLiteral("; ") + AsciiLowered(currentFile);
}

QString TPageTrails::TrailKey(std::size_t viewer) const {
  if (viewer >= trails_.size()) return {};
  const QStringList& list = trails_[viewer];
  if (currentTrail_ < 0 || currentTrail_ >= list.size()) return {};
  const QString& entry = list[currentTrail_];
  const qsizetype semicolon = entry.indexOf(QLatin1Char(';'));
  return TrimmedControls(QStringView(entry).left(semicolon < 0 ? entry.size() : semicolon));
}

TTrailPresses SwitchesMatchingTrail(const QString& key, const std::vector<RSwthOne>& singles,
                                    const std::vector<RSwthGrp>& grouped,
                                    const std::function<QString(const std::string&)>& decode) {
  TTrailPresses presses;
  if (key.isEmpty()) return presses;
  for (std::size_t i = 0; i < singles.size(); ++i) {
    const RSwthOne& s = singles[i];
    const std::string& command = s.state ? s.goup : s.godown;
    if (decode(command).contains(key)) presses.singles.push_back(i);
  }
  for (std::size_t i = 0; i < grouped.size(); ++i)
    if (decode(grouped[i].go).contains(key)) presses.grouped.push_back(i);
  return presses;
}

}  // namespace discmenu
