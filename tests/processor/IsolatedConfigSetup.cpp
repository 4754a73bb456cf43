#include "support/IsolatedConfig.h"

// Before main: every processor in this program sees an empty preset folder.
static auto& isolatedConfig = vorel::test::IsolatedConfig::get();
