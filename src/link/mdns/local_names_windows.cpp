#include "link/mdns/local_names.h"

namespace vorka::mdns {

bool systemResolvesLocalNames()
{
    // The DNS client of Windows 10 (1809) and later answers ".local" names with multicast DNS,
    // and it owns the mDNS port; webrtcbin hands such names to it.
    return true;
}

}  // namespace vorka::mdns
