// The main window on real widgets, made in a folder of the test's own as if the program lived
// there, on the state of a freshly started program.
#pragma once

#include <QApplication>
#include <QWidget>
#include <string>

#include "../platform/widget_fixture.h"
#include "cycle.h"
#include "file_fixture.h"
#include "game.h"
#include "main_window.h"
#include "qt_bridge.h"
#include "replay_commands.h"

class TMainWindowTest : public TFileFixture {
 protected:
  void SetUp() override {
    TFileFixture::SetUp();
    EnsureApplication();
    // As the program's start does: only the main window's close ends anything.
    static int argc = 1;
    static char arg0[] = "test_app";
    static char* argv[] = {arg0, nullptr};
    Application.Initialize(argc, argv);
    // A game over that enters the hall of fame answers its name box at once, as cancelled.
    TReplayCommands::AskName = [](const std::string&, const std::string&, std::string&) { return false; };
  }
  void TearDown() override {
    Window.reset();
    TReplayCommands::AskName = InputQuery;
    TFileFixture::TearDown();
  }

  std::string ProgramDir() const { return Dir + "/"; }
  std::string SettingsPath() const { return ProgramDir() + "ZUMBRAX.INI"; }

  void Create() { Window = NewForm<TFM_Main>(ProgramDir()); }
  void CreateAndShow() {
    Create();
    ASSERT_TRUE(ShowAndActivate(*Window));
  }
  QWidget* Widget() const { return QtWidgetOf(*Window); }
  // The window's game.
  TGame& Game() const { return Window->Game(); }

  TFormPtr<TFM_Main> Window;
};
