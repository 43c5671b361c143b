// progress_step.cpp - the label, the word that ends it, and the detail lines.
#include "app/console/progress_step.h"

#include <iostream>

#include "app/console/step_printer.h"
#include "app/console/terminal.h"

namespace zuv {

namespace {
// The message and its line break are written while a StyleScope copied from `style` lives, so the
// style covers both.
void report(const std::string& message, const StyleScope& style) {
  StyleScope scope(style);
  std::cerr << message << "\n";
}
}  // namespace

ProgressStep::ProgressStep(const std::string& label, std::optional<bool> showProgress) {
  std::cout << label << std::flush;
  // Without a meter progress() writes nothing; by default one exists only on a terminal, and its
  // quiet start counts from here.
  if (showProgress.value_or(isTerminal(StandardStream::Output)))
    meter_.emplace(ProgressMeter::Clock::now());
}

ProgressStep::ProgressStep(Silent, const std::string& label) : heldLabel_(label) {}

ProgressStep ProgressStep::silent(const std::string& label) { return ProgressStep(Silent{}, label); }

void ProgressStep::showLabel() {
  if (!heldLabel_) return;
  std::cout << *heldLabel_;
  heldLabel_.reset();
}

ProgressStep::~ProgressStep() {
  // A step already ended, or a silent one still holding its label, has no line to end and stays as
  // it is.
  if (!open_ || heldLabel_) return;
  try {
    // Exceptions are swallowed because a destructor that throws while an exception unwinds would
    // terminate the program.
    eraseProgress();
    printFailed(false, false);
  } catch (...) {
    // Standard output with exceptions on: the line stays open, nothing else to do.
  }
}

void ProgressStep::progress(std::uint64_t done, std::uint64_t total) {
  if (!open_ || !meter_) return;
  const std::string bytes = meter_->update(done, total, ProgressMeter::Clock::now());
  if (!bytes.empty()) std::cout << bytes << std::flush;
}

void ProgressStep::eraseProgress() const {
  if (meter_) std::cout << meter_->erase();
}

void ProgressStep::succeed() {
  if (!open_) return;
  open_ = false;
  if (heldLabel_) return;
  eraseProgress();
  printSucceeded(false, false);
}

bool ProgressStep::fail() {
  if (!open_) return false;
  open_ = false;
  // A silent step prints its kept label first, so the failure word ends a visible line.
  showLabel();
  eraseProgress();
  printFailed(false, false);
  return false;
}

bool ProgressStep::fail(const std::string& message, const StyleScope& style) {
  fail();
  report(message, style);
  return false;
}

bool ProgressStep::abandon(const std::string& message, const StyleScope& style) {
  // Only a still-open silent step needs its label shown and broken off; a shown step's open label
  // stays on its line, the message going to standard error.
  if (open_ && heldLabel_) {
    showLabel();
    std::cout << "\n";
  }
  open_ = false;
  eraseProgress();
  report(message, style);
  return false;
}

void ProgressStep::detail(const std::string& text) const {
  if (heldLabel_) return;
  eraseProgress();
  printDetail(text, true);
}

void printDetail(const std::string& text, bool leadingBreak) {
  StyleScope style(detailStyle);
  std::cout << (leadingBreak ? "\n-- " : "-- ") << text << "\n";
}

}  // namespace zuv
