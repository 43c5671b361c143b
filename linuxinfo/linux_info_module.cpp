// linux_info_module.cpp - start-up of the module: text domain and tool paths.
#include "linuxinfo/escalation_tool.h"
#include "pal/text_domains.h"

namespace zuv {

void initLinuxInfoModule() {
  bindTextDomain(domain::kTuxinfo);
  lookUpToolPaths();
}

}  // namespace zuv
