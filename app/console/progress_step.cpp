// progress_step.cpp - the label, the word that ends it, and the detail lines.
#include "app/console/progress_step.h"

#include <iostream>

#include "app/console/step_printer.h"

namespace zuv {

namespace {
void report(const std::string& message, const StyleScope& style) {
  StyleScope scope(style);
  std::cerr << message << "\n";
}
}  // namespace

ProgressStep::ProgressStep(const std::string& label) { std::cout << label << std::flush; }

ProgressStep::~ProgressStep() {
  if (!open_) return;
  try {
    printFailed(false, false);
  } catch (...) {
    // Standard output with exceptions on: the line stays open, nothing else to do.
  }
}

void ProgressStep::succeed() {
  if (!open_) return;
  open_ = false;
  printSucceeded(false, false);
}

bool ProgressStep::fail() {
  if (!open_) return false;
  open_ = false;
  printFailed(false, false);
  return false;
}

bool ProgressStep::fail(const std::string& message, const StyleScope& style) {
  fail();
  report(message, style);
  return false;
}

bool ProgressStep::abandon(const std::string& message, const StyleScope& style) {
  open_ = false;
  report(message, style);
  return false;
}

void ProgressStep::detail(const std::string& text) const { printDetail(text, true); }

void printDetail(const std::string& text, bool leadingBreak) {
  StyleScope style(detailStyle);
  std::cout << (leadingBreak ? "\n-- " : "-- ") << text << "\n";
}

}  // namespace zuv
