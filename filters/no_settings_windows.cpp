/*
 * Defines both filters' settings methods without any window: showing and registering each report
 * false, so a retry after registering also ends quietly.
 */
#include "filters/border_filter.h"
#include "filters/threshold_filter.h"

namespace morvane {

bool BorderFilter::showSettings() { return false; }
bool BorderFilter::registerSettings(InstanceHandle, WindowHandle) { return false; }
bool ThresholdFilter::showSettings() { return false; }
bool ThresholdFilter::registerSettings(InstanceHandle, WindowHandle) { return false; }

}  // namespace morvane
