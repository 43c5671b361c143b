// config_error.cpp - ConfigError, the one exception that knows libconfig.
#include <libconfig.h++>

#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
std::string configText(const std::string& name, const std::string& file, int line, const std::string& text) {
  return tuxinfoText("Config Error: ") + name + ": " + file + ":" + std::to_string(line) + " - " + text;
}
}  // namespace

ConfigError::ConfigError(const std::string& name, const libconfig::ParseException& error)
    : ConfigError(name, error.getFile() ? error.getFile() : "", error.getLine(),
                  error.getError() ? error.getError() : "") {}

ConfigError::ConfigError(const std::string& name, const std::string& file, int line, const std::string& text)
    : Exception(configText(name, file, line, text)) {}

}  // namespace zuv
