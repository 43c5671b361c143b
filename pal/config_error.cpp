// config_error.cpp - ConfigError, the one exception that knows libconfig.
#include <libconfig.h++>

#include "pal/error.h"
#include "pal/text_domains.h"

namespace zuv {

namespace {
std::string configText(const std::string& name, const libconfig::ParseException& error) {
  const char* file = error.getFile();
  const char* text = error.getError();
  return tuxinfoText("Config Error: ") + name + ": " + (file ? file : "") + ":" +
         std::to_string(error.getLine()) + " - " + (text ? text : "");
}
}  // namespace

ConfigError::ConfigError(const std::string& name, const libconfig::ParseException& error)
    : Exception(configText(name, error)) {}

}  // namespace zuv
