// The few ways in which logic without a window reaches the person or the application: a plain
// message box and the request to terminate. The program installs Qt versions at start; tools and
// tests keep the defaults (standard error, a flag).
#pragma once

#include <functional>
#include <string>

namespace discmenu {

using MessageHook = std::function<void(const std::string& cp1251Text)>;
using TerminateHook = std::function<void()>;

void SetShowMessageHook(MessageHook hook);
void SetTerminateHook(TerminateHook hook);

// A plain message box with one OK button (the Windows ShowMessage).
void ShowMessage(const std::string& cp1251Text);
// Asks the application to end; the message loop ends as soon as it runs.
void RequestTermination();
bool TerminationRequested();
void ResetTerminationRequest();

}  // namespace discmenu
