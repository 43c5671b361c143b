// main.cpp - the installer's entry point.
#include <stdlib.h>
#include <tclap/ArgException.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/stdout_check.h"
#include "installer/carried_environment.h"
#include "installer/exit_codes.h"
#include "installer/payload.h"
#include "installer/root_environment.h"
#include "installer/root_installer.h"
#include "installer/routine_arguments.h"
#include "pal/error.h"
#include "pal/text_domains.h"

namespace {
int reportError(const zuv::Exception& e) {
  std::cerr << zuv::installerText("Error occured") << ":\n" << e.report() << "\n" << std::flush;
  return zuv::exit_code::kFailure;
}
}  // namespace

int main(int argc, char** argv) {
  // The runtime itself, run as it was built: nothing to install.
  if (zuv::payloadSize() == 0) {
    std::cerr << zuv::installerText("This program is the installer runtime and carries no installation "
                                    "data; zuv-make-installer makes installers of it.")
              << "\n";
    return zuv::exit_code::kFailure;
  }
  // A root run may have been started by whoever may run it through su or
  // sudo: nothing of its caller's environment but the allow list may steer
  // it, from the very first step on. The elevated run gets its caller's
  // locale and terminal as arguments, since sudo need not pass them.
  std::vector<std::string> arguments(argv, argv + argc);
  std::vector<std::string> carried;
  if (zuv::isReinvocation(argc, argv)) carried = zuv::takeCarriedEnvironment(arguments);
  if (geteuid() == 0)
    zuv::enterRootEnvironment(carried);
  else
    for (const std::string& entry : carried) {
      const std::string::size_type equals = entry.find('=');
      setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const int count = static_cast<int>(arguments.size());
  zuv::watchStandardOutput();
  std::unique_ptr<zuv::RootInstaller> installer;
  try {
    installer = std::make_unique<zuv::RootInstaller>(count, pointers.data());
    int code = installer->execute(false);
    installer.reset();
    zuv::noteExitCode(code);
    return code;
  } catch (const zuv::Exception& e) {
    installer.reset();
    return reportError(e);
  } catch (const TCLAP::ArgException& e) {
    std::cerr << zuv::installerText("The command line arguments could not be parsed") << ":\n\n"
              << e.what() << "\n"
              << std::flush;
    return zuv::exit_code::kFailure;
  }
}
