#pragma once

namespace vorka::server {

// How many files and sockets this process may hold open at once, or 0 when the system sets no
// such limit per process.
long openDescriptorLimit();

}  // namespace vorka::server
