#pragma once
// The standard process_* figures of a Prometheus exporter, read from /proc for this process:
// resident memory, CPU seconds, open descriptors and their limit, the start time.
#include <string>

namespace relay {

/// The process_* lines (HELP, TYPE and value) in Prometheus text.
std::string processFigures();

}  // namespace relay
