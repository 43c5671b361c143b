// step_printer.cpp - "succeeded" and "failed" at the end of a progress line.
#include "app/console/step_printer.h"


#include <iostream>

#include "app/console/style_scope.h"
#include "pal/text_domains.h"

namespace zuv {
namespace {

// The word goes to standard output, so its colour has to go there too, even
// for errorStyle, whose own stream is standard error: colour sequences on
// standard error would not colour the word and would litter that stream.
void printStepWord(const StyleScope& style, const char* word, bool leadingBlank, bool extraLineBreak) {
  StyleScope scope(style, std::cout);
  if (leadingBlank) std::cout << ' ';
  std::cout << word << '\n';
  if (extraLineBreak) std::cout << '\n';
}

}  // namespace

void printSucceeded(bool leadingBlank, bool extraLineBreak) {
  printStepWord(successStyle, tuxinfoText("succeeded"), leadingBlank, extraLineBreak);
}

void printFailed(bool leadingBlank, bool extraLineBreak) {
  printStepWord(errorStyle, tuxinfoText("failed"), leadingBlank, extraLineBreak);
}

}  // namespace zuv
