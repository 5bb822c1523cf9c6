/*
 * Splits an ICE candidate line at each space and joins it the same way, so a replaced address
 * leaves the other fields unchanged.
 */
#include "link/mdns/local_names.h"

#include <QStringList>

namespace vorka::mdns {

namespace {

// Counted from zero: "candidate:1" is 0, the address 4.
constexpr int kAddressField = 4;

}  // namespace

QString candidateAddress(const QString& line)
{
    const QStringList fields = line.split(u' ');
    return fields.size() > kAddressField ? fields.at(kAddressField) : QString();
}

QString withCandidateAddress(const QString& line, const QString& address)
{
    QStringList fields = line.split(u' ');
    if (fields.size() <= kAddressField)
        return line;
    fields[kAddressField] = address;
    return fields.join(u' ');
}

}  // namespace vorka::mdns
