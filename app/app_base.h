// app_base.h - the frame of a command-line program.
//
// AppBase stores the arguments, starts the platform layer (ZuvPal), owns the
// command-line parser and runs the program: addClArgs, parseCommandLine, run.
// Parse errors, --help and --version end the process inside the parser
// (status 1, 0, 0). Construction throws OsError when the platform cannot start.
#pragma once

#include <tclap/CmdLine.h>

#include <atomic>
#include <memory>
#include <string>

#include "app/language.h"
#include "app/quit_handler.h"
#include "app/tclap_output.h"
#include "app/zuv_pal.h"

namespace zuv {

class AppBase : public IQuitHandler {
 public:
  AppBase(int argc, char** argv, bool deferSignalThread, bool addHelpAndVersion, Language language);
  ~AppBase() override;
  AppBase(const AppBase&) = delete;
  AppBase& operator=(const AppBase&) = delete;

  /// Default: prints the exit-request line and ends the process with code 3.
  void quitRequested() override;

  /// addClArgs, parseCommandLine, run; returns the exit code. With
  /// `handleErrors` an escaping exception is printed and gives 4; otherwise it
  /// is passed on. The object is the platform's quit handler only while this
  /// runs; a quit request from before reaches it at the start.
  int execute(bool handleErrors);

  /// The application object of this process, or null.
  static AppBase* current();

  int exitCode() const { return exitCode_; }
  void setExitCode(int code) { exitCode_ = code; }
  ZuvPal& pal() { return pal_; }
  TCLAP::CmdLine& parser() { return parser_; }
  int argc() const { return argc_; }
  char** argv() const { return argv_; }
  const std::string& startDirectory() const { return startDirectory_; }
  const std::string& commandName() const { return commandName_; }

 protected:
  /// Adds switches that depend on the derived object; called before parsing.
  virtual void addClArgs() {}
  virtual std::string programDescription() const = 0;
  virtual std::string versionText() const { return "<none>"; }
  virtual void parseCommandLine();
  virtual void run() = 0;

 private:
  int argc_;
  char** argv_;
  std::string startDirectory_;
  ZuvPal pal_;
  TranslatedOutput output_;
  TCLAP::CmdLineOutput* outputPtr_ = &output_;
  TCLAP::CmdLine parser_;
  /// Written by quit handlers on the signal thread too.
  std::atomic<int> exitCode_{0};
  std::string commandName_;
  std::unique_ptr<TCLAP::Visitor> helpVisitor_;
  std::unique_ptr<TCLAP::SwitchArg> helpSwitch_;
};

}  // namespace zuv
