// terminate_handler.cpp - reports an uncaught exception, then aborts.
#include "app/terminate_handler.h"

#include <signal.h>

#include <exception>
#include <iostream>

#include "pal/error.h"

namespace zuv {

namespace {
[[noreturn]] void reportAndAbort() {
  // In a terminate handler this is the exception that escaped, or null when terminate was called
  // for another reason.
  std::exception_ptr active = std::current_exception();
  if (active) {
    std::cerr << ">>> unhandled exception occured <<<\n" << std::flush << std::endl;
    try {
      // The exception is rethrown only so that the first matching catch below picks the report by
      // type.
      std::rethrow_exception(active);
    } catch (const Exception& e) {
      std::cerr << "zuv::Exception:\n" << e.what() << std::endl;
    } catch (const std::exception& e) {
      std::cerr << "std::exception:\n\n" << e.what() << std::endl;
    } catch (...) {
      std::cerr << "unknown exception type" << std::endl;
    }
  } else {
    std::cerr << "Program terminated for an unknown reason (e.g. pure virtual method call)"
              << std::endl;
  }
  std::cerr << "Terminating program\n" << std::endl;
  // std::abort follows so that the function never returns, even when SIGABRT is caught or ignored.
  raise(SIGABRT);
  std::abort();
}
}  // namespace

void installTerminateHandler() { std::set_terminate(reportAndAbort); }

}  // namespace zuv
