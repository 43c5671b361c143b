// main.cpp - the installer's entry point.
#include <tclap/ArgException.h>

#include <iostream>
#include <memory>
#include <string>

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
    std::cerr << "This program is the installer runtime and carries no installation data; "
                 "zuv-make-installer makes installers of it.\n";
    return zuv::exit_code::kFailure;
  }
  // The elevated run is started through su or sudo by whoever may: nothing of
  // its caller's environment may steer it, from the very first step on.
  if (zuv::isReinvocation(argc, argv)) zuv::cleanRootEnvironment();
  std::unique_ptr<zuv::RootInstaller> installer;
  try {
    installer = std::make_unique<zuv::RootInstaller>(argc, argv);
    int code = installer->execute(false);
    installer.reset();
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
