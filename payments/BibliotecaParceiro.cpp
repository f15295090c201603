#include "payments/BibliotecaParceiro.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>

#include "platform/host/dk_cmyf.h"

bool TBibliotecaParceiro::Carregar(const QString& nomeDll, bool usarCarregada) {
    Descarregar();
    QString base = nomeDll;
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) base.chop(4);
    const QByteArray caminho =
        QFile::encodeName(QDir(Host_PastaPrograma()).filePath(base + QStringLiteral(".so")));
    if (usarCarregada) {
        handle_ = dlopen(caminho.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        // dlopen with RTLD_NOLOAD still counts a reference: it is given back at once, so the
        // library stays the property of whoever loaded it.
        if (handle_) {
            dlclose(handle_);
            propria_ = false;
            return true;
        }
    }
    handle_ = dlopen(caminho.constData(), RTLD_NOW | RTLD_LOCAL);
    propria_ = handle_ != nullptr;
    return handle_ != nullptr;
}

void* TBibliotecaParceiro::Simbolo(const char* nome) const {
    return handle_ ? dlsym(handle_, nome) : nullptr;
}

void TBibliotecaParceiro::Descarregar() {
    if (handle_ && propria_) dlclose(handle_);
    handle_ = nullptr;
    propria_ = false;
}
