#pragma once

#include <QString>

namespace vorka::test {

// A program built by this project (bin folder of the build tree).
inline QString builtProgram(const QString& name)
{
    return QStringLiteral(VORKA_BIN_DIR "/") + name;
}

// A file of tests/data.
inline QString testData(const QString& relative)
{
    return QStringLiteral(VORKA_TEST_DATA_DIR "/") + relative;
}

}  // namespace vorka::test
