#pragma once

namespace vorka::test {

// A TCP port on 127.0.0.1 that was free a moment ago (bound and released).
int freeTcpPort();

}  // namespace vorka::test
