// zUMbRAX: the main window, the About box behind it, and the event loop until the window closes.
#include <exception>

#include "about_box.h"
#include "forms.h"
#include "main_window.h"

int main(int argc, char** argv) {
  Application.Initialize(argc, argv);
  try {
    Application.CreateForm(FM_Main);
    Application.CreateForm(FM_About);
  } catch (const std::exception& error) {
    // Nothing to play without the built-in pictures or the program's own directory.
    Application.ShowException(error);
    Application.ShutDown();
    return 1;
  }
  return Application.Run();
}
