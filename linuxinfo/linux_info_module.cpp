// linux_info_module.cpp - start-up of the module: text domain and tool paths.
#include <libintl.h>

#include "app/language.h"
#include "linuxinfo/escalation_tool.h"
#include "pal/text_domains.h"

namespace zuv {

void initLinuxInfoModule() {
  bindtextdomain(domain::kTuxinfo, translationsDir().c_str());
  lookUpToolPaths();
}

}  // namespace zuv
