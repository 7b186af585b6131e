#pragma once

// The program's version, the one place that holds it: the About box's
// resource script and morvane-cli --version both read it, so this file
// holds nothing but preprocessor definitions that a resource compiler takes.
#define MORVANE_NAME "Morvane"
#define MORVANE_VERSION "1.0"
