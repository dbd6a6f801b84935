// Page trails: they tie the pages an HTML frame shows to the "html" command that asked for the
// first of them, so that a step back or forward in a viewer's history can set the screen's switches
// to match the page. One list of trail entries per viewer; one current entry for all of them.
//
// An entry is the page an "html" command named, followed by "; " and the lower-cased file name of
// each further page shown while it was current.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/description/MenuModel.h"

namespace discmenu {

class TPageTrails {
 public:
  explicit TPageTrails(std::size_t viewers = 0) : trails_(viewers) {}

  // An "html" command names page P for viewer v: the first entry containing P (case-sensitive
  // substring) becomes current, or P is appended as a new current entry. An empty P is never
  // found: it appends an empty entry.
  void StartTrail(std::size_t viewer, const QString& page);
  // Viewer v now shows `currentFile`: when its list is not empty, the first entry containing it
  // becomes current; otherwise, when CurrentTrail addresses an entry of that list, "; " and the
  // lower-cased name are appended to that entry.
  void HistoryChanged(std::size_t viewer, const QString& currentFile);
  // The key of the current entry of viewer v: its text up to the first ';' (or the end), trimmed;
  // empty when the list has no such entry.
  QString TrailKey(std::size_t viewer) const;

  const QStringList& Trail(std::size_t viewer) const { return trails_.at(viewer); }
  int CurrentTrail() const { return currentTrail_; }

 private:
  std::vector<QStringList> trails_;
  int currentTrail_ = 0;
};

// The switches a step in the history presses so that they match the page trail's key: single
// switches that are on and whose goup command contains the key or off and whose godown command
// contains it, then grouped switches whose go command contains it, each in order. An empty key
// matches nothing. Commands are compared as `decode` turns them into text.
struct TTrailPresses {
  std::vector<std::size_t> singles;
  std::vector<std::size_t> grouped;
};
TTrailPresses SwitchesMatchingTrail(const QString& key, const std::vector<RSwthOne>& singles,
                                    const std::vector<RSwthGrp>& grouped,
                                    const std::function<QString(const std::string&)>& decode);

}  // namespace discmenu
