// app_base.cpp - construction, run loop and default quit handling of programs.
#include "app/app_base.h"

#include <string.h>

#include <iostream>
#include <optional>

#include "pal/error.h"
#include "pal/fs/fs_ops.h"
#include "pal/proc/process_info.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
AppBase* currentApp = nullptr;
constexpr const char* kNotSetYet = "not_set_yet";

std::string readStartDirectory() {
  try {
    return fs::currentDir();
  } catch (const OsError& e) {
    char buffer[128];
    std::cerr << "Unable to get working directory: "
              << strerror_r(e.errorNumber(), buffer, sizeof buffer) << std::endl;
    return std::string();
  }
}

std::string lastComponent(const char* arg0) {
  std::string name = arg0 ? arg0 : "";
  std::string::size_type slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}
}  // namespace

AppBase::AppBase(int argc, char** argv, bool deferSignalThread, bool addHelpAndVersion,
                 Language language)
    : argc_(argc),
      argv_(argv),
      startDirectory_(readStartDirectory()),
      pal_(true, deferSignalThread, language, this),
      parser_(kNotSetYet, ' ', kNotSetYet, addHelpAndVersion) {
  proc::recordProgramStart(argc > 0 && argv[0] ? argv[0] : "", startDirectory_);
  // The parser's texts are looked up in "tclap", which is the current domain
  // until a program makes its own current.
  bindTextDomain(domain::kTclap, true);
  parser_.getProgramName() = tclapText(kNotSetYet);
  parser_.getMessage() = tclapText(kNotSetYet);
  parser_.getVersion() = tclapText(kNotSetYet);
  parser_.setOutput(&output_);
  parser_.setExceptionHandling(true);
  if (!addHelpAndVersion) {
    helpVisitor_ = std::make_unique<TCLAP::HelpVisitor>(&parser_, &outputPtr_);
    helpSwitch_ = std::make_unique<TCLAP::SwitchArg>(
        "h", "help", palText("Displays usage information and exits."), false,
        helpVisitor_.get());
    parser_.add(*helpSwitch_);
  }
  commandName_ = lastComponent(argc > 0 ? argv[0] : nullptr);
  currentApp = this;
}

AppBase::~AppBase() {
  if (currentApp == this) currentApp = nullptr;
}

AppBase* AppBase::current() { return currentApp; }

void AppBase::quitRequested() {
  std::cerr << "\n"
            << parser_.getProgramName() << ": " << palText("Exit request received")
            << std::endl;
  pal_.setQuitting();
  pal_.exitProcess(3);
}

void AppBase::parseCommandLine() {
  // The default quit handler prints the program name that parsing sets; a
  // quit request meanwhile waits for the parse to end.
  pal_.withoutQuitDispatch([this] {
    parser_.getMessage() = programDescription() + " v" + versionText();
    parser_.getVersion() = versionText();
    parser_.parse(argc_, argv_);
  });
}

int AppBase::execute(bool handleErrors) {
  // The quit handler only while the run runs: the whole object, derived parts
  // included, is built by then, and none of it is destroyed yet. A request
  // that came earlier (construction, parsing) is passed on at registration.
  std::optional<QuitHandlerScope> asQuitHandler;
  try {
    addClArgs();
    parseCommandLine();
    asQuitHandler.emplace(pal_, *this);
    run();
    return exitCode_;
  } catch (const Exception& e) {
    if (!handleErrors) throw;
    std::cerr << "\n" << parser_.getProgramName() << ": " << e.what() << std::endl;
  } catch (const std::exception& e) {
    if (!handleErrors) throw;
    std::cerr << "\n" << parser_.getProgramName() << ": " << e.what() << std::endl;
  }
  return 4;
}

}  // namespace zuv
