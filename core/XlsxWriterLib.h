#pragma once
// libxlsxwriter, loaded at the first Excel export instead of linked: it brings minizip and the large
// crypto library with it, and linked they would load at every start of Mostrel although a workbook
// is written only when a user exports. The header gives the types; the functions come from the
// library named at configure time (the soname of the libxlsxwriter the build found), loaded once and
// kept until the program ends.
#include <QByteArray>
#include <QString>
#include <xlsxwriter.h>

namespace XlsxWriterLib {

// The functions the export calls, one line each; the table and its loading both follow this list.
#define LINDARO_XLSXWRITER_FUNCTIONS(X) \
    X(workbook_new_opt)                 \
    X(workbook_add_worksheet)           \
    X(workbook_add_format)              \
    X(workbook_close)                   \
    X(format_set_font_size)             \
    X(format_set_num_format)            \
    X(worksheet_set_column)             \
    X(worksheet_write_number)           \
    X(worksheet_write_string)           \
    X(lxw_strerror)

struct Functions {
#define LINDARO_XLSXWRITER_POINTER(name) decltype(&::name) name = nullptr;
    LINDARO_XLSXWRITER_FUNCTIONS(LINDARO_XLSXWRITER_POINTER)
#undef LINDARO_XLSXWRITER_POINTER
};

struct Library {
    Functions functions;  // every one set when loaded, none otherwise
    QString error;        // why the library cannot be used, for the user; empty when loaded
    bool loaded() const { return error.isEmpty(); }
};

// The library, loaded at the first call (safe from any thread); a library that is missing or lacks
// a function is not retried.
const Library& Get();

// Tests only: loads the library of this name instead (an empty name goes back to the configured
// one). Not to be called while an export runs.
void SetLibraryNameForTests(const QByteArray& name);

}  // namespace XlsxWriterLib
