// questioner.h - asks the person at the console a question until the answer is acceptable.
//
// A Questioner prints its question with a prompt that offers the accepted
// answers and the default, reads one line per try and asks again until
// validation accepts the line or the input ends. Accepted answers, the default
// and an exchangeable IAnswerChecker decide what is acceptable. Nothing here
// throws except std::bad_alloc; stream errors end the asking.
//
//   Questioner q;                       // std::cin / std::cout
//   q.setQuestion("Name of the new group?");
//   q.setDefaultAnswer("zuv");
//   if (q.ask()) use(q.answer());
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zuv {

/// One question asked on a pair of streams, as often as needed.
class Questioner {
 public:
  /// Decides about answers that no accepted answer matched.
  class IAnswerChecker {
   public:
    virtual ~IAnswerChecker() = default;
    /// True to accept `answer`; may rewrite it and may print to `out`.
    virtual bool check(std::ostream& out, std::string& answer) = 0;
  };

  /// Null streams mean std::cin and std::cout; given streams must outlive the questioner.
  /// A new questioner has no question, default, accepted answers or checker and matches case-sensitively.
  explicit Questioner(std::istream* input = nullptr, std::ostream* output = nullptr);
  Questioner(const Questioner&) = delete;
  Questioner& operator=(const Questioner&) = delete;
  virtual ~Questioner();

  /// Prints the question and reads lines until one is accepted (true) or the
  /// input ends or fails (false; answer() then holds what was read, maybe nothing).
  bool ask();

  /// The last line read, after validation possibly replaced by the accepted
  /// spelling or the default.
  const std::string& answer() const { return answer_; }

  /// The question text; wrapped to the console width when printed.
  void setQuestion(std::string question) { question_ = std::move(question); }
  /// The question text as set.
  const std::string& question() const { return question_; }
  /// The answer taken for an empty line; empty for none.
  void setDefaultAnswer(std::string answer) { defaultAnswer_ = std::move(answer); }
  /// The answers offered, in this order; empty: any non-empty answer (subject to the checker).
  void setAcceptedAnswers(std::vector<std::string> answers) { acceptedAnswers_ = std::move(answers); }
  /// With case-insensitive matching an answer is stored in the accepted answer's spelling.
  void setCaseInsensitive(bool on) { caseInsensitive_ = on; }
  /// Takes over `checker` (may be null); it is consulted for answers no accepted answer matched.
  void setChecker(std::unique_ptr<IAnswerChecker> checker);

 private:
  void printQuestion();
  bool validate();
  bool matchAccepted();

  bool caseInsensitive_ = false;
  std::string question_;
  std::string answer_;
  std::string defaultAnswer_;
  std::vector<std::string> acceptedAnswers_;
  std::istream* input_;
  std::ostream* output_;
  std::unique_ptr<IAnswerChecker> checker_;
};

}  // namespace zuv
