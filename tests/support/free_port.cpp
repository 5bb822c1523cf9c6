/*
 * Finds an unused loopback port by listening on port 0; returns 0 if that fails.
 */
#include "support/free_port.h"

#include <QTcpServer>

namespace vorka::test {

int freeTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace vorka::test
