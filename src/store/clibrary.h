#pragma once
// A C library that the first windows do not use is opened on the first call
// that needs it, not at program start: every library the executable links
// costs the start its loading, its relocations and the libraries it pulls in
// (a server client brings Kerberos and LDAP, a mail client TLS and HTTP/2).
//
// Each such library has a small layer of its own: a table of the functions
// it calls, typed from the installed header by decltype, filled by name from
// the installed soname on first use. Callers ask the layer for its table and
// get either every function or a message naming the missing library.
//
//   #define VN_ZINT_FUNCTIONS(F) F(ZBarcode_Create) F(ZBarcode_Delete)
//   struct ZintApi { VN_ZINT_FUNCTIONS(VN_C_FUNCTION_POINTER) };

#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace vn::store {

// One member of a layer's table: the function's pointer, typed from its declaration.
#define VN_C_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
// One entry of the list that fills a table named `api` by name.
#define VN_C_FUNCTION_SLOT(name) ::vn::store::CFunction{#name, reinterpret_cast<void**>(&api.name)},

// Defines a layer's accessor: its table, opened once per program on first use.
//   VN_C_LIBRARY(zintLibrary, ZintApi, VN_ZINT_SONAME, VN_ZINT_FUNCTIONS, "繪製條碼", "draw the barcode", "libzint2.11")
#define VN_C_LIBRARY(accessor, Api, soname, FUNCTIONS, purposeZh, purposeEn, package)                                  \
    ::vn::store::LazyCLibrary<Api>& accessor()                                                                        \
    {                                                                                                                  \
        static ::vn::store::LazyCLibrary<Api> library(                                                                \
            soname, [](Api& api) { return std::vector<::vn::store::CFunction>{FUNCTIONS(VN_C_FUNCTION_SLOT)}; },        \
            purposeZh, purposeEn, package);                                                                            \
        return library;                                                                                                \
    }

struct CFunction {
    const char* name;
    void** slot;
};

// What opening a library found: nothing missing when it can be used.
struct CLibraryLoad {
    QString soname;
    QString loaderMessage;       // the dynamic loader's own words when the file could not be opened
    QStringList missingFunctions;

    bool usable() const { return loaderMessage.isEmpty() && missingFunctions.isEmpty(); }
};

// Opens soname and fills each slot with the function of that name. The
// handle is never closed: the pointers live as long as the program.
CLibraryLoad openCLibrary(const QString& soname, const std::vector<CFunction>& functions);

// The message for a user whose action needs the library: what it is for, the
// file the program looked for and the package that installs it.
QString cLibraryProblem(bool english, const CLibraryLoad& load, const char* purposeZh, const char* purposeEn,
                        const char* package);

// A layer's table, opened once per program on the first call of open().
template <class Api>
class LazyCLibrary {
public:
    using Slots = std::vector<CFunction> (*)(Api&);

    LazyCLibrary(const char* soname, Slots slots, const char* purposeZh, const char* purposeEn, const char* package)
        : m_soname(soname), m_slots(slots), m_purposeZh(purposeZh), m_purposeEn(purposeEn), m_package(package)
    {
    }

    // The table when every function was found, else nullptr and the reason in *problem.
    const Api* open(bool english, QString* problem = nullptr)
    {
        std::call_once(m_once, [this] { m_load = openCLibrary(QString::fromLatin1(m_soname), m_slots(m_api)); });
        if (m_load.usable())
            return &m_api;
        if (problem)
            *problem = cLibraryProblem(english, m_load, m_purposeZh, m_purposeEn, m_package);
        return nullptr;
    }

    // The table of a layer already opened (a caller that holds what only an
    // opened library could give it, such as a live connection).
    const Api& opened() const
    {
        Q_ASSERT(m_load.usable());
        return m_api;
    }

    // Opens another file into a table of its own and reports as open() does:
    // the layer's test proves every name resolves and a missing file is named.
    QString tryOpen(const QString& soname, bool english) const
    {
        Api api;
        const CLibraryLoad load = openCLibrary(soname, m_slots(api));
        return load.usable() ? QString() : cLibraryProblem(english, load, m_purposeZh, m_purposeEn, m_package);
    }

    const char* soname() const { return m_soname; }

private:
    const char* m_soname;
    Slots m_slots;
    const char* m_purposeZh;
    const char* m_purposeEn;
    const char* m_package;
    std::once_flag m_once;
    CLibraryLoad m_load;
    Api m_api;
};

} // namespace vn::store
