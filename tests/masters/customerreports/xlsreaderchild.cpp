// The .xls reader child for the tests, whose own programs have no reader
// mode: the same entry the program's start calls. With VN_TEST_READER_DIES
// set it dies as a reader that met a damaged file may.
#include "masters/importfile.h"

#include <QFile>

#include <csignal>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], vn::masters::kXlsReaderMode) != 0)
        return 64;
    if (std::getenv("VN_TEST_READER_DIES"))
        std::raise(SIGSEGV);
    return vn::masters::xlsReaderMain(QFile::decodeName(argv[2]));
}
