/*
 * Reads the soft limit (rlim_cur) on open descriptors; a failed getrlimit() also gives 0.
 */
#include "net/descriptor_limit.h"

#include <sys/resource.h>

namespace vorka::server {

long openDescriptorLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return long(limit.rlim_cur);
}

}  // namespace vorka::server
