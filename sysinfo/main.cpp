// main.cpp - zuv-sysinfo's entry point.
//
// Exit codes: 0 done (kernel-config: the option is set), 1 the command line
// was rejected (kernel-config: the option is not set), 2 an error, whose
// report goes to standard error (kernel-config: no kernel configuration
// could be read).
#include <tclap/ArgException.h>

#include <iostream>
#include <memory>

#include "pal/error.h"
#include "sysinfo/sysinfo_app.h"

int main(int argc, char** argv) {
  const char* name = argc > 0 && argv[0] ? argv[0] : "zuv-sysinfo";
  std::unique_ptr<zuv::SysinfoApp> app;
  try {
    app = std::make_unique<zuv::SysinfoApp>(argc, argv);
    const int code = app->execute(false);
    app.reset();
    return code;
  } catch (const zuv::Exception& e) {
    app.reset();
    std::cerr << name << ": " << e.report() << std::flush;
    return 2;
  } catch (const TCLAP::ArgException& e) {
    app.reset();
    std::cerr << name << ": " << e.what() << std::endl;
    return 2;
  }
}
