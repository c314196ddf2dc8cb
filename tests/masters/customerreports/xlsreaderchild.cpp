// The .xls reader child for the tests, whose own programs have no reader
// mode: the same entry the program's start calls. With VN_TEST_READER_DIES
// set it dies as a reader that met a damaged file may; with
// VN_TEST_READER_BREAKS_OFF it hands over its rows but not the answer's
// end, then ends well ("exits") or dies ("dies").
#include "masters/importfile.h"

#include <QFile>
#include <QTemporaryFile>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], vn::masters::kXlsReaderMode) != 0)
        return 64;
    if (std::getenv("VN_TEST_READER_DIES"))
        std::raise(SIGSEGV);
    const char* breaksOff = std::getenv("VN_TEST_READER_BREAKS_OFF");
    if (!breaksOff)
        return vn::masters::xlsReaderMain(QFile::decodeName(argv[2]));
    // The whole answer into a file of its own, then all of it but the
    // closing line 0 to the parent.
    QTemporaryFile whole;
    const int parent = ::dup(STDOUT_FILENO);
    if (!whole.open() || parent < 0 || ::dup2(whole.handle(), STDOUT_FILENO) < 0)
        return 65;
    const int read = vn::masters::xlsReaderMain(QFile::decodeName(argv[2]));
    if (read != 0 || ::dup2(parent, STDOUT_FILENO) < 0 || !whole.reset())
        return 66;
    const QByteArray answer = whole.readAll();
    QFile out;
    if (answer.size() < 4 || !out.open(STDOUT_FILENO, QIODevice::WriteOnly) || out.write(answer.chopped(4)) != answer.size() - 4
        || !out.flush())
        return 67;
    if (std::strcmp(breaksOff, "dies") == 0)
        std::raise(SIGSEGV);
    return 0;
}
