#pragma once

#include <QString>

namespace vorka::mdns {

// Whether the operating system's resolver answers ".local" names by itself. Windows 10 and
// later do (their DNS client speaks multicast DNS); a Linux desktop does only with nss-mdns
// installed and configured, so there the host always asks with its own queries.
bool systemResolvesLocalNames();

// The connection address of an ICE candidate line ("candidate:1 1 udp 2122260223
// 1f4712db-ea17-4bcf-a596-105139dfd8bf.local 54321 typ host ..."): its fifth field, or empty
// when the line has fewer fields.
QString candidateAddress(const QString& line);

// The same line with its connection address replaced; every other field stays as it was.
QString withCandidateAddress(const QString& line, const QString& address);

}  // namespace vorka::mdns
