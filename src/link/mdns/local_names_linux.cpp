#include "link/mdns/local_names.h"

namespace vorka::mdns {

bool systemResolvesLocalNames()
{
    // glibc resolves ".local" only through nss-mdns, which many desktops lack, and a lookup
    // that it cannot answer goes out to the unicast DNS server instead. Our own query works
    // with and without it.
    return false;
}

}  // namespace vorka::mdns
