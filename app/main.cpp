// zUMbRAX: the main window (with its About box) and the event loop until the window closes.
#include <exception>

#include "forms.h"
#include "main_window.h"
#include "session_end.h"

int main(int argc, char** argv) {
  Application.Initialize(argc, argv);
  try {
    Application.CreateForm(FM_Main);
  } catch (const std::exception& error) {
    // Nothing to play without the built-in pictures or the program's own directory.
    Application.ShowException(error);
    Application.ShutDown();
    return 1;
  }
  // A logout, a shutdown or a lost display keeps what a confirmed quit would have.
  OnSessionEnd([] {
    if (FM_Main) FM_Main->SaveForSessionEnd();
  });
  return Application.Run();
}
