// zUMbRAX: the main window (with its About box) and the event loop until the window closes.
#include <exception>

#include "forms.h"
#include "main_window.h"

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
  return Application.Run();
}
