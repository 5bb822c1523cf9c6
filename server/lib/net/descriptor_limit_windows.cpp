#include "net/descriptor_limit.h"

namespace vorka::server {

long openDescriptorLimit()
{
    // Winsock sockets are kernel handles without a per-process cap like RLIMIT_NOFILE.
    return 0;
}

}  // namespace vorka::server
