// yes_no_question.cpp - the yes/no question and its rpmatch checker.
#include "app/console/yes_no_question.h"

#include <stdlib.h>

#include <memory>
#include <vector>

#include "pal/text_domains.h"

namespace zuv {
namespace {

// rpmatch gives 1 for affirmative, 0 for negative and -1 for unrecognised input, so only a
// positive result counts as yes.
bool affirmative(const std::string& answer) { return ::rpmatch(answer.c_str()) > 0; }

}  // namespace

bool YesNoAnswerChecker::check(std::ostream&, std::string& answer) { return affirmative(answer); }

YesNoQuestion::YesNoQuestion(const std::string& question, bool offerAll, std::istream* input, std::ostream* output)
    : Questioner(input, output) {
  const std::string yesWord = auxText("yes");
  const std::string yWord = auxText("y");
  std::vector<std::string> offered{yesWord, yWord, auxText("no"), auxText("n")};
  // These are kept so that ask() recognises the offered words as translated before falling back to
  // rpmatch.
  yesWords_ = {yesWord, yWord};
  if (offerAll) {
    const std::string allWord = auxText("all");
    const std::string aWord = auxText("a");
    offered.push_back(allWord);
    offered.push_back(aWord);
    allWords_ = {allWord, aWord};
  }
  setQuestion(question);
  setAcceptedAnswers(std::move(offered));
  setCaseInsensitive(true);
  setChecker(std::make_unique<YesNoAnswerChecker>());
}

bool YesNoQuestion::ask() {
  // This is reset on each call, while all_ stays set once an "all" answer was given.
  yes_ = false;
  Questioner::ask();
  const std::string& given = answer();
  if (yesWords_.contains(given)) {
    yes_ = true;
    // Translations may make a yes word equal an all word; such an answer then counts as both.
    if (allWords_.contains(given)) all_ = true;
    return true;
  }
  if (allWords_.contains(given)) {
    all_ = true;
    return true;
  }
  // This check comes before rpmatch, so after "all" even a "no" returns true, with yes_ left
  // false.
  if (all_) return true;
  if (affirmative(given)) {
    yes_ = true;
    return true;
  }
  return false;
}

}  // namespace zuv
