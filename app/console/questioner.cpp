// questioner.cpp - the ask loop, the prompt and answer validation.
#include "app/console/questioner.h"

#include <iostream>

#include "app/console/style_scope.h"
#include "app/console/text_format.h"

namespace zuv {

// Null streams fall back to std::cin and std::cout here, so input_ and output_ are never null
// afterwards, and ask, printQuestion and validate dereference them without checks.
Questioner::Questioner(std::istream* input, std::ostream* output)
    : input_(input != nullptr ? input : &std::cin), output_(output != nullptr ? output : &std::cout) {}

Questioner::~Questioner() = default;

void Questioner::setChecker(std::unique_ptr<IAnswerChecker> checker) { checker_ = std::move(checker); }

bool Questioner::ask() {
  // Cleared so that a read that extracts nothing at all leaves answer() empty instead of holding
  // the previous ask's answer.
  answer_.clear();
  for (;;) {
    printQuestion();
    std::getline(*input_, answer_, input_->widen('\n'));
    // failbit is set when no character was extracted, as at end of input; a last line without its
    // line break sets only eofbit and so still reaches validate.
    if (input_->fail()) return false;  // nothing was read
    if (validate()) return true;
    // A last line without its line break still had its chance above.
    if (!input_->good()) return false;
  }
}

void Questioner::printQuestion() {
  std::ostream& out = *output_;
  // With question "Pick one?", accepted {"a","b"} and default "D", the printed prompt is "\nPick
  // one?\n\n\t(a/b) [D]: ".
  out << '\n' << wrapParagraph(question_) << "\n\n\t";
  if (!acceptedAnswers_.empty()) {
    std::string offered;
    out << '(' << join(acceptedAnswers_, "/", offered) << ')';
    if (!defaultAnswer_.empty()) out << ' ';
  }
  if (!defaultAnswer_.empty()) out << '[' << defaultAnswer_ << ']';
  // "> " appears only when neither accepted answers nor a default are shown; otherwise the list or
  // default is closed with ": ".
  out << (acceptedAnswers_.empty() && defaultAnswer_.empty() ? "> " : ": ");
  out.flush();
}

bool Questioner::validate() {
  bool accepted = false;
  {
    // Whatever the checker prints appears as a warning.
    StyleScope warning(TextStyle{.foreground = 3}, *output_);
    // An empty line with no default stays rejected, so the loop in ask prints the question again.
    if (answer_.empty()) {
      if (!defaultAnswer_.empty()) {
        answer_ = defaultAnswer_;
        accepted = checker_ ? checker_->check(*output_, answer_) : true;
      }
    } else if (acceptedAnswers_.empty()) {
      accepted = checker_ ? checker_->check(*output_, answer_) : true;
    } else {
      // The checker is consulted only after no accepted answer matched, so it never sees an answer
      // that matched.
      accepted = matchAccepted() || (checker_ && checker_->check(*output_, answer_));
    }
  }
  output_->flush();
  return accepted;
}

bool Questioner::matchAccepted() {
  const std::string lowered = caseInsensitive_ ? toLowerCopy(answer_) : std::string();
  for (const std::string& candidate : acceptedAnswers_) {
    if (candidate == answer_) return true;
    // The size test rejects "ye" or "Yess" against "Yes" before any lowering; a match stores the
    // accepted spelling, so "yEs" becomes "Yes".
    if (caseInsensitive_ && candidate.size() == answer_.size() && toLowerCopy(candidate) == lowered) {
      answer_ = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace zuv
