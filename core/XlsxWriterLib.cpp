/*
 * Loads libxlsxwriter with dlopen and fills a table of function pointers by looking up each listed
 * name with dlsym, turning any failure into a message for the user. Get hands out one Library,
 * built at its first call, unless a test has put one in place through SetLibraryNameForTests,
 * which then takes precedence. The open step ends in one of two ways: every pointer set with an
 * empty error, or an error text with the handle closed again.
 */
#include "XlsxWriterLib.h"

#include <dlfcn.h>
#include <optional>

#ifndef LINDARO_XLSXWRITER_SONAME
#error "LINDARO_XLSXWRITER_SONAME names the libxlsxwriter to load (set by core/CMakeLists.txt)"
#endif

namespace XlsxWriterLib {

namespace {

QString dlText()
{
    // dlerror returns the last error and clears it; a null result means there is none, which gives
    // the empty text.
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

template <typename F>
bool resolve(void* handle, const char* name, F& slot, QString* error)
{
    // Clears any earlier error, so the text read after a failed lookup belongs to this lookup.
    dlerror();
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        *error = QStringLiteral("导出 Excel 所需的库缺少函数 %1: %2").arg(QLatin1String(name), dlText());
        return false;
    }
    // F is the decltype of the declared function, so the pointer gets exactly the signature the
    // header declares.
    slot = reinterpret_cast<F>(symbol);
    return true;
}

// RTLD_LOCAL: the library's symbols (and minizip's, which it brings) stay out of the program's
// global scope. A library that loaded is never closed: the functions are used until the program ends.
Library open(const char* soname)
{
    Library library;
    // RTLD_NOW resolves the library's own references now, so a library that cannot link fails here
    // rather than at a call in the middle of an export.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        library.error = QStringLiteral("无法加载导出 Excel 所需的库: ") + dlText();
        return library;
    }
    Functions f;
// One lookup per listed name; the first one missing closes the handle and returns with the error
// set and every pointer still null.
#define LINDARO_XLSXWRITER_RESOLVE(name)                     \
    if (!resolve(handle, #name, f.name, &library.error)) { \
        dlclose(handle);                                   \
        return library;                                    \
    }
    LINDARO_XLSXWRITER_FUNCTIONS(LINDARO_XLSXWRITER_RESOLVE)
#undef LINDARO_XLSXWRITER_RESOLVE
    library.functions = f;
    return library;
}

std::optional<Library>& libraryForTests()
{
    // Empty means no test override is in place.
    static std::optional<Library> library;
    return library;
}

}  // namespace

const Library& Get()
{
    if (libraryForTests())
        return *libraryForTests();
    // A function-local static is initialised once, so a failed load stays failed for the life of
    // the program.
    static const Library library = open(LINDARO_XLSXWRITER_SONAME);
    return library;
}

void SetLibraryNameForTests(const QByteArray& name)
{
    if (name.isEmpty())
        libraryForTests().reset();
    else
        libraryForTests() = open(name.constData());
}

}  // namespace XlsxWriterLib
