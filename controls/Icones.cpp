/*
 * Looks up a picture file in the icones subfolder of the program folder, first by its exact name
 * and then by a case-insensitive match.
 */
#include "controls/Icones.h"

#include <QDir>
#include <QFileInfo>

#include "platform/host/dk_cmyf.h"

QString Arquivo_Icone(const QString& nome) {
    const QDir pasta(QDir(Host_PastaPrograma()).filePath(QStringLiteral("icones")));
    const QString exato = pasta.filePath(nome);
    if (QFileInfo(exato).isFile()) return exato;
    // No folder means there is nothing to scan.
    if (!pasta.exists()) return QString();
    for (const QString& f : pasta.entryList(QDir::Files))
        if (f.compare(nome, Qt::CaseInsensitive) == 0) return pasta.filePath(f);
    return QString();
}
