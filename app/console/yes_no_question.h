// yes_no_question.h - the yes/no question (optionally with "all") and its rpmatch checker.
//
// The answer words are translated in the "zuvaux" text domain; answers that
// are none of them are judged by rpmatch of the current locale. Nothing here
// throws except std::bad_alloc.
//
//   YesNoQuestion question(installerText("Do you want to continue?"), false);
//   if (!question.ask()) return false;
#pragma once

#include <iosfwd>
#include <set>
#include <string>

#include "app/console/questioner.h"

namespace zuv {

/// Accepts exactly the answers that rpmatch finds affirmative in the current locale.
class YesNoAnswerChecker : public Questioner::IAnswerChecker {
 public:
  bool check(std::ostream& out, std::string& answer) override;
};

/// Offers "yes", "y", "no", "n" (and "all", "a" with offerAll), case-insensitively, without default.
class YesNoQuestion : public Questioner {
 public:
  /// Null streams mean std::cin and std::cout; given streams must outlive the question.
  YesNoQuestion(const std::string& question, bool offerAll, std::istream* input = nullptr,
                std::ostream* output = nullptr);

  /// Asks until an acceptable answer comes; true for an affirmative or "all"
  /// answer, and for every answer once "all" was given to this object. End of
  /// input counts as "no". Hides Questioner::ask.
  bool ask();

  /// The last answer was affirmative.
  bool yes() const { return yes_; }
  /// An "all" answer was given to this object at some time.
  bool all() const { return all_; }

 private:
  bool yes_ = false;
  bool all_ = false;
  std::set<std::string> yesWords_;
  std::set<std::string> allWords_;
};

}  // namespace zuv
