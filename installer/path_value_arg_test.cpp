// path_value_arg_test.cpp - resolved path values replace exactly the parsed value elements.
#include "installer/path_value_arg.h"

#include <gtest/gtest.h>

namespace zuv {
namespace {

struct Case {
  const char* name;
  std::vector<std::string> argv;
  std::vector<std::string> expected;  ///< after --dir became /D and --tempdir /T
};

// argv includes the program name, so the recorded positions index it directly.
std::vector<std::string> parseAndRewrite(std::vector<std::string> argv) {
  TCLAP::CmdLine parser("test", ' ', "1");
  parser.setExceptionHandling(false);
  TCLAP::SwitchArg batch("b", "batch", "", false);
  TCLAP::ValueArg<std::string> user("u", "user", "", false, "", "name");
  PathValueArg dir("d", "dir", "", "path");
  PathValueArg tempdir("", "tempdir", "", "path");
  parser.add(batch);
  parser.add(user);
  parser.add(dir);
  parser.add(tempdir);
  // The parser consumes the vector it is given, so it reads a copy and argv keeps the original
  // layout for rewriting.
  std::vector<std::string> parsed = argv;  // the parser consumes its copy
  parser.parse(parsed);
  // getValue() gives a reference, and assigning through it stands in for resolving the path before
  // it is written back.
  if (dir.isSet()) dir.getValue() = "/D";
  if (tempdir.isSet()) tempdir.getValue() = "/T";
  dir.rewriteIn(argv);
  tempdir.rewriteIn(argv);
  return argv;
}

// First: the parser's "--" sets a process-wide flag that no parser resets,
// and the rewriting test below gives one.
TEST(PathValueArg, EmptyValueIsAParseError) {
  // Each value is empty: in the long form, after other switches, and in the short form. Each must
  // fail with the path message and name its own switch.
  for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
           {"p", "--dir", ""}, {"p", "-b", "--tempdir", "", "-d", "/x"}, {"p", "-d", ""}}) {
    try {
      parseAndRewrite(argv);
      ADD_FAILURE() << "accepted: " << argv[argv.size() - 1];
    } catch (const TCLAP::CmdLineParseException& e) {
      EXPECT_EQ(e.error(), "The path must not be empty");
      EXPECT_TRUE(e.argId() == "Argument: -d (--dir)" || e.argId() == "Argument: (--tempdir)") << e.argId();
    }
  }
}

TEST(PathValueArg, RewritesOnlyTheValueElements) {
  // A value switch takes the next element whatever it looks like. So "-x1" becomes --tempdir's
  // value, and in the third case the first "--dir" is -u's value, leaving only the element after
  // the second "--dir" to be rewritten. The "--dir " prefix of a joined element is kept, and
  // nothing after "--" is touched.
  const Case cases[] = {
      {"long form", {"p", "--dir", "rel"}, {"p", "--dir", "/D"}},
      {"short form among others",
       {"p", "-b", "-d", "x/", "--tempdir", "-x1"},
       {"p", "-b", "-d", "/D", "--tempdir", "/T"}},
      {"a flag's text as another switch's value",
       {"p", "-u", "--dir", "--dir", "--tempdir", "--tempdir", "t"},
       {"p", "-u", "--dir", "--dir", "/D", "--tempdir", "/T"}},
      {"flag and value in one element", {"p", "--dir rel", "-b"}, {"p", "--dir /D", "-b"}},
      {"after the end of the switches", {"p", "-b", "--", "--dir", "x"}, {"p", "-b", "--", "--dir", "x"}},
      {"not given", {"p", "-u", "x"}, {"p", "-u", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseAndRewrite(c.argv), c.expected) << c.name;
}

}  // namespace
}  // namespace zuv
