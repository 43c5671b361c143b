// questions_test.cpp - the questioner's prompt, ask loop and validation, and the yes/no question.
#include <gtest/gtest.h>

#include <clocale>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/console/text_style.h"
#include "app/console/questioner.h"
#include "app/console/yes_no_question.h"

namespace zuv {
namespace {

// Counts non-overlapping occurrences, because each search resumes past the previous match:
// countOf("aaaa", "aa") is 2, countOf("aaa", "aa") is 1.
std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Switches LC_ALL for one scope and back; `active` is false when the system lacks the locale.
class ScopedLocale {
 public:
  // The current name is copied into old_ before the switch, because the string setlocale returns
  // may be overwritten by the next setlocale call.
  explicit ScopedLocale(const char* name) : old_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string old_;
  bool active_ = false;
};

// Each case answers "a". Without accepted answers "a" is free text, and with {"a","b"} it matches,
// so exactly one prompt is printed per case.
TEST(QuestionerTest, PromptOffersAnswersAndDefault) {
  struct Case {
    std::vector<std::string> accepted;
    std::string defaultAnswer;
    const char* prompt;
  };
  const Case cases[] = {
      {{}, "", "> "},
      {{}, "D", "[D]: "},
      {{"a", "b"}, "", "(a/b): "},
      {{"a", "b"}, "D", "(a/b) [D]: "},
  };
  for (const Case& c : cases) {
    std::istringstream in("a\n");
    std::ostringstream out;
    Questioner q(&in, &out);
    q.setQuestion("Pick one?");
    q.setAcceptedAnswers(c.accepted);
    q.setDefaultAnswer(c.defaultAnswer);
    EXPECT_TRUE(q.ask());
    EXPECT_EQ(out.str(), std::string("\nPick one?\n\n\t") + c.prompt);
  }
}

// The empty first line is rejected because there is neither a default nor an accepted list. This
// is why the prompt appears twice before "  hello there " is taken unchanged.
TEST(QuestionerTest, WithoutAcceptedAnswersTakesAnyNonEmptyLine) {
  std::istringstream in("\n  hello there \nsecond\n");
  std::ostringstream out;
  Questioner q(&in, &out);
  q.setQuestion("Name?");
  EXPECT_TRUE(q.ask());
  EXPECT_EQ(q.answer(), "  hello there ");  // nothing is trimmed
  EXPECT_EQ(out.str(), "\nName?\n\n\t> \nName?\n\n\t> ");
  // Asking again reads the next line.
  EXPECT_TRUE(q.ask());
  EXPECT_EQ(q.answer(), "second");
  // The input is used up, so getline fails at once, ask returns false and answer() is the empty
  // string.
  EXPECT_FALSE(q.ask());
  EXPECT_EQ(q.answer(), "");
}

// Runs with and without accepted answers; a single "[x]: " shows the empty line was accepted on
// the first prompt.
TEST(QuestionerTest, DefaultAnswerReplacesAnEmptyLine) {
  for (const std::vector<std::string>& accepted : {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    std::istringstream in("\n");
    std::ostringstream out;
    Questioner q(&in, &out);
    q.setAcceptedAnswers(accepted);
    q.setDefaultAnswer("x");
    EXPECT_TRUE(q.ask());
    EXPECT_EQ(q.answer(), "x");
    EXPECT_EQ(countOf(out.str(), "[x]: "), 1u);
  }
}

// "ye" and "Yess" fail the length test, and case-sensitive "yes" is rejected. After each rejection
// the next read finds end of input, so ask returns false with an empty answer.
TEST(QuestionerTest, MatchesCaseOnlyWhenAskedTo) {
  struct Case {
    bool caseInsensitive;
    const char* input;
    bool accepted;
    const char* answer;
  };
  const Case cases[] = {
      {false, "Yes\n", true, "Yes"},
      {false, "yes\n", false, ""},  // rejected, then the input ends
      {true, "yEs\n", true, "Yes"},
      {true, "YES\n", true, "Yes"},
      {true, "ye\n", false, ""},
      {true, "Yess\n", false, ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    Questioner q(&in, &out);
    q.setAcceptedAnswers({"Yes", "Never"});
    q.setCaseInsensitive(c.caseInsensitive);
    EXPECT_EQ(q.ask(), c.accepted) << c.input;
    EXPECT_EQ(q.answer(), c.answer) << c.input;
  }
}

// Accepts answers starting with '#' and rewrites them; says why it rejects the rest.
class HashChecker : public Questioner::IAnswerChecker {
 public:
  explicit HashChecker(std::vector<std::string>& seen) : seen_(seen) {}
  // Records every answer it is consulted for in seen_, so tests can tell which answers reached the
  // checker; "#7" becomes "number 7".
  bool check(std::ostream& out, std::string& answer) override {
    seen_.push_back(answer);
    if (answer.starts_with('#')) {
      answer = "number " + answer.substr(1);
      return true;
    }
    out << "[no]";
    return false;
  }

 private:
  std::vector<std::string>& seen_;
};

TEST(QuestionerTest, CheckerJudgesWhatNoAcceptedAnswerMatched) {
  std::vector<std::string> seen;
  std::istringstream in("other\nfirst\n#7\n");
  std::ostringstream out;
  Questioner q(&in, &out);
  q.setAcceptedAnswers({"first"});
  q.setChecker(std::make_unique<HashChecker>(seen));
  EXPECT_TRUE(q.ask());
  EXPECT_EQ(q.answer(), "first");
  EXPECT_EQ(seen, std::vector<std::string>{"other"});  // not consulted for "first"
  // The empty question prints as "\n\n\n\t". The checker's "[no]" for "other" follows the first
  // prompt, and a second prompt precedes the accepted "first".
  EXPECT_EQ(out.str(), "\n\n\n\t(first): [no]\n\n\n\t(first): ");
  EXPECT_TRUE(q.ask());
  EXPECT_EQ(q.answer(), "number 7");
}

// No accepted answers are set, so every answer, including the default substituted for each empty
// line, goes to the checker.
TEST(QuestionerTest, CheckerAlsoJudgesTheDefaultAndFreeAnswers) {
  std::vector<std::string> seen;
  std::istringstream in("\n\nfree\n#1\n");
  std::ostringstream out;
  Questioner q(&in, &out);
  q.setChecker(std::make_unique<HashChecker>(seen));
  q.setDefaultAnswer("dflt");
  EXPECT_TRUE(q.ask());
  EXPECT_EQ(q.answer(), "number 1");
  // Both empty lines become "dflt" and are rejected, "free" is rejected, and "#1" is accepted and
  // rewritten.
  EXPECT_EQ(seen, (std::vector<std::string>{"dflt", "dflt", "free", "#1"}));
}

// Thirty ten-column words give a 300-column question, which has to be broken over several lines.
TEST(QuestionerTest, LongQuestionIsWrappedAtHyphensAndBlanks) {
  const std::string word = "abcdefghi ";  // 10 columns
  std::string question;
  for (int i = 0; i < 30; ++i) question += word;
  std::istringstream in("x\n");
  std::ostringstream out;
  Questioner q(&in, &out);
  q.setQuestion(question);
  q.ask();
  const std::string printed = out.str();
  // The prompt frame alone contributes three line breaks, so more than four means the question
  // itself was broken at least twice.
  EXPECT_GT(countOf(printed, "\n"), 4u);
  EXPECT_EQ(countOf(printed, "abcdefghi"), 30u);
  EXPECT_TRUE(printed.ends_with("\n\n\t> "));
}

// Swapping the buffers of std::cin and std::cout lets a default-constructed Questioner read and
// write string streams.
TEST(QuestionerTest, DefaultStreamsAreStandardInputAndOutputWithWarningColour) {
  std::istringstream in("answer\n");
  std::ostringstream out;
  std::streambuf* oldIn = std::cin.rdbuf(in.rdbuf());
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  setColourUse(true, false);
  bool accepted = false;
  {
    Questioner q;
    q.setQuestion("Q");
    accepted = q.ask();
  }
  // The questioner is destroyed and the buffers restored before any EXPECT runs, so failure
  // messages reach the real standard output.
  setColourUse(false, false);
  std::cin.rdbuf(oldIn);
  std::cout.rdbuf(oldOut);
  EXPECT_TRUE(accepted);
  // Validation runs inside the yellow style, reset afterwards.
  EXPECT_EQ(out.str(), "\nQ\n\n\t> \x1b[22m\x1b[33m\x1b[0m");
}

struct YesNoCase {
  const char* input;
  bool result;
  const char* answer;
  std::size_t prompts;
};

// The prompt count shows how many tries the input took. "(yes/y/no/n)" without "all/a" reflects
// the false second constructor argument.
void checkYesNo(const YesNoCase& c) {
  std::istringstream in(c.input);
  std::ostringstream out;
  YesNoQuestion question("Continue?", false, &in, &out);
  EXPECT_EQ(question.ask(), c.result);
  EXPECT_EQ(question.yes(), c.result);
  EXPECT_FALSE(question.all());
  EXPECT_EQ(question.answer(), c.answer);
  EXPECT_EQ(countOf(out.str(), "\nContinue?\n\n\t(yes/y/no/n): "), c.prompts);
  EXPECT_TRUE(out.str().starts_with("\nContinue?\n\n\t(yes/y/no/n): "));
}

// The cases show that "YES" is stored as "yes" and "N" as "n". "yep" and "Y " are accepted
// unchanged, and a rejected line at end of input gives false with an empty answer. "all" is
// rejected while it is not offered.
TEST(YesNoQuestionTest, AnswersInTheCLocale) {
  const YesNoCase cases[] = {
      {"YES\n", true, "yes", 1},   {"Yes\n", true, "yes", 1},    {"y\n", true, "y", 1},
      {"Y\n", true, "y", 1},       {"no\n", false, "no", 1},     {"N\n", false, "n", 1},
      {"yep\n", true, "yep", 1},   {"Y \n", true, "Y ", 1},      {"maybe\nyes\n", true, "yes", 2},
      {"\nno\n", false, "no", 2},  {"\n\nY\n", true, "y", 3},    {"", false, "", 1},
      {"maybe\n", false, "", 2},   {"nope\n", false, "", 2},     {"all\nn\n", false, "n", 2},
      // A last line without its line break still counts as an answer.
      {"YES", true, "yes", 1},     {"no", false, "no", 1},
  };
  // The same cases must hold in every locale the system has; locales it lacks are skipped, not
  // failed.
  for (const char* locale : {"C", "C.UTF-8", "en_US.UTF-8"}) {
    ScopedLocale scoped(locale);
    if (!scoped.active()) continue;
    for (const YesNoCase& c : cases) {
      SCOPED_TRACE(std::string(locale) + " input \"" + c.input + "\"");
      checkYesNo(c);
    }
  }
}

// "A" is stored as "a"; all() is then true while yes() stays false.
TEST(YesNoQuestionTest, AllIsOfferedAndSticky) {
  std::istringstream in("A\nno\nmaybe\nn\n");
  std::ostringstream out;
  YesNoQuestion question("Overwrite?", true, &in, &out);
  EXPECT_TRUE(question.ask());
  EXPECT_EQ(question.answer(), "a");
  EXPECT_TRUE(question.all());
  EXPECT_FALSE(question.yes());
  EXPECT_TRUE(out.str().ends_with("\t(yes/y/no/n/all/a): "));
  // Every later ask of the same object is affirmative, whatever the answer.
  EXPECT_TRUE(question.ask());
  EXPECT_EQ(question.answer(), "no");
  EXPECT_FALSE(question.yes());
  EXPECT_TRUE(question.ask());
  EXPECT_EQ(question.answer(), "n");
  EXPECT_TRUE(question.all());
}

// "Yes please" and "yy" are accepted, while "maybe", the empty string and " y" with its leading
// blank are rejected.
TEST(YesNoQuestionTest, CheckerFollowsRpmatch) {
  YesNoAnswerChecker checker;
  std::ostringstream out;
  for (std::string answer : {"y", "Yes please", "yy"}) EXPECT_TRUE(checker.check(out, answer)) << answer;
  // The checker never writes to out, so a rejected yes/no answer adds no message between prompts.
  for (std::string answer : {"n", "no", "", "maybe", " y"}) EXPECT_FALSE(checker.check(out, answer)) << answer;
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace zuv
