/*
 * Maps a Windows library name to a .so in the program folder and wraps dlopen, dlsym and dlclose.
 * The propria_ flag records whether this object loaded the handle, and only then does Descarregar
 * close it, so a borrowed library stays loaded.
 */
#include "framework/BibliotecaDinamica.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>

#include "platform/host/dk_cmyf.h"

QString TBibliotecaDinamica::Arquivo(const QString& nomeDll) {
    QString base = nomeDll;
    // The suffix is cut in any case, so "X.DLL" and "X.dll" both give X.so; a name without it just
    // gets .so added.
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) base.chop(4);
    return QDir(Host_PastaPrograma()).filePath(base + QStringLiteral(".so"));
}

bool TBibliotecaDinamica::Carregar(const QString& nomeDll, bool usarCarregada) {
    return CarregarArquivo(Arquivo(nomeDll), usarCarregada);
}

bool TBibliotecaDinamica::TomarCarregada(const QString& caminho) {
    Descarregar();
    handle_ = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    // dlopen with RTLD_NOLOAD still counts a reference: it is given back at once, so the library
    // stays the property of whoever loaded it.
    if (handle_) dlclose(handle_);
    propria_ = false;
    return handle_ != nullptr;
}

bool TBibliotecaDinamica::CarregarArquivo(const QString& caminho, bool usarCarregada) {
    // A failed take has already unloaded any previous library, so the fresh load below starts from
    // nothing.
    if (usarCarregada && TomarCarregada(caminho)) return true;
    Descarregar();
    const QByteArray arquivo = QFile::encodeName(caminho);
    handle_ = dlopen(arquivo.constData(), RTLD_NOW | RTLD_LOCAL);
    propria_ = handle_ != nullptr;
    return handle_ != nullptr;
}

void* TBibliotecaDinamica::Simbolo(const char* nome) const {
    return handle_ ? dlsym(handle_, nome) : nullptr;
}

void TBibliotecaDinamica::Descarregar() {
    if (handle_ && propria_) dlclose(handle_);
    handle_ = nullptr;
    propria_ = false;
}
