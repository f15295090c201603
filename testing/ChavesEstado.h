#pragma once
// The host configured with state switches on while the object lives: the lines go under
// [Estado] of the program folder's dk_cmyf.ini, and the host reads its configuration again at
// both ends (which also resets the host parameters: set them again after).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace mrqtest {

class ChavesEstado {
public:
    explicit ChavesEstado(const QByteArray& linhas) {
        QFile ini(caminho());
        EXPECT_TRUE(ini.open(QIODevice::ReadOnly));
        original_ = ini.readAll();
        configurar(original_ + "\r\n[Estado]\r\n" + linhas + "\r\n");
    }
    ~ChavesEstado() { configurar(original_); }
    ChavesEstado(const ChavesEstado&) = delete;
    ChavesEstado& operator=(const ChavesEstado&) = delete;

private:
    static QString caminho() { return QDir(programFolder()).filePath("dk_cmyf.ini"); }
    static void configurar(const QByteArray& texto) {
        QFile ini(caminho());
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(texto);
        ini.close();
        Host_Configurar(programFolder());
    }
    QByteArray original_;
};

}  // namespace mrqtest
