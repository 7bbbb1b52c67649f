#pragma once
// A desktop of the test's own for DesktopFiles (header only, so that qvPrint's tests, which link no
// database, take it too): it answers "which program shows this type?" with `program` (empty: none)
// and the opener with `opens`, and records what it was asked. The real desktop's road returns when
// it goes.
#include "DesktopFiles.h"

#include <QList>
#include <QStringList>
#include <QUrl>

class DesktopStandIn {
public:
    DesktopStandIn(const QString& program, bool opens)
    {
        DesktopFiles::SetTypeQuery([this, program](const QString& type) {
            asked << type;
            return program;
        });
        DesktopFiles::SetOpener([this, opens](const QUrl& url) {
            opened << url;
            return opens;
        });
    }
    ~DesktopStandIn()
    {
        DesktopFiles::SetOpener(nullptr);
        DesktopFiles::SetTypeQuery(nullptr);
    }
    DesktopStandIn(const DesktopStandIn&) = delete;
    DesktopStandIn& operator=(const DesktopStandIn&) = delete;

    QStringList asked;    // the MIME types asked about, in order
    QList<QUrl> opened;   // what the opener was given, in order
};
