#include "FatalErrorBox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "ChildProcess.h"

namespace testing_support {
namespace {

// The child's "Fatal Error" box, or null when the child ends or the time runs out first.
HWND WaitForFatalErrorBox(DWORD processId, DWORD timeoutMs) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  DWORD start = GetTickCount();
  HWND found = nullptr;
  while (found == nullptr && GetTickCount() - start < timeoutMs) {
    for (HWND dlg = FindWindowA("#32770", "Fatal Error"); dlg != nullptr;
         dlg = FindWindowExA(nullptr, dlg, "#32770", "Fatal Error")) {
      DWORD owner = 0;
      GetWindowThreadProcessId(dlg, &owner);
      if (owner == processId) found = dlg;
    }
    if (found == nullptr && process != nullptr && WaitForSingleObject(process, 20) == WAIT_OBJECT_0)
      break;
  }
  if (process != nullptr) CloseHandle(process);
  return found;
}

}  // namespace

void ExpectFatalErrorBoxAndExit(const std::string& exe, const std::string& printedFirst) {
  // Wine starts its desktop process for the first window and hands it the starter's
  // standard error. Started by the child's message box, it would hold the child's output
  // pipe open for as long as we use the desktop, and Wait would never see the end.
  ASSERT_NE(GetDesktopWindow(), nullptr);

  ChildProcess child(exe, {});
  ASSERT_TRUE(child.Started());
  HWND dlg = WaitForFatalErrorBox(child.Id(), 60000);
  ASSERT_NE(dlg, nullptr) << "no message box; child said: " << child.OutputSoFar();
  if (!printedFirst.empty()) {
    EXPECT_NE(child.OutputSoFar().find(printedFirst), std::string::npos) << "printed too late";
  }

  char caption[128] = "";
  GetWindowTextA(dlg, caption, sizeof caption);
  EXPECT_STREQ(caption, "Fatal Error");
  char text[256] = "";
  GetDlgItemTextA(dlg, 0xFFFF, text, sizeof text);
  EXPECT_STREQ(text, "LABVIEW.LIB was not called from a LabVIEW process.");

  PostMessageA(dlg, WM_COMMAND, IDOK, 0);
  ChildResult result = child.Wait(60000);
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 1u);
  EXPECT_EQ(result.output.find("returned"), std::string::npos) << result.output;
}

}  // namespace testing_support
