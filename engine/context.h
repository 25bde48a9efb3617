// What one load carries from routine to routine: the project it fills, the host, the pacing of the
// event loop, the way usage is searched, and the time spent in each phase.
#pragma once

#include <cstddef>

#include "engine/host.h"
#include "engine/project.h"
#include "engine/usage.h"

namespace engine {

struct LoadStats {
    double readSeconds = 0;   // reading project, group and source files
    double scanSeconds = 0;   // classifying, records, definitions, tree nodes
    double usageSeconds = 0;  // usage checks (local, module-private, public)
    std::size_t files = 0;    // source files read
    std::size_t lines = 0;    // lines of those files
};

struct LoadContext {
    LoadContext(LoadedProject& project, Host& host, UsageSearch search = UsageSearch::Indexed)
        : project(project), host(host), pacer(host), search(search) {}

    LoadedProject& project;
    Host& host;
    Pacer pacer;
    UsageSearch search;
    LoadStats stats;
};

}  // namespace engine
