/*
 * Keeps the installed message hook, the terminate hook and the termination flag in file-level
 * state shared by every caller. With no message hook, ShowMessage prints the text to standard
 * error as UTF-8.
 */
#include "core/platform/UiHooks.h"

#include "core/platform/TextCodec.h"

#include <cstdio>

namespace discmenu {
namespace {
MessageHook gMessageHook;
TerminateHook gTerminateHook;
bool gTerminationRequested = false;
}  // namespace

void SetShowMessageHook(MessageHook hook) { gMessageHook = std::move(hook); }
void SetTerminateHook(TerminateHook hook) { gTerminateHook = std::move(hook); }

void ShowMessage(const std::string& cp1251Text) {
  if (gMessageHook) {
    gMessageHook(cp1251Text);
  } else {
    std::fprintf(stderr, "%s\n", Utf8FromCp1251(cp1251Text).c_str());
  }
}

void RequestTermination() {
  // The flag is set before the hook runs, so the hook and any later check both see the request.
  gTerminationRequested = true;
  if (gTerminateHook) gTerminateHook();
}

bool TerminationRequested() { return gTerminationRequested; }
void ResetTerminationRequest() { gTerminationRequested = false; }

}  // namespace discmenu
