#pragma once
// Fixture of the tests that open boxes: a temporary program folder for the host (its log lands
// there), no processing dialog on screen, input not blocked, the scripted box policy restored
// afterwards, and the host log read back.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/host/dk_cmyf.h"

namespace mrqtest {

class FixtureCaixas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        Host_Configurar(pasta.path());
        Processando_Encerrar();
        Dialogos_LimparChamadas();
        Bloqueia_Entrada(false);
    }
    void TearDown() override {
        Processando_Encerrar();
        Bloqueia_Entrada(false);
        PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
    }
    QString log() const {
        QFile f(Host_ArquivoLog());
        return f.open(QIODevice::ReadOnly) ? Win1252::decode(f.readAll()) : QString();
    }
    QTemporaryDir pasta;
};

}  // namespace mrqtest
