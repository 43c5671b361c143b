// installer_switches_test.cpp - registration rules and the pass-through order.
#include "pal/error.h"
#include "installer/installer_switches.h"

#include <gtest/gtest.h>

namespace zuv {
namespace {

/// Owns the parser; a base so that it exists before the switches register.
struct ParserHolder {
  ParserHolder() { cmdLine_.setExceptionHandling(false); }
  TCLAP::CmdLine cmdLine_{"test", ' ', "1", true};
};

/// Parses `args` with the switches of a product of `kind`; parse errors throw.
class Parsed : private ParserHolder, public InstallerSwitches {
 public:
  explicit Parsed(ProductKind kind) : InstallerSwitches(cmdLine_, kind) {}
  void parse(std::vector<std::string> args) {
    registerAccountSwitches();
    args.insert(args.begin(), "installer");
    cmdLine_.parse(args);
  }
  std::vector<std::string> passedOn() const {
    std::vector<std::string> arguments;
    appendTo(arguments);
    return arguments;
  }
};

std::vector<std::string> passOn(ProductKind kind, std::vector<std::string> args) {
  Parsed parsed(kind);
  parsed.parse(std::move(args));
  return parsed.passedOn();
}

bool accepted(ProductKind kind, std::vector<std::string> args) {
  Parsed parsed(kind);
  try {
    parsed.parse(std::move(args));
    return true;
  } catch (const TCLAP::ArgException&) {
    return false;
  }
}

TEST(InstallerSwitches, PassThroughOrderIsFixed) {
  EXPECT_EQ(passOn(6, {"-v", "--dir", "/opt/x", "-b"}),
            (std::vector<std::string>{"--batch", "--verbose", "--dir", "/opt/x"}));
  EXPECT_EQ(passOn(1, {"--check-compatible", "-g", "grp", "--relaxed", "-u", "usr", "-s",
                       "--compatibility", "--no-progress", "--keep-running", "-n"}),
            (std::vector<std::string>{"--keep-running", "--start-daemons", "--user", "usr",
                                      "--group", "grp", "--no-progress", "--compatibility",
                                      "--relaxed", "--check-compatible"}));
  EXPECT_EQ(passOn(0, {"-D", "someone"}), std::vector<std::string>{});
}

TEST(InstallerSwitches, AccountSwitchesFollowTheProductKind) {
  struct Case {
    ProductKind kind;
    bool accounts;
    bool desktop;
  };
  const Case cases[] = {{0, true, true},   {1, true, false},  {4, true, false},
                        {5, false, false}, {6, false, false}, {9, true, false},
                        {10, false, false}, {11, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    EXPECT_EQ(accepted(c.kind, {"--user", "x"}), c.accounts);
    EXPECT_EQ(accepted(c.kind, {"-g", "x"}), c.accounts);
    EXPECT_EQ(accepted(c.kind, {"--desktop-user", "x"}), c.desktop);
    EXPECT_TRUE(accepted(c.kind, {"--batch", "--nobackup"}));
  }
}

TEST(InstallerSwitches, ParserRejectsMisuse) {
  EXPECT_FALSE(accepted(6, {"--frobnicate"}));
  EXPECT_FALSE(accepted(6, {"--dir"}));
  EXPECT_FALSE(accepted(6, {"--dir", "/a", "--dir", "/b"}));
}

TEST(InstallerSwitches, SecondRegistrationOfANameFails) {
  TCLAP::CmdLine parser("test", ' ', "1", true);
  InstallerSwitches switches(parser, 1);
  TCLAP::SwitchArg clash("", "batch", "again", false);
  try {
    parser.add(clash);
    FAIL() << "a second --batch was accepted";
  } catch (const TCLAP::SpecificationException& e) {
    EXPECT_EQ(e.error(), "Argument with same flag/name already exists!");
  }
}

}  // namespace
}  // namespace zuv
