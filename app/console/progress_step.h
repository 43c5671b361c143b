// progress_step.h - one progress line on standard output, from its label to the word that ends it.
//
// Creating a ProgressStep prints its label (flushed, no line break). The line
// is then ended once: succeed() with the success word, fail() with the
// failure word and an optional message on standard error. A step destroyed
// while its line is still open, because an exception left the scope or a
// return forgot it, ends the line with the failure word, so that a report
// written afterwards starts on a line of its own. Nothing here throws unless
// the standard streams have exceptions switched on; the destructor never does.
//
// On a terminal a long step also shows how far it is (progress_meter.h):
// progress() puts the figure after the label and every way of ending the line
// or writing below it takes the figure back first, so the finished line reads
// the same. Elsewhere (a pipe, a file) progress() writes nothing.
//
//   ProgressStep step(installerText("Unpacking installation data... "));
//   if (!ok) return step.fail(installerText("Something went wrong"));
//   step.succeed();
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/console/progress_meter.h"
#include "app/console/style_scope.h"

namespace zuv {

class ProgressStep {
 public:
  /// Prints `label` on standard output and flushes. `showProgress`: whether
  /// progress() shows anything; by default when standard output is a terminal.
  explicit ProgressStep(const std::string& label, std::optional<bool> showProgress = std::nullopt);
  /// A step that shows nothing unless it fails: then the label, the failure
  /// word and the message appear as for a shown step. Details are dropped.
  static ProgressStep silent(const std::string& label);
  ProgressStep(const ProgressStep&) = delete;
  ProgressStep& operator=(const ProgressStep&) = delete;
  /// Ends a line that is still open with the failure word.
  ~ProgressStep();

  /// Ends the line with the success word.
  void succeed();
  /// Ends the line with the failure word; a line already ended gets no second
  /// word. Returns false, the result of a failed step.
  bool fail();
  /// fail(), then `message` and "\n" on standard error within `style`.
  bool fail(const std::string& message, const StyleScope& style = errorStyle);
  /// Leaves the line without a word and writes `message` and "\n" on standard
  /// error within `style`. Returns false.
  bool abandon(const std::string& message, const StyleScope& style = errorStyle);
  /// A detail line below the open label: "\n-- " `text` "\n" within detailStyle.
  void detail(const std::string& text) const;

  /// `done` of `total` bytes are handled: shows the share when the meter says so.
  void progress(std::uint64_t done, std::uint64_t total);

  /// Whether the line still waits for its word.
  bool open() const { return open_; }

 private:
  /// Takes a shown figure back before anything else is written.
  void eraseProgress() const;

  struct Silent {};
  ProgressStep(Silent, const std::string& label);
  /// Prints the label that a silent step kept back, before its failure.
  void showLabel();

  bool open_ = true;
  std::optional<std::string> heldLabel_;  ///< a silent step's label, not yet shown
  mutable std::optional<ProgressMeter> meter_;
};

/// A detail line on standard output within detailStyle: "-- " `text` "\n",
/// after a line break when `leadingBreak` (below a label or a blank line).
void printDetail(const std::string& text, bool leadingBreak = false);

}  // namespace zuv
